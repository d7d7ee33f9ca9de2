/*
 * Exercises Rtl2Abc_Simu, which sets one input bit at a time to 0 and to 1 and records what each
 * output bit becomes, with -1 for an output that this does not decide. SetOutputs first converts
 * the chosen signals into the network held by the fixture; Simulate then runs one or more passes
 * over it. A derived class can override NextConstants to look at a pass and fix inputs for
 * another. The tests also check that Simulate leaves the network as it found it, by save depth and
 * node count.
 */
#include "utility/simutools/vykrtl2abc_simu.h"

#include "logicnet/vykwrapnetwork.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Rtl_Util::BitRef;
using Rtl_Util::Experiment;
using Rtl_Util::FixedInputs;
using Rtl_Util::Rtl2Abc_Simu;
using Rtl_Util::SimulationResult;

// Control cones of asynchronous registers.
const char* const kControls = R"(
top block t
  port in a : bit
  port in b : bit
  port in clr : bit
  port in pre : bit
  port in en : bit
  port in r2 : array(1 downto 0)
  op and AndN (a, b) -> c
  op nclr Not (clr) -> nclr
  op setl AndN (pre, nclr) -> set
  op rst OrN (clr, clr) -> rst
  op k Const["0"] -> k
  op kk Not (k) -> kk
  op both AndN (r2, r2) -> r2q
  op sel MuxCompact[selectors=1] (a, b, en) -> m
end
)";

// Holds the graph and the network together. The simulator keeps working on wrap, so the fixture
// must outlive it. A failed read leaves top null, which each test asserts against before calling
// Signal.
struct Fixture {
    std::unique_ptr<Vyk_Graph> graph;
    Vyk_HierBlock* top = nullptr;
    LogicNet::WrapNetwork wrap;
    Fixture() {
        Vyk_NetlistTextError error;
        graph = Vyk_NetlistTextReader::ReadText(kControls, "controls.vnl", &error);
        EXPECT_TRUE(graph) << error.ToString();
        if (graph) top = graph->GetTopNode();
    }
    Vyk_Edge_Ptr Signal(const char* name) const { return Vyk_Edge_Ptr(top->GetEdgeByName(name)); }
};

// One experiment as text: "in=v: out=x out=y".
std::vector<std::string> Describe(const SimulationResult& result) {
    std::vector<std::string> lines;
    for (const Experiment& e : result) {
        std::string line = e.input.Name() + "=" + std::to_string(e.value) + ":";
        // Outputs appear in the container's order, not the order given to SetOutputs: rst and set
        // are passed in that order but print as set, then rst.
        for (const auto& out : e.outputs) line += " " + out.first.Name() + "=" + std::to_string(out.second);
        lines.push_back(line);
    }
    return lines;
}

TEST(Rtl2AbcSimu, EachInputAloneAtZeroAndOne) {
    struct Case {
        std::vector<const char*> outputs;
        std::vector<std::string> expected;
    };
    // For c = a and b, a=0 forces c to 0, while a=1 leaves it to b, hence -1. For set = pre and
    // not clr, clr=1 gives set=0 and rst=1, but pre=1 still depends on clr. No single input
    // decides the multiplexer m.
    const std::vector<Case> cases = {
        {{"c"}, {"a=0: c=0", "a=1: c=-1", "b=0: c=0", "b=1: c=-1"}},
        {{"rst", "set"}, {"clr=0: set=-1 rst=0", "clr=1: set=0 rst=1", "pre=0: set=0 rst=-1", "pre=1: set=-1 rst=-1"}},
        {{"r2q"},
         {"r2<0>=0: r2q<0>=0 r2q<1>=-1", "r2<0>=1: r2q<0>=1 r2q<1>=-1", "r2<1>=0: r2q<0>=-1 r2q<1>=0",
          "r2<1>=1: r2q<0>=-1 r2q<1>=1"}},
        {{"m"}, {"a=0: m=-1", "a=1: m=-1", "b=0: m=-1", "b=1: m=-1", "en=0: m=-1", "en=1: m=-1"}},
        {{"kk"}, {}},  // only constants: no input, no experiment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputs[0]);
        // A new fixture for each case keeps the inputs of earlier cases out of the network.
        Fixture f;
        ASSERT_TRUE(f.top);
        Rtl2Abc_Simu simu(&f.wrap);
        std::vector<Vyk_Edge_Ptr> outputs;
        for (const char* name : c.outputs) outputs.push_back(f.Signal(name));
        ASSERT_TRUE(simu.SetOutputs(outputs));
        // Counted after SetOutputs, because the conversion itself adds nodes; only what Simulate
        // leaves behind should make a difference.
        const int nodes = f.wrap.NodeCount();
        auto result = simu.Simulate(nullptr);
        EXPECT_EQ(Describe(*result), c.expected);
        EXPECT_EQ(f.wrap.SaveDepth(), 0);
        EXPECT_EQ(f.wrap.NodeCount(), nodes);
    }
}

// Fixes one more input per pass, as the asynchronous control classes do.
class PassCounter : public Rtl2Abc_Simu {
public:
    using Rtl2Abc_Simu::Rtl2Abc_Simu;
    std::vector<std::vector<std::string>> passes;
    FixedInputs fixed;
    // Called with the result of each pass. It returns a copy of all the inputs fixed so far plus
    // one more, or null to end the passes once none is free.
    std::unique_ptr<FixedInputs> NextConstants(const SimulationResult& result) override {
        passes.push_back(Describe(result));
        for (const BitRef& input : GetNetworkData()) {
            if (fixed.count(input)) continue;
            fixed[input] = 0;
            return std::make_unique<FixedInputs>(fixed);
        }
        return nullptr;
    }
};

TEST(Rtl2AbcSimu, PassesBuildOnEachOtherAndRestoreTheNetwork) {
    Fixture f;
    ASSERT_TRUE(f.top);
    PassCounter simu(&f.wrap);
    ASSERT_TRUE(simu.SetOutputs({f.Signal("rst"), f.Signal("set")}));
    const int nodes = f.wrap.NodeCount();
    // Pass one has clr and pre free, pass two only pre, and pass three nothing. The returned
    // result is that of the last pass, so it is empty.
    auto result = simu.Simulate(nullptr);
    // clr, then pre fixed to 0: the last pass has no free input left.
    ASSERT_EQ(simu.passes.size(), 3u);
    // With clr at 0, rst is 0 and set follows pre, so outputs that were -1 in the first pass are
    // now decided.
    EXPECT_EQ(simu.passes[1], (std::vector<std::string>{"pre=0: set=0 rst=0", "pre=1: set=1 rst=0"}));
    EXPECT_TRUE(simu.passes[2].empty());
    EXPECT_TRUE(result->empty());
    EXPECT_EQ(f.wrap.SaveDepth(), 0);
    EXPECT_EQ(f.wrap.NodeCount(), nodes);
    f.wrap.Execute("fraig");
    // If clr were still tied to 0 in the network, rst = clr or clr would be constant zero here.
    EXPECT_FALSE(f.wrap.IsConstZero(f.wrap.FindOutput("rst")));
}

// A derived class that never stops asking is stopped after the last pass
// allowed, with the network given back.
class EndlessPasses : public Rtl2Abc_Simu {
public:
    using Rtl2Abc_Simu::Rtl2Abc_Simu;
    int passes = 0;
    // Never returns null, so only the limit on passes can end the simulation.
    std::unique_ptr<FixedInputs> NextConstants(const SimulationResult&) override {
        ++passes;
        FixedInputs all;
        for (const BitRef& input : GetNetworkData()) all[input] = 1;
        return std::make_unique<FixedInputs>(all);
    }
};

TEST(Rtl2AbcSimu, EndlessPassesAreBounded) {
    Fixture f;
    ASSERT_TRUE(f.top);
    EndlessPasses simu(&f.wrap);
    ASSERT_TRUE(simu.SetOutputs({f.Signal("c")}));
    auto result = simu.Simulate(nullptr);
    // The hook is called once for each allowed pass, the last one included. From the second pass
    // on both inputs are fixed, which is why the result is empty.
    EXPECT_EQ(simu.passes, Rtl2Abc_Simu::kMaxPasses);
    EXPECT_TRUE(result->empty());
    EXPECT_EQ(f.wrap.SaveDepth(), 0);
}

TEST(Rtl2AbcSimu, FixedInputsAndBadValues) {
    Fixture f;
    ASSERT_TRUE(f.top);
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Rtl2Abc_Simu simu(&f.wrap);
    ASSERT_TRUE(simu.SetOutputs({f.Signal("c")}));
    const BitRef a{f.Signal("a")}, b{f.Signal("b")};
    FixedInputs all{{a, 1}, {b, 1}};
    // With both inputs fixed there is nothing left to vary, so no experiment is recorded.
    auto none = simu.Simulate(&all);
    EXPECT_TRUE(none->empty());
    // Only 0 and 1 are constants. The bad entry is reported and a gets no experiments, yet it
    // stays undecided: b=1 still gives c=-1, where a=1 would have given 1.
    FixedInputs bad{{a, 2}};
    auto result = simu.Simulate(&bad);
    // Comparing the whole text also shows that the first call printed nothing.
    EXPECT_EQ(sink.Text(), "Error PI a is composed with a non const value.\n");
    EXPECT_EQ(Describe(*result), (std::vector<std::string>{"b=0: c=0", "b=1: c=-1"}));
    EXPECT_EQ(f.wrap.SaveDepth(), 0);
}

TEST(Rtl2AbcSimu, AnOutputThatLostItsDriverRecordsNothing) {
    Fixture f;
    ASSERT_TRUE(f.top);
    Rtl2Abc_Simu simu(&f.wrap);
    ASSERT_TRUE(simu.SetOutputs({f.Signal("c")}));
    // The driver is removed between SetOutputs and Simulate. Simulate then returns an empty
    // result, and a new SetOutputs on the same signal fails.
    f.Signal("c")->DisconnectFromSources();
    EXPECT_TRUE(simu.Simulate(nullptr)->empty());
    EXPECT_FALSE(simu.SetOutputs({f.Signal("c")}));
}

TEST(Rtl2AbcSimu, DebugPrints) {
    Fixture f;
    ASSERT_TRUE(f.top);
    Rtl2Abc_Simu simu(&f.wrap);
    ASSERT_TRUE(simu.SetOutputs({f.Signal("c")}));
    // Simulated before the sink is installed, so that only the text of PrintResult is captured.
    auto result = simu.Simulate(nullptr);
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Rtl2Abc_Simu::PrintResult(*result);
    EXPECT_EQ(sink.Text(),
              "When a = 0 =>\n\tc = 0 ; \nWhen a = 1 =>\n\tc = ? ; \n"
              "When b = 0 =>\n\tc = 0 ; \nWhen b = 1 =>\n\tc = ? ; \n");
    // The last experiment is b=1, where c is -1 and prints as a question mark; the first is a=0,
    // where c is 0.
    EXPECT_FALSE(Rtl2Abc_Simu::AllOutputsKnown(result->rbegin()->outputs));
    EXPECT_TRUE(Rtl2Abc_Simu::AllOutputsKnown(result->begin()->outputs));
}

}  // namespace
