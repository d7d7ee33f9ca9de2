// The refusals of the arithmetic rewrites, with their texts, seen through
// the pattern engine on small netlists: each expander is wrapped so that
// the test sees what its IsOk answered.
#include "inference/vykaddsubmerge.h"
#include "inference/vykarithsimplification.h"
#include "inference/vykarithunaryabsorption.h"
#include "inference/vykconstequal.h"

#include "netlist/vykhdloperator.h"

#include "../patterns/patternfixture.h"

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;

// Records the text of every IsOk answer (accepted answers as "").
template <class Expander>
class Probe : public Expander {
public:
    using Expander::Expander;
    // Stands in for the wrapped expander's own check without changing its outcome: the base class
    // decides, the answer is noted, and the same answer goes back to the engine.
    Vyk_PatternErrorCode IsOk() override {
        Vyk_PatternErrorCode answer = Expander::IsOk();
        // An accepted answer is stored as the word "accepted" and a refusal as its text, so a
        // refusal that carries no text shows up as an empty string.
        answers.push_back(answer ? std::string("accepted") : answer.GetText());
        return answer;
    }
    // One entry per IsOk call, in call order. Nothing clears the list, so the tests build a new
    // probe for each netlist they compare.
    std::vector<std::string> answers;
};

// MAdd and MSub differ only in direction, which makes them a mergeable pair. MAddSigned differs
// from MAdd only in its three rep values, so a refusal that names widths or representations can
// come only from those.
const char* const kAddSubMacros = R"(
macro MAdd
  description Vyk_MacroRegAddSub(width_a=8, width_b=8, width_sum=8, rep_a=4, rep_b=4, rep_sum=4, direction=5)
end
macro MSub
  description Vyk_MacroRegAddSub(width_a=8, width_b=8, width_sum=8, rep_a=4, rep_b=4, rep_sum=4, direction=6)
end
macro MAddSigned
  description Vyk_MacroRegAddSub(width_a=8, width_b=8, width_sum=8, rep_a=3, rep_b=3, rep_sum=3, direction=5)
end
)";

struct MergeCase {
    const char* what;
    const char* body;  // the top block's lines after the ports
    // Each call counts, not each netlist: the refused cases expect two answers although their
    // netlist holds a single multiplexer, while the accepted case expects one.
    std::vector<std::string> answers;
    bool merged;
};

// Each body puts two macro results, r1 and r2, under one multiplexer and varies a single condition
// of the merge. An extra reader of the adder alone does not stop it, but extra readers of both
// results do.
TEST(AddSubMergeRefusals, EachRefusalWithItsText) {
    const MergeCase cases[] = {
        {"two adders",
         "  inst u1 MAdd (DataA=a, DataB=b, Result=r1)\n  inst u2 MAdd (DataA=a, DataB=b, Result=r2)\n"
         "  op mux MuxCompact (r1, r2, sel0=s) -> y\n",
         {"Requires an Adder and a Subtractor", "Requires an Adder and a Subtractor"},
         false},
        {"both results read elsewhere",
         "  inst u1 MSub (DataA=a, DataB=b, Result=r1)\n  inst u2 MAdd (DataA=a, DataB=b, Result=r2)\n"
         "  op mux MuxCompact (r1, r2, sel0=s) -> y\n  op other AndN (r1, r2) -> z\n",
         {"Adder and Subtractor have fan out > 1", "Requires an Adder and a Subtractor"},
         false},
        {"only the adder read elsewhere",
         "  inst u1 MSub (DataA=a, DataB=b, Result=r1)\n  inst u2 MAdd (DataA=a, DataB=b, Result=r2)\n"
         "  op mux MuxCompact (r1, r2, sel0=s) -> y\n  op other Not (r2) -> z\n",
         {"accepted"},
         true},
        {"different operands",
         "  inst u1 MSub (DataA=a, DataB=b, Result=r1)\n  inst u2 MAdd (DataA=a, DataB=a, Result=r2)\n"
         "  op mux MuxCompact (r1, r2, sel0=s) -> y\n",
         {"Adder and Subtractor input are different", "Requires an Adder and a Subtractor"},
         false},
        // An adder reading its operands as signed numbers: the merged macro
        // would read them as the subtractor does.
        {"adder of another representation",
         "  inst u1 MSub (DataA=a, DataB=b, Result=r1)\n  inst u2 MAddSigned (DataA=a, DataB=b, Result=r2)\n"
         "  op mux MuxCompact (r1, r2, sel0=s) -> y\n",
         {"Adder and Subtractor widths or representations differ", "Requires an Adder and a Subtractor"},
         false},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The macro definitions go ahead of the top block whose instances name them. The text is
        // kept because it is also the reference for the comparison after the patterns have run.
        const std::string text = std::string(kAddSubMacros) +
                                 "top block t\n  port in a : unsigned(7 downto 0)\n  port in b : unsigned(7 downto 0)\n"
                                 "  port in s : bit\n  port out y : unsigned(7 downto 0) on y\n"
                                 "  signal y : unsigned(7 downto 0)\n" +
                                 c.body + "end\n";
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
        ASSERT_TRUE(graph);
        Probe<Vyk_AddSubPatternExpander> merge;
        // The return value tells whether the graph was rewritten, so it is checked apart from the
        // recorded answers.
        EXPECT_EQ(c.merged, RunPatterns(*graph, {&merge}));
        EXPECT_EQ(c.answers, merge.answers);
        // Looks for the merged macro in the graph itself, so neither the engine's return value nor
        // the recorded answer is taken as proof of a merge.
        EXPECT_EQ(c.merged, !InstancesOf(*graph, "BASIC_MACRO_ADDSUB").empty());
        // Runs for refused cases too: a refusal must leave the function of the netlist as it was.
        ExpectSameAsText(text, *graph);
    }
}

struct RewriteCase {
    const char* what;
    const char* body;
    std::vector<std::string> answers;
    bool rewritten;
};

// Shared loop for expanders that work on plain operators. "make" hands over a new expander that
// this function owns, and "answers" gets the recorded texts back out of it, because the base
// pointer does not expose them. The two callbacks must agree on the concrete type, since the
// callers downcast with static_cast.
void RunRewriteCases(const std::vector<RewriteCase>& cases, const std::function<Vyk_PatternExpander*()>& make,
                     const std::function<std::vector<std::string>(Vyk_PatternExpander*)>& answers) {
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string(
                                     "top block t\n  port in a : unsigned(7 downto 0)\n"
                                     "  port in b : unsigned(7 downto 0)\n  port out y : unsigned(7 downto 0) on y\n"
                                     "  signal y : unsigned(7 downto 0)\n") +
                                 c.body + "end\n";
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
        ASSERT_TRUE(graph);
        // Made anew for each case so that answers from an earlier netlist cannot mix with those of
        // this one. The engine gets only the raw pointer, and the expander stays alive until its
        // answers have been read.
        std::unique_ptr<Vyk_PatternExpander> expander(make());
        EXPECT_EQ(c.rewritten, RunPatterns(*graph, {expander.get()}));
        EXPECT_EQ(c.answers, answers(expander.get()));
        ExpectSameAsText(text, *graph);
    }
}

// Covers a zero on either operand, and constants of one bit as well as of eight. A single X among
// zeros is enough to refuse, as "00X0" shows.
TEST(ArithRewriteRefusals, ZeroOperandsNeedEveryBitZero) {
    typedef Probe<Vyk_AdderSimplificationExpander> AdderProbe;
    const std::vector<RewriteCase> cases = {
        {"zero on in0", "  op k Const[\"00000000\"] -> k\n  op p Plus2 (k, a) -> y\n", {"accepted"}, true},
        {"an X is not zero", "  op k Const[\"00X0\"] -> k\n  op p Plus2 (a, k) -> y\n", {"No zero const found"}, false},
        {"one-bit zero", "  op k Const[\"0\"] -> k\n  op p Plus2 (a, k) -> y\n", {"accepted"}, true},
        {"one-bit X", "  op k Const[\"X\"] -> k\n  op p Plus2 (a, k) -> y\n", {"No zero const found"}, false},
        {"no constant", "  op p Plus2 (a, b) -> y\n", {"No zero const found"}, false},
    };
    RunRewriteCases(
        cases, [] { return new AdderProbe; },
        [](Vyk_PatternExpander* e) { return static_cast<AdderProbe*>(e)->answers; });
}

// The expected results follow from the algebra: a - (-b) is a + b, (-a) - (-b) is b - a, and (-a)
// + b is b - a. With a = 5 and b = 3 the last gives -2, which is 254 in 8 bits either way. (-a) -
// b equals -(a + b), which is neither a plain sum nor a plain difference of a and b, so it is
// refused.
TEST(ArithRewriteRefusals, UnaryMinusAbsorption) {
    typedef Probe<Vyk_ArithUnaryAbsorption> AbsorbProbe;
    const std::vector<RewriteCase> subtractorCases = {
        {"(-a) - b", "  op n Minus1 (a) -> na\n  op s Minus2 (na, b) -> y\n", {"Can not simplify (-A) -B"}, false},
        {"a - (-b)", "  op n Minus1 (b) -> nb\n  op s Minus2 (a, nb) -> y\n", {"accepted"}, true},
        {"(-a) - (-b)",
         "  op n Minus1 (a) -> na\n  op m Minus1 (b) -> nb\n  op s Minus2 (na, nb) -> y\n",
         {"accepted"},
         true},
        {"no unary minus", "  op s Minus2 (a, b) -> y\n", {"No unary minus input on adder/subtractor"}, false},
    };
    RunRewriteCases(
        subtractorCases, [] { return new AbsorbProbe(Vyk_ArithUnaryAbsorption::ON_SUBTRACTOR); },
        [](Vyk_PatternExpander* e) { return static_cast<AbsorbProbe*>(e)->answers; });
    // In the narrow case c is the low four bits of b. With c = 1 the negation is 15, so the sum is
    // a + 15, whereas a - c would be a + 255 modulo 256.
    const std::vector<RewriteCase> adderCases = {
        {"(-a) + b", "  op n Minus1 (a) -> na\n  op p Plus2 (na, b) -> y\n", {"accepted"}, true},
        {"(-a) + (-b)",
         "  op n Minus1 (a) -> na\n  op m Minus1 (b) -> nb\n  op p Plus2 (na, nb) -> y\n",
         {"accepted"},
         true},
        // A 4-bit negation added into 8 bits: -c mod 16 is not -c mod 256.
        {"narrow negation",
         "  op c Slice[left=3, right=0] (b) -> c\n  op n Minus1 (c) -> nc\n  op p Plus2 (a, nc) -> y\n",
         {"Unary minus narrower than the result"},
         false},
    };
    RunRewriteCases(
        adderCases, [] { return new AbsorbProbe(Vyk_ArithUnaryAbsorption::ON_ADDER); },
        [](Vyk_PatternExpander* e) { return static_cast<AbsorbProbe*>(e)->answers; });
}

TEST(ArithRewriteRefusals, BothAbsorptionsShareTheirNameAndStartEachMatchAfresh) {
    // These are used unwrapped, since this test looks at names and at the resulting graph rather
    // than at the answers.
    Vyk_ArithUnaryAbsorption onAdder(Vyk_ArithUnaryAbsorption::ON_ADDER),
        onSubtractor(Vyk_ArithUnaryAbsorption::ON_SUBTRACTOR);
    EXPECT_EQ("AdderUnaryAbsorption", onAdder.GetName().str());
    EXPECT_EQ("AdderUnaryAbsorption", onSubtractor.GetName().str());
    // A refused match followed by one that rewrites: the second starts with
    // B negative on the subtractor again, so a - (-b) is a + b.
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(
        "top block t\n  port in a : unsigned(7 downto 0)\n  port in b : unsigned(7 downto 0)\n"
        "  port out y : unsigned(7 downto 0) on y\n  port out z : unsigned(7 downto 0) on z\n"
        "  signal y : unsigned(7 downto 0)\n  signal z : unsigned(7 downto 0)\n"
        "  op n Minus1 (a) -> na\n  op s1 Minus2 (na, b) -> z\n  op m Minus1 (b) -> nb\n  op s2 Minus2 (a, nb) -> y\n"
        "end\n");
    // One expander object serves both subtractions in a single run, which is what would expose
    // state left over from the other match. A true result says only that something was rewritten,
    // so both outputs are checked below.
    ASSERT_TRUE(RunPatterns(*graph, {&onSubtractor}));
    // (-a) - b must still be a subtraction, while the other output has turned into an addition.
    EXPECT_TRUE(Vyk_SoleDriver<Op::Minus2>(EdgeNamed(*graph, "z")));
    EXPECT_TRUE(Vyk_SoleDriver<Op::Plus2>(EdgeNamed(*graph, "y")));
}

// Separates three outcomes: accepted and rewritten, refused by the constants filter, and accepted
// but left alone.
TEST(ConstEqualRewrite, DontCareFilterAndUnknownValues) {
    typedef Probe<Vyk_ConstEqualOptimizer> EqualProbe;
    struct Case {
        const char* what;
        const char* constant;
        Vyk_ConstEqualOptimizer::Constants constants;
        // A list holding one empty string means that IsOk was asked and refused without a text. An
        // empty list would mean that it was never asked.
        std::vector<std::string> answers;
        // Kept apart from the answers because acceptance does not guarantee a rewrite: "1Z10" is
        // accepted, yet the run reports no change.
        bool rewritten;
    } cases[] = {
        {"1010 unrestricted", "1010", Vyk_ConstEqualOptimizer::ANY_CONSTANT, {"accepted"}, true},
        {"1010 needs an X", "1010", Vyk_ConstEqualOptimizer::ONLY_WITH_DONT_CARE, {""}, false},
        {"1XX0 with an X", "1XX0", Vyk_ConstEqualOptimizer::ONLY_WITH_DONT_CARE, {"accepted"}, true},
        // A 'Z' is neither 0, 1 nor X: the comparator stays.
        {"1Z10", "1Z10", Vyk_ConstEqualOptimizer::ANY_CONSTANT, {"accepted"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The constant is the second operand of Equal, which is the side that onIn1 watches.
        const std::string text = std::string(
                                     "top block t\n  port in v : unsigned(3 downto 0)\n  port out e : bit on q\n"
                                     "  signal q : bit\n  op k Const[\"") +
                                 c.constant + "\"] -> k\n  op eq Equal (v, k) -> q\nend\n";
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
        ASSERT_TRUE(graph);
        EqualProbe onIn1(Vyk_ConstEqualOptimizer::CONSTANT_ON_IN1, c.constants),
            onIn0(Vyk_ConstEqualOptimizer::CONSTANT_ON_IN0, c.constants);
        // Both expanders take part in the same run, so the one for the other side has its chance
        // to match and must not take it.
        EXPECT_EQ(c.rewritten, RunPatterns(*graph, {&onIn0, &onIn1}));
        // Only the expander watching "in1" matches a constant there.
        EXPECT_TRUE(onIn0.answers.empty());
        EXPECT_EQ(c.answers, onIn1.answers);
        // The Equal still drives q exactly when no rewrite is expected, which ties the engine's
        // return value to the graph.
        EXPECT_EQ(!c.rewritten, Vyk_SoleDriver<Op::Equal>(EdgeNamed(*graph, "q")) != nullptr);
        if (c.rewritten) ExpectSameAsText(text, *graph);
    }
}

}  // namespace
