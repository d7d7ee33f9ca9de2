// The working marks come off a block, its operators and its signals, in
// any letter case; every other property stays, and so does what the input
// carried under a mark's name, which is the user's.
#include "flow/vykworkingmarks.h"

#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "support/vykreadtestnetlist.h"
#include "utility/vykworkingmark.h"
#include "workingmarknames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kDesign = R"(
top block t
  port in a : bit
  port in s : bit
  port out y : bit
  signal m : bit {Msg4="", msg8="", DO_NOT_REGROUP="SOFT"}
  op g AndN (a, s) -> m
  op p MuxCompact[selectors=1] (a, m, s) -> y
end)";

TEST(WorkingMarks, EveryMarkComesOffAndOtherPropertiesStay) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kDesign);
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Vyk_Node* mux = top->GetNodeByName("p");
    Vyk_Edge* m = top->GetEdgeByName("m");
    ASSERT_TRUE(mux && m);
    top->AddPropertyString("ce_mux_marked", "done");
    top->AddPropertyString("KEEP_HIERARCHY", "yes");
    for (const char* mark : kInferenceWorkingMarks) mux->AddPropertyString(mark, "1");
    mux->AddPropertyString("BOUNDARY_SIG", "m");
    mux->AddPropertyString("mux_extract", "no");

    Vyk_WorkingMarks::Strip(top);

    for (const char* mark : kInferenceWorkingMarks) {
        EXPECT_FALSE(top->GetOwnProperty(mark)) << mark;
        EXPECT_FALSE(mux->GetOwnProperty(mark)) << mark;
        EXPECT_FALSE(m->GetOwnProperty(mark)) << mark;
    }
    EXPECT_TRUE(top->GetOwnProperty("KEEP_HIERARCHY"));
    EXPECT_TRUE(mux->GetOwnProperty("mux_extract"));
    EXPECT_TRUE(m->GetOwnProperty("DO_NOT_REGROUP"));
}

// A mark is declared where the code that sets it lives; the declaration
// alone puts it on the list the flow strips.
const Vyk_WorkingMark kMarkOfThisTest("mark_of_the_strip_test");

TEST(WorkingMarks, EveryDeclaredMarkIsStrippedAndEveryKnownMarkIsDeclared) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kDesign);
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Vyk_Node* mux = top->GetNodeByName("p");
    ASSERT_TRUE(mux);
    mux->AddPropertyString(kMarkOfThisTest, "1");
    Vyk_WorkingMarks::Strip(top);
    EXPECT_FALSE(mux->GetOwnProperty(kMarkOfThisTest));

    for (const char* mark : kInferenceWorkingMarks) EXPECT_TRUE(Vyk_WorkingMarks::IsMarkName(mark)) << mark;
}

// The mark's name as written, in capitals, and with a capital after each
// '_' ("Hash_Fact").
std::vector<std::string> Spellings(const std::string& mark) {
    std::string upper = mark, title = mark;
    for (size_t i = 0; i < mark.size(); ++i) {
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(mark[i])));
        if (i == 0 || mark[i - 1] == '_') title[i] = upper[i];
    }
    return {mark, upper, title};
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every holder the written netlist shows carries the user's property NAME,
// beside another of its own: the top block, an input and an output port,
// a signal read by a multiplexer, a gate, an instance, and a child block
// with its port, signal and gate.
const char* const kUserDesign = R"(
block sub {NAME="child block", keepme="yes"}
  port in a : bit {NAME="child port"}
  port out y : bit on ny
  signal ny : bit {NAME="child signal"}
  op n Not {NAME="child gate"} (a) -> ny
end
top block t {NAME="top block", keepme="yes"}
  port in a : bit {NAME="input port", keepme="yes"}
  port in s : bit
  port out y : bit {keepme="yes", NAME="output port"}
  port out z : bit
  signal m : bit {NAME="from the user", keepme="yes"}
  op g AndN {keepme="yes", NAME="gate"} (a, s) -> m
  op p MuxCompact[selectors=1] (a, m, s) -> y
  inst u sub {NAME="instance"} (a=m, y=z)
end)";

std::string Inferred(const std::string& design) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(design);
    if (!graph) return std::string();
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    EXPECT_TRUE(Vyk_BasicFlow().Run(graph.get()));
    std::string text, error;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &text, &error)) << error;
    return text;
}

TEST(WorkingMarks, PropertiesTheInputCarriedUnderAMarkNameStayWhereTheyWere) {
    for (const char* mark : kInferenceWorkingMarks) {
        for (const std::string& name : Spellings(mark)) {
            SCOPED_TRACE(name);
            const std::string text = Inferred(Replaced(kUserDesign, "NAME", name));
            for (const std::string& kept :
                 {"block sub {" + name + "=\"child block\", keepme=\"yes\"}", name + "=\"child port\"",
                  name + "=\"child signal\"", name + "=\"child gate\"",
                  "top block t {" + name + "=\"top block\", keepme=\"yes\"}",
                  "{" + name + "=\"input port\", keepme=\"yes\"}", "{keepme=\"yes\", " + name + "=\"output port\"}",
                  "{" + name + "=\"from the user\", keepme=\"yes\"}", "{keepme=\"yes\", " + name + "=\"gate\"}",
                  name + "=\"instance\""})
                EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
        }
    }
}

// The run does not take the user's property for its own mark: a memory
// whose signal carries "MSG2" and "msg4" still gets the RAM messages of
// those numbers (index range: 12 words behind a 4-bit address; RAM found).
TEST(WorkingMarks, AUserPropertyNamedLikeAMessageMarkSilencesNothing) {
    const char* const design = R"(
top block sp
  port in clk : bit
  port in we : bit
  port in addr : unsigned(3 downto 0)
  port in din : array(7 downto 0)
  port out dout : array(7 downto 0)
  signal mem : array(0 to 11) of array(7 downto 0) {FULL_RANGE="[0:11][7:0]", MSG2="mine", msg4="mine too"}
  op one Const["1"] -> one
  op wr ClockedMemoryWrite (address=addr, enable=we, data=din, clock=clk) -> mem
  op rd MemoryRead (memory=mem, address=addr, enable=one) -> dout
end)";
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(design);
    ASSERT_TRUE(graph);
    Port::CapturingSink messages;
    {
        Port::ScopedMsgSink sink(messages);
        ASSERT_TRUE(Vyk_BasicFlow().Run(graph.get()));
    }
    const std::string printed = messages.Text();
    EXPECT_NE(printed.find("Index value(s) does not match array range for signal <mem>"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Found 12x8-bit single-port RAM <Mram_mem> for signal <mem>"), std::string::npos) << printed;
}

}  // namespace
