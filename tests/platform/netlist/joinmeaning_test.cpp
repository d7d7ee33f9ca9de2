// A join must keep what the readers of the absorbed signal read, also once
// the netlist is written and read back: the reader of the text rebuilds each
// reader's port from its signal's type.
#include "netlist/vykedgeutility.h"

#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlisttext/vyknetlistwriter.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Op = Vyk_HdlOperator;

int CountKind(const Vyk_Graph& graph, const std::string& kind) {
    int count = 0;
    for (Vyk_HierBlock::NodeItr itr = graph.GetTopNode()->GetNodeItr(); itr.More();) {
        const auto* op = dynamic_cast<const Op::Base*>(itr.GetAndIncrement());
        if (op && kind == op->GetOperatorName()) ++count;
    }
    return count;
}

// "first" is a buffer of the input a; "second" is first seen through a
// Conv_Buffer of another type, which the case's readers read. The join
// takes the Conv_Buffer away: second's readers must read what they read.
struct JoinCase {
    const char* what;
    const char* firstType;
    const char* secondType;
    const char* readers;  // lines reading second, driving the output y
    const char* yType;
    bool converts;  // whether the join keeps a conversion
};

std::string NetlistOf(const JoinCase& c) {
    return std::string("top block t\n  port in a : ") + c.firstType + "\n  port out y : " + c.yType +
           "\n  signal first : " + c.firstType + "\n  signal second : " + c.secondType + "\n  signal y : " + c.yType +
           "\n  op buf Buffer (a) -> first\n  op conv Conv_Buffer[type=" + c.secondType + "] (first) -> second\n" +
           c.readers + "end\n";
}

void JoinFirstAndSecond(Vyk_Graph& graph) {
    Vyk_HierBlock* top = graph.GetTopNode();
    Vyk_Edge_Ptr first = top->GetEdgeByName("first");
    Vyk_Edge_Ptr second = top->GetEdgeByName("second");
    ASSERT_TRUE(first && second);
    second->DisconnectFromSources();
    ASSERT_TRUE(Vyk_Edge_Utility::ConnectEdgeToEdge(first, second));
    EXPECT_FALSE(second->IsInBlock());
}

const JoinCase kCases[] = {
    {"signed read as unsigned by a wider adder", "signed(3 downto 0)", "unsigned(3 downto 0)",
     "  signal wide : unsigned(7 downto 0)\n  op k Const[\"00000001\"] -> wide\n"
     "  op add Plus2 (second, wide) -> y\n",
     "unsigned(7 downto 0)", true},
    {"unsigned read as signed by a wider adder", "unsigned(3 downto 0)", "signed(3 downto 0)",
     "  signal wide : signed(7 downto 0)\n  op k Const[\"00000001\"] -> wide\n"
     "  op add Plus2 (second, wide) -> y\n",
     "signed(7 downto 0)", true},
    {"descending read as ascending", "array(3 downto 0)", "array(0 to 3)", "  op bit Index[index=0] (second) -> y\n",
     "bit", true},
    {"indexes renumbered by an offset", "array(3 downto 0)", "array(4 downto 1)",
     "  op part Slice[left=4, right=3] (second) -> y\n", "array(4 downto 3)", true},
    {"negative bounds", "array(-1 downto -4)", "array(3 downto 0)", "  op bit Index[index=0] (second) -> y\n", "bit",
     true},
    {"ascending with an offset into negative bounds", "array(0 to 3)", "array(-2 to 1)",
     "  op bit Index[index=-2] (second) -> y\n", "bit", true},
    {"an unsigned integer read as signed", "integer(4, unsigned)", "signed(3 downto 0)",
     "  signal wide : signed(7 downto 0)\n  op k Const[\"00000000\"] -> wide\n"
     "  op add Plus2 (second, wide) -> y\n",
     "signed(7 downto 0)", true},
    {"words read as bits", "array(1 downto 0) of array(1 downto 0)", "array(3 downto 0)",
     "  op bit Index[index=2] (second) -> y\n", "bit", true},
    {"a comparison reads the sign of its ports", "signed(3 downto 0)", "array(3 downto 0)",
     "  signal k : array(3 downto 0)\n  op c Const[\"0001\"] -> k\n  op gt Sup (second, k) -> y\n", "bit", true},
    // Types that read alike join without a conversion.
    {"no sign reads unsigned", "array(3 downto 0)", "unsigned(3 downto 0)",
     "  signal wide : unsigned(7 downto 0)\n  op k Const[\"00000001\"] -> wide\n"
     "  op add Plus2 (second, wide) -> y\n",
     "unsigned(7 downto 0)", false},
    {"bit and boolean", "bit", "boolean", "  op inv Not (second) -> y\n", "boolean", false},
    {"one element in either direction", "array(2 to 2)", "array(2 downto 2)", "  op bit Index[index=2] (second) -> y\n",
     "bit", false},
};

void ExpectJoinKeepsMeaning(const JoinCase& c) {
    SCOPED_TRACE(c.what);
    {
        const std::string text = NetlistOf(c);
        std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(text);
        std::unique_ptr<Vyk_Graph> joined = Vyk_ReadTestNetlist(text);
        ASSERT_TRUE(original && joined);
        JoinFirstAndSecond(*joined);
        // The bypassed Conv_Buffer is left for the cleaning; a conversion
        // the join keeps is a second one.
        EXPECT_EQ(c.converts ? 2 : 1, CountKind(*joined, "Conv_Buffer"));

        std::string written, why;
        ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*joined, &written, &why)) << why;
        std::unique_ptr<Vyk_Graph> reread = Vyk_ReadTestNetlist(written);
        ASSERT_TRUE(reread) << written;
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *reread);
        EXPECT_TRUE(result.equivalent) << result.ToString() << "\n" << written;
        EXPECT_GT(result.comparedBits, 0L);
    }
}

TEST(JoinKeepsMeaning, ReadersReadTheSameAfterTheTextIsReadBack) {
    for (const JoinCase& c : kCases) ExpectJoinKeepsMeaning(c);
}

TEST(JoinKeepsMeaning, TheConversionTakesTheNameOfTheSignalItStandsFor) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(NetlistOf(kCases[2]));
    ASSERT_TRUE(graph);
    JoinFirstAndSecond(*graph);
    Vyk_Edge* second = graph->GetTopNode()->GetEdgeByName("second");
    ASSERT_TRUE(second);
    ASSERT_EQ(1, second->GetNbSrcPorts());
    const auto* conversion = dynamic_cast<const Op::Conv_Buffer*>(second->GetSrcPort(0)->GetNode());
    ASSERT_TRUE(conversion);
    EXPECT_EQ("first", conversion->GetInput()->GetName());
    EXPECT_EQ("array(0 to 3)", second->GetHdlType().ToString());
    // first keeps the driver it had and now also feeds the conversion.
    Vyk_Edge* first = graph->GetTopNode()->GetEdgeByName("first");
    ASSERT_EQ(1, first->GetNbSrcPorts());
    EXPECT_EQ("buf", first->GetSrcPort(0)->GetNode()->GetName());
}

// The drivers of the absorbed signal move onto the survivor; a survivor of
// another type needs no conversion when the absorbed signal has no reader.
TEST(JoinKeepsMeaning, AnAbsorbedSignalWithoutReadersJoinsPlainly) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(
        "top block t\n  port in a : signed(3 downto 0)\n  port out y : unsigned(3 downto 0)\n"
        "  signal y : unsigned(3 downto 0)\n  signal made : signed(3 downto 0)\n  op n Not (a) -> made\nend\n");
    ASSERT_TRUE(graph);
    Vyk_Edge_Ptr y = graph->GetTopNode()->GetEdgeByName("y");
    Vyk_Edge_Ptr made = graph->GetTopNode()->GetEdgeByName("made");
    ASSERT_TRUE(Vyk_Edge_Utility::ConnectEdgeToEdge(y, made));
    EXPECT_EQ(0, CountKind(*graph, "Conv_Buffer"));
    ASSERT_EQ(1, y->GetNbSrcPorts());
    EXPECT_EQ("n", y->GetSrcPort(0)->GetNode()->GetName());
}

TEST(JoinKeepsMeaning, TypesThatReadAlike) {
    const Vyk_HdlType down = Vyk_HdlType::BitVector(4);
    const struct {
        Vyk_HdlType a, b;
        bool alike;
    } cases[] = {
        {down, down, true},
        {down, down.WithSign(Vyk_HdlType::UNSIGNED), true},
        {down, down.WithSign(Vyk_HdlType::SIGNED), false},
        {down, Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 3), false},
        {down, Vyk_HdlType(Vyk_HdlType::DESCENDING, 4, 1), false},
        {down, Vyk_HdlType::Integer(4, Vyk_HdlType::NO_SIGN), false},
        {Vyk_HdlType::Bit(), Vyk_HdlType::Boolean(), true},
        {Vyk_HdlType::Bit(), Vyk_HdlType(Vyk_HdlType::DESCENDING, 0, 0), false},
        {Vyk_HdlType(Vyk_HdlType::ASCENDING, 5, 5), Vyk_HdlType(Vyk_HdlType::DESCENDING, 5, 5), true},
        // A range type of neither kind reads in the direction of its bounds.
        {down, Vyk_HdlType(Vyk_HdlType::NO_RANGE_TYPE, 3, 0), true},
        {Vyk_HdlType(Vyk_HdlType::DESCENDING, 1, 0, Vyk_HdlType::NO_SIGN, down),
         Vyk_HdlType(Vyk_HdlType::DESCENDING, 1, 0, Vyk_HdlType::NO_SIGN, down.WithSign(Vyk_HdlType::SIGNED)), false},
        {Vyk_HdlType(Vyk_HdlType::DESCENDING, 1, 0, Vyk_HdlType::NO_SIGN, down),
         Vyk_HdlType(Vyk_HdlType::DESCENDING, 1, 0, Vyk_HdlType::NO_SIGN, down), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.alike, c.a.ReadsAlike(c.b)) << c.a.ToString() << " / " << c.b.ToString();
        EXPECT_EQ(c.alike, c.b.ReadsAlike(c.a)) << c.b.ToString() << " / " << c.a.ToString();
    }
}

// The survivor of a join carries what drove the absorbed signal: when that
// is a register or a latch, it must start from the element's initial value,
// whether the join moves the ports plainly or keeps a conversion for the
// absorbed signal's readers.
TEST(JoinKeepsMeaning, TheSurvivorStartsWhereTheAbsorbedStorageStarted) {
    const struct {
        const char* what;
        const char* storage;  // the line driving the absorbed signal "held"
        const char* survivorType;
    } cases[] = {
        {"register, same type", "  op r Dffrs (D=a, Reset=zero, Set=zero, Clock=clk) -> held\n", "array(2 downto 0)"},
        {"latch, same type", "  op r Latchrs (D=a, Reset=zero, Set=zero, Enable=clk) -> held\n", "array(2 downto 0)"},
        {"register, other direction", "  op r Dffrs (D=a, Reset=zero, Set=zero, Clock=clk) -> held\n", "array(0 to 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text =
            std::string("top block t\n  port in clk : bit\n  port in a : array(2 downto 0)\n") +
            "  port out y : array(2 downto 0) on y\n  signal held : array(2 downto 0) init \"101\"\n" +
            "  signal kept : " + c.survivorType + "\n  signal y : array(2 downto 0)\n" +
            "  op zero Const[\"0\"] -> zero\n" + c.storage + "  op n Not (held) -> y\nend\n";
        std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(text);
        std::unique_ptr<Vyk_Graph> joined = Vyk_ReadTestNetlist(text);
        ASSERT_TRUE(original && joined);
        Vyk_HierBlock* top = joined->GetTopNode();
        ASSERT_TRUE(Vyk_Edge_Utility::ConnectEdgeToEdge(top->GetEdgeByName("kept"), top->GetEdgeByName("held")));
        const Vyk_Edge* kept = top->GetEdgeByName("kept");
        ASSERT_TRUE(kept && kept->GetHdlInfo() && kept->GetHdlInfo()->HasDefaultValue());
        EXPECT_EQ("101", kept->GetHdlInfo()->GetDefaultValue().GetText());

        std::string written, why;
        ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*joined, &written, &why)) << why;
        std::unique_ptr<Vyk_Graph> reread = Vyk_ReadTestNetlist(written);
        ASSERT_TRUE(reread) << written;
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *reread);
        EXPECT_TRUE(result.equivalent) << result.ToString() << "\n" << written;
    }
}

// Only a storage element gives its output signal a starting value: the
// survivor of a join with a combinational signal keeps its own.
TEST(JoinKeepsMeaning, ACombinationalSignalsDefaultValueStaysBehind) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(
        "top block t\n  port in a : array(1 downto 0)\n  port out y : array(1 downto 0) on y\n"
        "  signal made : array(1 downto 0) init \"11\"\n  signal y : array(1 downto 0)\n"
        "  op n Not (a) -> made\n  op b Buffer (made) -> y\nend\n");
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Vyk_Edge_Ptr y = top->GetEdgeByName("y");
    y->DisconnectFromSources();
    ASSERT_TRUE(Vyk_Edge_Utility::ConnectEdgeToEdge(y, top->GetEdgeByName("made")));
    EXPECT_FALSE(y->GetHdlInfo()->HasDefaultValue());
}

}  // namespace
