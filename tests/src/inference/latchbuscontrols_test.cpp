// Latch controls driven by a tristate bus: a signal of several drivers is
// a live control like any other, so the latch macro gets its pin and the
// bus on it, whether the latch expander runs alone or in the flow, and
// after the result is written and read back.
#ifdef EXAMPLES_DIR

#include "../patterns/patternfixture.h"
#include "flow/vykbasicflow.h"
#include "inference/vyklatchexpander.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrolatch.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace patterntest;

std::string Fixture(const std::string& name) { return std::string(TESTS_DIR) + "/src/inference/fixtures/" + name; }

Vyk_MacroLatch* LatchMacroOf(const Vyk_Node* node) {
    const auto* inst = dynamic_cast<const Vyk_Inst*>(node);
    return inst ? dynamic_cast<Vyk_MacroLatch*>(Vyk_MacroBridge::GetExpansion(inst->GetDefinition())) : nullptr;
}

void RunLatchExpander(Vyk_Graph& graph) {
    Vyk_LatchExpander expander;
    RunPatterns(graph, {&expander});
}

void RunFlow(Vyk_Graph& graph) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    EXPECT_TRUE(Vyk_BasicFlow().Run(&graph));
    EXPECT_TRUE(sink.TextsAt(Port::MsgLevel::Error).empty()) << sink.Text();
}

std::unique_ptr<Vyk_Graph> WrittenAndReadBack(const Vyk_Graph& graph) {
    std::string text, why;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(graph, &text, &why)) << why;
    return ReadNetlist(text, "written.vnl");
}

struct BusPin {
    const char* output;
    const char* pin;  // the macro pin the bus, or its inverter's input, reaches
    Vyk_Polarity gate, gateEnable, reset, set;
};

TEST(LatchBusControls, ABusIsALiveControlPin) {
    const std::string path = Fixture("latch_bus_controls.vnl");
    const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH, kLow = Vyk_MacroBas::POL_LOW, kNone = Vyk_MacroBas::POL_NONE;
    const BusPin cases[] = {
        {"q_rst", "AClr", kHigh, kNone, kHigh, kNone}, {"q_set", "ASet", kHigh, kNone, kNone, kHigh},
        {"q_rstn", "AClr", kHigh, kNone, kLow, kNone}, {"q_word", "ASet", kHigh, kNone, kNone, kLow},
        {"q_ge", "GE", kHigh, kHigh, kNone, kNone},
    };
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
    ASSERT_TRUE(graph);
    RunLatchExpander(*graph);
    for (const BusPin& c : cases) {
        SCOPED_TRACE(c.output);
        Vyk_Node* inst = Vyk_SoleDriver(EdgeNamed(*graph, c.output));
        Vyk_MacroLatch* latch = LatchMacroOf(inst);
        ASSERT_TRUE(latch);
        EXPECT_EQ(c.gate, latch->GetPolGate());
        EXPECT_EQ(c.gateEnable, latch->GetPolGateEn());
        EXPECT_EQ(c.reset, latch->GetPolAClear());
        EXPECT_EQ(c.set, latch->GetPolASet());
        EXPECT_EQ(EdgeNamed(*graph, c.output)->GetHdlType().GetCardinalityStatic(), latch->GetWidth());
        // A one-bit reset or set reaches the pin through the AND of its
        // pieces, which is the signal itself.
        const Vyk_Edge* onPin = SignalOnPort(inst, c.pin);
        ASSERT_TRUE(onPin);
        EXPECT_EQ("bus", onPin->GetName());
    }
    ExpectSameFunction(path, RunLatchExpander);
    ExpectSameFunction(path, RunFlow);
    // Written and read back, the flow's result still computes the same.
    std::unique_ptr<Vyk_Graph> inferred = ReadFixture(path);
    ASSERT_TRUE(inferred);
    RunFlow(*inferred);
    std::unique_ptr<Vyk_Graph> back = WrittenAndReadBack(*inferred);
    ASSERT_TRUE(back);
    std::unique_ptr<Vyk_Graph> original = ReadFixture(path);
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *back);
    EXPECT_TRUE(result.equivalent) << result.ToString();
    EXPECT_GT(result.comparedBits, 0L);
}

}  // namespace

#endif
