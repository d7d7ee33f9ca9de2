// Adder and subtractor expressions: a table of expressions, each a small
// netlist, with the expression each output computes afterwards (written as
// operators over the signals) and the equivalence check of the rewrite.
#ifdef EXAMPLES_DIR

#include "simplifrunner.h"

#include "equivalence/vykequivalence.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace simpliftest;

// The expression that drives a signal: "+(x,y)" for Plus2, "-(x,y)" for
// Minus2, "neg(x)" for Minus1, "{x,y}" for a concatenation, "x(l:r)" for a
// slice, a constant's bits, the port of a block input, and the name of a
// declared signal below the top or of any other signal.
std::string ExprText(const Vyk_Edge* edge, int depth = 0) {
    const Vyk_HdlOperator::Base* op = Vyk_SoleDriver<const Vyk_HdlOperator::Base>(edge);
    const Vyk_Port* source = Vyk_SoleDriverPort(edge);
    // Tested before the operator kinds, so a block input ends the recursion under its port's name.
    if (source && source->IsOwnPortOfBlock()) return source->GetName();
    const Vyk_HdlInfo* info = edge->GetHdlInfo();
    const bool declared = info && info->GetKind() == Vyk_HdlInfo::KIND_NAMED;
    // At depth 0 a declared name is looked through, or an output would print as its own signal.
    // Below that it stops the descent, which also keeps the text finite on a loop: with t
    // declared, y = t + c prints "+(t,c)" and never follows t back to itself.
    if (!op || (depth > 0 && declared)) return edge->GetName();
    // Renders an operand only when a matching branch asks for it, one level deeper, so the
    // declared-name stop applies to it.
    auto in = [&](int i) { return ExprText(op->GetInputEdge(i).get(), depth + 1); };
    // Operands print in port order and the result is compared as text, so "+(a,b)" and "+(b,a)"
    // count as different expectations.
    if (dynamic_cast<const Vyk_HdlOperator::Plus2*>(op)) return "+(" + in(0) + "," + in(1) + ")";
    if (dynamic_cast<const Vyk_HdlOperator::Minus2*>(op)) return "-(" + in(0) + "," + in(1) + ")";
    if (dynamic_cast<const Vyk_HdlOperator::Minus1*>(op)) return "neg(" + in(0) + ")";
    if (const auto* constant = dynamic_cast<const Vyk_HdlOperator::Const*>(op)) return constant->GetConst().GetText();
    if (const auto* slice = dynamic_cast<const Vyk_HdlOperator::Slice*>(op))
        return in(0) + "(" + std::to_string(slice->GetLeft()) + ":" + std::to_string(slice->GetRight()) + ")";
    if (dynamic_cast<const Vyk_HdlOperator::Aggregate*>(op)) {
        std::string text = "{";
        // Input 0 comes out leftmost, as the high bits: {a(6:0),0} is seven bits of a above a
        // zero, which is a doubled modulo 256.
        for (int i = 0; i < op->GetNbInputPorts(); ++i) text += (i ? "," : "") + in(i);
        return text + "}";
    }
    // An operator without a text form of its own is shown by the name of the signal it drives.
    return edge->GetName();
}

// A missing or unconnected port yields a marker text instead of a null dereference, so the
// comparison fails and names the port.
std::string OutputText(const Vyk_Graph& graph, const std::string& port) {
    const Vyk_Port* p = graph.GetTopNode()->GetPortByName(port);
    return p && p->GetSignal() ? ExprText(p->GetSignal()) : "<no port " + port + ">";
}

// Inputs common to all the netlists here, so a body can use them undeclared. The narrow ones feed
// the cases about operand width and wrapping, and w is 40 bits so that a constant can exceed 32
// bits.
const char* const kPorts =
    "  port in a : unsigned(7 downto 0)\n"
    "  port in b : unsigned(7 downto 0)\n"
    "  port in c : unsigned(7 downto 0)\n"
    "  port in d : unsigned(7 downto 0)\n"
    "  port in c4 : unsigned(3 downto 0)\n"
    "  port in d4 : unsigned(3 downto 0)\n"
    "  port in p2 : unsigned(1 downto 0)\n"
    "  port in q2 : unsigned(1 downto 0)\n"
    "  port in z4 : unsigned(3 downto 0)\n"
    "  port in w : unsigned(39 downto 0)\n";

// One netlist body with the texts expected of its outputs. A null text skips only the text
// comparison: the port is still declared and the equivalence check still runs.
struct Row {
    const char* name;
    const char* body;  // the operators; outputs y (and y2) are declared by the row
    // port, expression afterwards (null: not checked)
    std::vector<std::pair<const char*, const char*>> outputs;
    bool shared = false;  // simplif_shared_adder_tree = 1
};

// Puts the common inputs, one output port per expected entry and the row's body into a complete
// block. The body must therefore end with a newline and must not declare its outputs itself.
std::string Netlist(const Row& row) {
    std::string text = std::string("top block expr\n") + kPorts;
    for (const auto& output : row.outputs) {
        // The port name selects the width: "yw" gets 40 bits and every other output gets 8.
        // Another wide output needs this test extended.
        const bool wide = std::string(output.first) == "yw";
        text += std::string("  port out ") + output.first +
                (wide ? " : unsigned(39 downto 0)\n" : " : unsigned(7 downto 0)\n");
    }
    return text + row.body + "end\n";
}

// Built on the first call and shared afterwards. Some expected constants, worked out: 1110 read as
// signed is -2, and -2 + 3 gives 00000001; read as unsigned it is 14, and 14 + 3 = 17 gives
// 00010001. In the 40-bit row, subtracting 2^32 + 1 twice becomes one subtraction of 2^33 + 2. The
// narrower sum has to stay apart because 15 + 1 in four bits is 0, not 16.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"constants fold into one",
         "  op k3 Const[\"00000011\"] -> k3\n  op k4 Const[\"00000100\"] -> k4\n"
         "  op s Plus2 (a, k3) -> s\n  op r Plus2 (s, k4) -> y\n",
         {{"y", "+(a,00000111)"}}},
        {"a + a is a shifted left by one", "  op r Plus2 (a, a) -> y\n", {{"y", "{a(6:0),0}"}}},
        {"a - a is zero", "  op r Minus2 (a, a) -> y\n", {{"y", "00000000"}}},
        {"a unary minus becomes a subtraction",
         "  op n Minus1 (a) -> n\n  op r Plus2 (b, n) -> y\n",
         {{"y", "-(b,a)"}}},
        {"nothing to gain: a - 5 stays",
         "  op k5 Const[\"00000101\"] -> k5\n  op r Minus2 (a, k5) -> y\n",
         {{"y", "-(a,00000101)"}}},
        {"like terms: a + b + a + a is a + (2a + b), 2a the narrower",
         "  op s1 Plus2 (a, b) -> s1\n  op s2 Plus2 (s1, a) -> s2\n  op r Plus2 (s2, a) -> y\n",
         {{"y", "+(a,+({a(6:0),0},b))"}}},
        {"like terms cancel: a - b + b - a + c is c",
         "  op s1 Minus2 (a, b) -> s1\n  op s2 Plus2 (s1, b) -> s2\n  op s3 Minus2 (s2, a) -> s3\n"
         "  op r Plus2 (s3, c) -> y\n",
         {{"y", "c"}}},
        {"the narrowest operands are added first",
         "  op k6 Const[\"000000\"] -> k6\n  op k4z Const[\"0000\"] -> k4z\n"
         "  op xa Aggregate (k6, p2) -> xa\n  op ya Aggregate (k6, q2) -> ya\n  op za Aggregate (k4z, z4) -> za\n"
         "  op s1 Plus2 (a, xa) -> s1\n  op s2 Plus2 (s1, ya) -> s2\n  op r Plus2 (s2, za) -> y\n",
         {{"y", "+(a,+(+({000000,p2},{000000,q2}),{0000,z4}))"}}},
        {"negated operands are gathered: a - b - c - d is (a - b) - (c + d)",
         "  op s1 Minus2 (a, b) -> s1\n  op s2 Minus2 (s1, c) -> s2\n  op k0 Const[\"00000000\"] -> k0\n"
         "  op s3 Plus2 (s2, k0) -> s3\n  op r Minus2 (s3, d) -> y\n",
         {{"y", "-(-(a,b),+(c,d))"}}},
        {"a negative constant wider than 32 bits keeps all its bits",
         "  op k1 Const[\"0000000100000000000000000000000000000001\"] -> k1\n"
         "  op s1 Minus2 (w, k1) -> s1\n  op r Minus2 (s1, k1) -> yw\n",
         {{"yw", "-(w,0000001000000000000000000000000000000010)"}}},
        // A constant narrower than the expression is extended the way the
        // adder reads it: by its sign when signed, by zeros otherwise.
        {"a narrow signed constant with its top bit set is negative",
         "  op km Const[value=\"1110\", type=signed(3 downto 0)] -> km\n  op k3 Const[\"00000011\"] -> k3\n"
         "  op s Plus2 (a, km) -> s\n  op r Plus2 (s, k3) -> y\n",
         {{"y", "+(a,00000001)"}}},
        {"a narrow unsigned constant with its top bit set is positive",
         "  op km Const[value=\"1110\", type=unsigned(3 downto 0)] -> km\n  op k3 Const[\"00000011\"] -> k3\n"
         "  op s Plus2 (a, km) -> s\n  op r Plus2 (s, k3) -> y\n",
         {{"y", "+(a,00010001)"}}},
        {"a narrower sum keeps its own wrap: it stays an operand",
         "  op s4 Plus2 (c4, d4) -> s4\n  op k1 Const[\"00000001\"] -> k1\n  op k2 Const[\"00000010\"] -> k2\n"
         "  op s1 Plus2 (s4, k1) -> s1\n  op r Plus2 (s1, k2) -> y\n",
         {{"y", "+(00000011,+(c4,d4))"}}},
        {"a sum read twice is a root of its own",
         "  op k1 Const[\"00000001\"] -> k1\n  op k2 Const[\"00000010\"] -> k2\n  op k3 Const[\"00000011\"] -> k3\n"
         "  op s Plus2 (a, k1) -> s\n  op r1 Plus2 (s, k2) -> y\n  op r2 Plus2 (s, k3) -> y2\n",
         {{"y", "+(+(a,00000001),00000010)"}, {"y2", "+(+(a,00000001),00000011)"}}},
        {"with shared trees a sum read twice is copied into both",
         "  op k1 Const[\"00000001\"] -> k1\n  op k2 Const[\"00000010\"] -> k2\n  op k3 Const[\"00000011\"] -> k3\n"
         "  op s Plus2 (a, k1) -> s\n  op r1 Plus2 (s, k2) -> y\n  op r2 Plus2 (s, k3) -> y2\n",
         {{"y", "+(a,00000011)"}, {"y2", "+(a,00000100)"}},
         true},
        {"a combinational loop of adders ends",
         "  signal t : unsigned(7 downto 0)\n  op s1 Plus2 (a, t) -> s1\n  op s2 Plus2 (s1, b) -> t\n"
         "  op r Plus2 (t, c) -> y\n",
         {{"y", "+(t,c)"}}},
        {"a combinational loop of adders ends with shared trees too",
         "  signal t : unsigned(7 downto 0)\n  op s1 Plus2 (a, t) -> s1\n  op s2 Plus2 (s1, b) -> t\n"
         "  op r Plus2 (t, c) -> y\n",
         {{"y", nullptr}},
         true},
    };
    return rows;
}

TEST(AddSubExpressions, TableOfExpressions) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Lives until the end of the iteration, so the direct rewrite and the one inside the
        // equivalence check both run under the row's setting.
        ScopedParam shared("simplif_shared_adder_tree", row.shared ? 1 : 0);
        // Kept as text because the rules change a graph in place; the equivalence check below
        // reads its own fresh copies from it.
        const std::string text = Netlist(row);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
        // A netlist that cannot be read ends the whole test, so the rows after it are not run.
        ASSERT_TRUE(graph);
        ApplyRules(*graph, {"addsub"});
        for (const auto& output : row.outputs) {
            // The looping row with shared trees has no fixed text. It asks only that the rewrite
            // ends and that the result stays equivalent.
            if (output.second) {
                EXPECT_EQ(output.second, OutputText(*graph, output.first)) << output.first;
            }
        }
        // The text comparison pins the shape of the result, while this one checks its function,
        // including outputs whose text was skipped.
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(
            [&]() { return ReadNetlist(text); }, [](Vyk_Graph& g) { ApplyRules(g, {"addsub"}); });
        EXPECT_TRUE(result.equivalent) << result.ToString();
    }
}

// With the parameter unset, an expression whose first reader is another
// adder is not a root; a sum read by an adder and something else is one.
TEST(AddSubExpressions, RootTest) {
    // Here s is read by the adder r alone, while t is read by the adder u and the negation v. The
    // last check relies on u being the first reader of t, so keep u ahead of v.
    const std::string text = std::string("top block roots\n") + kPorts +
                             "  port out y : unsigned(7 downto 0)\n  port out y2 : unsigned(7 downto 0)\n"
                             "  op s Plus2 (a, b) -> s\n  op r Plus2 (s, c) -> y\n  op t Plus2 (a, c) -> t\n"
                             "  op u Plus2 (t, d) -> y2\n  op v Minus1 (t) -> v\nend\n";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    auto op = [&](const char* name) {
        return dynamic_cast<Vyk_HdlOperator::Base*>(graph->GetTopNode()->GetNodeByName(name));
    };
    {
        // Each setting has its own block, so the first value's scope ends before the second
        // begins.
        ScopedParam shared("simplif_shared_adder_tree", 0);
        EXPECT_FALSE(Vyk_AddSub::IsRoot(op("s")));
        // Its sum goes straight to the output port, with no adder reading it, so the expression
        // starts here.
        EXPECT_TRUE(Vyk_AddSub::IsRoot(op("r")));
        EXPECT_TRUE(Vyk_AddSub::IsRoot(op("t")));  // read by u and v
    }
    {
        ScopedParam shared("simplif_shared_adder_tree", 1);
        EXPECT_FALSE(Vyk_AddSub::IsRoot(op("t")));  // its first reader is an adder
    }
}

TEST(AddSubExpressions, WidthRecordsCountConstantAndVariableBits) {
    // No rules are applied in this test: the bits are counted on the netlist as written. Both g
    // and its buffered copy bg are four constant zeros above the four bits of z4.
    const std::string text = std::string("top block widths\n") + kPorts +
                             "  port out y : unsigned(7 downto 0)\n"
                             "  op k Const[\"0000\"] -> k\n  op g Aggregate (k, z4) -> g\n  op bg Buffer (g) -> bg\n"
                             "  op r Plus2 (bg, a) -> y\nend\n";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    // Deliberately not reset between calls. CountBits must overwrite both values: if it added to
    // them, bg would report 8 and 8 after g.
    int constantBits = 0;
    int variableBits = 0;
    // The buffered signal has to give the same 4 and 4 as the concatenation itself, so the count
    // must see through the buffer.
    for (const char* signal : {"g", "bg"}) {
        Vyk_AddSub::CountBits(Vyk_Edge_Ptr(graph->GetTopNode()->GetEdgeByName(signal)), constantBits, variableBits);
        EXPECT_EQ(4, constantBits) << signal;
        EXPECT_EQ(4, variableBits) << signal;
    }
    // A plain input has no constant bits, so the 4 left over from the loop must become 0 and all 8
    // bits count as variable.
    Vyk_AddSub::CountBits(Vyk_Edge_Ptr(graph->GetTopNode()->GetEdgeByName("a")), constantBits, variableBits);
    EXPECT_EQ(0, constantBits);
    EXPECT_EQ(8, variableBits);
}

}  // namespace

#endif
