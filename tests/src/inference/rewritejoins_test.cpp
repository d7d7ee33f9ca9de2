// Rewrites that replace an operator or a buffer by joining two signals must
// leave a netlist that means the same once written and read back (the reader
// rebuilds each reader's port from its signal's type), and the macro
// inference must read an operand by the port that reads it.
#ifdef EXAMPLES_DIR

#include "inference/vykarithsimplification.h"
#include "inference/vykarithunaryabsorption.h"
#include "inference/vykbasicinfaddsub.h"
#include "inference/vykbasicinfmult.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykhdlinfo.h"
#include "simplif/vykmuxbasic.h"

#include "../patterns/patternfixture.h"
#include "../simplif/simplifrunner.h"

#include <functional>

namespace {

namespace Op = Vyk_HdlOperator;

// The kind is spelled as in the netlist text, such as "Minus2" or "Conv_Buffer", so a netlist and
// the count made on it use the same word.
int CountKind(const Vyk_Graph& graph, const std::string& kind) { return simpliftest::CountOperators(graph, kind); }

// Reads the text twice, rewrites one copy, writes it and reads it back; the
// copy read back must compute what the text computes.
void ExpectRereadKeepsMeaning(const std::string& text, const std::function<void(Vyk_Graph&)>& rewrite,
                              const std::function<void(const Vyk_Graph&)>& check = nullptr) {
    // The rewrite changes its graph in place, so the reference must be a second graph read from
    // the same text. Comparing against the rewritten one would prove nothing.
    std::unique_ptr<Vyk_Graph> original = patterntest::ReadNetlist(text);
    std::unique_ptr<Vyk_Graph> rewritten = patterntest::ReadNetlist(text);
    // A failed ASSERT returns from this helper alone. The caller's loop still goes on to its next
    // case.
    ASSERT_TRUE(original && rewritten);
    rewrite(*rewritten);
    // The check sees the graph in memory, right after the rewrite, so its operator counts describe
    // what the rule left and not what the reader rebuilt.
    if (check) check(*rewritten);
    const std::string written = simpliftest::WriteNetlist(*rewritten);
    std::unique_ptr<Vyk_Graph> reread = patterntest::ReadNetlist(written);
    ASSERT_TRUE(reread) << written;
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *reread);
    EXPECT_TRUE(result.equivalent) << result.ToString() << "\n" << written;
    // Guards against a verdict of equivalence reached without comparing a single bit.
    EXPECT_GT(result.comparedBits, 0L);
}

// The netlist is kept as text because each run reads its own fresh graphs from it, which lets one
// case serve several rewrites. The label ends up in the failure trace.
struct RewriteCase {
    const char* what;
    const char* netlist;
};

// --- Zero operand -------------------------------------------------------------

void RunZeroOperand(Vyk_Graph& graph) {
    // Both rules run together since the cases hold sums as well as a difference. The result must
    // be true: a netlist that no rule touched would pass the comparison trivially.
    Vyk_AdderSimplificationExpander adder;
    Vyk_SubtractorSimplificationExpander subtractor;
    EXPECT_TRUE(patterntest::RunPatterns(graph, {&adder, &subtractor}));
}

// The kept operand is joined onto the result: its other readers must go on
// reading it by its own type.
TEST(RewriteJoins, ZeroOperandKeepsWhatTheOperandsOtherReadersRead) {
    // In the first case a = 1111 means -1 to the adder "wide", so with k = 0 it gives w =
    // 11111111. Were a to take the unsigned type of s in the join, w would be 00001111. The second
    // case is the reverse, 15 turning into -1. In the third, index 1 of (1 to 4) is the leftmost
    // bit, so a = 1000 gives b = 1, whereas index 1 of (3 downto 0) would give 0. That case also
    // puts the zero on the left.
    const RewriteCase cases[] = {
        {"a signed operand, an unsigned sum",
         "top block t\n  port in a : signed(3 downto 0)\n  port in k : signed(7 downto 0)\n"
         "  port out s : unsigned(3 downto 0)\n  port out w : signed(7 downto 0)\n"
         "  signal zero : unsigned(3 downto 0) kind generated\n  op z Const[\"0000\"] -> zero\n"
         "  op add Plus2[type=unsigned(3 downto 0)] (a, zero) -> s\n  op wide Plus2 (a, k) -> w\nend\n"},
        {"an unsigned operand, a signed difference",
         "top block t\n  port in a : unsigned(3 downto 0)\n  port in k : signed(7 downto 0)\n"
         "  port out s : signed(3 downto 0)\n  port out w : signed(7 downto 0)\n"
         "  signal zero : signed(3 downto 0) kind generated\n  op z Const[\"0000\"] -> zero\n"
         "  op sub Minus2[type=signed(3 downto 0)] (a, zero) -> s\n  op wide Plus2 (a, k) -> w\nend\n"},
        {"an ascending operand with an offset",
         "top block t\n  port in a : unsigned(1 to 4)\n  port out s : unsigned(3 downto 0)\n  port out b : bit\n"
         "  signal zero : unsigned(3 downto 0) kind generated\n  op z Const[\"0000\"] -> zero\n"
         "  op add Plus2[type=unsigned(3 downto 0)] (zero, a) -> s\n  op pick Index[index=1] (a) -> b\nend\n"},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call starts again from the text, so the second rewrite does not see the result of
        // the first. Only Minus2 is counted there, because in the first two cases "wide" is a real
        // sum and a Plus2 rightly remains.
        ExpectRereadKeepsMeaning(c.netlist, RunZeroOperand);
        // The arithmetic tree rewrite reduces the same sums to their operand.
        ExpectRereadKeepsMeaning(
            c.netlist, [](Vyk_Graph& g) { simpliftest::ApplyRules(g, {"addsub"}); },
            [](const Vyk_Graph& g) { EXPECT_EQ(0, CountKind(g, "Minus2")); });
    }
}

// --- Multiplexer on a constant selector -------------------------------------------

void FoldConstantSelector(Vyk_Graph& graph) {
    // The fold is called directly on the operator and not through the pattern engine, so each
    // netlist has to name its multiplexer "mux".
    auto* mux = dynamic_cast<Op::MuxCompact*>(patterntest::NodeNamed(graph, "mux"));
    ASSERT_TRUE(mux);
    EXPECT_TRUE(Vyk_MuxBasic(Vyk_MuxBasic::KEEP_GROUPS).SelectConstantInput(mux));
}

// The chosen input, a named signal, survives the join with the generated
// output: the output's readers must still read the output's type.
TEST(RewriteJoins, ConstantSelectorFoldKeepsWhatTheOutputsReadersRead) {
    // In the first case the selector is 1 and picks x1. With x1 = 1111, y is read as unsigned 15,
    // so w = k + 15; reading it by the sign of x1 would give k - 1. In the second the selector is
    // 0 and picks the first input, which is x1 again. Index 3 of y is its leftmost bit, held by x1
    // at index -4, and index 3 does not exist in the range of x1 at all.
    const RewriteCase cases[] = {
        {"an input of another sign",
         "top block t\n  port in x0 : unsigned(3 downto 0)\n  port in x1 : signed(3 downto 0)\n"
         "  port in k : unsigned(7 downto 0)\n  port out w : unsigned(7 downto 0)\n"
         "  signal one : bit kind generated\n  signal y : unsigned(3 downto 0) kind generated\n"
         "  op c Const[\"1\"] -> one\n  op mux MuxCompact (x0, x1, sel0=one) -> y\n"
         "  op wide Plus2 (y, k) -> w\nend\n"},
        {"an input of another range",
         "top block t\n  port in x0 : array(3 downto 0)\n  port in x1 : array(-4 to -1)\n  port out b : bit\n"
         "  signal zero : bit kind generated\n  signal y : array(3 downto 0) kind generated\n"
         "  op c Const[\"0\"] -> zero\n  op mux MuxCompact (x1, x0, sel0=zero) -> y\n"
         "  op pick Index[index=3] (y) -> b\nend\n"},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRereadKeepsMeaning(c.netlist, FoldConstantSelector);
    }
}

// --- Conversion buffers ------------------------------------------------------------

// A buffer that changes how its readers read the bits stays; one that does
// not goes.
TEST(RewriteJoins, BufferBypassKeepsABufferThatChangesTheReading) {
    // With a = 1111 the first buffer makes the adder see 15; bypassed, it would see -1. In the
    // second, u(4 downto 3) is a(3 downto 2), while the same indexes applied to a would start
    // outside its range. In the third, the adder reads 1111 as 15 with or without the buffer, so
    // the buffer may go.
    const struct {
        const char* what;
        const char* netlist;
        int buffersLeft;
    } cases[] = {
        {"unsigned(...) of a signed value feeding a wider adder",
         "top block t\n  port in a : signed(3 downto 0)\n  port in k : unsigned(7 downto 0)\n"
         "  port out w : unsigned(7 downto 0)\n  signal u : unsigned(3 downto 0) kind generated\n"
         "  op conv Conv_Buffer[type=unsigned(3 downto 0)] (a) -> u\n  op wide Plus2 (u, k) -> w\nend\n",
         1},
        {"indexes renumbered from 3 downto 0 to 4 downto 1",
         "top block t\n  port in a : array(3 downto 0)\n  port out b : array(4 downto 3)\n"
         "  signal u : array(4 downto 1) kind generated\n"
         "  op conv Conv_Buffer[type=array(4 downto 1)] (a) -> u\n  op part Slice[left=4, right=3] (u) -> b\nend\n",
         1},
        {"no sign to unsigned reads alike",
         "top block t\n  port in a : array(3 downto 0)\n  port in k : unsigned(7 downto 0)\n"
         "  port out w : unsigned(7 downto 0)\n  signal u : unsigned(3 downto 0) kind generated\n"
         "  op conv Conv_Buffer[type=unsigned(3 downto 0)] (a) -> u\n  op wide Plus2 (u, k) -> w\nend\n",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Equivalence alone would also hold if a removable buffer were left in place, so the count
        // is needed to tell the two outcomes apart.
        ExpectRereadKeepsMeaning(
            c.netlist, [](Vyk_Graph& g) { simpliftest::ApplyRules(g, {"convbuffer"}); },
            [&](const Vyk_Graph& g) { EXPECT_EQ(c.buffersLeft, CountKind(g, "Conv_Buffer")); });
    }
}

// --- Operand sign read from the port ---------------------------------------------

// Gives the operator's input port a type of its own: the operator reads its
// operand by it, whatever the signal's type says.
void ReadPortAs(Vyk_Graph& graph, const std::string& node, int input, const Vyk_HdlType& type) {
    // Inputs count from 0, the first operand. The type set here lives on the port and not on the
    // signal, and the reader derives port types from signals, so it must be set on the reference
    // graph as well and is not restored by reading the text back.
    auto* op = dynamic_cast<Op::Base*>(patterntest::NodeNamed(graph, node));
    ASSERT_TRUE(op);
    op->GetInPort(input)->AttachObj(new Vyk_HdlInfo(type), Vyk_HdlInfo::OBJ_ID, true);
}

// Four bits wide, like the operands it is applied to: only the sign changes, and 1111 then means
// -1 instead of 15.
const Vyk_HdlType kSignedNibble = Vyk_HdlType::BitVector(4, Vyk_HdlType::SIGNED);

// The operator is named "op" whatever its kind. The signed 8-bit result holds every value of the
// tests below: -8 to 22 for a signed plus an unsigned operand, -56 to 64 for a product of two
// signed ones.
std::unique_ptr<Vyk_Graph> NibbleOperator(const char* kind) {
    return patterntest::ReadNetlist(
        std::string("top block t\n  port in a : unsigned(3 downto 0)\n"
                    "  port in b : unsigned(3 downto 0)\n  port out y : signed(7 downto 0)\n"
                    "  op op ") +
        kind + "[type=signed(7 downto 0)] (a, b) -> y\nend\n");
}

TEST(RewriteJoins, AdderAndMultiplierReadTheOperandSignFromThePort) {
    {
        SCOPED_TRACE("adder");
        std::unique_ptr<Vyk_Graph> original = NibbleOperator("Plus2");
        std::unique_ptr<Vyk_Graph> graph = NibbleOperator("Plus2");
        ASSERT_TRUE(original && graph);
        // Only operand a is made signed, while b keeps the unsigned reading of its signal, so the
        // macro must carry two different signs. For a = 1111 and b = 0001 the sum is 0; by the
        // signal types it would be 16.
        ReadPortAs(*original, "op", 0, kSignedNibble);
        ReadPortAs(*graph, "op", 0, kSignedNibble);
        Vyk_BasicInfAddPatternExpander expander;
        ASSERT_TRUE(patterntest::RunPatterns(*graph, {&expander}));
        const std::vector<Vyk_Inst*> adders = patterntest::InstancesOf(*graph, "Madd");
        // Exactly one instance is required before the first element is taken.
        ASSERT_EQ(1u, adders.size());
        const auto* macro = dynamic_cast<const Vyk_MacroRegAddSub*>(Vyk_MacroBridge::GetExpansion(adders[0]));
        ASSERT_TRUE(macro);
        EXPECT_EQ(Vyk_MacroRegAddSub::REP_SIGNED, macro->GetRepresentationA());
        EXPECT_EQ(Vyk_MacroRegAddSub::REP_UNSIGNED, macro->GetRepresentationB());
        EXPECT_TRUE(Vyk_EquivalenceCheck::Compare(*original, *graph).equivalent);
    }
    {
        SCOPED_TRACE("multiplier");
        std::unique_ptr<Vyk_Graph> original = NibbleOperator("Mult2");
        std::unique_ptr<Vyk_Graph> graph = NibbleOperator("Mult2");
        ASSERT_TRUE(original && graph);
        // Both operands are made signed here, as the multiplier macro is asked for a single
        // representation covering the two. For 1111 times 1111 the signed product is 1, while the
        // unsigned 225 would show as -31 in eight signed bits.
        for (Vyk_Graph* g : {original.get(), graph.get()}) {
            ReadPortAs(*g, "op", 0, kSignedNibble);
            ReadPortAs(*g, "op", 1, kSignedNibble);
        }
        Vyk_BasicInfMultPatternExpander expander;
        ASSERT_TRUE(patterntest::RunPatterns(*graph, {&expander}));
        const std::vector<Vyk_Inst*> products = patterntest::InstancesOf(*graph, "MMult");
        ASSERT_EQ(1u, products.size());
        const auto* macro = dynamic_cast<const Vyk_MacroMult*>(Vyk_MacroBridge::GetExpansion(products[0]));
        ASSERT_TRUE(macro);
        EXPECT_EQ(Vyk_MacroMult::REP_SIGNED, macro->GetRepresentation());
        EXPECT_TRUE(Vyk_EquivalenceCheck::Compare(*original, *graph).equivalent);
    }
}

// The absorbed unary minus and the other operand are read by the new
// operation as the replaced operators' ports read them.
TEST(RewriteJoins, UnaryMinusAbsorptionReadsOperandsByTheReplacedPorts) {
    // The sum a + (-b) becomes a - b. With a read as signed by its port, a = 1111 and b = 1 give
    // -2 both before and after; reading a by its unsigned signal would give 14.
    const char* const text =
        "top block t\n  port in a : unsigned(3 downto 0)\n  port in b : unsigned(7 downto 0)\n"
        "  port out y : signed(7 downto 0)\n  signal nb : unsigned(7 downto 0) kind generated\n"
        "  op neg Minus1 (b) -> nb\n  op add Plus2[type=signed(7 downto 0)] (a, nb) -> y\nend\n";
    std::unique_ptr<Vyk_Graph> original = patterntest::ReadNetlist(text);
    std::unique_ptr<Vyk_Graph> graph = patterntest::ReadNetlist(text);
    ASSERT_TRUE(original && graph);
    for (Vyk_Graph* g : {original.get(), graph.get()}) ReadPortAs(*g, "add", 0, kSignedNibble);
    Vyk_ArithUnaryAbsorption absorption(Vyk_ArithUnaryAbsorption::ON_ADDER);
    ASSERT_TRUE(patterntest::RunPatterns(*graph, {&absorption}));
    // The single Minus2 shows that the negation was really merged into the adder, which
    // equivalence by itself would not reveal.
    EXPECT_EQ(1, CountKind(*graph, "Minus2"));
    const Vyk_EquivalenceResult inMemory = Vyk_EquivalenceCheck::Compare(*original, *graph);
    EXPECT_TRUE(inMemory.equivalent) << inMemory.ToString();
    // Comparing in memory first separates a wrong rewrite from a meaning lost in the text. The
    // signed reading of a was set on a port only, so the rewritten graph must express it in a form
    // that survives writing and reading.
    std::unique_ptr<Vyk_Graph> reread = patterntest::ReadNetlist(simpliftest::WriteNetlist(*graph));
    ASSERT_TRUE(reread);
    const Vyk_EquivalenceResult written = Vyk_EquivalenceCheck::Compare(*original, *reread);
    EXPECT_TRUE(written.equivalent) << written.ToString();
    EXPECT_GT(written.comparedBits, 0L);
}

}  // namespace

#endif
