#include "netlisttext/vyknetlistreader.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

std::unique_ptr<Vyk_Graph> Read(const std::string& text) { return Vyk_ReadTestNetlist(text, "t.vnl"); }

// Gives the error as one string, place included. A text that reads gives a phrase that matches
// none of the expected errors, so a malformed input that is accepted shows up as a plain
// difference in the comparison.
std::string ErrorOf(const std::string& text) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "t.vnl", &error);
    return graph ? "(read without error)" : error.ToString();
}

Vyk_Edge* Signal(Vyk_Graph& graph, const std::string& name) { return graph.GetTopNode()->GetEdgeByName(name); }

// Null when the node is of another class, and also when the lookup gives null, which dynamic_cast
// passes on: one check of the result covers both.
template <class T>
T* NodeAs(Vyk_Graph& graph, const std::string& name) {
    return dynamic_cast<T*>(graph.GetTopNode()->GetNodeByName(name));
}

// --- What a text builds ---------------------------------------------------------

TEST(NetlistReader, BlockPortsMakeTheirSignalsUnlessTheyNameAnother) {
    // The four ports take different forms: one with a signal of its own name, one led to another
    // signal by 'on', one left open, and one for both directions. Port y names inner before inner
    // is declared, so the reader must not demand the signal at once.
    auto graph = Read(R"(
top block t
  port in a : unsigned(3 downto 0)
  port out y : signed(0 to 3) on inner
  port out z : bit open
  port inout io : bit
  signal inner : signed(0 to 3)
  op b Buffer (a) -> inner
end)");
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    EXPECT_EQ(top->GetName(), "t");
    ASSERT_EQ(top->GetNbPorts(), 4);
    EXPECT_EQ(top->GetPort(0)->GetEdge(), Signal(*graph, "a"));
    // The signal has no line of its own; its kind and type come from the port line, with
    // unsigned(3 downto 0) giving a descending range from 3 to 0.
    EXPECT_EQ(Signal(*graph, "a")->GetHdlInfo()->GetKind(), Vyk_HdlInfo::KIND_NAMED);
    EXPECT_EQ(Signal(*graph, "a")->GetHdlType(), Vyk_HdlType(Vyk_HdlType::DESCENDING, 3, 0, Vyk_HdlType::UNSIGNED));
    EXPECT_EQ(top->GetPort(1)->GetEdge(), Signal(*graph, "inner"));
    EXPECT_EQ(top->GetPort(2)->GetEdge(), nullptr);
    EXPECT_EQ(top->GetPort(3)->GetDir(), Vyk_Port::DIR_INOUT);
    EXPECT_TRUE(top->GetPort(3)->IsInOut());
    // The input port drives its signal; the buffer reads it.
    EXPECT_EQ(Signal(*graph, "a")->GetNbSrcPorts(), 1);
    EXPECT_EQ(Signal(*graph, "a")->GetNbDstPorts(), 1);
}

TEST(NetlistReader, SignalsCarryTypeKindInitialValueFlagsPropertiesAndSource) {
    // Puts the clauses together on one signal, over two lines of text, as a statement may run on
    // past a newline. The second signal has none of them and shows what is then left out.
    auto graph = Read(R"(
top block t
  signal s : array(0 to 1) of unsigned(3 downto 0) kind internal init "0000_1X1Z" flag keep
      {KEEP=true, ram_style="block", depth=16, mask=7u, ratio=0.5, note:rtl="x"} @"design.vhd":42
  signal bare
end)");
    ASSERT_TRUE(graph);
    Vyk_Edge* s = Signal(*graph, "s");
    ASSERT_TRUE(s && s->GetHdlInfo());
    EXPECT_EQ(s->GetHdlType().GetNbDimensions(), 2);
    EXPECT_EQ(s->GetHdlType().GetCardinalityStatic(), 8);
    EXPECT_EQ(s->GetHdlInfo()->GetKind(), Vyk_HdlInfo::KIND_INTERNAL);
    // The nine characters of the text hold eight values: the underscore only separates digits and
    // is dropped. That fits the type, two elements of four bits each.
    EXPECT_EQ(s->GetHdlInfo()->GetDefaultValue().GetText(), "00001X1Z");
    EXPECT_TRUE(s->TestFlag(Vyk_Edge::FLAG_KEEP));
    EXPECT_EQ(s->GetProperty("KEEP")->GetValueType(), Vyk_Property::BOOL);
    EXPECT_EQ(s->GetProperty("ram_style")->GetValue(), "block");
    EXPECT_EQ(s->GetProperty("depth")->GetPropertyInt32(), 16);
    EXPECT_EQ(s->GetProperty("mask")->GetValueType(), Vyk_Property::UINT32);
    EXPECT_DOUBLE_EQ(s->GetProperty("ratio")->GetPropertyFloat(), 0.5);
    // The ':rtl' between name and value sets the property's type, which is separate from the type
    // of its value.
    EXPECT_EQ(s->GetProperty("note")->GetPropertyType(), Vyk_Property::FOR_RTL);
    EXPECT_EQ(std::string(s->GetSourceInfo().GetSourceFile()), "design.vhd");
    EXPECT_EQ(s->GetSourceInfo().GetLine(), 42);
    // Without any clause the signal carries no HDL info. Where a width is checked it still counts
    // as one bit, as the malformed cases show.
    EXPECT_EQ(Signal(*graph, "bare")->GetHdlInfo(), nullptr);
}

TEST(NetlistReader, OperatorsGetTheirNamesArgumentsAndDeclaredOutputs) {
    // Arguments in brackets come by position, as in Slice[7, 4], or by name, as in Index[index=0,
    // flag0=true]. Of the outputs only hi is declared beforehand; k4, b0 and y come into being on
    // the lines that drive them. The order of lines matters for that reason: k4 must have its
    // driver before m reads it.
    auto graph = Read(R"(
top block t
  port in v : array(7 downto 0)
  port in s : bit
  signal hi : array(7 downto 4)
  op k Const["1010"] -> k4
  op sl Slice[7, 4] (v) -> hi @"a.vhd":3
  op ix Index[index=0, flag0=true] (v) -> b0
  op m MuxCompact {mux_style="lut"} (in0=hi, in1=k4, sel0=s) -> y {KEEP=true}
end)");
    ASSERT_TRUE(graph);
    auto* slice = NodeAs<Op::Slice>(*graph, "sl");
    ASSERT_TRUE(slice);
    EXPECT_EQ(slice->GetLeft(), 7);
    EXPECT_EQ(slice->GetRight(), 4);
    // The output must be the signal declared as array(7 downto 4), not a second one made beside
    // it.
    EXPECT_EQ(slice->GetOutput().get(), Signal(*graph, "hi"));
    EXPECT_EQ(slice->GetSourceInfo().GetLine(), 3);
    auto* index = NodeAs<Op::Index>(*graph, "ix");
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->GetCreationFlag(0));
    // Taking one element of array(7 downto 0) leaves a single bit, which becomes the type of the
    // undeclared b0.
    EXPECT_EQ(Signal(*graph, "b0")->GetHdlType(), Vyk_HdlType::Bit());
    auto* constant = NodeAs<Op::Const>(*graph, "k");
    ASSERT_TRUE(constant);
    EXPECT_EQ(constant->GetConst().GetText(), "1010");
    auto* mux = NodeAs<Op::MuxCompact>(*graph, "m");
    ASSERT_TRUE(mux);
    // No selectors argument is given: the count follows from the one input named sel0. Inputs
    // given by position alone need it, as three plain inputs do not tell data from selectors.
    EXPECT_EQ(mux->GetNbSelectors(), 1);
    EXPECT_EQ(mux->GetMuxInput(1).get(), Signal(*graph, "k4"));
    // Where the braces stand decides what they belong to: after the kind they describe the
    // operator, after the output signal its output port.
    ASSERT_TRUE(mux->GetProperty("mux_style"));
    EXPECT_EQ(mux->GetProperty("mux_style")->GetValue(), "lut");
    EXPECT_TRUE(mux->GetOutputPort()->GetProperty("KEEP"));
    // No stand-in signal of the construction is left behind.
    EXPECT_EQ(graph->GetTopNode()->GetNbEdges(), 6u);
}

TEST(NetlistReader, EveryLineMakesANodeOfItsOwnAndOpenInputsStayOpen) {
    // Here n1 and n2 are the same operation on the same signal and must still be two nodes; a
    // reader that reused equal operators would lose one of the names.
    auto graph = Read(R"(
top block t
  port in a : bit
  op n1 Not (a) -> x
  op n2 Not (a) -> y
  op r Dffrs (D=x, Set=open, Clock=a) -> q
end)");
    ASSERT_TRUE(graph);
    EXPECT_NE(NodeAs<Op::Not>(*graph, "n1"), nullptr);
    EXPECT_NE(NodeAs<Op::Not>(*graph, "n2"), nullptr);
    auto* reg = NodeAs<Op::Dffrs>(*graph, "r");
    ASSERT_TRUE(reg);
    // An input left out, like Reset, and one written 'open', like Set, end alike: no signal is
    // connected.
    EXPECT_FALSE(reg->GetReset());
    EXPECT_FALSE(reg->GetSet());
    EXPECT_EQ(reg->GetClock().get(), Signal(*graph, "a"));
}

// A register or latch a rewrite left with its data and output open but a
// wide reset or set still connected, as the writer writes it: the open data
// input takes the width of the wide control, which Create asks for.
TEST(NetlistReader, AnOpenDataInputTakesTheWidthOfAWideControl) {
    // The wide control is the reset in l and the set in r, so each of the two has to be considered
    // when the width is chosen; k has one-bit controls and covers the ordinary case.
    auto graph = Read(R"(
top block t
  port in z4 : unsigned(3 downto 0)
  port in z : bit
  op l Latchrs (D=open, Reset=z4, Set=z, Enable=open) -> open
  op r Dffrs (D=open, Reset=z, Set=z4, Clock=open) -> open
  op k Dffrs (D=open, Reset=z, Set=z, Clock=open) -> open
end)");
    ASSERT_TRUE(graph);
    auto* latch = NodeAs<Op::Latchrs>(*graph, "l");
    ASSERT_TRUE(latch);
    // Taking over the width must not connect anything: the data input is still open in the
    // finished node.
    EXPECT_FALSE(latch->GetData());
    EXPECT_EQ(latch->GetReset().get(), Signal(*graph, "z4"));
    auto* reg = NodeAs<Op::Dffrs>(*graph, "r");
    ASSERT_TRUE(reg);
    EXPECT_FALSE(reg->GetData());
    EXPECT_EQ(reg->GetSet().get(), Signal(*graph, "z4"));
    EXPECT_TRUE(NodeAs<Op::Dffrs>(*graph, "k"));
}

// A case statement of thousands of branches names each selector: every
// name lands on its own port whichever order the line gives them in (and
// is found without scanning the ports).
TEST(NetlistReader, NamedInputsOfAWideEncoderLandOnTheirPorts) {
    const int branches = 3000;
    std::string text = "top block t\n  port in a : bit\n  port in b : bit\n  port out y : bit\n";
    std::string words, selectors;
    for (int i = 0; i < branches; ++i) {
        text += "  port in s" + std::to_string(i) + " : bit\n";
        // Every third word is b, beginning with word 0, and the rest are a. Word 0 is therefore b
        // and word 2999, with remainder 2, is a, which lets the last two checks tell the ends
        // apart.
        words += std::string(i ? ", " : "") + (i % 3 ? "a" : "b");
    }
    // The selectors go in backwards, sel2999 first, so a reader that ignored the names and filled
    // the ports in line order would connect s2999 to sel0. Each begins with a comma because the
    // words stand before them.
    for (int i = branches - 1; i >= 0; --i) selectors += ", sel" + std::to_string(i) + "=s" + std::to_string(i);
    text += "  op enc Encoder (" + words + selectors + ") -> y\nend\n";
    auto graph = Read(text);
    ASSERT_TRUE(graph);
    auto* encoder = NodeAs<Op::Encoder>(*graph, "enc");
    ASSERT_TRUE(encoder);
    // 3000 words and 3000 selectors make 6000 inputs, the words first: ports 0 and 2999, checked
    // at the end, are words.
    ASSERT_EQ(2 * branches, encoder->GetNbInPorts());
    for (int i = 0; i < branches; ++i) {
        const Vyk_Port* selector = encoder->GetInPortByName("sel" + std::to_string(i));
        ASSERT_TRUE(selector) << i;
        ASSERT_EQ(Signal(*graph, "s" + std::to_string(i)), selector->GetEdge()) << i;
    }
    EXPECT_EQ(Signal(*graph, "b"), encoder->GetInPort(0)->GetEdge());
    EXPECT_EQ(Signal(*graph, "a"), encoder->GetInPort(branches - 1)->GetEdge());
}

TEST(NetlistReader, MultidrivenSignalsTakeSeveralDrivers) {
    // Two Tri operators drive bus, one with named inputs and one by position. The word
    // 'multidriven' is what permits it: without it the second driver is refused, as the malformed
    // cases show for q.
    auto graph = Read(R"(
top block t
  port in d0 : bit
  port in d1 : bit
  port in c0 : bit
  port in c1 : bit
  signal bus : bit multidriven
  op t0 Tri (input=d0, control=c0) -> bus
  op t1 Tri (d1, c1) -> bus
end)");
    ASSERT_TRUE(graph);
    EXPECT_EQ(Signal(*graph, "bus")->GetNbSrcPorts(), 2);
}

TEST(NetlistReader, InstancesMacroBlocksAndSettings) {
    // Both u1 and m1 use blocks that are defined further down, so an instance can come before its
    // definition. In u1 the first connection goes by position to i and the second by name to q.
    // Neither y nor z is declared; the outputs that drive them create them.
    auto graph = Read(R"(
set bus_delimiter = "[]"
top block t
  port in x : unsigned(3 downto 0)
  inst u1 sub {KEEP_HIERARCHY=true} (x, q=y) @"t.vhd":5
  inst m1 MMux_2 (Result=z)
  gnd g -> zero
end
block sub
  port in i : unsigned(3 downto 0)
  port out q : bit open
end
macro MMux_2 {BOX_TYPE="user"}
  port out Result : bit
end
macro MMux_2_2 type MMux_2
end)");
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetProperty("bus_delimiter")->GetValue(), "[]");
    auto* inst = NodeAs<Vyk_Inst>(*graph, "u1");
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst->GetDefinition()->GetName(), "sub");
    EXPECT_EQ(inst->GetPortByName("i")->GetEdge(), Signal(*graph, "x"));
    EXPECT_EQ(inst->GetPortByName("q")->GetEdge(), Signal(*graph, "y"));
    EXPECT_EQ(inst->GetSourceInfo().GetLine(), 5);
    auto* macroInst = NodeAs<Vyk_Inst>(*graph, "m1");
    ASSERT_TRUE(macroInst);
    auto* macro = dynamic_cast<Vyk_Macro*>(macroInst->GetDefinition());
    ASSERT_TRUE(macro);
    // Only the first of the two macros has BOX_TYPE, so this shows that m1 was bound to the
    // definition written as MMux_2 and not to MMux_2_2, whose type is the same name.
    EXPECT_EQ(macro->GetProperty("BOX_TYPE")->GetValue(), "user");
    // These are sub and the two macros; the top block is not counted among the definitions.
    EXPECT_EQ(graph->GetNbDefinitions(), 3u);
    // Index 2 is the third definition, written as MMux_2_2. Its name in the graph is the one after
    // 'type'; the name before it tells the two apart in the text.
    EXPECT_EQ(graph->GetDefinitionItr().Items()[2]->GetName(), "MMux_2");
    EXPECT_NE(graph->GetTopNode()->GetGnd(false), nullptr);
    EXPECT_EQ(graph->GetTopNode()->GetGnd(false)->GetName(), "g");
}

TEST(NetlistReader, NamesCanBeQuotedAndKeywordsAreNamesWhereNoKeywordFits) {
    // Here set, end and in are plain names, since the place where they stand allows no keyword.
    // The quotes around open matter: as an input without them it means a port left unconnected. In
    // the other names they carry a space or angle brackets.
    auto graph = Read(R"(
top block "top level"
  port in set : bit
  port in "open" : bit
  port out "data<3>" : bit
  op end And1 (set) -> "data<3>"
  op "a b" Buffer ("open") -> in
end)");
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetTopNode()->GetName(), "top level");
    // This 'end' follows 'op' and so names the node; taken as the keyword it would close the block
    // too early.
    EXPECT_NE(NodeAs<Op::And1>(*graph, "end"), nullptr);
    EXPECT_NE(Signal(*graph, "data<3>"), nullptr);
    EXPECT_NE(Signal(*graph, "in"), nullptr);
}

// --- Malformed input: each case gives exactly one located error -------------------

struct BadInput {
    const char* text;
    // What ErrorOf must return to the letter: file, line, column and message.
    const char* error;
};

TEST(NetlistReader, MalformedInputsGiveLocatedErrors) {
    // Places point to the offending token or, when the statement as a whole is at fault, to its
    // first word. In "  port in a : bit ~" the tilde is the 19th character, hence 2:19, while a
    // wrong number of inputs points to column 3, where 'op' begins. A text that ends too soon is
    // located after its last newline, at 3:1 for two lines. The messages are compared in full, so
    // rewording one in the reader means changing it here.
    const BadInput cases[] = {
        // Characters and tokens.
        {"top block t\n  port in a : bit ~\nend", "t.vnl:2:19: unexpected character '~'"},
        {"set x = \"abc\nend", "t.vnl:1:9: unterminated string"},
        {"set x = \"a\\qb\"", "t.vnl:1:11: unknown escape '\\q' (known: \\\" \\\\ \\n \\t \\r \\xHH)"},
        {"set x = 12ab", "t.vnl:1:9: a number cannot run into a name ('12a...')"},
        {"set x = \x01", "t.vnl:1:9: unexpected character byte \\x01"},
        // Grammar.
        {"blok t end", "t.vnl:1:1: expected 'block', 'top block', 'macro' or 'set', found 'blok'"},
        {"top block t\n  port in a : bit\n",
         "t.vnl:3:1: expected 'port', 'signal', 'op', 'inst', 'gnd', 'vcc', 'eqn' or "
         "'end' in block 't', found end of input"},
        {"top block t\n  port sideways a : bit\nend",
         "t.vnl:2:8: expected a port direction ('in', 'out' or 'inout'), found 'sideways'"},
        {"top block t\n  op a Plus2 (x, y) s\nend", "t.vnl:2:21: expected '->' and the operator's output, found 's'"},
        {"version 2", "t.vnl:1:9: unsupported version 2 (this reader knows version 1)"},
        {"top block t\nend\nversion 1", "t.vnl:3:1: 'version' must come first"},
        // Types.
        {"top block t\n  signal s : unsigned(0 downto 3)\nend", "t.vnl:2:14: the range 0 downto 3 is empty"},
        {"top block t\n  signal s : array(0 to 99999999)\nend",
         "t.vnl:2:14: the type has 100000000 bits, more than the 16777216 a type may have"},
        {"top block t\n  signal s : array(0 to 99999999999)\nend",
         "t.vnl:2:25: a range bound 99999999999 is out of range (-2147483647..2147483647)"},
        {"top block t\n  signal s : integer(65)\nend", "t.vnl:2:22: an integer width 65 is out of range (1..64)"},
        {"top block t\n  signal s : real\nend",
         "t.vnl:2:14: expected a type ('bit', 'boolean', 'integer', 'array(...)', 'signed(...)', 'unsigned(...)' "
         "or 'none'), found 'real'"},
        {"top block t\n  signal s : array(0 to 1) of array(0 to 1) of array(0 to 1) of array(0 to 1) of array(0 to 1)"
         " of array(0 to 1) of array(0 to 1) of array(0 to 1) of array(0 to 1) of bit\nend",
         "t.vnl:2:167: array types are nested deeper than 8"},
        // Names and structure.
        {"top block t\nend\nblock t\nend", "t.vnl:3:1: block 't' is defined twice (first at line 1)"},
        {"top block a\nend\ntop block b\nend", "t.vnl:3:1: a second top block 'b' (the top block is 'a', line 1)"},
        {"top block t\n  signal s : bit\n  signal s : bit\nend",
         "t.vnl:3:3: signal 's' is declared twice (first at line 2)"},
        {"top block t\n  port in a : bit\n  port in a : bit\nend",
         "t.vnl:3:3: port 'a' is declared twice in block 't'"},
        {"top block t\n  op n Not (a) -> b\nend",
         "t.vnl:2:13: unknown signal 'a' in block 't' (declare it with 'signal' to use it before the line that "
         "drives it)"},
        {"top block t\n  port in a : bit\n  op n Not (a) -> b\n  op n Not (a) -> c\nend",
         "t.vnl:4:3: node 'n' is defined twice in block 't' (first at line 3)"},
        // Operators.
        {"top block t\n  port in a : bit\n  op x Plsu2 (a, a) -> b\nend",
         "t.vnl:3:8: unknown operator kind 'Plsu2' (did you mean 'Plus2'?)"},
        {"top block t\n  port in a : bit\n  op x Frobnicate (a) -> b\nend",
         "t.vnl:3:8: unknown operator kind 'Frobnicate'"},
        {"top block t\n  port in a : bit\n  port in b : bit\n  op x Not (a) -> q\n  op y Not (b) -> q\nend",
         "t.vnl:5:19: signal 'q' is driven twice: by Not 'y' and by Not 'x' (line 4); declare it 'multidriven' if "
         "that is meant"},
        {"top block t\n  port in a : bit\n  op x Not (a) -> a\nend",
         "t.vnl:3:19: signal 'a' is driven twice: by Not 'x' and by input port 'a' (line 2); declare it "
         "'multidriven' if that is meant"},
        {"top block t\n  port inout p : bit\n  port in d : bit\n  port in e : bit\n  op x Tri (d, e) -> p\nend",
         "t.vnl:5:22: signal 'p' is driven twice: by Tri 'x' and by inout port 'p' (line 2); declare it "
         "'multidriven' if that is meant"},
        {"top block t\n  port in a : unsigned(7 downto 0)\n  signal q : unsigned(3 downto 0)\n  op x Not (a) -> q\nend",
         "t.vnl:4:19: signal 'q': width 4 does not match 8, the width of the output of Not 'x'"},
        // A signal declared without a type is one bit, on a port or an
        // operator's output alike.
        {"top block t\n  port in a : unsigned(1 downto 0)\n  signal q\n  op x Not (a) -> q\nend",
         "t.vnl:4:19: signal 'q': width 1 does not match 2, the width of the output of Not 'x'"},
        {"top block t\n  port out y : unsigned(1 downto 0) on q\n  signal q\nend",
         "t.vnl:2:40: signal 'q': width 1 does not match 2, the width of port 'y'"},
        {"top block t\n  port in a : unsigned(3 downto 0)\n  port in b : unsigned(7 downto 0)\n"
         "  op x AndN (a, b) -> q\nend",
         "t.vnl:4:17: signal 'b': width 8 does not match 4, the width of port 'in0' of AndN 'x'"},
        {"top block t\n  port in d : bit\n  port in c : unsigned(1 downto 0)\n  op x Tri (d, c) -> q\nend",
         "t.vnl:4:16: signal 'c': width 2 does not match 1, the width of port 'control' of Tri 'x'"},
        {"top block t\n  signal k : unsigned(3 downto 0)\n  op c Const[\"01010101\"] -> k\nend",
         "t.vnl:3:3: constant 'c': width 8 does not match 4, the width of its type"},
        {"top block t\n  op c Const[\"01a1\"] -> k\nend",
         "t.vnl:2:14: a value text holds only '0', '1', 'X', 'Z', 'U' and '-' (with '_' between them), not \"a\""},
        {"top block t\n  op c Const -> k\nend", "t.vnl:2:3: Const needs its value text, as in Const[\"0101\"]"},
        {"top block t\n  op c Const[\"\"] -> k\nend", "t.vnl:2:3: Const needs its value text, as in Const[\"0101\"]"},
        {"top block t\n  op c Const[\"__\"] -> k\nend", "t.vnl:2:3: Const needs its value text, as in Const[\"0101\"]"},
        {"top block t\n  port in a : bit\n  op x Not[left=1] (a) -> q\nend",
         "t.vnl:3:12: Not has no argument 'left' (it takes: flag0)"},
        {"top block t\n  port in a : bit\n  op x Index[1, 2, 3, 4] (a) -> q\nend",
         "t.vnl:3:23: Index takes at most 3 arguments"},
        {"top block t\n  port in a : bit\n  op x Index[index=\"1\"] (a) -> q\nend",
         "t.vnl:3:20: argument 'index' must be an integer, not a string"},
        {"top block t\n  port in a : bit\n  op x Not (a, a) -> q\nend", "t.vnl:3:3: Not takes 1 input, not 2"},
        {"top block t\n  port in a : bit\n  op x MuxCompact (a, a, a) -> q\nend",
         "t.vnl:3:3: MuxCompact needs 'selectors', the number of its inputs that are selectors, as in "
         "MuxCompact[selectors=1]"},
        {"top block t\n  port in a : bit\n  op x MuxCompact[selectors=1] (a, a, a, a) -> q\nend",
         "t.vnl:3:3: MuxCompact with 1 selector takes 1 to 2^1 data inputs before its selectors, not 3"},
        {"top block t\n  port in a : bit\n  op x Dffrs (D=a, Q=a) -> q\nend",
         "t.vnl:3:20: Dffrs 'x' has no input port 'Q' (its inputs: D, Reset, Set, Clock)"},
        {"top block t\n  port in a : bit\n  op x Dffrs (D=a, D=a) -> q\nend",
         "t.vnl:3:20: port 'D' is connected twice"},
        {"top block t\n  port in a : bit\n  op x Dffrs (D=a, Set=open, Set=a) -> q\nend",
         "t.vnl:3:30: port 'Set' is connected twice"},
        {"top block t\n  port in a : unsigned(3 downto 0)\n  op x Index[9] (a) -> q\nend",
         "t.vnl:3:3: Index 'x' cannot be built on these inputs ('a' 4 bits); docs/operators.md gives each kind's "
         "inputs and widths"},
        {"top block t\n  signal u\n  op x AndN (u, w) -> q\nend",
         "t.vnl:3:17: unknown signal 'w' in block 't' (declare it with 'signal' to use it before the line that "
         "drives it)"},
        {"top block t\n  signal u\n  signal w : unsigned(1 downto 0)\n  op x AndN (u, w) -> q\nend",
         "t.vnl:4:17: signal 'w': width 2 does not match 1, the width of port 'in0' of AndN 'x'"},
        {"top block t\n  port in a : bit\n  op x ClockedMemoryWrite (a, a, a, a) -> mem\nend",
         "t.vnl:3:3: ClockedMemoryWrite 'x' writes a memory of unknown type: declare its output signal with a type"},
        {"top block t\n  op x OperatorKind13 -> q\nend",
         "t.vnl:2:3: OperatorKind13 'x' needs its output type: declare its output signal with a type or give 'type'"},
        // Instances and hierarchy.
        {"top block t\n  inst u nowhere ()\nend", "t.vnl:2:10: unknown block 'nowhere'"},
        {"top block t\n  port in a : bit\n  inst u Not (a)\nend",
         "t.vnl:3:10: unknown block 'Not' (Not is an operator kind: write 'op', not 'inst')"},
        {"top block t\n  inst u t ()\nend", "t.vnl:2:10: the top block 't' cannot be instantiated"},
        {"block b\n  inst u b ()\nend", "t.vnl:2:10: block 'b' cannot instantiate itself"},
        {"block a\n  inst u b ()\nend\nblock b\n  inst v a ()\nend",
         "t.vnl:5:3: instance 'v' makes block 'a' contain itself"},
        // Two cycles: the one through the first block created is named,
        // from that block, whatever the blocks' addresses.
        {"block c\n  inst w d ()\nend\nblock d\n  inst x c ()\nend\n"
         "block a\n  inst u b ()\nend\nblock b\n  inst v a ()\nend",
         "t.vnl:5:3: instance 'x' makes block 'c' contain itself"},
        {"block p\n  inst q a ()\nend\nblock b\n  inst v a ()\nend\nblock a\n  inst u b ()\nend\n"
         "block d\n  inst x d2 ()\nend\nblock d2\n  inst y d ()\nend",
         "t.vnl:5:3: instance 'v' makes block 'a' contain itself"},
        {"top block t\n  port in a : bit\n  inst u s (zz=a)\nend\nblock s\n  port in x : bit\nend",
         "t.vnl:3:13: block 's' has no port 'zz'"},
        {"top block t\n  port in a : bit\n  inst u s (a, a)\nend\nblock s\n  port in x : bit\nend",
         "t.vnl:3:16: too many connections: 's' has 1 port"},
        {"top block t\n  port in a : bit\n  inst u s (x=a)\nend\nblock s\n  port in x : unsigned(1 downto 0)\nend",
         "t.vnl:3:15: signal 'a': width 1 does not match 2, the width of port 'x' of 'u'"},
        {"top block t\n  gnd g1 -> a\n  gnd g2 -> b\nend", "t.vnl:3:3: block 't' has a ground node already ('g1')"},
        {"macro m\n  port in a : bit on x\nend", "t.vnl:2:19: a macro block's port has no inner signal"},
        // Properties and settings.
        {"top block t {KEEP=true, keep=false}\nend", "t.vnl:1:25: property 'keep' is given twice (also at line 1)"},
        {"top block t {n=3000000000}\nend",
         "t.vnl:1:16: property 'n': integer 3000000000 is out of range (-2147483648..2147483647; write 'u' after an "
         "unsigned one)"},
        {"top block t {style=block}\nend",
         "t.vnl:1:20: property 'style' needs a string, a number, true or false, not a word (write texts in double "
         "quotes)"},
        {"set bus_delimiter = \"<\"", "t.vnl:1:21: bus_delimiter must be a text of two characters, as in \"<>\""},
        {"top block t\n  signal s : bit init \"01\"\nend",
         "t.vnl:2:23: initial value of signal 's': width 2 does not match 1, the width of its type"},
    };
    // EXPECT lets the loop go on after a difference, so one run lists all the wrong cases, each
    // with its text.
    for (const BadInput& bad : cases) EXPECT_EQ(ErrorOf(bad.text), bad.error) << bad.text;
}

TEST(NetlistReader, FilesThatCannotBeOpenedAreNamed) {
    // One error object serves both calls, so the second must replace what the first left in it,
    // file name and message alike.
    Vyk_NetlistTextError error;
    EXPECT_FALSE(Vyk_NetlistTextReader::ReadFile("/nonexistent/dir/x.vnl", &error));
    // There is no line or column, as no text was read: the message follows the file name at once
    // and ends in the system's wording for a missing file.
    EXPECT_EQ(error.ToString(), "/nonexistent/dir/x.vnl: cannot open the file: No such file or directory");
    // A folder opens as a stream and fails at the first read: named for
    // what it is, with no place in a text.
    EXPECT_FALSE(Vyk_NetlistTextReader::ReadFile(TESTS_DIR, &error));
    EXPECT_EQ(error.ToString(), std::string(TESTS_DIR) + ": is a folder, not a netlist file");
}

}  // namespace
