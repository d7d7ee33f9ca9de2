// What the encoder callbacks report: a rewrite of any kind is APPLIED and
// marks the visitor changed, so that the cleaning visitor walks the block
// again; a refusal is NOT_APPLIED and leaves the visitor alone.
#include "simplif/vykencoder.h"
#include "simplif/vykencoderrange.h"

#include "simplifrunner.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

namespace {

using simpliftest::ReadNetlist;

const char* const kBlock =
    "top block t\n"
    "  port in s : array(1 downto 0)\n"
    "  port in c0 : bit\n  port in c1 : bit\n"
    "  port in a : bit\n  port in b : bit\n  port in c : bit\n"
    "  port out y_chain : bit\n  port out y_dc : bit\n  port out y_range : bit\n  port out y_kept : bit\n"
    "  op k0 Const[\"00\"] -> k0\n  op k1 Const[\"01\"] -> k1\n  op k2 Const[\"10\"] -> k2\n"
    "  op e0 Equal (s, k0) -> e0\n  op e1 Equal (s, k1) -> e1\n  op e2 Equal (s, k2) -> e2\n"
    "  op o012 OrN (e0, e1, e2) -> o012\n  op e3 Not (o012) -> e3\n"
    "  op dc Const[\"X\"] -> dc\n"
    // Rewired only: the don't-care input takes a, three real inputs remain.
    "  op enc_dc Encoder (a, b, c, dc, sel0=e0, sel1=e1, sel2=e2, sel3=e3) -> y_dc\n"
    // A chain c0, !c0 & c1, !(c0 | c1).
    "  op nc0 Not (c0) -> nc0\n  op s1 AndN (nc0, c1) -> s1\n  op o01 OrN (c0, c1) -> o01\n"
    "  op s2 Not (o01) -> s2\n"
    "  op enc_chain Encoder (a, b, c, sel0=c0, sel1=s1, sel2=s2) -> y_chain\n"
    // s = 0 -> a, 1 <= s <= 2 -> b, else c.
    "  op gt2 Sup (s, k2) -> gt2\n  op lt1 Sup (k1, s) -> lt1\n  op out12 OrN (gt2, lt1) -> out12\n"
    "  op r12 Not (out12) -> r12\n  op o0r OrN (e0, r12) -> o0r\n  op rest Not (o0r) -> rest\n"
    "  op enc_range Encoder (a, b, c, sel0=e0, sel1=r12, sel2=rest) -> y_range\n"
    "  op enc_kept Encoder (a, b, c, sel0=e0, sel1=e1, sel2=e2) -> y_kept\n"
    "end\n";

Vyk_HdlOperator::Encoder* EncoderNamed(Vyk_Graph& graph, const char* name) {
    return dynamic_cast<Vyk_HdlOperator::Encoder*>(graph.GetTopNode()->GetNodeByName(name));
}

TEST(EncoderStatus, EveryRewriteAsksForAnotherPass) {
    ScopedParam splitOff("wide_2_compactmux", 0);
    struct Case {
        const char* encoder;
        bool range;
        bool rewritten;
    };
    const Case cases[] = {
        {"enc_dc", false, true},   {"enc_chain", false, true}, {"enc_kept", false, false},
        {"enc_range", true, true}, {"enc_kept", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoder) + (c.range ? " (range)" : ""));
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kBlock);
        ASSERT_TRUE(graph);
        Vyk_HdlOperator::Encoder* op = EncoderNamed(*graph, c.encoder);
        ASSERT_TRUE(op);
        Vyk_RTLCleanVisitor visitor(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
        Vyk_Encoder encoder;
        Vyk_EncodeRange range;
        const Vyk_RuleResult status =
            c.range ? range.SimplifyEncoder(op, &visitor) : encoder.SimplifyEncoder(op, &visitor);
        EXPECT_EQ(c.rewritten ? Vyk_RuleResult::APPLIED : Vyk_RuleResult::NOT_APPLIED, status);
        EXPECT_EQ(c.rewritten, visitor.IsChanged());
    }
}

TEST(EncoderStatus, SingleSelectorEncoderIsNotAPriorityChain) {
    // A parallel encoder of one selector gives 0 while the selector is 0;
    // a priority encoder of one input would always give the input.
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(
        "top block t\n  port in c0 : bit\n  port in a : bit\n  port out y : bit\n"
        "  op enc Encoder (a, sel0=c0) -> y\nend\n");
    ASSERT_TRUE(graph);
    Vyk_HdlOperator::Encoder* op = EncoderNamed(*graph, "enc");
    ASSERT_TRUE(op);
    Vyk_Encoder encoder;
    EXPECT_FALSE(encoder.DetectPriorityChain(op));
    EXPECT_FALSE(op->IsPriorityEncoder());
}

}  // namespace
