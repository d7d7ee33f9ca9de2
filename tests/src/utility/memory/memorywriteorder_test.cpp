// The write order of a memory: the order in which its writes take effect,
// where two writes meet, and which groups of writes may move last.

#include "utility/memory/vykmemorywriteorder.h"

#include "equivalence/vykevaluator.h"
#include "support/vykevaltestdesign.h"
#include "support/vykreadtestnetlist.h"

#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;
using Reach = Vyk_MemoryWriteOrder::Reach;

// Every write of mem lands at a word address followed by a rank, except
// where its name says otherwise.
const char* const kSpots = R"(top block spots
  port in a : unsigned(1 downto 0)
  port in b : unsigned(1 downto 0)
  port in w : unsigned(3 downto 0)
  port in d : bit
  port in d2 : unsigned(1 downto 0)
  port in we : bit
  port in clk : bit
  signal mem : array(0 to 63) of bit multidriven
  op r0 Const["00"] -> r0
  op r0again Const["00"] -> r0again
  op r1 Const["01"] -> r1
  op r1x Const["1X"] -> r1x
  op r3 Const["011"] -> r3
  op c0 Const["0000"] -> c0
  op c1 Const["0001"] -> c1
  op ab Buffer (a) -> ab
  op s0 Slice[left=3, right=2] (w) -> s0
  op s1 Slice[left=3, right=2] (w) -> s1
  op a_r0 Aggregate[type=unsigned(3 downto 0)] (a, r0) -> a_r0
  op a_r0again Aggregate[type=unsigned(3 downto 0)] (a, r0again) -> a_r0again
  op a_r1 Aggregate[type=unsigned(3 downto 0)] (a, r1) -> a_r1
  op ab_r1 Aggregate[type=unsigned(3 downto 0)] (ab, r1) -> ab_r1
  op s0_r0 Aggregate[type=unsigned(3 downto 0)] (s0, r0) -> s0_r0
  op s1_r1 Aggregate[type=unsigned(3 downto 0)] (s1, r1) -> s1_r1
  op b_r1 Aggregate[type=unsigned(3 downto 0)] (b, r1) -> b_r1
  op a_r1x Aggregate[type=unsigned(3 downto 0)] (a, r1x) -> a_r1x
  op a_r3 Aggregate[type=unsigned(4 downto 0)] (a, r3) -> a_r3
  op at_a_r0 ClockedMemoryWrite (address=a_r0, enable=we, data=d, clock=clk) -> mem
  op at_a_r0_again ClockedMemoryWrite (address=a_r0again, enable=we, data=d, clock=clk) -> mem
  op at_a_r1 ClockedMemoryWrite (address=a_r1, enable=we, data=d, clock=clk) -> mem
  op at_buffered_a_r1 ClockedMemoryWrite (address=ab_r1, enable=we, data=d, clock=clk) -> mem
  op at_slice_r0 ClockedMemoryWrite (address=s0_r0, enable=we, data=d, clock=clk) -> mem
  op at_other_slice_r1 ClockedMemoryWrite (address=s1_r1, enable=we, data=d, clock=clk) -> mem
  op at_b_r1 ClockedMemoryWrite (address=b_r1, enable=we, data=d, clock=clk) -> mem
  op two_bits_at_a_r1 ClockedMemoryWrite (address=a_r1, enable=we, data=d2, clock=clk) -> mem
  op at_a_r1x ClockedMemoryWrite (address=a_r1x, enable=we, data=d, clock=clk) -> mem
  op at_a_r3 ClockedMemoryWrite (address=a_r3, enable=we, data=d, clock=clk) -> mem
  op at_c0 ClockedMemoryWrite (address=c0, enable=we, data=d, clock=clk) -> mem
  op at_c1 ClockedMemoryWrite (address=c1, enable=we, data=d, clock=clk) -> mem
  op at_w ClockedMemoryWrite (address=w, enable=we, data=d, clock=clk) -> mem
end
)";

// Looks an operator up by name in the top block and narrows it to a memory write. The name must be
// that of a write in the netlist; the reference points into the graph, which has to outlive it.
const Op::MemoryElement& Write(const Vyk_Graph& graph, const std::string& name) {
    const auto* write = dynamic_cast<const Op::MemoryElement*>(graph.GetTopNode()->GetNodeByName(name));
    EXPECT_TRUE(write) << name;
    return *write;
}

// Two writes are known to be apart only if they share the word address, the rank width and the
// data width, and their constant ranks differ: (a, "00") and (a, "01") never touch the same bit.
// As soon as one of these cannot be shown, the writes count as meeting. Rank "1X" meets rank "00"
// for that reason, although its known bit already differs.
TEST(MemoryWriteOrder, WritesMeetUnlessTheyDifferInTheRankOfOneLayout) {
    const auto graph = Vyk_ReadTestNetlist(kSpots);
    ASSERT_TRUE(graph);
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        // The expected answer holds for both directions, since meeting is symmetric.
        bool meet;
    } const cases[] = {
        {"other ranks of one word address", "at_a_r0", "at_a_r1", false},
        {"one rank, two constants", "at_a_r0", "at_a_r0_again", true},
        {"the word address through a buffer", "at_a_r0", "at_buffered_a_r1", false},
        {"two slices of the same bits", "at_slice_r0", "at_other_slice_r1", false},
        {"another word address", "at_a_r0", "at_b_r1", true},
        {"another data width", "at_a_r0", "two_bits_at_a_r1", true},
        {"another rank width", "at_a_r0", "at_a_r3", true},
        {"a rank with an unknown bit", "at_a_r0", "at_a_r1x", true},
        {"two constant addresses", "at_c0", "at_c1", false},
        {"one constant address", "at_c0", "at_c0", true},
        {"an address without a rank", "at_a_r1", "at_w", true},
    };
    for (const Case& c : cases) {
        const Vyk_WriteSpot first = Vyk_WriteSpot::Of(Write(*graph, c.first));
        const Vyk_WriteSpot second = Vyk_WriteSpot::Of(Write(*graph, c.second));
        EXPECT_EQ(first.Meets(second), c.meet) << c.what;
        EXPECT_EQ(second.Meets(first), c.meet) << c.what << ", the other way";
    }
    // The spot that meets nothing, tried from both sides: against a default-built spot, and
    // against at_w, whose address has no constant rank to tell it apart.
    const Vyk_WriteSpot nowhere = Vyk_WriteSpot::Nowhere();
    EXPECT_FALSE(nowhere.Meets(Vyk_WriteSpot()));
    EXPECT_FALSE(Vyk_WriteSpot::Of(Write(*graph, "at_w")).Meets(nowhere));
}

// x0 to x4 in creation order; x3 writes another word address.
const char* const kOrder = R"(top block order
  port in a : unsigned(1 downto 0)
  port in b : unsigned(1 downto 0)
  port in d : bit
  port in we : bit
  port in clk : bit
  signal mem : array(0 to 15) of bit multidriven
  signal alone : array(0 to 15) of bit multidriven
  op r0 Const["00"] -> r0
  op r1 Const["01"] -> r1
  op a_r0 Aggregate[type=unsigned(3 downto 0)] (a, r0) -> a_r0
  op a_r1 Aggregate[type=unsigned(3 downto 0)] (a, r1) -> a_r1
  op b_r1 Aggregate[type=unsigned(3 downto 0)] (b, r1) -> b_r1
  op x0 ClockedMemoryWrite (address=a_r0, enable=we, data=d, clock=clk) -> mem
  op x1 ClockedMemoryWrite (address=a_r1, enable=we, data=d, clock=clk) -> mem
  op x2 ClockedMemoryWrite (address=a_r0, enable=we, data=d, clock=clk) -> mem
  op x3 ClockedMemoryWrite (address=b_r1, enable=we, data=d, clock=clk) -> mem
  op x4 ClockedMemoryWrite (address=a_r1, enable=we, data=d, clock=clk) -> mem
  op y0 ClockedMemoryWrite (address=a_r0, enable=we, data=d, clock=clk) -> alone
  op y1 ClockedMemoryWrite (address=a_r1, enable=we, data=d, clock=clk) -> alone
end
)";

// Turns names into a group of pointers, in the order the names are given. The pointers refer to
// nodes of the graph, so the group must not outlive it.
Vyk_MemoryWriteOrder::Group Named(const Vyk_Graph& graph, const std::vector<const char*>& names) {
    Vyk_MemoryWriteOrder::Group group;
    for (const char* name : names) group.push_back(&Write(graph, name));
    return group;
}

// A group may move if no outside write that comes after its first member, up to the reach asked
// for, meets one of its members. For x0 and x2 only x1 lies between, at rank 1 against their rank
// 0, so they may move. For x1 and x4 the write x3 lies between, and its word address b may equal
// a, so they may not.
TEST(MemoryWriteOrder, GroupMovesPastTheWritesItDoesNotMeet) {
    const auto graph = Vyk_ReadTestNetlist(kOrder);
    ASSERT_TRUE(graph);
    // The order is that of one memory signal. y0 and y1 drive the other signal and are not part of
    // it, which is why the group of x0 and y0 is refused.
    const Vyk_MemoryWriteOrder order(*graph->GetTopNode()->GetEdgeByName("mem"));
    struct Case {
        std::vector<const char*> group;
        Reach reach;
        bool may;
    } const cases[] = {
        {{"x0", "x1"}, Reach::EVERY_WRITE, false},      // x2 after it writes x0's bit
        {{"x0", "x1"}, Reach::ITS_LAST_MEMBER, true},   // nothing between them
        {{"x0", "x2"}, Reach::ITS_LAST_MEMBER, true},   // x1 writes the other bit
        {{"x1", "x4"}, Reach::ITS_LAST_MEMBER, false},  // x3 may write any bit of the word
        {{"x3", "x4"}, Reach::EVERY_WRITE, true},       // nothing after them
        {{"x4"}, Reach::EVERY_WRITE, true},
        {{"x2", "x4"}, Reach::EVERY_WRITE, false},
        {{"x0", "y0"}, Reach::EVERY_WRITE, false},  // y0 writes another memory
        {{}, Reach::EVERY_WRITE, false},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const char* name : c.group) what += std::string(name) + " ";
        EXPECT_EQ(order.MayMoveLast(Named(*graph, c.group), c.reach), c.may) << what;
    }
    // x0 and x2 use the other rank of the same word, but x3 writes word b and may hit the bit of
    // x1 and x4.
    EXPECT_FALSE(order.MeetsNoOtherWrite(Named(*graph, {"x1", "x4"})));
    const Vyk_MemoryWriteOrder alone(*graph->GetTopNode()->GetEdgeByName("alone"));
    // The only other write of this memory is y1, at rank 1 of the same word, so y0 at rank 0 meets
    // nothing.
    EXPECT_TRUE(alone.MeetsNoOtherWrite(Named(*graph, {"y0"})));
    // x0 writes the memory mem, so a group that contains it gets no promise from the order of the
    // signal alone.
    EXPECT_FALSE(alone.MeetsNoOtherWrite(Named(*graph, {"y0", "x0"})));
}

// A large order answers from its index; the answer must be the one the
// writes between give, met one by one.
TEST(MemoryWriteOrder, IndexedAnswersAreThoseOfEveryPairOfWrites) {
    // An address has five bits, two of word address followed by three of rank, which spans the 32
    // elements of mem.
    std::string text =
        "top block many\n  port in a : unsigned(1 downto 0)\n  port in b : unsigned(1 downto 0)\n"
        "  port in d : bit\n  port in we : bit\n  port in clk : bit\n"
        "  signal mem : array(0 to 31) of bit multidriven\n";
    for (int rank = 0; rank < 8; ++rank) {
        // Spells the rank in three bits, highest first: rank 6 gives "110". The first digit is
        // made a string so that the others are appended to it; plain characters would be added up
        // as numbers.
        const std::string bits =
            std::string(1, '0' + (rank >> 2 & 1)) + char('0' + (rank >> 1 & 1)) + char('0' + (rank & 1));
        text += "  op r" + std::to_string(rank) + " Const[\"" + bits + "\"] -> r" + std::to_string(rank) + "\n";
        text += "  op a" + std::to_string(rank) + " Aggregate[type=unsigned(4 downto 0)] (a, r" + std::to_string(rank) +
                ") -> a" + std::to_string(rank) + "\n";
        text += "  op b" + std::to_string(rank) + " Aggregate[type=unsigned(4 downto 0)] (b, r" + std::to_string(rank) +
                ") -> b" + std::to_string(rank) + "\n";
    }
    const int count = 96;
    for (int i = 0; i < count; ++i) {
        // Mostly word a, rank i mod 8; now and then word b.
        const std::string address = (i % 17 == 5 ? "b" : "a") + std::to_string((i * 5) % 8);
        // The writes are created in the order of their numbers, so w0 is the first to take effect.
        // Write 5 goes to b1, since 5 % 17 is 5 and 25 % 8 is 1; write 6 goes to a6.
        text += "  op w" + std::to_string(i) + " ClockedMemoryWrite (address=" + address +
                ", enable=we, data=d, clock=clk) -> mem\n";
    }
    text += "end\n";
    const auto graph = Vyk_ReadTestNetlist(text);
    ASSERT_TRUE(graph);
    const Vyk_MemoryWriteOrder order(*graph->GetTopNode()->GetEdgeByName("mem"));
    const Vyk_MemoryWriteOrder::Group writes = order.Writes();
    // The loops below index this list by position, so a missing write must stop the test first.
    ASSERT_EQ(writes.size(), static_cast<size_t>(count));
    // The reference answer, found without the index: each write after the first member and before
    // the end is met with both members. The end is exclusive, so passing the position of the last
    // member looks only between the two, and passing the size looks at all later writes.
    auto byPairs = [&](size_t first, size_t last, size_t end) {
        for (size_t i = first + 1; i < end; ++i) {
            // The last member belongs to the group and cannot stand in its own way. This matters
            // only when the end lies beyond it.
            if (i == last) continue;
            if (order.Meet(writes[i], writes[first]) || order.Meet(writes[i], writes[last])) return false;
        }
        return true;
    };
    int allowed = 0;
    // Steps of 3 and 7 take a sample of the pairs. The inner loop starts right behind the first
    // member, so adjacent pairs, with nothing between them, are included.
    for (size_t first = 0; first < writes.size(); first += 3) {
        for (size_t last = first + 1; last < writes.size(); last += 7) {
            const Vyk_MemoryWriteOrder::Group group{writes[first], writes[last]};
            EXPECT_EQ(order.MayMoveLast(group, Reach::ITS_LAST_MEMBER), byPairs(first, last, last))
                << first << " " << last;
            // Without a second argument the reach is compared with every later write, so this also
            // pins down the default.
            EXPECT_EQ(order.MayMoveLast(group), byPairs(first, last, writes.size())) << first << " " << last;
            allowed += order.MayMoveLast(group, Reach::ITS_LAST_MEMBER) ? 1 : 0;
        }
    }
    // Agreement would prove little if each answer were a refusal. Adjacent pairs such as writes 0
    // and 1 have to be allowed, so the count cannot be zero.
    EXPECT_GT(allowed, 0);
}

// An order of 72 one-bit writes of word a, each at a rank of 3 bits: rank 0
// for the writes listed, ranks 1 to 7 in turn for the others.
std::string WritesOfOneWord(const std::set<int>& atRankZero) {
    std::string text =
        "top block one_word\n  port in a : unsigned(1 downto 0)\n  port in d : bit\n  port in we : bit\n"
        "  port in clk : bit\n  signal mem : array(0 to 31) of bit multidriven\n";
    // Makes a constant and an address for each of the ranks 0 to 7. Only the ranks vary, as all
    // addresses share the word address a.
    for (int rank = 0; rank < 8; ++rank) {
        const std::string r = std::to_string(rank);
        text += "  op r" + r + " Const[\"" + char('0' + (rank >> 2 & 1)) + char('0' + (rank >> 1 & 1)) +
                char('0' + (rank & 1)) + "\"] -> r" + r + "\n";
        text += "  op a" + r + " Aggregate[type=unsigned(4 downto 0)] (a, r" + r + ") -> a" + r + "\n";
    }
    for (int i = 0; i < 72; ++i) {
        // The remainder plus one runs from 1 to 7 and never gives 0, so rank 0 belongs to the
        // listed writes alone. Write 11, when not listed, gets 11 % 7 + 1 = 5.
        const int rank = atRankZero.count(i) ? 0 : i % 7 + 1;
        text += "  op w" + std::to_string(i) + " ClockedMemoryWrite (address=a" + std::to_string(rank) +
                ", enable=we, data=d, clock=clk) -> mem\n";
    }
    return text + "end\n";
}

// A large order answers from its index of writes by rank. A write of a
// member's rank right where the scanned range starts (just after the
// group's first member, or the order's first write) meets the group like
// any other; the same orders with that write at another rank show that
// nothing else in the range stops the group.
TEST(MemoryWriteOrder, IndexedScanSeesTheWriteAtTheStartOfItsRange) {
    enum class Question { MOVE_BEHIND_ITS_LAST, MOVE_BEHIND_EVERY_WRITE, MEET_NO_OTHER };
    // The cases come in pairs that differ in one write only. With w10, w11 and w20 at rank 0, w11
    // stops the group of w10 and w20; once w11 falls back to rank 5, the writes between have ranks
    // 1 to 7 and the group may move.
    struct Case {
        const char* what;
        std::set<int> atRankZero;
        std::vector<int> group;
        Question question;
        bool answer;
    } const cases[] = {
        {"w11 as w10 and w20", {10, 11, 20}, {10, 20}, Question::MOVE_BEHIND_ITS_LAST, false},
        {"w11 at another rank", {10, 20}, {10, 20}, Question::MOVE_BEHIND_ITS_LAST, true},
        {"w11 as w10", {10, 11}, {10}, Question::MOVE_BEHIND_EVERY_WRITE, false},
        {"w11 at another rank", {10}, {10}, Question::MOVE_BEHIND_EVERY_WRITE, true},
        {"w0 as w5", {0, 5}, {5}, Question::MEET_NO_OTHER, false},
        {"w0 at another rank", {5}, {5}, Question::MEET_NO_OTHER, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reads its own netlist, because the ranks are fixed in the text.
        const auto graph = Vyk_ReadTestNetlist(WritesOfOneWord(c.atRankZero));
        ASSERT_TRUE(graph);
        const Vyk_MemoryWriteOrder order(*graph->GetTopNode()->GetEdgeByName("mem"));
        const Vyk_MemoryWriteOrder::Group writes = order.Writes();
        ASSERT_EQ(writes.size(), 72u);
        Vyk_MemoryWriteOrder::Group group;
        // Uses the number in a write's name as its position, which works because Writes returns
        // the writes in creation order.
        for (int i : c.group) group.push_back(writes[static_cast<size_t>(i)]);
        switch (c.question) {
        case Question::MOVE_BEHIND_ITS_LAST:
            EXPECT_EQ(c.answer, order.MayMoveLast(group, Reach::ITS_LAST_MEMBER));
            break;
        case Question::MOVE_BEHIND_EVERY_WRITE:
            EXPECT_EQ(c.answer, order.MayMoveLast(group, Reach::EVERY_WRITE));
            break;
        case Question::MEET_NO_OTHER: EXPECT_EQ(c.answer, order.MeetsNoOtherWrite(group)); break;
        }
    }
}

// The evaluator of the equivalence check applies two writes of one word at
// one edge in creation order, the later winning, whatever the order of the
// memory's driver list; the order model holds the same order.
TEST(MemoryWriteOrder, HoldsTheOrderTheEvaluatorAppliesTheWritesIn) {
    using D = Vyk_EvalTestDesign;
    D d;
    // Four words of four bits, so the 2-bit address reaches each of them.
    const Vyk_HdlType words(Vyk_HdlType::ASCENDING, 0, 3, Vyk_HdlType::NO_SIGN, D::Plain(4));
    Vyk_Edge_Ptr mem = d.top->CreateEdge("mem", words);
    const Vyk_Edge_Ptr address = d.Input("addr", D::Unsigned(2));
    const Vyk_Edge_Ptr enable = d.Input("we");
    const Vyk_Edge_Ptr clock = d.Input("clk");
    // Both writes share address, enable and clock, and differ only in their data. They collide at
    // every enabled edge, and the word left behind tells which one won.
    Op::ClockedMemoryWrite::Create(address, enable, d.Input("first", 4), clock, mem, d.src);
    // Each write is fetched by its driver position while the list is still in creation order; the
    // reconnection below changes those positions.
    Vyk_Node* earlier = mem->GetSrcPort(0)->GetNode();
    Op::ClockedMemoryWrite::Create(address, enable, d.Input("second", 4), clock, mem, d.src);
    Vyk_Node* later = mem->GetSrcPort(1)->GetNode();
    // The earlier write now stands last among the memory's drivers.
    Vyk_Port* moved = earlier->GetOutPort(0);
    // Disconnecting and connecting again puts the port at the end of the driver list, which then
    // reads later, earlier. Creation order is unchanged.
    mem->DisconnectFromPort(moved);
    mem->ConnectToPort(moved);
    // Makes sure the two orders really disagree. If they agreed, a model that followed the driver
    // list would pass as well.
    ASSERT_EQ(mem->GetSrcPort(1)->GetNode(), earlier);
    // The read uses the address of the writes, so dout shows the word they compete for.
    d.Output("dout", Op::MemoryRead::Create(mem, address, d.Constant("1"), d.src));

    // Built after the drivers were swapped, so the answers below cannot come from the position in
    // the list.
    const Vyk_MemoryWriteOrder order(*mem);
    EXPECT_TRUE(order.TakesEffectBefore(earlier, later));
    EXPECT_FALSE(order.TakesEffectBefore(later, earlier));
    EXPECT_EQ(order.Writes(), (Vyk_MemoryWriteOrder::Group{earlier, later}));

    Vyk_NetlistEvaluator evaluator(*d.graph);
    evaluator.SetInput("we", "1");
    evaluator.SetInput("addr", "01");
    evaluator.SetInput("first", "0011");
    evaluator.SetInput("second", "0101");
    // One tick applies both writes at the same edge, so the inputs have to be set before it.
    evaluator.Tick();
    // "0101" is the data of the second write; "0011" would mean that the evaluator followed the
    // driver list.
    EXPECT_EQ(evaluator.GetPortValue("dout"), "0101");
}

}  // namespace
