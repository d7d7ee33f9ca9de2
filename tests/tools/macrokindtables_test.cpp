// Several places keep a table over the macro kinds: the rows of the macro
// summary, the description classes of the text format, and the cells of
// the equivalence check. A kind added to the macro layer and forgotten in
// one of them would be left out of the summary, unwritable, or a black box
// of the check; each kind is held against every table here.
#include "equivalence/vykevalmacros.h"
#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrologger.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykmacro.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using Kind = Vyk_MacroBas::MacroType;

// The codes no kind of this library has.
const std::set<int> kReservedCodes = {2, 3, 6, 7, 8, 10, 12};

// A description of each kind as the text format writes it; null for the
// bound. The switch has no default, so that a new kind is named by the
// compiler here, and a kind without a description fails below.
const char* DescriptionOf(Kind kind) {
    switch (kind) {
    case Vyk_MacroBas::MACRO_RAM:
        return "Vyk_MacroRam(type=1, port_list=[\"write read depth=4 width=2 addr=2 clk=11 we=11,0,0,0\"])";
    case Vyk_MacroBas::MACRO_MULT:
        return "Vyk_MacroMult(width_a=4, width_b=3, width_result=7, style=0, representation=4)";
    case Vyk_MacroBas::MACRO_REGADDSUB:
        return "Vyk_MacroRegAddSub(width_a=4, width_b=4, width_sum=4, rep_a=4, rep_b=4, rep_sum=4, direction=5, "
               "addsub=0, registered=false)";
    case Vyk_MacroBas::MACRO_FF:
        return "Vyk_Macroff(left=3, right=0, kind=9, clk=11, ce=0, rst=0, set=0, cst=0, async=false, use_ce=0)";
    case Vyk_MacroBas::MACRO_LATCH:
        return "Vyk_MacroLatch(left=1, right=0, kind=11, gate=11, gate_enable=0, aconst=0, aclear=0, aset=0, "
               "sclear=0, sset=0)";
    case Vyk_MacroBas::MACRO_COMPARE:
        return "Vyk_MacroCompare(width_left=4, width_right=4, width_out=1, registered=false, relation=2, "
               "representation=4, style=0)";
    case Vyk_MacroBas::MACRO_MUX:
        return "Vyk_MacroMux(count=2, selectors=1, width=3, style=0, tree=[\"select:Sel<0>\", \"leaf:Data1\", "
               "\"leaf:Data0\"])";
    case Vyk_MacroBas::MACRO_LSHIFTER:
        return "Vyk_MacroLShifter(kind=17, direction=14, width=4, width_amount=2, style=0, registered_in=false, "
               "registered_out=false)";
    case Vyk_MacroBas::MACRO_DECODE: return "Vyk_MacroDecode(width_in=2, width_out=4, kind=1)";
    case Vyk_MacroBas::MACRO_PRIORITYENCODER: return "Vyk_MacroPriorityEncoder(inputs=4, width=2)";
    case Vyk_MacroBas::MACRO_BUSTRI: return "Vyk_MacroBusTri(width=4, left=3, right=0, polarity=11)";
    case Vyk_MacroBas::MACRO_FSM:
        return "Vyk_MacroFsm(name=\"st\", width=1, states=[\"0\", \"1\"], inputs=[\"go\"], "
               "transitions=[\"0->1: #0\", \"1->0: 1\"], clk=11, ce=0, rst=0, async=false)";
    case Vyk_MacroBas::MACRO_XOR: return "Vyk_MacroXor(size=3, width=2)";
    case Vyk_MacroBas::MACRO_TYPE_COUNT: return nullptr;
    }
    return nullptr;
}

// The kinds: every code below the bound that is not reserved.
std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    for (int code = 1; code < Vyk_MacroBas::MACRO_TYPE_COUNT; ++code)
        if (!kReservedCodes.count(code)) kinds.push_back(static_cast<Kind>(code));
    return kinds;
}

// A graph with the macro block M of the description and one instance of it
// in the top block.
struct OneInstance {
    explicit OneInstance(const std::string& description) {
        Vyk_NetlistTextError error;
        graph = Vyk_NetlistTextReader::ReadText("macro M\n  description " + description + "\nend\n", "m.vnl", &error);
        EXPECT_TRUE(graph) << error.ToString();
        if (!graph) return;
        Vyk_Node* block = graph->GetDefinitionByName("M");
        macro = Vyk_MacroBridge::GetExpansion(block);
        graph->CreateBlockTop("top")->CreateBlockInst("u", static_cast<Vyk_Macro*>(block));
    }
    std::unique_ptr<Vyk_Graph> graph;
    const Vyk_MacroBas* macro = nullptr;
};

// The summary's lines for the graph.
std::string Summary(Vyk_Graph& graph, int kind, int* count) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    Vyk_MacroLogger logger(Vyk_MacroLogger::Summary());
    graph.Accept(&logger);
    *count = logger.GetCount(kind);
    return sink.Text();
}

// The first "# ..." line of the table, the kind's row.
std::string RowTitle(const std::string& summary) {
    const size_t start = summary.find("\n# ");
    if (start == std::string::npos) return "";
    const size_t end = summary.find(':', start);
    return summary.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

VykEval::MacroPinResolver EveryPinItsOwnNet() {
    auto next = std::make_shared<int>(0);
    return [next](int, const std::string&, size_t width) {
        VykEval::Pin pin;
        pin.nets.push_back((*next)++);
        pin.width = width;
        return pin;
    };
}

TEST(MacroKindTables, EveryCodeBelowTheBoundIsAKindOrReserved) {
    EXPECT_EQ(0u, kReservedCodes.count(0));
    for (int code = 1; code < Vyk_MacroBas::MACRO_TYPE_COUNT; ++code) {
        SCOPED_TRACE(code);
        const bool kind = DescriptionOf(static_cast<Kind>(code)) != nullptr;
        EXPECT_NE(kind, kReservedCodes.count(code) == 1) << "a code is either a kind or reserved";
    }
    // The largest kind is the last code below the bound.
    EXPECT_NE(DescriptionOf(static_cast<Kind>(Vyk_MacroBas::MACRO_TYPE_COUNT - 1)), nullptr);
    EXPECT_EQ(DescriptionOf(Vyk_MacroBas::MACRO_TYPE_COUNT), nullptr);
}

// The text format builds each kind from its class and writes it back the
// same.
TEST(MacroKindTables, TheTextFormatReadsAndWritesEveryKind) {
    for (Kind kind : Kinds()) {
        SCOPED_TRACE(kind);
        const char* description = DescriptionOf(kind);
        ASSERT_NE(description, nullptr);
        OneInstance design(description);
        ASSERT_TRUE(design.macro);
        EXPECT_EQ(design.macro->GetMacroType(), kind);
        std::string text, error;
        ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*design.graph, &text, &error)) << error;
        EXPECT_NE(text.find(std::string("  description ") + description + "\n"), std::string::npos) << text;
    }
}

// The summary counts each kind and prints it in a row of its own.
TEST(MacroKindTables, TheSummaryHasARowForEveryKind) {
    std::set<std::string> titles;
    for (Kind kind : Kinds()) {
        SCOPED_TRACE(kind);
        OneInstance design(DescriptionOf(kind));
        ASSERT_TRUE(design.macro);
        int count = 0;
        const std::string summary = Summary(*design.graph, kind, &count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(summary.find("# No macro"), std::string::npos) << summary;
        const std::string title = RowTitle(summary);
        EXPECT_FALSE(title.empty()) << summary;
        EXPECT_TRUE(titles.insert(title).second) << title << " is the row of two kinds";
    }
}

// The check computes every kind; none is left a black box.
TEST(MacroKindTables, TheCheckHasACellForEveryKind) {
    for (Kind kind : Kinds()) {
        SCOPED_TRACE(kind);
        OneInstance design(DescriptionOf(kind));
        ASSERT_TRUE(design.macro);
        std::string note;
        const std::unique_ptr<VykEval::Cell> cell = VykEval::MakeMacroCell(*design.macro, EveryPinItsOwnNet(), note);
        EXPECT_TRUE(cell) << note;
        EXPECT_EQ(note.find("no known function"), std::string::npos) << note;
    }
}

// A description of a reserved code (one another library may describe)
// is in no table: no row, no text, no cell.
class ReservedKind : public Vyk_MacroBas {
public:
    explicit ReservedKind(Vyk_Macro* block) : Vyk_MacroBas(block) {}
    MacroType GetMacroType() const override { return static_cast<MacroType>(2); }
    int GetWidth() const override { return 1; }
    std::string GetKindName() const override { return "reserved"; }
    Vyk_UserObj* Clone() const override { return new ReservedKind(nullptr); }

protected:
    void DescribePorts() override {}
};

TEST(MacroKindTables, AReservedCodeIsInNoTable) {
    Vyk_Graph graph;
    Vyk_Macro* block = graph.CreateBlockMacro("R");
    auto* reserved = new ReservedKind(block);
    Vyk_MacroBridge::SetExpansion(block, reserved);
    graph.CreateBlockTop("top")->CreateBlockInst("u", block);

    int count = 0;
    EXPECT_NE(Summary(graph, 2, &count).find("# No macro"), std::string::npos);
    std::string text, error;
    EXPECT_FALSE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error));
    EXPECT_NE(error.find("the reserved description has no text form"), std::string::npos) << error;
    std::string note;
    EXPECT_FALSE(VykEval::MakeMacroCell(*reserved, EveryPinItsOwnNet(), note));
    EXPECT_EQ(note, "reserved macro has no known function");
}

}  // namespace
