// The shared generation steps on small netlists: the output signal is
// reconnected (never recreated), the replaced operator stays in the block
// detached, and source information and reports follow the operator.
#include "utility/macrogen/vykmacroinstancegen.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroprint.h"
#include "macro/vykmacroregaddsub.h"
#include "macromsg/vykbasicadderprintobj.h"

#include "../../patterns/patternfixture.h"
#include "netlist/vykproperties.h"

using namespace patterntest;

namespace {

const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

const char* const kTwoReaders =
    "top block t\n"
    "  port in a : unsigned(3 downto 0)\n"
    "  port in b : unsigned(3 downto 0)\n"
    "  port out y : unsigned(3 downto 0) on s\n"
    "  port out z : unsigned(3 downto 0)\n"
    "  signal s : unsigned(3 downto 0)\n"
    "  op add Plus2 (a, b) -> s @\"t.vhd\":7\n"
    "  op inv Not (s) -> z\n"
    "end\n";

// The same adder with no source mark on the operator, for the path on which there is no source
// information to carry.
const char* const kNoSource =
    "top block t\n"
    "  port in a : unsigned(3 downto 0)\n"
    "  port in b : unsigned(3 downto 0)\n"
    "  port out y : unsigned(3 downto 0) on s\n"
    "  signal s : unsigned(3 downto 0)\n"
    "  op add Plus2 (a, b) -> s\n"
    "end\n";

// Builds the description of an unregistered 4-bit unsigned adder and hands its ownership to the
// caller, who passes it on to Bind. The macro may be null: the null match test calls it that way.
std::unique_ptr<Vyk_MacroRegAddSub> Adder(Vyk_Macro* macro) {
    return std::make_unique<Vyk_MacroRegAddSub>(4, 4, 4, Vyk_MacroRegAddSub::REP_UNSIGNED,
                                                Vyk_MacroRegAddSub::REP_UNSIGNED, Vyk_MacroRegAddSub::REP_UNSIGNED,
                                                Vyk_MacroRegAddSub::DIR_ADD, kNone, /*registered=*/false, macro);
}

}  // namespace

TEST(MacroInstanceGen, MacroNodeFormKeepsTheOutputSignalAndItsReaders) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kTwoReaders);
    Vyk_Node* op = NodeNamed(*graph, "add");
    Vyk_Edge_Ptr a(EdgeNamed(*graph, "a")), b(EdgeNamed(*graph, "b")), s(EdgeNamed(*graph, "s"));
    // Counted before anything is generated, so the later comparison shows that no reader of s was
    // lost or added.
    const int readers = s->GetNbDstPorts();
    // Never passed to the generator, yet its count at the end of the test shows that Report
    // reaches it. It therefore has to exist before the report is made.
    Vyk_MacroPrint collector(graph.get(), 0);

    Vyk_MacroInstanceGen gen(op);
    ASSERT_TRUE(gen.CreateMacro("Madd"));
    std::unique_ptr<Vyk_MacroRegAddSub> adder = Adder(gen.GetMacro());
    // Kept because the move into Bind empties the smart pointer; the raw pointer then identifies
    // the object Bind returns and the one found through the macro.
    Vyk_MacroRegAddSub* description = adder.get();
    ASSERT_EQ(description, gen.Bind(std::move(adder)));  // answered for the port names
    EXPECT_EQ(description, Vyk_MacroBridge::GetExpansion(gen.GetMacro()));
    // The instance name is the prefix followed by the name of the output signal: "Madd_" and s
    // give "Madd_s".
    ASSERT_TRUE(gen.CreateInstance(Vyk_MacroInstanceGen::InstanceName("Madd_", s)));
    EXPECT_TRUE(gen.ConnectIn("DataA", a));
    EXPECT_TRUE(gen.ConnectIn("DataB", b));
    EXPECT_TRUE(gen.ConnectOut("Result", s));
    // A name that matches no port of the macro is answered with false, so a caller can test each
    // connection.
    EXPECT_FALSE(gen.ConnectIn("NoSuchPort", a));
    // The operator has to let go of s, or the signal would keep two drivers beside the new
    // instance.
    Vyk_MacroInstanceGen::DetachNode(op);
    const Vyk_SourceInfo::Pointer src = gen.CarrySourceInfo(s);
    gen.Report(std::make_unique<Vyk_BasicInfAdderPrintObj>(Vyk_MacroPrintObj::TYPE_INFERENCE, gen.GetBlockName(),
                                                           Vyk_MacroInstanceGen::LineOf(src), true, s->GetName(), 4));

    EXPECT_EQ("Madd_s", gen.GetInstance()->GetName());
    EXPECT_EQ(gen.GetMacro(), gen.GetInstance()->GetDefinition());
    EXPECT_TRUE(Vyk_MacroBridge::GetExpansion(gen.GetInstance()));
    EXPECT_EQ(s.get(), EdgeNamed(*graph, "s"));
    EXPECT_EQ(readers, s->GetNbDstPorts());
    // Asserted rather than expected, because the next check reads source port 0. A count of two
    // would mean that the operator still drives s next to the instance.
    ASSERT_EQ(1, s->GetNbSrcPorts());
    EXPECT_EQ(gen.GetInstance(), s->GetSrcPort(0)->GetNode());
    // The operator stays, with no signal left, for the cleaning pass.
    EXPECT_EQ(op, graph->GetTopNode()->GetNodeByName("add"));
    for (int i = 0; i < op->GetNbPorts(); ++i) EXPECT_FALSE(op->GetPort(i)->GetEdge());
    EXPECT_EQ(7, src.GetLine());
    EXPECT_EQ(7, gen.GetMacro()->GetSourceInfo().GetLine());
    EXPECT_EQ(7, gen.GetInstance()->GetSourceInfo().GetLine());
    EXPECT_EQ(1u, collector.GetNbObjects());
}

TEST(MacroInstanceGen, PortFormLeavesTheOperatorItsInputs) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kNoSource);
    Vyk_Node* op = NodeNamed(*graph, "add");
    Vyk_Edge_Ptr a(EdgeNamed(*graph, "a")), b(EdgeNamed(*graph, "b")), s(EdgeNamed(*graph, "s"));
    Vyk_MacroPrint collector(graph.get(), 0);

    Vyk_MacroInstanceGen gen(op);
    // Asked before the output is disconnected, while the operator still drives s.
    EXPECT_EQ(s, gen.GetMatchedOutput());
    gen.CreateMacro("Madd");
    gen.Bind(Adder(gen.GetMacro()), true);
    gen.CreateInstance("Madd_s");
    // Takes away only the output, before the instance is connected to s. The inputs stay on the
    // operator, unlike with DetachNode in the test above.
    Vyk_MacroInstanceGen::DisconnectOutput(op, s);
    EXPECT_TRUE(gen.ConnectInPort("DataA", a));
    EXPECT_TRUE(gen.ConnectInPort("DataB", b));
    EXPECT_TRUE(gen.ConnectOutPort("Result", s));
    // DataA exists but is an input, so asking for it as an output port fails.
    EXPECT_FALSE(gen.ConnectOutPort("DataA", s));
    const Vyk_SourceInfo::Pointer src = gen.CarrySourceInfo(s);
    gen.Report(std::make_unique<Vyk_BasicInfAdderPrintObj>(Vyk_MacroPrintObj::TYPE_INFERENCE, gen.GetBlockName(),
                                                           Vyk_MacroInstanceGen::LineOf(src), true, s->GetName(), 4));

    // Signals a and b now feed both the old operator and the new instance; connecting the instance
    // did not take them away.
    EXPECT_EQ(a.get(), op->GetInPort(0)->GetEdge());
    EXPECT_EQ(b.get(), op->GetInPort(1)->GetEdge());
    EXPECT_FALSE(op->GetOutPort(0)->GetEdge());
    ASSERT_EQ(1, s->GetNbSrcPorts());
    EXPECT_EQ(gen.GetInstance(), s->GetSrcPort(0)->GetNode());
    // No source information anywhere: none attached, the report still made.
    EXPECT_FALSE(src);
    EXPECT_FALSE(gen.GetMacro()->GetObj(Vyk_SourceInfo::OBJ_ID));
    EXPECT_FALSE(gen.GetInstance()->GetObj(Vyk_SourceInfo::OBJ_ID));
    EXPECT_EQ(1u, collector.GetNbObjects());
}

TEST(MacroInstanceGen, NullMatchAndMissingCollectorDoNothing) {
    Vyk_MacroInstanceGen gen(nullptr);
    EXPECT_FALSE(gen.CreateMacro("Madd"));
    EXPECT_EQ(nullptr, gen.Bind(Adder(nullptr)));  // deleted, not leaked
    EXPECT_FALSE(gen.CreateInstance("x"));
    EXPECT_FALSE(gen.ConnectIn("DataA", Vyk_Edge_Ptr()));
    // The report below is only a test of the missing collector if none is alive, so one left over
    // from another test stops this one here.
    ASSERT_FALSE(Vyk_MacroPrint::GetInstance());
    Vyk_MacroInstanceGen::Report(std::make_unique<Vyk_BasicInfAdderPrintObj>(Vyk_MacroPrintObj::TYPE_INFERENCE, "t", 0,
                                                                             true, "s", 4));  // deleted
}

TEST(MacroInstanceGen, SteeringTextsCompareWithoutCase) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kNoSource);
    Vyk_Edge_Ptr s(EdgeNamed(*graph, "s"));
    std::string text;
    // Without the property on the signal there is no text to return.
    EXPECT_FALSE(Vyk_Prop::USE_MACBLK.TextValue(s.get(), &text));
    s->AddPropertyString("use_macblk", "no");
    ASSERT_TRUE(Vyk_Prop::USE_MACBLK.TextValue(s.get(), &text));
    EXPECT_EQ("no", text);
    // The text has to go before the integer of the same name is added, so that the last lookup can
    // find nothing but the integer.
    s->RemoveProperty("use_macblk");
    s->AddPropertyInt32("use_macblk", 0);
    // A property of the right name that holds an integer does not count as a text, not even with
    // the value 0.
    EXPECT_FALSE(Vyk_Prop::USE_MACBLK.TextValue(s.get(), &text));
}
