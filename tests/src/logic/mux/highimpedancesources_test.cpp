// Where a 'Z' may come from, so that a multiplexer reading it is not
// lowered to gates, which would read it as unknown: every source the
// library cannot rule out, and only those; and, through the whole flow, a
// black box that releases its output sees the 'Z' reach the output as the
// original passes it.
#include "equivalence/vykevaluator.h"
#include "flow/vykbasicflow.h"
#include "logic/mux/vykhighimpedancesignals.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

const char* const kSources = R"(
macro core
  port in a : array(1 downto 0)
  port out q : array(1 downto 0)
end
block stub
  port in a : array(1 downto 0)
  port out b : array(1 downto 0) open
  port out c : array(1 downto 0) on a
end
top block sources
  port in d : array(1 downto 0)
  port in e : array(1 downto 0)
  port in oe : bit
  signal undriven : array(1 downto 0)
  op kz Const["Z1"] -> kz
  op kz_copy Buffer (kz) -> kz_copy
  op t Tri (input=d, control=oe) -> tri
  inst c core (a=d, q=from_box)
  op box_bit Index[1] (from_box) -> box_bit
  op odd OperatorKind13[type=array(1 downto 0)] (d) -> odd
  op undriven_copy Buffer (undriven) -> undriven_copy
  inst u stub (a=d, b=from_open, c=passed)
  op plain AndN (d, e) -> plain
  op k1 Const["01"] -> k1
end)";

TEST(HighImpedanceSignals, EverySourceOfAZAndOnlyThose) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kSources);
    ASSERT_TRUE(graph);
    Vyk_HighImpedanceSignals found;
    found.CollectGraph(graph.get());
    const Vyk_HighImpedanceSignals::PortSet ports = found.Ports();
    found.Collect(graph->GetTopNode(), ports);
    const struct {
        const char* signal;
        bool mayCarry;
    } cases[] = {
        {"kz", true},      {"kz_copy", true}, {"tri", true},           {"from_box", true},
        {"box_bit", true}, {"odd", true},     {"undriven_copy", true}, {"from_open", true},
        {"d", false},      {"plain", false},  {"passed", false},       {"k1", false},
    };
    for (const auto& c : cases) {
        const Vyk_Edge* edge = graph->GetTopNode()->GetEdgeByName(c.signal);
        ASSERT_TRUE(edge) << c.signal;
        EXPECT_EQ(found.MayCarry(edge), c.mayCarry) << c.signal;
    }
}

#ifdef TESTS_DIR
std::unique_ptr<Vyk_Graph> Fixture(const std::string& name) {
    const std::string path = (std::filesystem::path(TESTS_DIR) / "src/logic/fixtures" / name).string();
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// What the equivalence check cannot show, since it drives a black box's
// outputs with '0' and '1' only: a box that lets its output go. With every
// box output released, each multiplexer of the inferred design passes the
// 'Z' as the original's does, whichever way it selects.
TEST(HighImpedanceSignals, AReleasedBlackBoxOutputPassesThroughTheInferredMultiplexers) {
    for (const char* name : {"mux_high_impedance_black_box.vnl", "mux_high_impedance_unknown_operator.vnl"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<Vyk_Graph> original = Fixture(name);
        std::unique_ptr<Vyk_Graph> inferred = Fixture(name);
        ASSERT_TRUE(original && inferred);
        {
            Port::CapturingSink messages;
            Port::ScopedMsgSink sink(messages);
            ASSERT_TRUE(Vyk_BasicFlow().Run(inferred.get()));
        }
        Vyk_NetlistEvaluator before(*original), after(*inferred);
        for (const char* select : {"0", "1"}) {
            int released = 0;
            for (Vyk_NetlistEvaluator* design : {&before, &after}) {
                for (const auto& port : design->GetPorts()) {
                    if (port.dir == Vyk_Port::DIR_OUT) continue;
                    const bool boxOutput = !port.box.empty();
                    std::string value(port.width, boxOutput ? 'Z' : '1');
                    if (port.name == "s") value = select;
                    if (boxOutput) ++released;
                    EXPECT_TRUE(design->SetInput(port.Key(), value)) << port.Label();
                }
                design->Settle();
            }
            EXPECT_GT(released, 0);
            for (const auto& port : before.GetPorts()) {
                if (!port.box.empty() || port.dir != Vyk_Port::DIR_OUT) continue;
                EXPECT_EQ(after.GetPortValue(port.name), before.GetPortValue(port.name))
                    << port.name << " with s=" << select;
            }
        }
    }
}
#endif

}  // namespace
