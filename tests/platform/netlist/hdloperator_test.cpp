/*
 * Checks how operators are created, connected, named and read back. A Create call returns a
 * signal, and the tests go from it to its driver, through Vyk_SoleDriver or the list of source
 * ports, to inspect the node. A table of bad arguments checks that a refused call returns null and
 * leaves the top block's nodes and connections as they were. The remaining tests cover the shared
 * inverter, port names, result types, the accessors of the single kinds, visiting and the text
 * dump.
 */
#include "platform/netlist/hdloperator_fixture.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vykvisitor.h"

#include <functional>
#include <vector>

using namespace Vyk_HdlOperator;

namespace {

// Keeps the port order, so a comparison checks the positions of the ports as well as their names.
std::vector<std::string> PortNames(const Vyk_Node* node) {
    std::vector<std::string> names;
    for (int i = 0; i < node->GetNbPorts(); ++i) names.push_back(node->GetPort(i)->GetName());
    return names;
}

TEST(HdlOperatorKinds, NamesFollowTheKindNumbers) {
    EXPECT_STREQ("Const", GetKindName(static_cast<Kind>(1)));
    EXPECT_STREQ("Not", GetKindName(static_cast<Kind>(12)));
    // Kind 13 has a name made from its own number.
    EXPECT_STREQ("OperatorKind13", GetKindName(static_cast<Kind>(13)));
    EXPECT_STREQ("Equal", GetKindName(static_cast<Kind>(23)));
    EXPECT_STREQ("MuxCompact", GetKindName(static_cast<Kind>(31)));
    EXPECT_STREQ("Latchrs", GetKindName(static_cast<Kind>(40)));
    // Numbers on either side of 1 to 40 give an empty text and not a null pointer, which
    // EXPECT_STREQ would tell apart.
    EXPECT_STREQ("", GetKindName(static_cast<Kind>(0)));
    EXPECT_STREQ("", GetKindName(static_cast<Kind>(41)));
}

TEST_F(HdlOperatorTest, CreateBuildsANamedNodeWithTypedPortsAndAFreshOutput) {
    Vyk_Edge_Ptr a = Vector("a", 4);
    Vyk_Edge_Ptr b = Vector("b", 4);
    Vyk_Edge_Ptr out = AndN::Create({a, b}, src, false);
    ASSERT_TRUE(out);
    // The operator is reached through its output, because Create hands back the signal and not the
    // node.
    auto* op = Vyk_SoleDriver<AndN>(out);
    ASSERT_NE(nullptr, op);
    EXPECT_EQ(Vyk_Node::TYPE_HDLOPERATOR, op->GetNodeType());
    EXPECT_EQ(KIND_ANDN, op->GetOperatorKind());
    EXPECT_STREQ("AndN", op->GetOperatorName());
    EXPECT_EQ(top, op->GetBlock());
    // The node must be found in the block under its own name.
    EXPECT_EQ(op, top->GetNodeByName(op->GetName()));
    EXPECT_EQ((std::vector<std::string>{"in0", "in1", "out"}), PortNames(op));
    EXPECT_EQ(Vyk_HdlType::BitVector(4), op->GetInputPort(1)->GetHdlType());
    EXPECT_EQ(Vyk_HdlType::BitVector(4), op->GetOutputPort()->GetHdlType());
    // The link is checked from the port's side here; Vyk_SoleDriver above went from the signal to
    // the node.
    EXPECT_EQ(out.get(), op->GetOutputPort()->GetEdge());
    EXPECT_EQ(top, out->GetBlock());
    EXPECT_EQ(Vyk_HdlType::BitVector(4), out->GetHdlType());
    EXPECT_EQ(12, out->GetSourceInfo().GetLine());
    EXPECT_EQ(12, op->GetSourceInfo().GetLine());
    // The answer is a position and not a truth value: 0 is the first input, and -1 means the
    // signal is no input.
    EXPECT_EQ(0, op->IsInput(a));
    EXPECT_EQ(1, op->IsInput(b));
    EXPECT_EQ(-1, op->IsInput(out));
    std::vector<Vyk_Edge_Ptr> inputs;
    op->GetInputEdges(inputs);
    EXPECT_EQ((std::vector<Vyk_Edge_Ptr>{a, b}), inputs);

    // A second gate gets names of its own.
    Vyk_Edge_Ptr out2 = AndN::Create({a, b}, src, false);
    // The inputs are the same as before, yet a second node is made. Unlike inverters, AND gates
    // are not shared here.
    ASSERT_TRUE(out2);
    EXPECT_NE(out->GetName(), out2->GetName());
    EXPECT_NE(op->GetName(), Vyk_SoleDriver<Base>(out2)->GetName());
}

// Each case builds one operator from free signals of the top block; a null
// result must leave the block as it was.
struct RefusalCase {
    const char* what;
    // The second block serves the row that mixes inputs of two blocks; the other rows ignore it.
    std::function<Vyk_Edge_Ptr(HdlOperatorTest&, Vyk_HierBlock* other)> create;
};

// Adds nothing to the fixture; it only gives the refusals a suite name of their own.
class HdlOperatorRefusalTest : public HdlOperatorTest {};

TEST_F(HdlOperatorRefusalTest, BadArgumentsGiveNoNode) {
    const Vyk_HdlType v4 = Vyk_HdlType::BitVector(4);
    const Vyk_HdlType v8 = Vyk_HdlType::BitVector(8);
    // Some limits follow from the types. A Vector of width 4 runs from 3 down to 0, so index 4 is
    // out of range and a slice from 0 to 3 runs against its direction. A two-bit input can select
    // at most four decoder outputs, so eight are refused.
    const std::vector<RefusalCase> cases = {
        {"null input", [](HdlOperatorTest&, Vyk_HierBlock*) { return Not::Create(Vyk_Edge_Ptr(), {}, false); }},
        {"inputs of two blocks",
         [](HdlOperatorTest& t, Vyk_HierBlock* other) {
             // x lies in the top block and y in the other one, and one operator cannot join them.
             return AndN::Create({t.Bit("x"), other->CreateEdge("y", Vyk_HdlType::Bit())}, {}, false);
         }},
        {"empty gate", [](HdlOperatorTest&, Vyk_HierBlock*) { return OrN::Create({}, {}, false); }},
        {"gate inputs of two widths",
         [](HdlOperatorTest& t, Vyk_HierBlock*) {
             // A gate does not adapt its inputs: four bits and three bits are refused, not
             // converted.
             return XorN::Create({t.Vector("x", 4), t.Vector("y", 3)}, {}, false);
         }},
        {"index out of range",
         [](HdlOperatorTest& t, Vyk_HierBlock*) { return Index::Create(t.Vector("x", 4), 4, {}, false, false); }},
        {"index of a bit",
         [](HdlOperatorTest& t, Vyk_HierBlock*) { return Index::Create(t.Bit("x"), 0, {}, false, false); }},
        {"slice against the direction",
         [](HdlOperatorTest& t, Vyk_HierBlock*) { return Slice::Create(t.Vector("x", 4), 0, 3, {}, false); }},
        {"slice out of range",
         [](HdlOperatorTest& t, Vyk_HierBlock*) { return Slice::Create(t.Vector("x", 4), 4, 1, {}, false); }},
        {"aggregate narrower than its type",
         [v8](HdlOperatorTest& t, Vyk_HierBlock*) {
             // The inputs supply 4 + 3 = 7 bits for a type of eight.
             return Aggregate::Create({t.Vector("x", 4), t.Vector("y", 3)}, v8, {}, false);
         }},
        {"aggregate without type",
         [](HdlOperatorTest& t, Vyk_HierBlock*) { return Aggregate::Create({t.Bit("x")}, Vyk_HdlType(), {}, false); }},
        {"mux with too many data inputs",
         [](HdlOperatorTest& t, Vyk_HierBlock*) {
             // One selector can choose between two inputs, so a third could never be reached.
             // Fewer inputs than the selectors allow are accepted, as three with two selectors in
             // a later test.
             return MuxCompact::Create({t.Bit("s")}, {t.Bit("a"), t.Bit("b"), t.Bit("c")}, {}, false);
         }},
        {"mux with a wide selector",
         [](HdlOperatorTest& t, Vyk_HierBlock*) {
             // Each selector has to be a single bit; a two-bit vector does not count as two
             // selectors.
             return MuxCompact::Create({t.Vector("s", 2)}, {t.Bit("a"), t.Bit("b")}, {}, false);
         }},
        {"mux without data",
         [](HdlOperatorTest& t, Vyk_HierBlock*) { return MuxCompact::Create({t.Bit("s")}, {}, {}, false); }},
        {"encoder with fewer selectors",
         [](HdlOperatorTest& t, Vyk_HierBlock*) {
             // An encoder pairs every data input with a selector of its own, so two inputs need
             // two selectors.
             return Encoder::Create({t.Bit("s")}, {t.Bit("a"), t.Bit("b")}, true, {}, false);
         }},
        {"encoder inputs of two widths",
         [](HdlOperatorTest& t, Vyk_HierBlock*) {
             return Encoder::Create({t.Bit("s0"), t.Bit("s1")}, {t.Vector("a", 2), t.Bit("b")}, false, {}, false);
         }},
        {"decoder wider than its input allows",
         [v8](HdlOperatorTest& t, Vyk_HierBlock*) { return Decoder::Create(t.Vector("x", 2), v8, {}, false); }},
        {"tristate with a wide control",
         [](HdlOperatorTest& t, Vyk_HierBlock*) { return Tri::Create(t.Vector("d", 4), t.Vector("c", 2), {}, false); }},
        {"register with a reset of another width",
         [](HdlOperatorTest& t, Vyk_HierBlock*) {
             // The reset has two bits for four bits of data. A one-bit control would be accepted
             // for the whole register.
             return Dffrs::Create(t.Vector("d", 4), t.Vector("r", 2), t.Bit("s"), t.Bit("c"), {}, false);
         }},
        {"latch with a wide enable",
         [](HdlOperatorTest& t, Vyk_HierBlock*) {
             return Latchrs::Create(t.Bit("d"), t.Bit("r"), t.Bit("s"), t.Vector("e", 2), {}, false);
         }},
        {"read wider than the memory",
         [v8](HdlOperatorTest& t, Vyk_HierBlock*) {
             // The memory signal has four bits in total, so a read of eight cannot be served.
             return MemoryRead::Create(t.Vector("m", 4), t.Vector("a", 2), t.Bit("e"), v8, {}, false);
         }},
        {"write with a wide clock",
         [v4](HdlOperatorTest& t, Vyk_HierBlock*) {
             return ClockedMemoryWrite::Create(t.Vector("a", 2), t.Bit("e"), t.Bit("d"), t.Vector("c", 2),
                                               t.Signal("m", v4), {}, false);
         }},
        {"equal with operand types of other widths",
         [v8](HdlOperatorTest& t, Vyk_HierBlock*) {
             // The stated operand types have eight bits, but the operands have four.
             return Equal::Create(t.Vector("x", 4), t.Vector("y", 4), {v8, v8}, {}, false);
         }},
        {"conversion to no type",
         [](HdlOperatorTest& t, Vyk_HierBlock*) { return Conv_Buffer::Create(t.Bit("x"), Vyk_HdlType(), {}, false); }},
        {"constant without block", [](HdlOperatorTest&, Vyk_HierBlock*) {
             // A constant has no input from which a block could be taken, so the block must be
             // given.
             return Const::Create(Vyk_HdlConst(1, "1"), Vyk_SourceInfo::Pointer(), nullptr);
         }}};
    Vyk_HierBlock* other = graph.CreateBlockDef("other");
    for (const RefusalCase& c : cases) {
        // Free signals made by the row are edges and not nodes, so they leave this count alone.
        const size_t nodes = top->GetNbNodes();
        Vyk_Edge_Ptr result = c.create(*this, other);
        EXPECT_FALSE(result) << c.what;
        EXPECT_EQ(nodes, top->GetNbNodes()) << c.what;
        // No signal of the top block may still feed a port, so a refused call must not leave its
        // inputs connected.
        for (auto itr = top->GetEdgeItr(); itr.More();) {
            Vyk_Edge* edge = itr.GetAndIncrement();
            EXPECT_EQ(0, edge->GetNbDstPorts()) << c.what << ": " << edge->GetName();
        }
        // The next row starts without the signals of this one and can use the same names.
        top->DeleteAllBlocks();
    }
}

TEST_F(HdlOperatorTest, NotSharesTheBlocksInverterOfASignal) {
    Vyk_Edge_Ptr x = Vector("x", 3);
    Vyk_Edge_Ptr first = Not::Create(x, src, false);
    ASSERT_TRUE(first);
    // Counted after the first inverter, so that the second request shows it adds no node.
    const size_t nodes = top->GetNbNodes();
    EXPECT_EQ(first, Not::Create(x, src, false));
    EXPECT_EQ(nodes, top->GetNbNodes());
    // An inverter that lost its output no longer counts.
    first->DisconnectFromPort(Vyk_SoleDriver<Base>(first)->GetOutputPort());
    // The old inverter still reads x but drives nothing, so it cannot supply the result.
    Vyk_Edge_Ptr second = Not::Create(x, src, false);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    // Another signal gets its own inverter.
    EXPECT_NE(second, Not::Create(Vector("y", 3), src, false));
    // The inverter the signal kept in mind, once deleted, is not asked again:
    // a new one is made, and then shared.
    ASSERT_TRUE(top->DeleteNodeFromBlock(Vyk_SoleDriver(second)));
    Vyk_Edge_Ptr third = Not::Create(x, src, false);
    ASSERT_TRUE(third);
    EXPECT_NE(second, third);
    EXPECT_EQ(third, Not::Create(x, src, false));
    // Nor one whose output another driver joined.
    Vyk_Edge_Ptr other = Not::Create(Vector("z", 3), src, false);
    ASSERT_TRUE(third->ConnectToPort(Vyk_SoleDriver<Base>(other)->GetOutputPort()));
    // With two drivers, third no longer carries just the inverse of x, so it must not be shared.
    EXPECT_NE(third, Not::Create(x, src, false));
}

TEST_F(HdlOperatorTest, PortNamesAreTheOnesThePatternsUse) {
    Vyk_Edge_Ptr v = Vector("v", 8);
    Vyk_Edge_Ptr s = Bit("s");
    Vyk_Edge_Ptr t = Bit("t");
    const Vyk_HdlType v8 = Vyk_HdlType::BitVector(8);
    // Four words of eight bits, which matches the two-bit address and the eight-bit data below.
    Vyk_Edge_Ptr memory = Signal("mem", Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 3, Vyk_HdlType::NO_SIGN, v8));
    Vyk_Edge_Ptr address = Vector("addr", 2);
    struct Case {
        Base* op;
        std::vector<std::string> ports;
    };
    // The latest driver: a memory signal has several writers. Braced lists
    // are evaluated in order, so each case sees its own operator.
    auto op = [](const Vyk_Edge_Ptr& out) {
        return out ? dynamic_cast<Base*>(out->GetSrcPorts().back()->GetNode()) : nullptr;
    };
    // The names are case-sensitive: the aggregate's output is "Out", while the other outputs are
    // "out". Data ports come before the selectors, although the mux and encoder take their
    // selectors first. A latch has "Enable" where a register has "Clock".
    const std::vector<Case> cases = {
        {op(Const::Create(Vyk_HdlConst(1, "1"), src, top)), {"out"}},
        {op(Index::Create(v, 3, src, false, false)), {"base", "out"}},
        {op(Slice::Create(v, 5, 2, src, false)), {"base", "out"}},
        {op(Minus1::Create(v, src, false)), {"in0", "out"}},
        {op(Plus2::Create(v, v, src, false)), {"in0", "in1", "out"}},
        {op(Sra::Create(v, address, src, false)), {"in0", "in1", "out"}},
        {op(MuxCompact::Create({s, t}, {v, v, v}, src, false)), {"in0", "in1", "in2", "sel0", "sel1", "out"}},
        {op(Encoder::Create({s, t}, {v, v}, true, src, false)), {"in0", "in1", "sel0", "sel1", "out"}},
        {op(Aggregate::Create({s, t}, Vyk_HdlType::BitVector(2), src, false)), {"in0", "in1", "Out"}},
        {op(Tri::Create(v, s, src, false)), {"input", "control", "out"}},
        {op(Dffrs::Create(v, v, s, t, src, false)), {"D", "Reset", "Set", "Clock", "out"}},
        {op(Latchrs::Create(v, s, s, t, src, false)), {"D", "Reset", "Set", "Enable", "out"}},
        {op(MemoryRead::Create(memory, address, s, src, false)), {"memory", "address", "enable", "out"}},
        {op(ClockedMemoryWrite::Create(address, s, v, t, memory, src, false)),
         {"address", "enable", "data", "clock", "out"}},
        {op(MemoryWrite::Create(address, s, v, memory, src, false)), {"address", "enable", "data", "out"}},
        {op(OperatorKind13::Create(top, {s}, v8, src, false)), {"in0", "out"}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.op);
        EXPECT_EQ(c.ports, PortNames(c.op)) << c.op->GetOperatorName();
    }
}

TEST_F(HdlOperatorTest, SelectionsKeepTheirBoundsAndTypes) {
    // Eight signed elements, numbered from 2 up to 9.
    Vyk_Edge_Ptr up = Signal("up", Vyk_HdlType(Vyk_HdlType::ASCENDING, 2, 9, Vyk_HdlType::SIGNED));
    Vyk_Edge_Ptr slice = Slice::Create(up, 3, 6, src, false);
    ASSERT_TRUE(slice);
    auto* op = Vyk_SoleDriver<Slice>(slice);
    EXPECT_EQ(3, op->GetLeft());
    EXPECT_EQ(6, op->GetRight());
    EXPECT_EQ(up, op->GetBase());
    // The slice keeps the base's numbering, direction and sign: it runs from 3 to 6 and not from 0
    // to 3.
    EXPECT_EQ(Vyk_HdlType(Vyk_HdlType::ASCENDING, 3, 6, Vyk_HdlType::SIGNED), slice->GetHdlType());
    // Equal bounds are valid and select a single element.
    EXPECT_TRUE(Slice::Create(up, 4, 4, src, false));

    const Vyk_HdlType word = Vyk_HdlType::BitVector(4);
    // Four words of four bits, so indexing the signal yields a whole word and not a bit.
    Vyk_Edge_Ptr words = Signal("words", Vyk_HdlType(Vyk_HdlType::DESCENDING, 3, 0, Vyk_HdlType::NO_SIGN, word));
    Vyk_Edge_Ptr element = Index::Create(words, 2, src, false, false);
    ASSERT_TRUE(element);
    EXPECT_EQ(word, element->GetHdlType());
    EXPECT_EQ(2, Vyk_SoleDriver<Index>(element)->GetIndex());
    EXPECT_EQ(words, Vyk_SoleDriver<Index>(element)->GetBase());
    // An integer can be indexed like a vector, and 31 is still in range.
    EXPECT_EQ(Vyk_HdlType::Bit(),
              Index::Create(Signal("i", Vyk_HdlType::Integer()), 31, src, false, false)->GetHdlType());
}

TEST_F(HdlOperatorTest, AggregateLocatesTheInputOfEachBit) {
    // out(7 downto 0) = a(3 downto 0) & b & c(0 to 2): bit 7 is a(3), bit 3 is b,
    // bit 2 is c(0), bit 0 is c(2).
    Vyk_Edge_Ptr a = Vector("a", 4);
    Vyk_Edge_Ptr b = Bit("b");
    Vyk_Edge_Ptr c = Signal("c", Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 2));
    // The widths 4 + 1 + 3 fill the eight bits exactly. The last argument is what GetCreationFlag
    // returns at the end.
    Vyk_Edge_Ptr out = Aggregate::Create({a, b, c}, Vyk_HdlType::BitVector(8), src, true);
    ASSERT_TRUE(out);
    auto* op = Vyk_SoleDriver<Aggregate>(out);
    EXPECT_EQ(3, op->GetNbInputs());
    EXPECT_EQ(b, op->GetInput(1));
    struct Case {
        long bit;
        int input;
        long index;
    };
    // The index is in the input's own numbering. For the ascending c it rises as the output bit
    // falls: bit 2 is c(0) and bit 0 is c(2). The single bit b has index 0.
    for (const Case& c : std::vector<Case>{{7, 0, 3}, {4, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 2}}) {
        // Starts at -1, which no row expects, so a call that does not set the index is noticed.
        long index = -1;
        EXPECT_EQ(op->GetInputPort(c.input), op->GetPortOfBitInput(c.bit, index)) << c.bit;
        EXPECT_EQ(c.index, index) << c.bit;
    }
    long index = 0;
    // Bit 8 lies just past the leftmost bit, 7, and gives no port.
    EXPECT_EQ(nullptr, op->GetPortOfBitInput(8, index));
    EXPECT_TRUE(op->GetCreationFlag());
}

TEST_F(HdlOperatorTest, MuxAndEncoderAccessorsSplitDataFromSelectors) {
    Vyk_Edge_Ptr s0 = Bit("s0"), s1 = Bit("s1");
    Vyk_Edge_Ptr d0 = Vector("d0", 4), d1 = Vector("d1", 4), d2 = Vector("d2", 4);
    // Two selectors could address four inputs, but three are enough to create the mux.
    auto* mux = Vyk_SoleDriver<MuxCompact>(MuxCompact::Create({s0, s1}, {d0, d1, d2}, src, false, true));
    ASSERT_NE(nullptr, mux);
    EXPECT_EQ(3, mux->GetNbInputs());
    EXPECT_EQ(2, mux->GetNbSelectors());
    EXPECT_EQ(s1, mux->GetSelector(1));
    EXPECT_EQ(d2, mux->GetMuxInput(2));
    // One past the last data input gives an empty signal. In the port order sel0 comes next, and
    // it must not be taken for data.
    EXPECT_FALSE(mux->GetMuxInput(3));
    EXPECT_EQ((std::vector<Vyk_Edge_Ptr>{s0, s1}), mux->GetSelectors());
    EXPECT_EQ((std::vector<Vyk_Edge_Ptr>{d0, d1, d2}), mux->GetMuxInputs());
    EXPECT_TRUE(mux->GetCreationFlag(1));

    auto* encoder = Vyk_SoleDriver<Encoder>(Encoder::Create({s0, s1}, {d0, d1}, true, src, false));
    ASSERT_NE(nullptr, encoder);
    EXPECT_EQ(2, encoder->GetNbInputs());
    EXPECT_EQ(2, encoder->GetNbSelectors());
    EXPECT_TRUE(encoder->IsPriorityEncoder());
    // The priority setting can be changed after creation.
    encoder->SetPriorityEncoder(false);
    EXPECT_FALSE(encoder->IsPriorityEncoder());
    EXPECT_EQ(d1, encoder->GetInput(1));
    EXPECT_EQ(s0, encoder->GetSelector(0));
    // The data inputs come first and then the selectors, in port order and not in the order of
    // Create's arguments.
    EXPECT_EQ((std::vector<Vyk_Edge_Ptr>{d0, d1, s0, s1}), encoder->GetAllInputs());
    // An operator that has no selectors answers -1, not 0.
    EXPECT_EQ(-1, Vyk_SoleDriver<Base>(Not::Create(s0, src, false))->GetNbSelectors());
}

// The first data input is three bits wide and sets the width. The five-bit constant therefore
// enters through a new Conv_Buffer, which still has the original constant as its input, while the
// first input is connected directly.
TEST_F(HdlOperatorTest, MuxBringsDataInputsToTheWidthOfTheFirst) {
    Vyk_Edge_Ptr narrow = Vector("narrow", 3);
    Vyk_Edge_Ptr wide = Constant("00000");
    Vyk_Edge_Ptr out = MuxCompact::Create({Bit("s")}, {narrow, wide}, src, false);
    ASSERT_TRUE(out);
    EXPECT_EQ(3, out->GetHdlType().GetCardinalityStatic());
    auto* mux = Vyk_SoleDriver<MuxCompact>(out);
    auto* conversion = Vyk_SoleDriver<Conv_Buffer>(mux->GetMuxInput(1));
    ASSERT_NE(nullptr, conversion);
    EXPECT_EQ(wide, conversion->GetInput());
    EXPECT_EQ(narrow, mux->GetMuxInput(0));
}

TEST_F(HdlOperatorTest, ArithmeticResultTypes) {
    Vyk_Edge_Ptr u8 = Vector("u8", 8, Vyk_HdlType::UNSIGNED);
    Vyk_Edge_Ptr s6 = Vector("s6", 6, Vyk_HdlType::SIGNED);
    Vyk_Edge_Ptr s4 = Vector("s4", 4, Vyk_HdlType::SIGNED);
    // A sum is as wide as its wider operand, here max(8, 6) = 8, and is signed only if both
    // operands are. The two signed operands below give max(4, 6) = 6 signed bits.
    EXPECT_EQ(Vyk_HdlType::BitVector(8, Vyk_HdlType::UNSIGNED), Plus2::Create(u8, s6, src, false)->GetHdlType());
    EXPECT_EQ(Vyk_HdlType::BitVector(6, Vyk_HdlType::SIGNED), Minus2::Create(s4, s6, src, false)->GetHdlType());
    // A product's width is the sum of the operand widths: 6 + 4 = 10.
    EXPECT_EQ(Vyk_HdlType::BitVector(10, Vyk_HdlType::SIGNED), Mult2::Create(s6, s4, src, false)->GetHdlType());
    // An explicit result type overrides the derived width, so the sum gets nine bits instead of
    // eight.
    EXPECT_EQ(9, Plus2::Create(u8, s6, Vyk_HdlType::BitVector(9), src, false)->GetHdlType().GetCardinalityStatic());
    // Mod takes the type of its right operand, the divisor, while the shift below takes that of
    // its left operand.
    EXPECT_EQ(s4->GetHdlType(), Mod::Create(u8, s4, src, false)->GetHdlType());
    EXPECT_EQ(u8->GetHdlType(), Sll::Create(u8, s4, src, false)->GetHdlType());

    // Both operands are signed, so the comparison is signed, although their widths differ.
    auto* equal = Vyk_SoleDriver<Equal>(Equal::Create(s6, s4, src, false));
    ASSERT_NE(nullptr, equal);
    EXPECT_TRUE(equal->IsSigned());
    EXPECT_EQ(Vyk_HdlType::Bit(), equal->GetOutput()->GetHdlType());
    // One unsigned operand is enough to make the comparison unsigned. The port then says UNSIGNED
    // even though s4 itself is signed.
    auto* mixed = Vyk_SoleDriver<Equal>(Equal::Create(u8, s4, src, false));
    EXPECT_FALSE(mixed->IsSigned());
    // Every comparator port says how its operand is read.
    EXPECT_EQ(Vyk_HdlType::UNSIGNED, mixed->GetRightPort()->GetHdlType().GetSign());
    // The last argument asks for a signed comparison and overrides the unsigned operands.
    auto* sup = Vyk_SoleDriver<Sup>(Sup::Create(u8, u8, src, false, true));
    EXPECT_TRUE(sup->IsSigned());
    EXPECT_EQ(Vyk_HdlType::SIGNED, sup->GetLeftPort()->GetHdlType().GetSign());
    const Vyk_HdlType t2 = Vyk_HdlType::BitVector(4, Vyk_HdlType::UNSIGNED);
    // The signals have no sign, but the port takes the operand type passed in the list.
    auto* typed = Vyk_SoleDriver<Equal>(Equal::Create(Vector("p", 4), Vector("q", 4), {t2, t2}, src, true));
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(t2, typed->GetLeftPort()->GetHdlType());
}

TEST_F(HdlOperatorTest, MemoryElementsShareIdsAndSplitTheirEnables) {
    const Vyk_HdlType word = Vyk_HdlType::BitVector(8);
    // Sixteen words of eight bits, just what the four-bit address can reach.
    Vyk_Edge_Ptr memory = Signal("mem", Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 15, Vyk_HdlType::NO_SIGN, word));
    Vyk_Edge_Ptr address = Vector("addr", 4);
    Vyk_Edge_Ptr ram = Bit("ram"), we = Bit("we"), clock = Bit("clk");
    // With ram at 0 the mux passes the constant 0, and with ram at 1 it passes we, so a write
    // needs both. GetEnables can split this form below.
    Vyk_Edge_Ptr enable = MuxCompact::Create({ram}, {Constant("0"), we}, src, false);
    Vyk_Edge_Ptr data = Vector("data", 8);

    Vyk_Edge_Ptr written = ClockedMemoryWrite::Create(address, enable, data, clock, memory, src, false);
    // A write returns the memory signal it was given and becomes a driver of it; no new signal is
    // made.
    EXPECT_EQ(memory, written);
    auto* write = Vyk_SoleDriver<ClockedMemoryWrite>(memory);
    ASSERT_NE(nullptr, write);
    EXPECT_EQ(clock, write->GetClockInput());
    EXPECT_EQ(data, write->GetDataInput());
    EXPECT_EQ(memory, write->GetMemoryOutput());
    EXPECT_EQ(4, write->GetAddressSize());
    EXPECT_EQ(8, write->GetDataWidth());
    write->SetProcessId(3);
    write->SetGroupId(5);
    write->SetStatementOrder(7);
    // The numbers are set through the derived class and read through the base, so both must use
    // the same stored values.
    MemoryElement* element = write;
    EXPECT_EQ(3, element->GetProcessId());
    EXPECT_EQ(5, element->GetGroupId());
    EXPECT_EQ(7, element->GetStatementOrder());

    Vyk_Edge_Ptr ramEnable, writeEnable;
    // With true, the mux is taken apart into its selector and the data input it lets through.
    EXPECT_TRUE(write->GetEnables(ramEnable, writeEnable, true));
    EXPECT_EQ(ram, ramEnable);
    EXPECT_EQ(we, writeEnable);
    // With false, the enable is returned whole. The first signal must be cleared, as it still
    // holds ram from the call before.
    EXPECT_TRUE(write->GetEnables(ramEnable, writeEnable, false));
    EXPECT_FALSE(ramEnable);
    EXPECT_EQ(enable, writeEnable);

    Vyk_Edge_Ptr read = MemoryRead::Create(memory, address, Constant("1"), src, false);
    ASSERT_TRUE(read);
    auto* reader = Vyk_SoleDriver<MemoryRead>(read);
    EXPECT_EQ(memory, reader->GetMemoryInput());
    EXPECT_EQ(read, reader->GetDataOutput());
    // No type is given, so the read takes the memory's element type.
    EXPECT_EQ(word, read->GetHdlType());
    EXPECT_NE(nullptr, dynamic_cast<MemoryElement*>(reader));
    // The clocked write shares the MemoryElement base but is not a kind of MemoryWrite.
    EXPECT_EQ(nullptr, dynamic_cast<MemoryWrite*>(write));
}

TEST_F(HdlOperatorTest, RegistersAcceptOneBitControlsForAllBits) {
    Vyk_Edge_Ptr d = Vector("d", 4);
    // The reset is as wide as the data, while set and clock have one bit. Both control widths are
    // accepted.
    Vyk_Edge_Ptr q = Dffrs::Create(d, Constant("0000"), Bit("set"), Bit("clk"), src, false);
    ASSERT_TRUE(q);
    auto* reg = Vyk_SoleDriver<Dffrs>(q);
    EXPECT_EQ(d, reg->GetData());
    // The one-bit set comes back as the signal passed in, not as a widened copy.
    EXPECT_EQ("set", reg->GetSet()->GetName());
    EXPECT_EQ("clk", reg->GetClock()->GetName());
    EXPECT_EQ(4, reg->GetReset()->GetHdlType().GetCardinalityStatic());
    auto* latch = Vyk_SoleDriver<Latchrs>(Latchrs::Create(d, Bit("r"), Bit("s"), Bit("g"), src, false));
    ASSERT_NE(nullptr, latch);
    EXPECT_EQ("g", latch->GetEnable()->GetName());
    EXPECT_EQ(d->GetHdlType(), latch->GetOutput()->GetHdlType());
}

// A visitor that counts operator visits and deletes the node it visits.
class DeletingVisitor : public Vyk_Visitor {
public:
    Vyk_Walk VisitNode(Vyk_Node* node) override {
        ++visits;
        // The node goes away while its own Accept is still running. The count is kept in the
        // visitor, so it can be read afterwards.
        node->GetBlock()->DeleteNodeFromBlock(node);
        return Vyk_Walk::GO_ON;
    }
    int visits = 0;
};

TEST_F(HdlOperatorTest, AcceptGoesThroughTheGenericVisitAndSurvivesDeletion) {
    Vyk_Edge_Ptr out = Not::Create(Bit("x"), src, false);
    Base* op = Vyk_SoleDriver<Base>(out);
    DeletingVisitor visitor;
    // Accept must return true without relying on the deleted node. From here on op must not be
    // used, so the checks look only at the visitor and the signal.
    EXPECT_TRUE(op->Accept(&visitor));
    EXPECT_EQ(1, visitor.visits);
    // Deleting the node must also detach it from its output signal.
    EXPECT_EQ(0, out->GetNbSrcPorts());
    // A plain visitor overrides nothing, so the default visit must let Accept succeed as well.
    Vyk_Visitor plain;
    EXPECT_TRUE(Vyk_SoleDriver<Base>(Constant("1"))->Accept(&plain));
}

TEST_F(HdlOperatorTest, ToStringShowsKindPortsAndParameters) {
    Vyk_Edge_Ptr v = Vector("v", 8);
    const std::string slice = Vyk_SoleDriver<Base>(Slice::Create(v, 5, 2, src, false))->ToString("  ");
    // Position 0 means that the margin passed in comes first, followed directly by the kind name.
    EXPECT_EQ(0u, slice.find("  Slice "));
    // An input is shown as its port name, an arrow and the connected signal's name.
    EXPECT_NE(std::string::npos, slice.find("base<=v"));
    EXPECT_NE(std::string::npos, slice.find("range=5:2"));
    EXPECT_NE(std::string::npos, Vyk_SoleDriver<Base>(Constant("10"))->ToString("").find("value=\"10\""));
}

}  // namespace
