#ifdef EXAMPLES_DIR

#include "flow/vykbasicflow.h"
#include "netlist/vykproperty.h"
#include "patternfixture.h"
#include "port/vykmsg.h"
#include "support/vykexpectflowfixture.h"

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

// The reports a fixture lists: every "Found" status line and every warning
// (as "WARNING: TEXT").
std::vector<std::string> Reported(const Port::CapturingSink& sink) {
    std::vector<std::string> lines;
    for (const Port::MsgRecord& record : sink.records()) {
        std::string text = record.text;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (record.level == Port::MsgLevel::Warning) lines.push_back("WARNING: " + text);
        else if (record.level == Port::MsgLevel::Status && text.compare(0, 6, "Found ") == 0) lines.push_back(text);
    }
    return lines;
}

// Under basicmux_split2bitmux = 0 the simplification step set merges the
// inputs of tristates and latches: the whole flow then infers the wide
// ones, and the result computes what the design did.
TEST(PatternsInTheFlow, TristatesAndLatchesMergedUnderTheSplitParameterAtZero) {
    Vyk_ExpectFlowFixtureHolds(FixturePath("trilatchmerge_flow.vnl"), Reported);
}

// A signed counter whose sum is wider than the register is taken as its
// unsigned twin is: the values it can hold never set its sign bit.
TEST(PatternsInTheFlow, SignedCountersLoseTheirModuloAsUnsignedOnesDo) {
    Vyk_ExpectFlowFixtureHolds(FixturePath("countermodulo_signed.vnl"), Reported);
}

// Counters modulo 10 without an initial value, as front ends write
// `c <= (c + 1) % 10` with and without a synchronous reset: built in the
// flow, no modulo left, and what they compute kept at every power-up.
TEST(PatternsInTheFlow, CountersWithoutInitialValueLoseTheirModulo) {
    Vyk_ExpectFlowFixtureHolds(FixturePath("countermodulo_any_power_up.vnl"), Reported);
}

// `q <= (q + 1) % 10` as Verilog front ends write it: a sum of 5 or 32
// bits cut back to the register by a slice or a conversion, with and
// without a synchronous reset and an enable, before or after the
// multiplexers, signed, ascending, the constant on either adder input.
TEST(PatternsInTheFlow, CountersAsFrontEndsWriteThemLoseTheirModulo) {
    Vyk_ExpectFlowFixtureHolds(FixturePath("countermodulo_front_end.vnl"), Reported);
}

// The modulo result may reach the register through several multiplexers
// (a reset, a load and an enable left in front of it) and a slice.
TEST(PatternsInTheFlow, CountersBehindSeveralMultiplexersLoseTheirModulo) {
    Vyk_ExpectFlowFixtureHolds(FixturePath("countermodulo_multiplexers.vnl"), Reported);
}

// Counters whose sums reach 2N or more: a chain of compare-and-subtract
// steps, as many as the largest sum holds N, up to eight.
TEST(PatternsInTheFlow, CountersWhoseSumsReachTwiceTheModuloGetAChainOfSubtractions) {
    Vyk_ExpectFlowFixtureHolds(FixturePath("countermodulo_subtractions.vnl"), Reported);
}

}  // namespace

#endif
