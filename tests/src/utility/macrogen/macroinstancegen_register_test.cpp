// The register case of the shared generator: each shape a register step
// describes (clock edge, clock enable, asynchronous and synchronous
// controls, constant load, initial value) replaces a register written with
// generic operators, and the result must compute what the text computes.
// Latches are not built here: the latch expander describes its own macro.
#include "utility/macrogen/vykmacroinstancegen.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacroprint.h"
#include "netlist/vykhdlinfo.h"
#include "netlisttext/vyktextmacros.h"
#include "utility/macrogen/vykregisterutil.h"

#include "../../patterns/patternfixture.h"

#include <map>

using namespace patterntest;

namespace {

using Spec = Vyk_MacroInstanceGen::RegisterSpec;
// In the written descriptions a high polarity shows as 11 and a low one as 12, while 0 marks a
// control the register lacks: "clk=11" for a rising edge, "clk=12" for a falling one.
const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH;
const Vyk_Polarity kLow = Vyk_MacroBas::POL_LOW;

// One generic register per shape, each with its own output. The register
// "r_<shape>" drives "q_<shape>"; multiplexers in front of it give the
// synchronous controls and the clock enable, inverters the low polarities.
const char* const kShapes =
    "top block regs\n"
    "  port in clk : bit\n"
    "  port in en : bit\n"
    "  port in rst : bit\n"
    "  port in set : bit\n"
    "  port in d : array(3 downto 0)\n"
    "  port out q_plain : array(3 downto 0) on q_plain\n"
    "  port out q_enable : array(3 downto 0) on q_enable\n"
    "  port out q_async : array(3 downto 0) on q_async\n"
    "  port out q_asynclow : array(3 downto 0) on q_asynclow\n"
    "  port out q_sclr : array(3 downto 0) on q_sclr\n"
    "  port out q_sset : array(3 downto 0) on q_sset\n"
    "  port out q_sconst : array(3 downto 0) on q_sconst\n"
    "  port out q_falling : array(3 downto 0) on q_falling\n"
    "  port out q_init : array(3 downto 0) on q_init\n"
    "  port out q_bit : bit on q_bit\n"
    "  signal q_plain : array(3 downto 0) @\"regs.vhd\":4\n"
    "  signal q_enable : array(3 downto 0)\n"
    "  signal q_async : array(3 downto 0)\n"
    "  signal q_asynclow : array(3 downto 0)\n"
    "  signal q_sclr : array(3 downto 0)\n"
    "  signal q_sset : array(3 downto 0)\n"
    "  signal q_sconst : array(3 downto 0)\n"
    "  signal q_falling : array(3 downto 0)\n"
    "  signal q_init : array(3 downto 0) init \"0110\"\n"
    "  signal q_bit : bit\n"
    "  op zero Const[\"0\"] -> zero\n"
    "  op zeros Const[\"0000\"] -> zeros\n"
    "  op ones Const[\"1111\"] -> ones\n"
    "  op load Const[\"0101\"] -> load\n"
    "  op nclk Not (clk) -> nclk\n"
    "  op nrst Not (rst) -> nrst\n"
    "  op not_nrst Not (nrst) -> not_nrst\n"
    "  op r_plain Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> q_plain\n"
    "  op m_enable MuxCompact[selectors=1] (q_enable, d, en) -> enable_next\n"
    "  op r_enable Dffrs (D=enable_next, Reset=zero, Set=zero, Clock=clk) -> q_enable\n"
    "  op r_async Dffrs (D=d, Reset=rst, Set=set, Clock=clk) -> q_async\n"
    "  op r_asynclow Dffrs (D=d, Reset=not_nrst, Set=zero, Clock=clk) -> q_asynclow\n"
    "  op m_sclr MuxCompact[selectors=1] (d, zeros, rst) -> sclr_next\n"
    "  op r_sclr Dffrs (D=sclr_next, Reset=zero, Set=zero, Clock=clk) -> q_sclr\n"
    "  op m_sset MuxCompact[selectors=1] (d, ones, set) -> sset_next\n"
    "  op r_sset Dffrs (D=sset_next, Reset=zero, Set=zero, Clock=clk) -> q_sset\n"
    "  op m_sconst MuxCompact[selectors=1] (d, load, set) -> sconst_next\n"
    "  op r_sconst Dffrs (D=sconst_next, Reset=zero, Set=zero, Clock=clk) -> q_sconst\n"
    "  op r_falling Dffrs (D=d, Reset=zero, Set=zero, Clock=nclk) -> q_falling\n"
    "  op r_init Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> q_init\n"
    "  op r_bit Dffrs (D=en, Reset=rst, Set=zero, Clock=clk) -> q_bit\n"
    "end\n";

// The name ties a shape to the netlist text and to the new instance: "async" stands for register
// "r_async", signal "q_async" and instance "ff_async". A new shape therefore needs its operators
// and output in kShapes as well as an entry in Shapes().
struct Shape {
    const char* name;  // the register "r_<name>" and its output "q_<name>"
    // Applied on top of BaseSpec, so it sets the fields that make the shape. It receives the graph
    // because signals are looked up there by name.
    std::function<void(Spec&, const Vyk_Graph&)> describe;
    const char* description;  // what the written description must show
};

Vyk_Edge_Ptr Signal(const Vyk_Graph& graph, const std::string& name) { return Vyk_Edge_Ptr(EdgeNamed(graph, name)); }

std::vector<Shape> Shapes() {
    return {
        {"plain", [](Spec&, const Vyk_Graph&) {}, "clk=11, ce=0, rst=0, set=0, cst=0, async=false"},
        {"enable",
         [](Spec& s, const Vyk_Graph& g) {
             // In the text, m_enable feeds q_enable back while en is 0 and passes d when en is 1.
             // The macro expresses this hold with its enable pin, so data stays "d" and not
             // "enable_next".
             s.polEnable = kHigh;
             s.enable = Signal(g, "en");
         },
         "clk=11, ce=11, rst=0"},
        {"async",
         [](Spec& s, const Vyk_Graph& g) {
             s.polReset = s.polSet = kHigh;
             // One flag covers both reset and set. Shapes that leave it alone get synchronous
             // controls, as their "async=false" shows.
             s.asyncControls = true;
             s.reset = Signal(g, "rst");
             s.set = Signal(g, "set");
         },
         "rst=11, set=11, cst=0, async=true"},
        {"asynclow",
         [](Spec& s, const Vyk_Graph& g) {
             // The generic register resets on not_nrst, the inverse of nrst. With rst at 1, nrst
             // is 0 and not_nrst is 1, so the reset is active while nrst is low; the macro takes
             // nrst itself with a low polarity.
             s.polReset = kLow;
             s.asyncControls = true;
             s.reset = Signal(g, "nrst");
         },
         "rst=12, set=0, cst=0, async=true"},
        {"sclr",
         [](Spec& s, const Vyk_Graph& g) {
             // Same signal and polarity as an asynchronous reset, but without asyncControls: in
             // the text, rst only selects zeros in front of D, so the clear waits for the clock
             // edge.
             s.polReset = kHigh;
             s.reset = Signal(g, "rst");
         },
         "rst=11, set=0, cst=0, async=false"},
        {"sset",
         [](Spec& s, const Vyk_Graph& g) {
             s.polSet = kHigh;
             s.set = Signal(g, "set");
         },
         "rst=0, set=11, cst=0, async=false"},
        {"sconst",
         [](Spec& s, const Vyk_Graph& g) {
             // The value must match the operator "load" of the text, which m_sconst selects when
             // set is 1. The fragment below shows the control alone; the value is looked for
             // separately, as const_value, in the test.
             s.polConstant = kHigh;
             s.constant = Signal(g, "set");
             s.constantValue = "0101";
         },
         "cst=11, async=false"},
        {"falling",
         [](Spec& s, const Vyk_Graph& g) {
             // The generic register is clocked by nclk, the inverse of clk, so it loads when clk
             // falls. The macro keeps clk and turns the polarity round.
             s.polClock = kLow;
             s.clock = Signal(g, "clk");
         },
         "clk=12"},
        {"init", [](Spec& s, const Vyk_Graph&) { s.init = "0110"; }, "init=\"0110\""},
        {"bit",
         [](Spec& s, const Vyk_Graph& g) {
             // A range from 0 to 0 is one bit wide, to fit the scalar output q_bit; the data is en
             // because d has four bits.
             s.bounds = Vyk_HdlRange::Between(0, 0);
             s.data = Signal(g, "en");
             s.polReset = kHigh;
             s.asyncControls = true;
             s.reset = Signal(g, "rst");
         },
         "left=0, right=0"},
    };
}

// The description every shape starts from: a 4-bit register on "clk",
// rising edge, "d" in, replacing its generic register.
Spec BaseSpec(const Vyk_Graph& graph, const std::string& name) {
    Spec spec;
    spec.bounds = Vyk_HdlRange::Between(3, 0);
    spec.data = Signal(graph, "d");
    spec.output = Signal(graph, "q_" + name);
    spec.clock = Signal(graph, "clk");
    spec.instanceName = "ff_" + name;
    // The register whose signals the new instance takes over, looked up by name; CreateRegister
    // leaves it in the block with its ports open.
    spec.replaced = NodeNamed(graph, "r_" + name);
    spec.copyHdlInfo = true;
    // Only q_plain carries a source position in kShapes, so a test that checks positions must take
    // its source from there.
    spec.source = spec.output->GetSourceInfo();
    // Asks for one report entry per register, counted by the tests through a live Vyk_MacroPrint.
    spec.report = true;
    return spec;
}

std::string DescriptionText(const Vyk_Node* inst) {
    const Vyk_MacroBas* macro = Vyk_MacroBridge::GetExpansion(inst);
    std::string text, reason;
    // The && keeps a missing macro from being dereferenced. A failure is recorded without stopping
    // the test, and the caller then gets whatever text there is.
    EXPECT_TRUE(macro && Vyk_TextMacros::Describe(*macro, &text, &reason)) << reason;
    return text;
}

std::string WrittenText(const Vyk_Graph& graph) {
    std::string text, error;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error)) << error;
    return text;
}

}  // namespace

TEST(MacroInstanceGenRegister, EveryShapeComputesWhatItsGenericRegisterComputes) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kShapes);
    const std::vector<Shape> shapes = Shapes();
    // The collector goes before the flow of the check makes its own.
    auto collector = std::make_unique<Vyk_MacroPrint>(graph.get(), 0);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Spec spec = BaseSpec(*graph, shape.name);
        shape.describe(spec, *graph);
        // Kept aside to check afterwards that the same node is still in the block and has lost its
        // signals.
        Vyk_Node* generic = spec.replaced;
        Vyk_MacroInstanceGen gen(generic);
        Vyk_Inst* inst = gen.CreateRegister(spec);
        ASSERT_TRUE(inst);
        EXPECT_EQ("ff_" + std::string(shape.name), inst->GetName());
        EXPECT_TRUE(dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(inst)));
        // The generic register stays, without signals, for the cleaning pass.
        EXPECT_EQ(generic, graph->GetTopNode()->GetNodeByName("r_" + std::string(shape.name)));
        for (int i = 0; i < generic->GetNbPorts(); ++i) EXPECT_FALSE(generic->GetPort(i)->GetEdge());
        // One driver means the generic register has let go of the output; were it still connected,
        // there would be two. The assertion also guards the index 0 read next.
        ASSERT_EQ(1, spec.output->GetNbSrcPorts());
        EXPECT_EQ(inst, spec.output->GetSrcPort(0)->GetNode());
    }
    EXPECT_EQ(shapes.size(), collector->GetNbObjects());
    // Destroyed here because the comparison at the end runs a flow that makes its own collector.
    collector.reset();
    // Written once after the loop, when the text holds the macros of all the shapes.
    const std::string text = WrittenText(*graph);
    for (const Shape& shape : shapes) EXPECT_NE(std::string::npos, text.find(shape.description)) << shape.name;
    EXPECT_NE(std::string::npos, text.find("const_value=\"0101\"")) << text;
    // kShapes serves twice: it was the starting netlist, and here it is read as the reference that
    // the rewritten graph must agree with.
    ExpectSameAsText(kShapes, *graph, true);
}

TEST(MacroInstanceGenRegister, CarriesSourceAndDataTypesAndConnectsByPin) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kShapes);
    Spec spec = BaseSpec(*graph, "async");
    spec.polReset = spec.polSet = kHigh;
    spec.asyncControls = true;
    spec.reset = Signal(*graph, "rst");
    spec.set = Signal(*graph, "set");
    // Replaces the source taken from q_async by that of q_plain, declared at "regs.vhd":4, which
    // is where the line number 4 checked below comes from.
    spec.source = Signal(*graph, "q_plain")->GetSourceInfo();
    Vyk_MacroInstanceGen gen(spec.replaced);
    Vyk_Inst* inst = gen.CreateRegister(spec);
    ASSERT_TRUE(inst);

    const struct {
        const char* pin;
        const char* signal;
    } pins[] = {{"D", "d"}, {"Clk", "clk"}, {"AClr", "rst"}, {"ASet", "set"}, {"Q", "q_async"}};
    for (const auto& pin : pins) EXPECT_EQ(EdgeNamed(*graph, pin.signal), SignalOnPort(inst, pin.pin)) << pin.pin;
    // A control the spec does not name yields no pin at all, rather than an open one.
    EXPECT_FALSE(inst->GetPortByName("ClkEn"));
    EXPECT_FALSE(inst->GetPortByName("AConst"));
    EXPECT_EQ(4, inst->GetSourceInfo().GetLine());
    // The position must reach both the instance and the macro behind it.
    EXPECT_EQ(4, gen.GetMacro()->GetSourceInfo().GetLine());
    const Vyk_HdlInfo* dataInfo = inst->GetInPortByName("D")->GetHdlInfo();
    ASSERT_TRUE(dataInfo);
    // This 4 is the width of "d", 3 downto 0, and has nothing to do with the source line above.
    EXPECT_EQ(4, dataInfo->GetType().GetCardinalityStatic());
}

// A register macro described as it stands and built again is the register
// it replaces, whatever its shape: the same description under the same
// type name and type code, the same signal on every pin, and nothing more
// reported.
TEST(MacroInstanceGenRegister, RebuildFromItsOwnDescriptionKeepsTheRegister) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kShapes);
    auto collector = std::make_unique<Vyk_MacroPrint>(graph.get(), 0);
    const std::vector<Shape> shapes = Shapes();
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Spec spec = BaseSpec(*graph, shape.name);
        shape.describe(spec, *graph);
        spec.typeName = "FF_" + std::string(shape.name);
        spec.kind = static_cast<Vyk_Macroff::Kind>(7);  // a code of its own, kept by the rebuild
        // One name per bit, so the list follows the width: four entries for the shapes of range 3
        // to 0, a single one for "bit".
        spec.bitNames.assign(static_cast<size_t>(spec.bounds.GetLength()), shape.name);
        // The generator is a temporary; the instance belongs to the netlist and is used long after
        // it.
        Vyk_Inst* first = Vyk_MacroInstanceGen(spec.replaced).CreateRegister(spec);
        ASSERT_TRUE(first);
        std::map<std::string, Vyk_Edge*> pins;
        // Recorded before the rebuild, which takes the signals off the first instance.
        for (int i = 0; i < first->GetNbPorts(); ++i) pins[first->GetPort(i)->GetName()] = first->GetPort(i)->GetEdge();
        const auto* macro = dynamic_cast<const Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(first));
        ASSERT_TRUE(macro);

        // Must run while the first register still has its signals, since the rebuild moves them to
        // the second. Only the instance name is changed afterwards, so everything else compared
        // below comes from this description.
        Spec again = VykRegisterUtil::DescribeRegisterMacro(first, *macro);
        again.instanceName = "again_" + std::string(shape.name);
        Vyk_Inst* second = Vyk_MacroInstanceGen(first).CreateRegister(again);
        ASSERT_TRUE(second);
        // The first instance has no signals left at this point, but its text comes from the macro
        // behind it and can still be compared.
        EXPECT_EQ(DescriptionText(first), DescriptionText(second));
        const auto* rebuilt = dynamic_cast<const Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(second));
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(spec.typeName, rebuilt->GetName());
        EXPECT_EQ(7, rebuilt->GetKind());
        EXPECT_EQ(spec.bitNames, rebuilt->GetNamesForBits());
        // Equal counts, together with the lookup of each recorded name below, mean that the second
        // register has exactly the pins of the first.
        ASSERT_EQ(static_cast<int>(pins.size()), second->GetNbPorts());
        for (const auto& pin : pins) EXPECT_EQ(pin.second, SignalOnPort(second, pin.first)) << pin.first;
        for (int i = 0; i < first->GetNbPorts(); ++i) EXPECT_FALSE(first->GetPort(i)->GetEdge());
        EXPECT_TRUE(second->GetInPortByName("D")->GetHdlInfo());
    }
    // Two registers were built per shape but one was reported: ten shapes give 10 entries, not 20,
    // so the description read back must not ask for a report.
    EXPECT_EQ(shapes.size(), collector->GetNbObjects());
    collector.reset();
    ExpectSameAsText(kShapes, *graph, true);
}

// A register whose output is made after it (a merge names its output after
// the instance): the output stays open until the caller connects it, and
// nothing is reported without one.
TEST(MacroInstanceGenRegister, OpenOutputIsConnectedByTheCaller) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kShapes);
    Vyk_MacroPrint collector(graph.get(), 0);
    Vyk_HierBlock* block = graph->GetTopNode();
    // Starts from an empty spec instead of BaseSpec, so that neither an output nor a register to
    // replace is set.
    Spec spec;
    spec.typeName = "MERGED";
    spec.bounds = Vyk_HdlRange::Between(3, 0);
    spec.data = Signal(*graph, "d");
    spec.clock = Signal(*graph, "clk");
    // Four names for the four bits of the range 3 to 0.
    spec.bitNames = {"a_0", "a_1", "b_0", "b_1"};
    spec.instanceName = "merged";
    spec.report = true;
    // With no register to replace, the generator is given the block to build in.
    Vyk_MacroInstanceGen gen = Vyk_MacroInstanceGen::InBlock(block);
    Vyk_Inst* inst = gen.CreateRegister(spec);
    ASSERT_TRUE(inst);
    // The report was asked for, but it concerns an output signal and none exists yet.
    EXPECT_EQ(0u, collector.GetNbObjects());
    EXPECT_FALSE(SignalOnPort(inst, "Q"));
    const auto* reg = dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(inst));
    ASSERT_TRUE(reg);
    EXPECT_EQ(spec.bitNames, reg->GetNamesForBits());
    EXPECT_EQ(4, reg->GetWidth());

    Vyk_Edge_Ptr out = block->CreateEdge(inst->GetName());
    // The generator still knows the register it has just made, so the caller passes only the
    // signal; the same generator object must be kept for this.
    EXPECT_TRUE(gen.ConnectRegisterOutput(out));
    EXPECT_EQ(out.get(), SignalOnPort(inst, "Q"));
    // Connecting does not report by itself, so the caller makes the report, giving the width that
    // CreateRegister could have taken from the spec.
    gen.ReportRegister(out, reg->GetWidth());
    EXPECT_EQ(1u, collector.GetNbObjects());

    // The spec is the one that worked above, so the missing block alone makes both calls fail, and
    // they do so through their return values.
    Vyk_MacroInstanceGen none = Vyk_MacroInstanceGen::InBlock(nullptr);
    EXPECT_FALSE(none.CreateRegister(spec));
    EXPECT_FALSE(none.ConnectRegisterOutput(out));
}
