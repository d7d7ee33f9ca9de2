// Reads of another shape than the memory's words brought to full words:
// a lane read behind a constant low address part, a lane read whose low
// address bits choose the lane, and a full-word read with a shorter
// address. Every rewrite must keep what the memory reads.
#include "ramtestmemory.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "support/vykexpectrewrite.h"

#include <gtest/gtest.h>

namespace {

// 8 words of 8 bits (address 3 bits), written by wr; the case adds reads.
std::string ByteMemory(const std::string& reads, const std::string& declarations = "") {
    return "top block t\n"
           "  port in clk : bit\n  port in we : bit\n  port in en : bit\n  port in a : unsigned(2 downto 0)\n"
           "  port in x : unsigned(2 downto 0)\n  port in s : unsigned(1 downto 0)\n"
           "  port in y : signed(3 downto 0)\n  port in z : unsigned(2 downto 0)\n"
           "  port in din : array(7 downto 0)\n  port out q : array(3 downto 0)\n  port out w : array(7 downto 0)\n"
           "  port out q3 : array(2 downto 0)\n" +
           declarations + "  signal mem : array(0 to 7) of array(7 downto 0) init \"" +
           std::string(64, '0').replace(5, 3, "101") +
           "\"\n"
           "  op wr ClockedMemoryWrite (address=a, enable=we, data=din, clock=clk) -> mem\n" +
           reads + "end\n";
}

struct AsymmetricCase {
    const char* name;
    const char* reads;
    bool convertible;
};

const AsymmetricCase kCases[] = {
    // Lane 1 (the right nibble) of word x: nibble number 2x + 1.
    {"lane read",
     "  op c Const[\"1\"] -> c\n  op ra Aggregate[type=array(3 downto 0)] (x, c) -> ra\n"
     "  op rd MemoryRead[type=array(3 downto 0)] (memory=mem, address=ra, enable=en) -> q\n",
     true},
    // Nibble 8 + x: the constant high part stays in the word address
    // {1, x(2 downto 1)}, and x(0) chooses the nibble.
    {"prefixed narrow read",
     "  op c Const[\"1\"] -> c\n  op ra Aggregate[type=array(3 downto 0)] (c, x) -> ra\n"
     "  op rd MemoryRead[type=array(3 downto 0)] (memory=mem, address=ra, enable=en) -> q\n",
     true},
    // Nibble number y of the 16 the memory holds: word y(3 downto 1), lane
    // y(0); a signed address counts as the unsigned number it spells.
    {"lane chosen by the address",
     "  op rd MemoryRead[type=array(3 downto 0)] (memory=mem, address=y, enable=en) -> q\n", true},
    // A word address of two bits reaches the first four words only: it is
    // widened with a zero in front.
    {"lane chosen by a short address",
     "  op rd MemoryRead[type=array(3 downto 0)] (memory=mem, address=z, enable=en) -> q\n", true},
    // Two lane bits where one selects between the two nibbles.
    {"lane constant too wide",
     "  op c Const[\"01\"] -> c\n  op ra Aggregate[type=array(4 downto 0)] (x, c) -> ra\n"
     "  op rd MemoryRead[type=array(3 downto 0)] (memory=mem, address=ra, enable=en) -> q\n",
     false},
    // A 3-bit read is no lane of an 8-bit word.
    {"lane width does not divide the word",
     "  op c Const[\"1\"] -> c\n  op ra Aggregate[type=array(3 downto 0)] (x, c) -> ra\n"
     "  op rd MemoryRead[type=array(2 downto 0)] (memory=mem, address=ra, enable=en) -> q3\n",
     false},
    {"short address", "  op rd MemoryRead (memory=mem, address=s, enable=en) -> w\n", true},
    // Nothing to convert.
    {"exact shape", "  op rd MemoryRead (memory=mem, address=x, enable=en) -> w\n", true},
};

TEST(RamAsymmetric, TestModeChangesNothing) {
    for (const AsymmetricCase& c : kCases) {
        SCOPED_TRACE(c.name);
        RamTestMemory m(ByteMemory(c.reads));
        m.util.SetShape(8, 3);
        const size_t nodes = m.block->GetNbNodes();
        int converted = 0;
        EXPECT_EQ(c.convertible, m.util.ConvertAsymmetricAddresses(converted, false));
        EXPECT_EQ(0, converted);
        EXPECT_EQ(nodes, m.block->GetNbNodes());
        EXPECT_EQ(m.Node("rd"), m.Port("rd")->node);
    }
}

TEST(RamAsymmetric, ApplyKeepsWhatTheMemoryReads) {
    for (const AsymmetricCase& c : kCases) {
        if (!c.convertible) continue;
        SCOPED_TRACE(c.name);
        const std::string text = ByteMemory(c.reads);
        RamTestMemory m(text);
        m.Node("rd")->AddPropertyString("keep_me", "yes");
        m.util.SetShape(8, 3);
        int converted = 0;
        ASSERT_TRUE(m.util.ConvertAsymmetricAddresses(converted, true));
        const Vyk_RamPort& read = *m.util.GetReadPorts()[0];
        EXPECT_EQ(8, read.dataWidth);
        EXPECT_EQ(3, read.addressWidth);
        EXPECT_EQ(3, Vyk_HdlType::WidthOf(read.address));
        EXPECT_EQ(8, Vyk_HdlType::WidthOf(read.data));
        if (std::string(c.name) == "exact shape") {
            EXPECT_EQ(m.Node("rd"), read.node);
            continue;
        }
        // The record names the new read, which alone reads the memory now.
        ASSERT_NE(m.Node("rd"), read.node);
        EXPECT_TRUE(read.node->GetOwnProperty("ram_covered"));
        EXPECT_EQ("yes", read.node->GetOwnProperty("keep_me")->GetPropertyString());
        EXPECT_EQ(read.data.get(), Vyk_RAMUtil::GetPortSignal(read, "do").get());
        EXPECT_EQ(1, m.memory->GetNbDstPorts());
        const bool lane = std::string(c.name) != "short address" && std::string(c.name) != "exact shape";
        EXPECT_EQ(lane ? 1 : 0, converted);
        if (std::string(c.name) == "lane read") {
            EXPECT_EQ(m.Edge("x"), read.address.get());
        }
        // The old read was left for the cleaning pass that follows every step.
        Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
        m.graph->Accept(&cleaning);
        EXPECT_FALSE(m.block->GetNodeByName("rd"));
        Vyk_ExpectRewriteHolds(
            std::string("ramasymmetric/") + c.name, [text] { return Vyk_ReadTestNetlist(text); }, *m.graph);
    }
}

// A read of the memory's own shape needs nothing and stops nothing; a read
// that cannot be converted (a 3-bit lane of 8-bit words) stops the reads
// after it, which stay as they are.
TEST(RamAsymmetric, ReadsAfterARefusedOneStayAsTheyAre) {
    const std::string otherReads =
        "  op rd2 MemoryRead (memory=mem, address=s, enable=en) -> w2\n"
        "  op rd3 MemoryRead[type=array(3 downto 0)] (memory=mem, address=y, enable=en) -> q\n";
    RamTestMemory whole(ByteMemory("  op rd MemoryRead (memory=mem, address=x, enable=en) -> w\n" + otherReads,
                                   "  port out w2 : array(7 downto 0)\n"));
    whole.util.SetShape(8, 3);
    int converted = 0;
    EXPECT_TRUE(whole.util.ConvertAsymmetricAddresses(converted, true));
    // The records of rd2 and rd3 name their new reads.
    EXPECT_EQ(whole.Node("rd"), whole.Port("rd")->node);
    EXPECT_FALSE(whole.Port("rd2"));
    EXPECT_FALSE(whole.Port("rd3"));
    EXPECT_EQ(3, whole.memory->GetNbDstPorts());
    EXPECT_EQ(1, converted);

    RamTestMemory refused(
        ByteMemory("  op rd MemoryRead[type=array(2 downto 0)] (memory=mem, address=y, enable=en) "
                   "-> q3\n" +
                       otherReads,
                   "  port out w2 : array(7 downto 0)\n"));
    refused.util.SetShape(8, 3);
    converted = 0;
    EXPECT_FALSE(refused.util.ConvertAsymmetricAddresses(converted, true));
    EXPECT_EQ(refused.Node("rd2"), refused.Port("rd2")->node);
    EXPECT_EQ(refused.Edge("s"), refused.Port("rd2")->address.get());
    EXPECT_EQ(refused.Node("rd3"), refused.Port("rd3")->node);
    EXPECT_EQ(0, converted);
}

// A memory nothing writes takes the shape of its widest read; reads of
// that shape stay as they are.
TEST(RamAsymmetric, MemoryWithoutWriterOrReaderPasses) {
    RamTestMemory m(
        "top block t\n  port in a : unsigned(1 downto 0)\n  port out q : bit\n"
        "  signal mem : array(0 to 3) of bit\n  op one Const[\"1\"] -> one\n"
        "  op rd MemoryRead (memory=mem, address=a, enable=one) -> q\nend\n");
    m.util.SetShape(1, 2);
    int converted = 0;
    EXPECT_TRUE(m.util.ConvertAsymmetricAddresses(converted, true));
    EXPECT_EQ(m.Node("rd"), m.Port("rd")->node);
    EXPECT_EQ(0, converted);
}

}  // namespace
