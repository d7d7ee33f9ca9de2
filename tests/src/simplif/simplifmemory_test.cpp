// The memory step of the simplification: every memory port rule in turn on
// each written memory of a block. The rules' own catalogue
// (memport_fixtures/) is run here through the whole step, so that the order
// of the rules keeps what each fixture computes.

#ifdef EXAMPLES_DIR

#include "simplifrunner.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykedge.h"
#include "netlist/vykproperty.h"
#include "simplif/vyksimplifmemory.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturefiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace simpliftest;

std::string MemportFixture(const std::string& name) {
    return (fs::path(TESTS_DIR) / "src" / "simplif" / "memport_fixtures" / name).string();
}

// Runs the step on the top block and the cleaning that follows it in the
// flow; answers the step's status.
Vyk_Walk RunStep(Vyk_Graph& graph) {
    Vyk_SimplifMemory step;
    const Vyk_Walk status = step.VisitHierBlock(graph.GetTopNode());
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    graph.Accept(&cleaner);
    return status;
}

TEST(SimplifMemory, NamedForTheStepLabels) { EXPECT_EQ("Simplif memory", Vyk_SimplifMemory().GetName().str()); }

// A memory nothing writes gets no rule, though its reads through a
// multiplexer would otherwise become one read at a multiplexed address.
TEST(SimplifMemory, LeavesBlocksWithoutWrittenMemoriesAsTheyAre) {
    const std::string readOnly =
        "top block rom_reads\n"
        "  port in s : bit\n"
        "  port in a0 : unsigned(1 downto 0)\n"
        "  port in a1 : unsigned(1 downto 0)\n"
        "  port out q : array(3 downto 0)\n"
        "  signal rom : array(0 to 3) of array(3 downto 0) init \"0001001001001000\" {FULL_RANGE=\"[0:3][3:0]\"}\n"
        "  op one Const[\"1\"] -> one\n"
        "  op r0 MemoryRead (memory=rom, address=a0, enable=one) -> r0\n"
        "  op r1 MemoryRead (memory=rom, address=a1, enable=one) -> r1\n"
        "  op mx MuxCompact[selectors=1] (r0, r1, s) -> q\n"
        "end\n";
    const std::string noMemory =
        "top block plain\n"
        "  port in a : bit\n"
        "  port in b : bit\n"
        "  port out q : bit\n"
        "  op g AndN (a, b) -> q\n"
        "end\n";
    for (const std::string& text : {readOnly, noMemory}) {
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
        ASSERT_TRUE(graph);
        std::unique_ptr<Vyk_Graph> reference = ReadNetlist(text);
        Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
        reference->Accept(&cleaner);
        EXPECT_EQ(Vyk_Walk::GO_ON, RunStep(*graph));
        EXPECT_EQ(WriteNetlist(*reference), WriteNetlist(*graph));
    }
}

// A memory that stands for a variable but carries no FULL_RANGE (the port
// rules need one) still gets its forwarding, and then reads like any other
// memory: the RAM the flow builds of it would not see the earlier write.
TEST(SimplifMemory, ForwardsVariableMemoriesWithoutFullRange) {
    const std::string text =
        "top block variable_no_range\n"
        "  port in clk : bit\n"
        "  port in en : bit\n"
        "  port in wa : unsigned(2 downto 0)\n"
        "  port in ra : unsigned(2 downto 0)\n"
        "  port in d : array(3 downto 0)\n"
        "  port out q : array(3 downto 0)\n"
        "  signal mem : array(0 to 7) of array(3 downto 0) multidriven init "
        "\"10110011100011110101001001101100\" {IS_VARIABLE=1}\n"
        "  op one Const[\"1\"] -> one\n"
        "  op w ClockedMemoryWrite[process=1, order=1] (address=wa, enable=en, data=d, clock=clk) -> mem\n"
        "  op r MemoryRead[process=1, order=2] (memory=mem, address=ra, enable=one) -> q\n"
        "end\n";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    EXPECT_EQ(Vyk_Walk::GO_ON, RunStep(*graph));
    EXPECT_EQ(1, CountOperators(*graph, "MuxCompact"));
    const Vyk_Edge* memory = graph->GetTopNode()->GetEdgeByName("mem");
    ASSERT_TRUE(memory);
    const Vyk_Property* variable = memory->GetOwnProperty("IS_VARIABLE");
    ASSERT_TRUE(variable);
    EXPECT_EQ(0, variable->GetPropertyInt32());
    Vyk_ExpectRewriteHolds(
        "variable_no_range", [&]() { return ReadNetlist(text); }, *graph);
}

// What the whole step leaves of a rule's fixture: the rule's own rewrite
// still shows, the other rules do not undo it, and the result computes what
// the fixture computes.
struct StepCase {
    const char* fixture;
    const char* kind;
    int count;
};

class SimplifMemoryOnRuleFixtures : public testing::TestWithParam<StepCase> {};

TEST_P(SimplifMemoryOnRuleFixtures, RewritesAndKeepsTheFunction) {
    const std::string file = MemportFixture(GetParam().fixture);
    const std::string text = Vyk_ReadFixtureText(file);
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, file);
    ASSERT_TRUE(graph);
    EXPECT_EQ(Vyk_Walk::GO_ON, RunStep(*graph));
    EXPECT_EQ(GetParam().count, CountOperators(*graph, GetParam().kind)) << file;
    Vyk_ExpectRewriteHolds(
        file, [&]() { return ReadNetlist(text, file); }, *graph);
}

const StepCase kStepCases[] = {
    // Byte lanes under one RAM enable: one word write where they cover it.
    {"bytewrite_lanes.vnl", "ClockedMemoryWrite", 4},
    // Pairs of writes of one address under one selector: merged.
    {"sameaddress_pair.vnl", "ClockedMemoryWrite", 6},
    // Reads under multiplexers, nested two deep: one read per multiplexer;
    // the kept 4:1 multiplexer and the OR encoder read m4 at the same two
    // addresses, and those duplicate reads merge.
    {"muxaddress_reads.vnl", "MemoryRead", 15},
    // Bit writes of a word: word writes.
    {"slice_bits_to_word.vnl", "ClockedMemoryWrite", 9},
    {"variable_forwarding.vnl", "MuxCompact", 12},
    // Reads of one statement order, words of any two widths.
    {"variable_shapes.vnl", "MuxCompact", 19},
    // Every rule in turn on one memory.
    {"chain_packet_buffer.vnl", "ClockedMemoryWrite", 5},
};

std::string StepCaseName(const testing::TestParamInfo<StepCase>& info) {
    return Vyk_FixtureTestName(MemportFixture(info.param.fixture));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SimplifMemoryOnRuleFixtures, testing::ValuesIn(kStepCases), StepCaseName);

}  // namespace

#endif
