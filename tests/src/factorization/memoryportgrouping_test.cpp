// Grouping the equivalent ports of one memory signal for memory inference.
#include "factorization/vykmemoryportgrouping.h"

#include "core/vykcleaningvisitor.h"
#include "equivalence/vykequivalence.h"
#include "factorizationtest.h"
#include "netlist/vykedge.h"
#include "netlist/vykport.h"

#include <gtest/gtest.h>

namespace {

using namespace facttest;

// Two clocked writes and three reads with equal inputs; the writes belong to
// two processes and the reads to three groups, which does not matter here.
std::string Memory(const std::string& extraWrite, const std::string& w2Props, const std::string& r2SignalProps) {
    return "top block m\n"
           "  port in addr : unsigned(1 downto 0)\n  port in d : unsigned(3 downto 0)\n"
           "  port in we : bit\n  port in re : bit\n  port in clk : bit\n"
           "  port out o1 : unsigned(3 downto 0)\n  port out o2 : unsigned(3 downto 0)\n"
           "  port out o3 : unsigned(3 downto 0)\n"
           "  signal mem : array(0 to 3) of unsigned(3 downto 0) multidriven\n"
           "  signal o2 : unsigned(3 downto 0)" +
           (r2SignalProps.empty() ? "" : " {" + r2SignalProps + "}") +
           "\n"
           "  op w1 ClockedMemoryWrite[process=1] (address=addr, enable=we, data=d, clock=clk) -> mem\n"
           "  op w2 ClockedMemoryWrite[process=2]" +
           (w2Props.empty() ? "" : " {" + w2Props + "}") + " (address=addr, enable=we, data=d, clock=clk) -> mem\n" +
           extraWrite +
           "  op r1 MemoryRead[group=1] (memory=mem, address=addr, enable=re) -> o1\n"
           "  op r2 MemoryRead[group=2] (memory=mem, address=addr, enable=re) -> o2\n"
           "  op r3 MemoryRead[group=3] (memory=mem, address=addr, enable=re) -> o3\n"
           "end\n";
}

// A port counts as merged only when both conditions hold: no pin of the node carries a signal any
// more, and flag 1 is set on it. One connected pin is enough to count as kept, whatever the flag
// says. Merged nodes can still be looked up by name after the grouping, which is why the tests can
// ask this question about them.
bool Detached(const Vyk_Node* node) {
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        if (node->GetPort(i)->GetSignal()) return false;
    }
    return node->TestFlags(1);
}

// Looks the memory up by name, so a netlist given to this helper must call its memory signal
// "mem". The graph is changed in place.
void Group(Vyk_Graph& graph) { Vyk_MemoryPortGrouping::MergeEquivalentPorts(graph.GetTopNode()->GetEdgeByName("mem")); }

TEST(MemoryPortGroupingTest, EqualPortsMergeIntoTheFirstListedWhateverTheirProcessOrGroup) {
    const std::string text = Memory("  op w3 MemoryWrite (address=addr, enable=we, data=d) -> mem\n", "", "");
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    Group(*graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Vyk_Edge* mem = top->GetEdgeByName("mem");
    ASSERT_TRUE(mem);
    EXPECT_FALSE(Detached(NodeNamed(*graph, "w1")));
    EXPECT_TRUE(Detached(NodeNamed(*graph, "w2")));
    // The unclocked write is no candidate.
    EXPECT_FALSE(Detached(NodeNamed(*graph, "w3")));
    // Of the three writes that drove mem, w1 and w3 are left; w2 gave up its output when it merged
    // into w1.
    EXPECT_EQ(2, mem->GetNbSrcPorts());
    EXPECT_FALSE(Detached(NodeNamed(*graph, "r1")));
    EXPECT_TRUE(Detached(NodeNamed(*graph, "r2")));
    EXPECT_TRUE(Detached(NodeNamed(*graph, "r3")));
    // Every output now reads the surviving read port.
    const Vyk_Edge* kept = NodeNamed(*graph, "r1")->GetOutPort(0)->GetSignal();
    // Signals are compared by address, so three equal but separate signals would not pass. The
    // port name is streamed to tell which output failed.
    for (const char* port : {"o1", "o2", "o3"}) EXPECT_EQ(kept, top->GetPortByName(port)->GetSignal()) << port;
}

// Each row puts one property on w2 or on the signal r2 drives. The two result columns show that it
// holds back only its own side: a property on w2 leaves the reads free to merge, and one on o2
// leaves the writes free.
TEST(MemoryPortGroupingTest, ConstraintsKeepPortsApart) {
    struct Case {
        const char* w2Props;
        const char* r2SignalProps;
        bool writesMerged;
        bool r2Merged;
    };
    // The first two rows set the property on the write node itself, the last two on the output
    // signal of the read. In the last row even the value "none" keeps r2 apart.
    const Case cases[] = {
        {"KEEP=true", "", false, true},
        {"clock_buffer=\"padin\"", "", false, true},
        {"", "enum_encoding=\"00 01\"", true, false},
        {"", "clock_buffer=\"none\"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.w2Props) + " | " + c.r2SignalProps);
        // Grouping rewrites the graph, so every row starts from a netlist read afresh.
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(Memory("", c.w2Props, c.r2SignalProps));
        ASSERT_TRUE(graph);
        Group(*graph);
        EXPECT_EQ(c.writesMerged, Detached(NodeNamed(*graph, "w2")));
        EXPECT_EQ(c.r2Merged, Detached(NodeNamed(*graph, "r2")));
        // r3 carries no constraint and merges in every row: one constrained read does not stop the
        // others from joining r1.
        EXPECT_TRUE(Detached(NodeNamed(*graph, "r3")));
    }
}

TEST(MemoryPortGroupingTest, TheGroupedMemoryComputesWhatItDidBefore) {
    const std::string text = Memory("", "", "");
    const Vyk_EquivalenceResult result =
        Vyk_EquivalenceCheck::CheckRewrite([&text]() { return ReadNetlist(text); },
                                           [](Vyk_Graph& graph) {
                                               // Grouping alone leaves the merged ports in the
                                               // graph, detached. The cleaning has to come before
                                               // the counts, which expect one write and one read to
                                               // be left.
                                               Group(graph);
                                               Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
                                               graph.Accept(&cleaning);
                                               EXPECT_EQ(1, CountNodes(graph)["ClockedMemoryWrite"]);
                                               EXPECT_EQ(1, CountNodes(graph)["MemoryRead"]);
                                           });
    EXPECT_TRUE(result.equivalent) << result.ToString();
    // Guards against a check that finds the designs equivalent because it compared nothing.
    EXPECT_GT(result.comparedBits, 0);
}

// The later of two writes to one word decides: equal writes merge only
// where no other write of the memory lies between them. w1 and w3 stay
// apart across w2, which may write the same word; w4 joins w3 right before
// it.
TEST(MemoryPortGroupingTest, EqualWritesStayApartAcrossAnotherWrite) {
    // The addresses a and b are separate inputs, so they may name the same word. With a equal to b
    // and we = 1, w1 stores d, w2 overwrites it with e and w3 puts d back. Merging w3 into w1
    // would leave e in the word, which is the wrong result.
    const std::string text =
        "top block m\n"
        "  port in a : unsigned(1 downto 0)\n  port in b : unsigned(1 downto 0)\n"
        "  port in d : signed(3 downto 0)\n  port in e : signed(3 downto 0)\n"
        "  port in we : bit\n  port in re : bit\n  port in clk : bit\n"
        "  port in ra : unsigned(1 downto 0)\n  port out o : signed(3 downto 0)\n"
        "  signal mem : array(4 downto 1) of signed(3 downto 0) multidriven\n"
        "  op w1 ClockedMemoryWrite (address=a, enable=we, data=d, clock=clk) -> mem\n"
        "  op w2 ClockedMemoryWrite (address=b, enable=we, data=e, clock=clk) -> mem\n"
        "  op w3 ClockedMemoryWrite (address=a, enable=we, data=d, clock=clk) -> mem\n"
        "  op w4 ClockedMemoryWrite (address=a, enable=we, data=d, clock=clk) -> mem\n"
        "  op r MemoryRead (memory=mem, address=ra, enable=re) -> o\n"
        "end\n";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    Group(*graph);
    for (const char* kept : {"w1", "w2", "w3"}) EXPECT_FALSE(Detached(NodeNamed(*graph, kept))) << kept;
    // No other write stands between w3 and w4, so w4 can go without changing the word's final
    // value.
    EXPECT_TRUE(Detached(NodeNamed(*graph, "w4")));

    // The rewrite is the grouping alone, without the cleaning used in the test above, so
    // equivalence must already hold with w4 merely detached.
    const Vyk_EquivalenceResult result =
        Vyk_EquivalenceCheck::CheckRewrite([&text]() { return ReadNetlist(text); }, [](Vyk_Graph& g) { Group(g); });
    EXPECT_TRUE(result.equivalent) << result.ToString();
    EXPECT_GT(result.comparedBits, 0);
}

TEST(MemoryPortGroupingTest, AFrozenHashThatSplitsEqualPortsKeepsThemApart) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(Memory("", "", ""));
    ASSERT_TRUE(graph);
    std::unique_ptr<Vyk_NodeHashMultiset> reads(Vyk_MemoryPortGrouping::CreatePortTable());
    Vyk_Node* r1 = NodeNamed(*graph, "r1");
    Vyk_Node* r2 = NodeNamed(*graph, "r2");
    // The two reads have equal inputs, and only the frozen hashes differ. They are set before the
    // inserts because a table files a node under the hash it has at that moment.
    r1->AddPropertyString("hash_fact", "1");
    r2->AddPropertyString("hash_fact", "2");
    reads->Insert(r1);
    reads->Insert(r2);
    Vyk_BasicFactorization visitor;
    // Merging happens within a run of equal nodes. The split hashes put r1 and r2 in two runs of
    // one node each, so there is nothing to merge, yet the table must still come back empty.
    visitor.MergePortRuns(*reads);
    EXPECT_TRUE(reads->Empty());
    EXPECT_FALSE(Detached(r2));
}

}  // namespace
