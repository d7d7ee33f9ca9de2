// The equivalence check: a correct rewrite passes, a deliberately broken
// one (a subtractor reported as an adder) is caught with its cycle and
// values, unknown outputs of the original allow anything.

#include "equivalence/vykequivalence.h"
#include "macro/vykmacroregaddsub.h"
#include "support/vykevaltestdesign.h"

#include <gtest/gtest.h>

#include <bitset>

namespace {

const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

namespace Op = Vyk_HdlOperator;
using D = Vyk_EvalTestDesign;
using M = Vyk_MacroRegAddSub;

const Vyk_SourceInfo::Pointer kSrc("eq.vhd", 4);

// Replaces every Minus2 of the top block by an adder/subtractor macro of
// the direction given: DIR_SUB is the right rewrite, DIR_ADD the broken one.
Vyk_GraphRewrite SubtractorToMacro(M::Direction direction) {
    return [direction](Vyk_Graph& graph) {
        Vyk_HierBlock* top = graph.GetTopNode();
        std::vector<Op::Minus2*> subtractors;
        for (auto it = top->GetNodeItr(); it.More();)
            if (auto* op = dynamic_cast<Op::Minus2*>(it.GetAndIncrement())) subtractors.push_back(op);
        for (Op::Minus2* op : subtractors) {
            const int w = static_cast<int>(Vyk_HdlType::WidthOf(op->GetOutput()));
            Vyk_Macro* block = graph.CreateBlockMacro("MAddSub");
            auto* macro =
                new M(w, w, w, M::REP_UNSIGNED, M::REP_UNSIGNED, M::REP_UNSIGNED, direction, kNone, false, block);
            Vyk_MacroBridge::SetExpansion(block, macro);
            macro->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
            Vyk_Inst* inst = top->CreateBlockInst("sub", block);
            Vyk_Edge_Ptr left = op->GetLeft(), right = op->GetRight(), out = op->GetOutput();
            top->DeleteNodeFromBlock(op);
            D::In(inst, "DataA", left);
            D::In(inst, "DataB", right);
            D::Out(inst, "Result", out);
        }
    };
}

// d = a - 3, 8 bits.
std::unique_ptr<Vyk_Graph> SubtractThree() {
    D d;
    d.Output("d", Op::Minus2::Create(d.Input("a", D::Unsigned(8)), d.Constant("00000011", D::Unsigned(8)), kSrc));
    return std::move(d.graph);
}

// A down counter with a synchronous load of 9 on ld.
std::unique_ptr<Vyk_Graph> DownCounter() {
    D d;
    Vyk_Edge_Ptr q = d.Signal("cnt", 4), zero = d.Constant("0");
    Vyk_Edge_Ptr down = Op::Minus2::Create(q, d.Constant("0001", D::Unsigned(4)), kSrc);
    Vyk_Edge_Ptr next = Op::MuxCompact::Create({d.Input("ld")}, {down, d.Constant("1001", D::Unsigned(4))}, kSrc);
    q->ConnectToEdge(Op::Dffrs::Create(next, zero, zero, d.Input("clk"), kSrc).get());
    d.Output("q", q);
    return std::move(d.graph);
}

unsigned long Value(const std::string& bits) { return std::bitset<32>(bits).to_ulong(); }

TEST(EquivalenceCheck, RightRewriteIsEquivalent) {
    const Vyk_EquivalenceResult result =
        Vyk_EquivalenceCheck::CheckRewrite(SubtractThree, SubtractorToMacro(M::DIR_SUB));
    EXPECT_TRUE(result.equivalent) << result.ToString();
    EXPECT_TRUE(result.notes.empty()) << result.ToString();
    EXPECT_EQ(result.comparedBits, 200L * 8);
}

TEST(EquivalenceCheck, SubtractorReportedAsAnAdderIsCaughtWithItsCycleAndValues) {
    const Vyk_EquivalenceResult result =
        Vyk_EquivalenceCheck::CheckRewrite(SubtractThree, SubtractorToMacro(M::DIR_ADD));
    ASSERT_FALSE(result.equivalent);
    EXPECT_EQ(result.cycle, 0);
    EXPECT_EQ(result.output, "d");
    ASSERT_EQ(result.original.size(), 8u);
    ASSERT_EQ(result.rewritten.size(), 8u);
    // original = a - 3 and rewritten = a + 3 for the same a.
    EXPECT_EQ(Value(result.rewritten), (Value(result.original) + 6) % 256) << result.message;
    EXPECT_EQ(result.message, "cycle 0, output d: original " + result.original + ", rewritten " + result.rewritten);
}

TEST(EquivalenceCheck, BrokenRewriteInASequentialDesignIsCaughtAtALaterCycle) {
    // The counter is unknown until its first load and equal at the load
    // itself; the two directions part on the first count after a load.
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(DownCounter, SubtractorToMacro(M::DIR_ADD));
    ASSERT_FALSE(result.equivalent);
    EXPECT_GT(result.cycle, 0);
    EXPECT_EQ(result.output, "q");
    EXPECT_EQ(Value(result.rewritten), (Value(result.original) + 2) % 16) << result.message;
    const Vyk_EquivalenceResult right = Vyk_EquivalenceCheck::CheckRewrite(DownCounter, SubtractorToMacro(M::DIR_SUB));
    EXPECT_TRUE(right.equivalent) << right.ToString();
}

TEST(EquivalenceCheck, UnknownOutputsOfTheOriginalAllowAnyValue) {
    // Original: a tristate whose control is unknown. Rewritten: the data.
    auto unknown = [] {
        D d;
        d.Output("y", Op::Tri::Create(d.Input("a", 2), d.Constant("X"), kSrc));
        return std::move(d.graph);
    };
    auto data = [] {
        D d;
        d.Output("y", Op::Buffer::Create(d.Input("a", 2), kSrc));
        return std::move(d.graph);
    };
    EXPECT_TRUE(Vyk_EquivalenceCheck::Compare(*unknown(), *data()).equivalent);
    const Vyk_EquivalenceResult reverse = Vyk_EquivalenceCheck::Compare(*data(), *unknown());
    EXPECT_FALSE(reverse.equivalent);
    EXPECT_TRUE(reverse.comparable);
    EXPECT_EQ(reverse.rewritten, "XX");
}

TEST(EquivalenceCheck, ALostPortIsReported) {
    auto rewrite = [](Vyk_Graph& graph) {
        Vyk_HierBlock* top = graph.GetTopNode();
        top->DeletePortFromNode(top->GetPortByName("d"));
    };
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(SubtractThree, rewrite);
    EXPECT_FALSE(result.equivalent);
    EXPECT_FALSE(result.comparable);
    EXPECT_EQ(result.message, "port d is missing from the rewritten design");
}

TEST(EquivalenceCheck, SameSeedSameRunOtherSeedOtherInputs) {
    const Vyk_EquivalenceOptions first{50, 11}, other{50, 12};
    const auto a = Vyk_EquivalenceCheck::CheckRewrite(SubtractThree, SubtractorToMacro(M::DIR_ADD), first);
    const auto b = Vyk_EquivalenceCheck::CheckRewrite(SubtractThree, SubtractorToMacro(M::DIR_ADD), first);
    const auto c = Vyk_EquivalenceCheck::CheckRewrite(SubtractThree, SubtractorToMacro(M::DIR_ADD), other);
    EXPECT_EQ(a.message, b.message);
    EXPECT_NE(a.original, c.original);
}

}  // namespace
