/*
 * Checks that a netlist held as a graph and its text form carry the same circuit, with writing,
 * reading and saving to disk exercised together. A typical test reads a text or builds a graph
 * through the library, writes it, reads the result back, and compares texts, port types or
 * simulated behaviour. The sought property is a fixed point: the first write may change the form,
 * and a second write must not. Macro blocks add a description object whose arguments and ports
 * have to survive the same trip. The closing tests turn to the file on disk, where a refused or
 * failed write must leave the previous content and no stray temporary.
 */
#include "netlisttext/vyknetlistwriter.h"
#include "equivalence/vykequivalence.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrobustri.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacrodecode.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykmacrolatch.h"
#include "macro/vykmacrolshifter.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacropriorityencoder.h"
#include "macro/vykmacroram.h"
#include "macro/vykmacroregaddsub.h"
#include "macro/vykmacroxor.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlisttext/vyknetlistreader.h"
#include "support/vyktempdir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

// Gives the matching entry names without their directory, sorted because readdir promises no
// order. A directory that cannot be opened gives an empty list, so a caller that loops over the
// result has to check separately that something was found.
std::vector<std::string> FilesIn(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            // The name must be longer than the suffix, so a file called just ".vnl" is skipped. An
            // empty suffix matches whatever readdir yields, "." and ".." included, which the file
            // tests count on when they list a whole directory.
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A refusal is recorded as a test failure but does not stop the caller, which then goes on with
// whatever text was produced. Tests that expect a refusal call WriteText themselves.
std::string Write(const Vyk_Graph& graph) {
    std::string text, error;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error)) << error;
    return text;
}

// One trip from text to graph to text. An unreadable text is recorded as a failure and gives an
// empty string, so two failed trips would compare equal; the recorded failure is what still fails
// the test.
std::string ReadAndWrite(const std::string& text, const std::string& name) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, name, &error);
    EXPECT_TRUE(graph) << error.ToString() << "\n" << text;
    return graph ? Write(*graph) : std::string();
}

// Reading a text and writing it back, twice: the second text equals the
// first (the first write normalises the hand-written form).
TEST(NetlistWriter, EveryExampleRoundTrips) {
    // The directory comes from the build as a macro. The loop below would pass without testing
    // anything if the list were empty, so a known set of examples is looked up by name first;
    // further files in the directory are picked up without a change here.
    const std::vector<std::string> examples = FilesIn(EXAMPLES_DIR, ".vnl");
    for (const char* kind : {"adder", "counter", "comparator", "multiplexer", "shifter", "decoder", "priority_encoder",
                             "latch", "tristate", "ram", "rom", "fsm"})
        EXPECT_NE(std::find(examples.begin(), examples.end(), std::string(kind) + ".vnl"), examples.end()) << kind;
    for (const std::string& name : examples) {
        SCOPED_TRACE(name);
        const std::string first = ReadAndWrite(Vyk_ReadWholeFile(std::string(EXAMPLES_DIR) + "/" + name), name);
        // An empty first text means the example was not read or written. The assertion leaves the
        // whole test, so the examples sorted after this one are not tried.
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(ReadAndWrite(first, "first"), first);
    }
}

// An open operand is any value of the type the reader stands it in with;
// the written text declares every output, so a line whose output was not
// declared must read back as the same circuit: the operand as wide, the
// comparison of the same sign. Each design and its written form compute
// alike at every seed.
TEST(NetlistWriter, AnOpenOperandReadsBackAsTheSameValue) {
    // Each body is placed between the same header and end line. The ranges set the widths:
    // signed(-3 to 2) runs over -3, -2, -1, 0, 1, 2 and so has six bits, as many as the constant
    // "101000". The constants have their top bit set, so the sign of the comparison matters:
    // "1100" is 12 unsigned and -4 signed.
    const struct {
        const char* what;
        const char* body;
    } cases[] = {
        {"a difference with an open operand and an undeclared output",
         "  port in i : signed(2 downto 1)\n"
         "  port in a : unsigned(1 downto 0)\n"
         "  port out y : bit on e\n"
         "  op d Minus2 (i, open) -> s\n"
         "  op q Equal (s, a) -> e\n"},
        {"an unsigned comparison of an open operand with a signed constant",
         "  port out y : signed(0 downto 0) on s\n"
         "  signal c : signed(-3 to 2)\n"
         "  signal s : signed(0 downto 0)\n"
         "  op k Const[\"101000\"] -> c\n"
         "  op g Sup[signed=false] (open, c) -> s\n"},
        {"a signed comparison of an open operand with an unsigned constant",
         "  port out y : bit on s\n"
         "  signal c : unsigned(3 downto 0)\n"
         "  op k Const[\"1100\"] -> c\n"
         "  op g Sup[signed=true] (c, open) -> s\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string("top block t\n") + c.body + "end\n";
        Vyk_NetlistTextError error;
        const std::unique_ptr<Vyk_Graph> original = Vyk_NetlistTextReader::ReadText(text, "original", &error);
        ASSERT_TRUE(original) << error.ToString();
        // The graph is compared with its own written form instead of comparing two texts, because
        // a wrong width or sign for the open operand could be written the same way twice and still
        // be another circuit.
        const std::string written = Write(*original);
        const std::unique_ptr<Vyk_Graph> again = Vyk_NetlistTextReader::ReadText(written, "written", &error);
        ASSERT_TRUE(again) << error.ToString() << "\n" << written;
        // The seed is the one thing that changes between the eight comparisons; it is in the
        // failure message so that a differing run can be repeated by itself.
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            const Vyk_EquivalenceResult result =
                Vyk_EquivalenceCheck::Compare(*original, *again, Vyk_EquivalenceOptions(200, seed));
            EXPECT_TRUE(result.equivalent) << "seed " << seed << ": " << result.ToString() << "\n" << written;
        }
    }
}

// A rewrite that leaves operands of a product or a concatenation open keeps
// their ports' widths, which the others do not tell (a product may be cut to
// any width, a concatenation may leave several open): the text states
// them, reads back with them, and writes again as it was.
TEST(NetlistWriter, AnOpenOperandOfAProductOrAConcatenationKeepsItsWidth) {
    // Spells an unsigned type of the given width: 1 gives "unsigned(0 downto 0)" and 8 gives
    // "unsigned(7 downto 0)". The search in the written text uses the same helper, so input and
    // expectation cannot drift apart in spelling.
    const auto vector = [](int bits) { return "unsigned(" + std::to_string(bits - 1) + " downto 0)"; };
    // The left operand stays at four bits, so these widths cover a right operand that is narrower,
    // down to a single bit, and one that is wider. With width 3 the outputs are 7 bits, or 4 for
    // the cut product.
    for (const int width : {1, 3, 8}) {
        const struct {
            const char* what;
            const char* kind;
            int outputBits;
            std::vector<int> opened;  // the inputs the rewrite leaves open
        } cases[] = {
            {"a product", "Mult2", 4 + width, {1}},
            {"a product cut to its left operand's width", "Mult2", 4, {1}},
            {"a product of two open operands", "Mult2", 4 + width, {0, 1}},
            {"a concatenation", "Aggregate", 4 + width, {1}},
            {"a concatenation of two open operands", "Aggregate", 4 + width, {0, 1}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", right operand of " + std::to_string(width) + " bits");
            const std::string text = "top block t\n  port in a : " + vector(4) + "\n  port in b : " + vector(width) +
                                     "\n  port out y : " + vector(c.outputBits) +
                                     " on s\n  signal s : " + vector(c.outputBits) + "\n  op m " + c.kind +
                                     " (a, b) -> s\nend\n";
            Vyk_NetlistTextError error;
            const std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "original", &error);
            ASSERT_TRUE(graph) << error.ToString();
            // The operator is found by its name in the text, and the cast to the common base is
            // enough, as the test needs nothing but its input ports, whichever of the two kinds it
            // is.
            auto* op = dynamic_cast<Vyk_HdlOperator::Base*>(graph->GetTopNode()->GetNodeByName("m"));
            ASSERT_TRUE(op);
            // The inputs are opened on the graph after reading, because a text with the operand
            // already open would not show what a rewrite does. The port is fetched first and its
            // edge asked to let go of it; the port object stays on the operator with the type it
            // was given while connected.
            for (int input : c.opened) {
                Vyk_Port* port = op->GetInPort(input);
                ASSERT_TRUE(port->GetEdge()->DisconnectFromPort(port));
            }
            const std::string written = Write(*graph);
            // Input 1, fed by b, is opened in all five cases, so its type has to appear after
            // "open" in each text. For a width of 3 that is "open : unsigned(2 downto 0)".
            EXPECT_NE(written.find("open : " + vector(width)), std::string::npos) << written;
            const std::unique_ptr<Vyk_Graph> again = Vyk_NetlistTextReader::ReadText(written, "written", &error);
            ASSERT_TRUE(again) << error.ToString() << "\n" << written;
            auto* read = dynamic_cast<Vyk_HdlOperator::Base*>(again->GetTopNode()->GetNodeByName("m"));
            ASSERT_TRUE(read);
            // Both ports are compared, so the left operand's width is covered too in the cases
            // that open it. The expected types come from the changed graph itself, whose ports
            // kept theirs.
            for (int input = 0; input < 2; ++input)
                EXPECT_EQ(read->GetInPort(input)->GetHdlType(), op->GetInPort(input)->GetHdlType()) << input;
            EXPECT_EQ(Write(*again), written);
        }
    }
}

// A type after an open input of any operator is the type of its port; an
// instance's or an output's open connection states none.
TEST(NetlistReader, AnOpenOperatorInputMayStateItsType) {
    Vyk_NetlistTextError error;
    const std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(
        "top block t\n  port in a : bit\n  op m Mod (a, open : unsigned(2 downto 0)) -> s\nend\n", "t", &error);
    ASSERT_TRUE(graph) << error.ToString();
    auto* op = dynamic_cast<Vyk_HdlOperator::Base*>(graph->GetTopNode()->GetNodeByName("m"));
    ASSERT_TRUE(op);
    // The stated range 2 downto 0 gives three bits, although the other operand is a single bit, so
    // the width can only come from the stated type.
    EXPECT_EQ(op->GetInPort(1)->GetHdlType().GetCardinalityStatic(), 3);
    // The two refused texts differ from readable ones just by ": bit" after "open", once on an
    // operator's output and once on an instance connection.
    EXPECT_FALSE(Vyk_NetlistTextReader::ReadText(
        "top block t\n  port in a : bit\n  op b Buffer (a) -> open : bit\nend\n", "t", &error));
    EXPECT_FALSE(Vyk_NetlistTextReader::ReadText(
        "macro M\n  port in i : bit\nend\ntop block t\n  inst u M (i=open : bit)\nend\n", "t", &error));
}

// The input uses the short forms the reader accepts and the expected text shows what becomes of
// them. The comment is dropped, a version line is added, positional arguments such as Slice[3,0]
// gain their names, and outputs without a declaration get one marked "kind generated". Tri's
// inputs are written by name even where the input gave them by position, while those of Plus2 stay
// positional.
TEST(NetlistWriter, WritesTheNormalForm) {
    const std::string text = ReadAndWrite(R"(# comments go
top block t {KEEP_HIERARCHY=true}
  port in a : unsigned(3 downto 0)
  port in c : bit
  port out y : unsigned(3 downto 0) on r
  signal r : unsigned(3 downto 0) init "0000" multidriven
  op k Const["0011"] -> k
  op s Slice[3,0] (a) -> part
  op p Plus2 {use_dsp="no"} (part, k) -> sum @"t.vhd":4
  op t0 Tri (sum, c) -> r
  op t1 Tri (input=k, control=c) -> r
  vcc one -> one
end
)",
                                          "t.vnl");
    // The declared signal r comes first, then k, part, sum and one in the order in which their
    // nodes appear. The signal sum also takes over the source position "t.vhd":4 from the operator
    // that drives it. The comparison is exact, so any change in spacing, order or naming of the
    // written form has to be made here too.
    EXPECT_EQ(text, R"(version 1

top block t {KEEP_HIERARCHY=true}
  port in a : unsigned(3 downto 0)
  port in c : bit
  port out y : unsigned(3 downto 0) on r
  signal r : unsigned(3 downto 0) init "0000" multidriven
  signal k : array(3 downto 0) kind generated
  signal part : unsigned(3 downto 0) kind generated
  signal sum : unsigned(3 downto 0) kind generated @"t.vhd":4
  signal one : bit kind generated
  op k Const[value="0011"] -> k
  op s Slice[left=3, right=0] (a) -> part
  op p Plus2 {use_dsp="no"} (part, k) -> sum @"t.vhd":4
  op t0 Tri (input=sum, control=c) -> r
  op t1 Tri (input=k, control=c) -> r
  vcc one -> one
end
)");
}

// A property keeps its scope through a read and a write: the named ones by
// name, one the library has no name for by its number, the default one
// unwritten.
TEST(NetlistWriter, PropertyScopesReadBackAsWritten) {
    // The scope follows the name after a colon. The scope vyk is the default, so "ours:vyk=2" is
    // expected back as plain "ours=2", while "later:7=6" is the scope number 7 with the value 6.
    const std::string text = ReadAndWrite(R"(top block t
  port in a : bit
  signal s : bit {plain=1, ours:vyk=2, front:rtl=3, back:netlist=4, study:analysis=5, later:7=6}
  op b Buffer (a) -> s
end
)",
                                          "t.vnl");
    EXPECT_NE(text.find("{plain=1, ours=2, front:rtl=3, back:netlist=4, study:analysis=5, later:7=6}"),
              std::string::npos)
        << text;
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "written", &error);
    ASSERT_TRUE(graph) << error.ToString();
    const Vyk_Edge* s = graph->GetTopNode()->GetEdgeByName("s");
    ASSERT_NE(nullptr, s);
    // The text check alone would miss a scope that is read wrongly and written wrongly in the same
    // way, so the numbers held in the graph are checked as well. The entries plain and ours must
    // end up with the same scope, 0.
    const struct {
        const char* name;
        int scope;
    } cases[] = {{"plain", 0}, {"ours", 0}, {"front", 1}, {"back", 2}, {"study", 3}, {"later", 7}};
    for (const auto& c : cases) {
        const Vyk_Property* prop = s->GetOwnProperty(c.name);
        ASSERT_NE(nullptr, prop) << c.name;
        EXPECT_EQ(c.scope, static_cast<int>(prop->GetPropertyType())) << c.name;
    }
}

// Names converted from other tools ("$auto$3", ".n1") are bare both ways;
// a name the lexer would take for something else stays quoted.
TEST(NetlistWriter, NamesStartingWithDollarOrDotStayBare) {
    // This text is already in the normal form, with its signals declared as generated and its
    // version line in place, so writing it must give back exactly the same characters. Names
    // quoted without need, or bare where quotes are needed, would show up in the last comparison.
    const std::string text = R"(version 1

top block $top.v
  port in .a : bit
  port out $y : bit
  signal $auto$not.c$12 : bit kind generated
  signal "-x" : bit kind generated
  op .n1 Not (.a) -> $auto$not.c$12
  op $buf Buffer ($auto$not.c$12) -> $y
  op "1st" Buffer (.a) -> "-x"
end
)";
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "t.vnl", &error);
    ASSERT_TRUE(graph) << error.ToString();
    Vyk_HierBlock* top = graph->GetTopNode();
    EXPECT_EQ(top->GetName(), "$top.v");
    EXPECT_NE(top->GetEdgeByName("$auto$not.c$12"), nullptr);
    // The cast checks the kind of node as well as its name: a name starting with a dot must not
    // disturb the reading of the operator word after it.
    EXPECT_NE(dynamic_cast<Op::Not*>(top->GetNodeByName(".n1")), nullptr);
    EXPECT_NE(top->GetNodeByName("$buf"), nullptr);
    EXPECT_EQ(Write(*graph), text);
}

// A graph as inference leaves it, built through the library rather than read:
// automatic names, joined signals, macro blocks sharing a type name.
class InferredGraph : public ::testing::Test {
protected:
    // Builds port a, signal a, an inverter and port y, and beside them two macro blocks of which
    // the second is instantiated. The blocks are created in the order that provokes the name
    // clash: the first macro, a user block, then a macro with the same type name as the first.
    void SetUp() override {
        top = graph.CreateBlockTop("top");
        Vyk_Port* a = top->CreatePort("a", Vyk_Port::DIR_IN);
        a->SetHdlType(Vyk_HdlType::BitVector(4, Vyk_HdlType::UNSIGNED));
        Vyk_Port* y = top->CreatePort("y", Vyk_Port::DIR_OUT);
        y->SetHdlType(Vyk_HdlType::BitVector(4, Vyk_HdlType::UNSIGNED));
        y->AddPropertyString("LOC", "P12");
        Vyk_Edge_Ptr inA = top->CreateEdge("a", Vyk_HdlType::BitVector(4, Vyk_HdlType::UNSIGNED));
        inA->ConnectToPort(a);
        const Vyk_SourceInfo::Pointer src("top.vhd", 7);
        // Create adds the inverter to the circuit and hands back its output signal, so neither
        // gets a name here. The written text is expected to show the automatic name op_Not_out,
        // together with the position in top.vhd and the KEEP property set on the signal.
        Vyk_Edge_Ptr negated = Op::Not::Create(inA, src);
        negated->AddPropertyBool("KEEP", true);
        negated->ConnectToPort(y);

        Vyk_Macro* mux1 = graph.CreateBlockMacro("MMux_2");
        graph.CreateBlockDef("MMux_2_2");  // a user block holding the label the second macro would take
        Vyk_Macro* mux2 = graph.CreateBlockMacro("MMux_2");
        for (Vyk_Macro* macro : {mux1, mux2}) {
            macro->CreatePort("D0", Vyk_Port::DIR_IN)->SetHdlType(Vyk_HdlType::BitVector(4));
            macro->CreatePort("O", Vyk_Port::DIR_OUT)->SetHdlType(Vyk_HdlType::BitVector(4));
        }
        // The instance refers to the second macro, so its line in the text has to use that block's
        // distinct label and not the shared type name. Its port O is left unconnected to show how
        // an open connection is written.
        Vyk_Inst* inst = top->CreateBlockInst("Mmux_1", mux2);
        inA->ConnectToPort(inst->GetPortByName("D0"));
        // The argument asks for the ground node to be made if the block has none, which gives the
        // "gnd GND -> GND" line in the text.
        top->GetGnd(true);
    }

    // The fixture holds the graph by value, and top points to a block made by that graph, so it
    // may be used only while the fixture lives and is not deleted here.
    Vyk_Graph graph;
    Vyk_HierBlock* top = nullptr;
};

TEST_F(InferredGraph, WritesATextThatReadsBackToTheSameText) {
    const std::string first = Write(graph);
    // The port y and the signal driving it have different names, so the port line must name its
    // signal with "on"; the property stays with the port while KEEP and the source position stay
    // with the signal.
    EXPECT_NE(first.find("  port out y : unsigned(3 downto 0) on op_Not_out {LOC=\"P12\"}\n"), std::string::npos)
        << first;
    EXPECT_NE(first.find("  signal op_Not_out : unsigned(3 downto 0) kind generated {KEEP=true} @\"top.vhd\":7\n"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("\nmacro MMux_2\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\nblock MMux_2_2\n"), std::string::npos) << first;
    // The second macro cannot be written as MMux_2, which the first has, nor as MMux_2_2, which
    // the user block has, so it becomes MMux_2_3. The word "type" keeps its real type name,
    // without which reading back would turn it into another type.
    EXPECT_NE(first.find("\nmacro MMux_2_3 type MMux_2\n"), std::string::npos) << first;
    EXPECT_NE(first.find("  inst Mmux_1 MMux_2_3 (D0=a, O=open)\n"), std::string::npos) << first;
    EXPECT_NE(first.find("  gnd GND -> GND\n"), std::string::npos) << first;
    EXPECT_EQ(ReadAndWrite(first, "first"), first);
}

TEST_F(InferredGraph, RefusesWhatTheFormatCannotSay) {
    Vyk_Node* gate = top->CreateBlockUntypedUGate("g1", "G");
    std::string text, error;
    EXPECT_FALSE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error));
    EXPECT_EQ(error, "node 'top/g1' is a ugate, which the text format has no form for");
    // The gate is removed before the equation is added, so the next refusal can come only from the
    // equation.
    top->DeleteNodeFromBlock(gate);
    // An equation has a form, but not without its output.
    top->CreateBlockEqn("eq1");
    EXPECT_FALSE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error));
    EXPECT_EQ(error, "equation 'top/eq1' has no output port");

    // A fresh graph keeps the earlier nodes out of the result. The library lets both blocks be
    // created and it is the writer that refuses them; unlike macros, which get a new label and
    // keep their type name, plain blocks have just the one name.
    Vyk_Graph twins;
    twins.CreateBlockDef("b");
    twins.CreateBlockDef("b");
    EXPECT_FALSE(Vyk_NetlistTextWriter::WriteText(twins, &text, &error));
    EXPECT_EQ(error, "two blocks are named 'b'");
}

// Every macro description class, as inference attaches them.
TEST(NetlistWriterMacros, EveryDescriptionRoundTrips) {
    Vyk_Graph graph;
    graph.CreateBlockTop("top");
    // Makes a macro block, builds its description, attaches the two and then has the description
    // generate the block's ports in the given style. The builder is a plain function pointer, so
    // the lambdas passed in cannot capture anything and get the block as their argument.
    auto add = [&graph](const char* type, Vyk_MacroBas* (*make)(Vyk_Macro*), Vyk_MacroBas::PortStyle style) {
        Vyk_Macro* block = graph.CreateBlockMacro(type);
        Vyk_MacroBas* macro = make(block);
        Vyk_MacroBridge::SetExpansion(block, macro);
        macro->GeneratePorts(style);
    };
    const Vyk_MacroBas::PortStyle bus = Vyk_MacroBas::PORT_STYLE_BUS;
    add(
        "MCompare",
        [](Vyk_Macro* b) -> Vyk_MacroBas* {
            return new Vyk_MacroCompare(8, 6, 1, false, Vyk_MacroCompare::CMP_SUP, Vyk_MacroCompare::REP_SIGNED,
                                        Vyk_MacroStyle::STYLE_DEFAULT, b);
        },
        bus);
    add(
        "FD",
        [](Vyk_Macro* b) -> Vyk_MacroBas* {
            auto* ff = new Vyk_Macroff(Vyk_HdlRange::Between(3, 0), Vyk_Macroff::KIND_REGISTER, "0101", b,
                                       Vyk_MacroBas::PORT_STYLE_BIT);
            // The arguments appear in the written text as clk=11, ce=12, rst=11, set=0, cst=0,
            // async=true. High is therefore code 11, low is 12 and none is 0, and the order of the
            // arguments matters, since the polarities share one type and a swap would still
            // compile.
            ff->GetPipeReg()->SetPipeReg(Vyk_MacroBas::POL_HIGH, Vyk_MacroBas::POL_LOW, Vyk_MacroBas::POL_HIGH,
                                         Vyk_MacroBas::POL_NONE, Vyk_MacroBas::POL_NONE, true);
            ff->AddNameForBit("q<0>");
            ff->SetUseClkEn(0);
            return ff;
        },
        Vyk_MacroBas::PORT_STYLE_BIT);
    add(
        "LD",
        [](Vyk_Macro* b) -> Vyk_MacroBas* {
            return new Vyk_MacroLatch(Vyk_HdlRange::Between(0, 0), Port::StringBase<char>("1"),
                                      static_cast<Vyk_MacroLatch::Kind>(11), Vyk_MacroBas::POL_HIGH,
                                      Vyk_MacroBas::POL_NONE, Vyk_MacroBas::POL_NONE, Vyk_MacroBas::POL_LOW,
                                      Vyk_MacroBas::POL_NONE, Vyk_MacroBas::POL_NONE, Vyk_MacroBas::POL_NONE, b);
        },
        bus);
    add(
        "MAdd",
        [](Vyk_Macro* b) -> Vyk_MacroBas* {
            return new Vyk_MacroRegAddSub(8, 8, 9, Vyk_MacroRegAddSub::REP_UNSIGNED, Vyk_MacroRegAddSub::REP_UNSIGNED,
                                          Vyk_MacroRegAddSub::REP_UNSIGNED, Vyk_MacroRegAddSub::DIR_ADDSUB,
                                          Vyk_MacroBas::POL_HIGH, false, b);
        },
        bus);
    add(
        "MMult",
        [](Vyk_Macro* b) -> Vyk_MacroBas* {
            auto* mult = new Vyk_MacroMult(8, 4, 12, b);
            mult->SetSignB(Vyk_MacroMult::SIGN_MSB_ZERO);
            return mult;
        },
        bus);
    add(
        "MMux",
        [](Vyk_Macro* b) -> Vyk_MacroBas* {
            // Three data inputs need two select nodes. The root tests the first selector and gives
            // Data2, or passes on to the inner node, which tests the second selector and gives
            // Data1 or else Data0. The text lists this tree in preorder, each select followed by
            // its "then" side and its "else" side: Sel<0>, Data2, Sel<1>, Data1, Data0.
            auto* mux = new Vyk_MacroMux(3, 2, 4, Vyk_MacroStyle::STYLE_AUTO, b);
            const auto data = mux->GetInputPorts();
            const auto sel = mux->GetSelectorPorts();
            auto* root = new Vyk_MacroMuxTreeBus;
            root->SetType(Vyk_MacroMuxTreeBus::TYPE_SELECT);
            root->SetId(sel[0]);
            auto* inner = new Vyk_MacroMuxTreeBus;
            inner->SetType(Vyk_MacroMuxTreeBus::TYPE_SELECT);
            inner->SetId(sel[1]);
            // Each pass makes one leaf and hangs it in its own place: 2 under the root, 1 and 0
            // under the inner node. The inner node is joined to the root after the loop, once both
            // of its sides are filled.
            for (int i : {2, 1, 0}) {
                auto* leaf = new Vyk_MacroMuxTreeBus;
                leaf->SetId(data[static_cast<size_t>(i)]);
                if (i == 2) root->SetThen(leaf);
                if (i == 1) inner->SetThen(leaf);
                if (i == 0) inner->SetElse(leaf);
            }
            root->SetElse(inner);
            mux->SetMuxTree(root);
            return mux;
        },
        bus);
    add(
        "MDecod",
        [](Vyk_Macro* b) -> Vyk_MacroBas* { return new Vyk_MacroDecode(3, 8, Vyk_MacroDecode::KIND_ONE_HOT, b); }, bus);
    add(
        "MPrio", [](Vyk_Macro* b) -> Vyk_MacroBas* { return new Vyk_MacroPriorityEncoder(4, 2, b); }, bus);
    add(
        "MShift",
        [](Vyk_Macro* b) -> Vyk_MacroBas* {
            return new Vyk_MacroLShifter(Vyk_MacroLShifter::KIND_LOGICAL, Vyk_MacroLShifter::DIR_LEFT, 16, 4,
                                         Vyk_MacroStyle::STYLE_DEFAULT, b, false, true);
        },
        bus);
    add(
        "MXor", [](Vyk_Macro* b) -> Vyk_MacroBas* { return new Vyk_MacroXor(3, 1, b); }, bus);
    add(
        "MTri",
        [](Vyk_Macro* b) -> Vyk_MacroBas* {
            return new Vyk_MacroBusTri(8, Vyk_HdlRange::Between(7, 0), Vyk_MacroBas::POL_LOW, b);
        },
        bus);
    add(
        "MRam", [](Vyk_Macro* b) -> Vyk_MacroBas* { return new Vyk_MacroRam(b); }, bus);
    add(
        "MFsm", [](Vyk_Macro* b) -> Vyk_MacroBas* { return new Vyk_MacroFsm("FSM_0", b); }, bus);

    // Five descriptions are compared letter by letter, since a fault shared by writer and reader
    // would pass the round trip. The remaining ones are covered by the round trip below.
    const std::string first = Write(graph);
    for (const char* expected :
         {"  description Vyk_MacroCompare(width_left=8, width_right=6, width_out=1, registered=false, relation=2, "
          "representation=3, style=0)\n",
          "  description Vyk_Macroff(left=3, right=0, kind=9, init=\"0101\", clk=11, ce=12, rst=11, set=0, cst=0, "
          "async=true, bit_names=[\"q<0>\"], use_ce=0, ports=bit)\n",
          "  description Vyk_MacroMux(count=3, selectors=2, width=4, style=41, tree=[\"select:Sel<0>\", "
          "\"leaf:Data2\", \"select:Sel<1>\", \"leaf:Data1\", \"leaf:Data0\"])\n",
          "  description Vyk_MacroRam()\n", "  description Vyk_MacroFsm(name=\"FSM_0\")\n"})
        EXPECT_NE(first.find(expected), std::string::npos) << expected << "\n" << first;
    EXPECT_EQ(ReadAndWrite(first, "first"), first);

    Vyk_NetlistTextError error;
    // ReadAndWrite gives back text only, so the text is read once more to look at the objects.
    // Following the "else" side twice from the root reaches Data0, the last leaf of the list,
    // which shows that the flat list was rebuilt into the right shape.
    std::unique_ptr<Vyk_Graph> again = Vyk_NetlistTextReader::ReadText(first, "first", &error);
    ASSERT_TRUE(again);
    const auto* mux =
        dynamic_cast<const Vyk_MacroMux*>(Vyk_MacroBridge::GetExpansion(again->GetDefinitionByName("MMux")));
    ASSERT_TRUE(mux && mux->GetMuxTree() && mux->GetMuxTree()->Else());
    EXPECT_EQ(mux->GetMuxTree()->Else()->Else()->Id()->GetName(), "Data0");
    // The description's ports are the macro block's ports.
    EXPECT_EQ(mux->GetMuxTree()->Else()->Else()->Id()->GetNodePort(),
              again->GetDefinitionByName("MMux")->GetPortByName("Data0"));
}

// Every class with an implementation style takes and gives the macro
// layer's one enumeration, never an int.
template <class Macro>
constexpr bool kGivesMacroStyle =
    std::is_same<decltype(std::declval<const Macro&>().GetStyle()), Vyk_MacroStyle>::value;
// The template names the return type through declval, so no macro object is built and a change of
// type stops the compilation instead of failing a run.
static_assert(kGivesMacroStyle<Vyk_MacroMult> && kGivesMacroStyle<Vyk_MacroRegAddSub> &&
                  kGivesMacroStyle<Vyk_MacroCompare> && kGivesMacroStyle<Vyk_MacroMux> &&
                  kGivesMacroStyle<Vyk_MacroLShifter>,
              "GetStyle gives Vyk_MacroStyle");
// This fails if the style type is ever turned into an alias for an integer type, in which case the
// checks on GetStyle alone would still hold.
static_assert(!std::is_convertible<int, Vyk_MacroStyle>::value, "no integer passes for a style");
// Taking the address of SetStyle works only while it has a single overload, so adding a second one
// that takes an int would stop the compilation here as well.
static_assert(!std::is_invocable<decltype(&Vyk_MacroMult::SetStyle), Vyk_MacroMult&, int>::value &&
                  !std::is_invocable<decltype(&Vyk_MacroRegAddSub::SetStyle), Vyk_MacroRegAddSub&, int>::value,
              "SetStyle takes Vyk_MacroStyle");

// The style codes are what netlists carry: each class reads a code into the
// style of that number and writes it back as read, a code no constant
// names (7) included. The adder/subtractor leaves STYLE_DEFAULT (0) out.
TEST(NetlistWriterMacros, EveryClassCarriesItsStyleCodeThroughTheText) {
    // Holds what differs between the classes. The getter receives the base class and casts to a
    // reference, so a description of the wrong class throws bad_cast instead of passing a null
    // pointer on.
    struct Class {
        const char* description;  // with %d for the style
        Vyk_MacroStyle (*style)(const Vyk_MacroBas*);
        bool writesDefault;
    };
    const Class classes[] = {
        {"Vyk_MacroMult(width_a=4, width_b=4, width_result=8, style=%d, representation=4)",
         [](const Vyk_MacroBas* m) { return dynamic_cast<const Vyk_MacroMult&>(*m).GetStyle(); }, true},
        {"Vyk_MacroRegAddSub(width_a=4, width_b=4, width_sum=4, rep_a=4, rep_b=4, rep_sum=4, direction=5, "
         "addsub=0, registered=false, style=%d)",
         [](const Vyk_MacroBas* m) { return dynamic_cast<const Vyk_MacroRegAddSub&>(*m).GetStyle(); }, false},
        {"Vyk_MacroCompare(width_left=4, width_right=4, width_out=1, registered=false, relation=3, "
         "representation=4, style=%d)",
         [](const Vyk_MacroBas* m) { return dynamic_cast<const Vyk_MacroCompare&>(*m).GetStyle(); }, true},
        {"Vyk_MacroMux(count=2, selectors=1, width=1, style=%d, tree=[\"select:Sel<0>\", \"leaf:Data1\", "
         "\"leaf:Data0\"])",
         [](const Vyk_MacroBas* m) { return dynamic_cast<const Vyk_MacroMux&>(*m).GetStyle(); }, true},
        {"Vyk_MacroLShifter(kind=17, direction=14, width=4, width_amount=2, style=%d, registered_in=false, "
         "registered_out=false)",
         [](const Vyk_MacroBas* m) { return dynamic_cast<const Vyk_MacroLShifter&>(*m).GetStyle(); }, true},
    };
    // Code 7 is made by a cast, as it has no constant. It shows that the reader keeps a number it
    // does not know instead of refusing it or replacing it with the default.
    const std::pair<int, Vyk_MacroStyle> codes[] = {
        {0, Vyk_MacroStyle::STYLE_DEFAULT},     {41, Vyk_MacroStyle::STYLE_AUTO},     {42, Vyk_MacroStyle::STYLE_WIDE},
        {43, Vyk_MacroStyle::STYLE_CHAIN},      {44, Vyk_MacroStyle::STYLE_LUT},      {45, Vyk_MacroStyle::STYLE_BLOCK},
        {46, Vyk_MacroStyle::STYLE_PIPE_BLOCK}, {47, Vyk_MacroStyle::STYLE_PIPE_LUT}, {48, Vyk_MacroStyle::STYLE_KCM},
        {49, Vyk_MacroStyle::STYLE_CSD},        {7, static_cast<Vyk_MacroStyle>(7)},
    };
    for (const Class& c : classes) {
        for (const auto& code : codes) {
            char description[512];
            // The format string comes from the table, so each entry must hold exactly one %d and
            // no other percent sign. The buffer is well above the longest entry; a longer one
            // would be cut off, and the reader would then reject the text.
            std::snprintf(description, sizeof description, c.description, code.first);
            SCOPED_TRACE(description);
            const std::string text = std::string("macro M\n  description ") + description + "\nend\n";
            Vyk_NetlistTextError error;
            std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "m.vnl", &error);
            ASSERT_TRUE(graph) << error.ToString();
            EXPECT_EQ(c.style(Vyk_MacroBridge::GetExpansion(graph->GetDefinitionByName("M"))), code.second);
            const bool written = Write(*graph).find("style=" + std::to_string(code.first)) != std::string::npos;
            // For code 0 the result depends on the class: the adder/subtractor must leave the
            // argument out and the others must write "style=0". For the other codes the argument
            // has to appear in every class.
            EXPECT_EQ(written, code.first != 0 || c.writesDefault);
        }
    }
}

TEST(NetlistWriterMacros, DescriptionsMakeTheirPortsAndRefuseBadArguments) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph =
        Vyk_NetlistTextReader::ReadText("macro MXor\n  description Vyk_MacroXor(3, 2)\nend\n", "m.vnl", &error);
    ASSERT_TRUE(graph) << error.ToString();
    Vyk_Node* block = graph->GetDefinitionByName("MXor");
    ASSERT_EQ(block->GetNbPorts(), 2);
    EXPECT_EQ(block->GetPort(0)->GetName(), "Data");
    EXPECT_EQ(block->GetPort(0)->GetHdlType().GetCardinalityStatic(), 6);

    // Errors start with file, line and column. Column 3 is the start of the description line and
    // is used when the description as a whole is at fault; a bad argument is reported at its
    // value, so width=0 gives column 42, where the 0 stands.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"macro m\n  description Vyk_MacroNope()\nend",
         "m.vnl:2:3: unknown macro description class 'Vyk_MacroNope' (known: Vyk_MacroCompare, Vyk_Macroff, "
         "Vyk_MacroLatch, Vyk_MacroRegAddSub, Vyk_MacroMult, Vyk_MacroMux, Vyk_MacroDecode, "
         "Vyk_MacroPriorityEncoder, Vyk_MacroLShifter, Vyk_MacroXor, Vyk_MacroBusTri, Vyk_MacroRam, Vyk_MacroFsm)"},
        {"macro m\n  description Vyk_MacroXor(size=3)\nend", "m.vnl:2:3: Vyk_MacroXor needs its argument 'width'"},
        {"macro m\n  description Vyk_MacroXor(size=3, width=0)\nend",
         "m.vnl:2:42: argument 'width' 0 is out of range (1..16777216)"},
        {"macro m\n  description Vyk_MacroXor(size=4096, width=65536, ports=bit)\nend",
         "m.vnl:2:33: argument 'size' and 'width' make more than the 16777216 bits a port may have"},
        {"macro m\n  description Vyk_MacroXor(size=4096, width=4096, ports=bit)\nend",
         "m.vnl:2:3: the description would make 16781312 ports, 16781312 more than the block lists; list them, as "
         "a description adds at most 65536"},
        {"macro m\n  description Vyk_MacroMux(2, 1, 1, 41, [\"select:Sel<0>\", \"leaf:Data1\"])\nend",
         "m.vnl:2:3: the multiplexer tree ends before its select nodes have both subtrees"},
        {"macro m\n  description Vyk_MacroMux(2, 1, 1, 41, [\"leaf:Data9\"])\nend",
         "m.vnl:2:42: the multiplexer has no port 'Data9'"},
    };
    // Sizes are tested on both sides of the bit limit. 4096 times 65536 is 268435456 and exceeds
    // 16777216. 4096 times 4096 is exactly 16777216 and passes that check, but with one port per
    // bit and 4096 more for the output it makes 16781312 ports, far over the 65536 a description
    // may add.
    for (const auto& c : cases) {
        EXPECT_FALSE(Vyk_NetlistTextReader::ReadText(c.text, "m.vnl", &error)) << c.text;
        EXPECT_EQ(error.ToString(), c.error);
    }
}

// A bit-level netlist in the text form, its bit names made with the
// delimiters L and R, which it sets.
std::string BitLevelText(char left, char right) {
    // The names are written inside double quotes, where a quote or a backslash used as a delimiter
    // needs a backslash before it. Other characters go in as they are.
    const auto escaped = [](char c) { return std::string(c == '"' || c == '\\' ? "\\" : "") + c; };
    // Gives a quoted bit name: with the delimiters < and > the name d and the index 1 give "d<1>",
    // and with a and 0 they give "da10".
    const auto bit = [&](const std::string& name, int index) {
        return "\"" + name + escaped(left) + std::to_string(index) + escaped(right) + "\"";
    };
    const std::string delimiters = escaped(left) + escaped(right);
    // The set line comes before the first name and carries the same two characters, escaped in the
    // same way, as the names that follow.
    std::string text = "set bus_delimiter = \"" + delimiters + "\"\ntop block t\n";
    for (int i = 1; i >= 0; --i) text += "  port in " + bit("d", i) + " : bit\n  port out " + bit("y", i) + " : bit\n";
    text += "  port in oe : bit\n  port in s : bit\n  port out " + bit("m", 0) + " : bit\n";
    // The instances connect ports by name, while the macro blocks at the end list no ports of
    // their own. The names used here therefore match only if the descriptions make their bits with
    // the delimiters of this text.
    text += "  inst tri MTri (" + bit("Data", 1) + "=" + bit("d", 1) + ", " + bit("Data", 0) + "=" + bit("d", 0) +
            ", OE=oe, " + bit("Out", 1) + "=" + bit("y", 1) + ", " + bit("Out", 0) + "=" + bit("y", 0) + ")\n";
    // Data0, Data1 and Result belong to a multiplexer of width 1. The data ports are spelled
    // without an index, as their number is part of the name, whereas Sel and the net m use the bit
    // form.
    text += "  inst mux MMux (Data0=" + bit("d", 0) + ", Data1=" + bit("d", 1) + ", " + bit("Sel", 0) +
            "=s, Result=" + bit("m", 0) + ")\nend\n";
    text += "macro MTri\n  description Vyk_MacroBusTri(width=2, left=1, right=0, polarity=11, ports=bit)\nend\n";
    text += "macro MMux\n  description Vyk_MacroMux(count=2, selectors=1, width=1, ports=bit)\nend\n";
    return text;
}

// A netlist names its bits with the delimiters it sets: whatever
// delimiters are in force, the bit ports its descriptions make are the
// ones it lists, and it writes back and reads back as it was.
TEST(NetlistWriterMacros, BitPortsReadBackWithTheNetlistsOwnDelimiters) {
    // The pairs include the awkward ones: a quote and a backslash, which need escaping, the same
    // character on both sides, a letter with a digit, a space, and the usual brackets the wrong
    // way round. With "a0" bit 0 of d is "da00", where the digits cannot be told from the index by
    // looking at them.
    for (const char* delimiters : {"<>", "[]", "()", "{}", "__", "||", "\"'", "\\/", "::", "a0", "#$", " .", "><"}) {
        SCOPED_TRACE(delimiters);
        const std::string text = BitLevelText(delimiters[0], delimiters[1]);
        Vyk_NetlistTextError error;
        std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "bits.vnl", &error);
        ASSERT_TRUE(graph) << error.ToString() << "\n" << text;
        // Two bits of Data, OE and two bits of Out make 5; Data0, Data1, one Sel bit and Result
        // make 4. A bit made under another name beside the one used by the instance would raise
        // the count, which is why it is checked again after the second reading.
        EXPECT_EQ(graph->GetDefinitionByName("MTri")->GetNbPorts(), 5);
        EXPECT_EQ(graph->GetDefinitionByName("MMux")->GetNbPorts(), 4);
        const std::string written = Write(*graph);
        std::unique_ptr<Vyk_Graph> again = Vyk_NetlistTextReader::ReadText(written, "written.vnl", &error);
        ASSERT_TRUE(again) << error.ToString() << "\n" << written;
        EXPECT_EQ(again->GetDefinitionByName("MTri")->GetNbPorts(), 5);
        EXPECT_EQ(Write(*again), written);
    }
}

// Gives each test its own scratch directory, so a listing of it shows exactly what the writer left
// behind, and a graph with an empty top block, the smallest text that can be written.
class OutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a path
        // built from an empty directory name.
        ASSERT_TRUE(scratch.Made());
        dir = scratch.Path();
        graph.CreateBlockTop("t");
    }

    Vyk_ScopedTempDir scratch{"vyknetlistwriter"};
    std::string dir;
    Vyk_Graph graph;
};

TEST_F(OutputFile, ReplacesTheFileWholeAndLeavesNoTemporary) {
    // The stream below is a temporary and closes at the end of its statement, so the old content
    // is on disk before the writer starts.
    const std::string path = dir + "/out.vnl";
    { std::ofstream(path) << "old"; }
    std::string error;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteFile(graph, path, &error)) << error;
    EXPECT_EQ(Vyk_ReadWholeFile(path), "version 1\n\ntop block t\nend\n");
    // The empty suffix lists everything in the directory, so a temporary file left behind under
    // any name would make the lists differ.
    EXPECT_EQ(FilesIn(dir, ""), std::vector<std::string>({".", "..", "out.vnl"}));
}

TEST_F(OutputFile, AFailedWriteLeavesTheOldFile) {
    const std::string path = dir + "/out.vnl";
    { std::ofstream(path) << "old"; }
    // An equation without an output port is something the writer refuses, which makes the write
    // fail for a reason that lies in the graph and not in the disk.
    graph.GetTopNode()->CreateBlockEqn("eq");
    std::string error;
    EXPECT_FALSE(Vyk_NetlistTextWriter::WriteFile(graph, path, &error));
    EXPECT_EQ(Vyk_ReadWholeFile(path), "old");
    // The directory does not exist, so the failure comes at the first step, when the temporary is
    // to be created beside the target. SaveText takes a ready text, so no graph is involved here.
    EXPECT_FALSE(Vyk_NetlistTextWriter::SaveText("x", dir + "/missing/out.vnl", &error));
    EXPECT_NE(error.find("cannot create a temporary file next to"), std::string::npos) << error;
    EXPECT_EQ(FilesIn(dir, ""), std::vector<std::string>({".", "..", "out.vnl"}));
}

// A text larger than the pieces the file takes at a time, made by reading
// one back: chains of inverters in the top block.
std::string LongNetlistText(int inverters) {
    // With 2 inverters the chain is a, n0 to s0, n1 to s1, n2 to s2, and y is placed on s2. The
    // signal named for y must be the last one made by the loop, which holds for 0 too, where y
    // sits on the buffer's s0. The signals are left undeclared, so the written text is longer than
    // this one.
    std::string text = "top block t\n  port in a : bit\n  port out y : bit on s" + std::to_string(inverters) + "\n";
    text += "  op n0 Buffer (a) -> s0\n";
    for (int i = 1; i <= inverters; ++i)
        text += "  op n" + std::to_string(i) + " Not (s" + std::to_string(i - 1) + ") -> s" + std::to_string(i) + "\n";
    return text + "end\n";
}

TEST_F(OutputFile, ALongTextGoesToTheFileInPiecesAsWrittenWhole) {
    Vyk_NetlistTextError readError;
    std::unique_ptr<Vyk_Graph> longGraph = Vyk_NetlistTextReader::ReadText(LongNetlistText(4000), "l.vnl", &readError);
    ASSERT_TRUE(longGraph) << readError.ToString();
    std::string whole, error;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*longGraph, &whole, &error)) << error;
    // The bound is 3 times 65536, or 196608 bytes. It guards the rest of the test: with a short
    // text the sink below might not be called a second time and its failure would never be
    // reached.
    ASSERT_GT(whole.size(), size_t(3) << 16);

    const std::string path = dir + "/out.vnl";
    // Starts as true so that the check after the call shows that a successful write clears it.
    bool refused = true;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteFile(*longGraph, path, &error, &refused)) << error;
    EXPECT_FALSE(refused);
    EXPECT_EQ(Vyk_ReadWholeFile(path), whole);

    // A sink that fails stops the text: no reason is given (the sink's owner
    // knows why), and nothing after the failure reaches it.
    std::string received;
    int calls = 0;
    // Accepts the first piece and fails on the second before storing it, so received holds just
    // the first. The counter goes on counting, so a third call would show up as calls being 3.
    const Vyk_OutputFile::Sink failsOnSecond = [&](const char* data, size_t size) {
        if (++calls == 2) return false;
        received.append(data, size);
        return true;
    };
    error = "untouched";
    EXPECT_FALSE(Vyk_NetlistTextWriter::WriteTo(*longGraph, failsOnSecond, &error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(calls, 2);
    // Compares as many bytes as arrived, so the test does not depend on the size of a piece, only
    // on the first one being the start of the whole text.
    EXPECT_EQ(received, whole.substr(0, received.size()));
}

// The refusal comes after the first pieces reached the temporary file: the
// old file stays, the temporary goes, and the refusal is told apart from a
// file that cannot be written.
TEST_F(OutputFile, ARefusalAfterTheFirstPiecesLeavesTheOldFile) {
    Vyk_NetlistTextError readError;
    std::unique_ptr<Vyk_Graph> longGraph = Vyk_NetlistTextReader::ReadText(LongNetlistText(4000), "l.vnl", &readError);
    ASSERT_TRUE(longGraph) << readError.ToString();
    // The node is a ugate in spite of its name, a kind the text format has no form for. It is
    // added after the 4000 inverters, so the writer meets it late, when pieces of the text have
    // already gone out.
    longGraph->GetTopNode()->CreateBlockUntypedUGate("eq", "G");
    const std::string path = dir + "/out.vnl";
    { std::ofstream(path) << "old"; }
    std::string error;
    bool refused = false;
    EXPECT_FALSE(Vyk_NetlistTextWriter::WriteFile(*longGraph, path, &error, &refused));
    // The flag means that the graph could not be expressed as text, as opposed to a file that
    // could not be written. The caller needs it because both cases return false with a message.
    EXPECT_TRUE(refused);
    EXPECT_NE(error.find("node 't/eq'"), std::string::npos) << error;
    EXPECT_EQ(Vyk_ReadWholeFile(path), "old");
    EXPECT_EQ(FilesIn(dir, ""), std::vector<std::string>({".", "..", "out.vnl"}));

    // Uses the fixture's small graph, which can be written, so the directory is the only cause of
    // failure. The flag is still true from the call before, and the check shows that the writer
    // resets it.
    EXPECT_FALSE(Vyk_NetlistTextWriter::WriteFile(graph, dir + "/missing/out.vnl", &error, &refused));
    EXPECT_FALSE(refused);
    EXPECT_NE(error.find("cannot create a temporary file next to"), std::string::npos) << error;
}

}  // namespace
