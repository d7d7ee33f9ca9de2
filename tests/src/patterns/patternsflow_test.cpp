#ifdef EXAMPLES_DIR

#include "flow/vykbasicflow.h"
#include "netlist/vykproperty.h"
#include "patternfixture.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

namespace {

using namespace patterntest;

// The flow as the driver runs it, its messages captured.
std::string RunFlow(Vyk_Graph& graph) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    EXPECT_TRUE(Vyk_BasicFlow().Run(&graph));
    EXPECT_TRUE(sink.TextsAt(Port::MsgLevel::Error).empty()) << sink.Text();
    return sink.Text();
}

// The counters lose their modulo inside the flow: no modulo is left for
// the report to refuse, and the registers carry the modulo.
TEST(PatternsInTheFlow, CountersLoseTheirModulo) {
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(FixturePath("countermodulo.vnl"));
    ASSERT_TRUE(graph);
    const std::string text = RunFlow(*graph);
    EXPECT_NE(std::string::npos, text.find("# Registers                                          : 3\n"
                                          " 4-bit register                                      : 3\n"))
        << text;
    for (const char* reg : {"reg1", "reg2", "reg3"}) {
        Vyk_Property* modulo = NodeNamed(*graph, reg)->GetProperty("with_modulo", 0);
        ASSERT_TRUE(modulo) << reg;
        EXPECT_EQ(10, modulo->GetPropertyInt32());
    }
}

// The registers on the bits of the product become one 8-bit register.
TEST(PatternsInTheFlow, RegistersOnAProductBecomeOne) {
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(FixturePath("outputregmerge.vnl"));
    ASSERT_TRUE(graph);
    const std::string text = RunFlow(*graph);
    EXPECT_NE(std::string::npos, text.find(" 8-bit register                                      : 1\n")) << text;
    EXPECT_FALSE(InstancesOf(*graph, "BASIC_INF_MERGED_REG").empty());
}

}  // namespace

#endif
