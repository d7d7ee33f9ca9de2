// The evaluator over time and hierarchy: registers, latches, memories,
// clocks found through logic, instances of user blocks, and loops.

#include "equivalence/vykevaluator.h"
#include "support/vykevaltestdesign.h"
#include "support/vykreadtestnetlist.h"

#include "netlist/vykbitnodes.h"
#include "netlist/vykhdlinfo.h"

#include <gtest/gtest.h>

namespace {

namespace Op = Vyk_HdlOperator;
using D = Vyk_EvalTestDesign;

// Each operator built below takes this one source position, and no expectation in these tests
// depends on it.
const Vyk_SourceInfo::Pointer kSrc("seq.vhd", 9);

// A 4-bit counter: asynchronous reset rst, count enable en, clock clk.
void BuildCounter(D& d, const std::string& initial = "") {
    // The signal has to exist before the register that drives it, because the next value is
    // computed from it. ConnectToEdge closes the loop once the register is built.
    Vyk_Edge_Ptr q = d.Signal("cnt", 4);
    // The start value is attached to the signal, not to the Dffrs operator. Without it the counter
    // starts unknown.
    if (!initial.empty()) q->GetHdlInfo()->SetDefaultValue(Vyk_HdlConst(initial, D::Plain(4)));
    // The select picks by position: en = 0 takes q, which holds the count, and en = 1 takes q + 1.
    Vyk_Edge_Ptr next = Op::MuxCompact::Create(
        {d.Input("en")}, {q, Op::Plus2::Create(q, d.Constant("0001", D::Unsigned(4)), kSrc)}, kSrc);
    // The arguments after the data are reset, set and clock, in that order. The constant 0 means
    // this register is never set.
    Vyk_Edge_Ptr out = Op::Dffrs::Create(next, d.Input("rst"), d.Constant("0"), d.Input("clk"), kSrc);
    q->ConnectToEdge(out.get());
    d.Output("q", q);
}

// Follows one counter through its life, so each step depends on the count the previous one left.
// The clk port is never set by hand: it is recognised as a clock, and Tick makes its edges.
TEST(EvaluatorSequential, CounterCountsHoldsAndResets) {
    D d;
    BuildCounter(d);
    Vyk_NetlistEvaluator evaluator(*d.graph);
    ASSERT_TRUE(evaluator.FindPort("clk")->clock);
    EXPECT_FALSE(evaluator.FindPort("en")->clock);
    evaluator.SetInput("en", "1");
    evaluator.SetInput("rst", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "XXXX");  // no initial value, no edge yet
    evaluator.SetInput("rst", "1");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "0000");  // asynchronous
    // The next value is already 0001 here because en is 1, so a load that beat the reset would
    // show.
    evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("q"), "0000");  // reset held through the edge
    evaluator.SetInput("rst", "0");
    for (int i = 0; i < 5; ++i) evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("q"), "0101");
    evaluator.SetInput("en", "0");
    evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("q"), "0101");
    evaluator.SetInput("en", "1");
    // The count stands at 5, and 5 + 11 = 16 does not fit in four bits, which brings it back to
    // 0000.
    for (int i = 0; i < 11; ++i) evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("q"), "0000");  // wraps
    // An unknown enable chooses between holding 0000 and loading 0001. The upper three bits agree
    // in both and stay known; only the last differs and becomes X.
    evaluator.SetInput("en", "X");
    evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("q"), "000X");  // 0 or 1
    EXPECT_TRUE(evaluator.GetNotes().empty());
}

// The start value must be visible after a plain Settle, before any edge, and the first Tick must
// count on from it: 0011 + 1 = 0100. Reset is held at 0 because an active one would clear the
// value.
TEST(EvaluatorSequential, RegisterStartsFromTheDefaultValue) {
    D d;
    BuildCounter(d, "0011");
    Vyk_NetlistEvaluator evaluator(*d.graph);
    evaluator.SetInput("en", "1");
    evaluator.SetInput("rst", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "0011");
    evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("q"), "0100");
}

// Reset and set are as wide as the data and act on each bit alone, without an edge. With r = 100
// and s = 110, the left bit has both and reads 0, the middle has only the set and reads 1, and the
// right has neither. That last bit stays X although d is 0, since no clock edge has loaded it.
TEST(EvaluatorSequential, SetAndResetPerBitResetWins) {
    D d;
    Vyk_Edge_Ptr q = Op::Dffrs::Create(d.Input("d", 3), d.Input("r", 3), d.Input("s", 3), d.Input("clk"), kSrc);
    d.Output("q", q);
    Vyk_NetlistEvaluator evaluator(*d.graph);
    evaluator.SetInput("d", "000");
    evaluator.SetInput("r", "100");
    evaluator.SetInput("s", "110");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "01X");
}

// The gate is a level and not a clock, so the test moves it with SetInput and Settle and never
// calls Tick.
TEST(EvaluatorSequential, LatchFollowsWhileOpenAndHolds) {
    D d;
    d.Output("q", Op::Latchrs::Create(d.Input("d", 3), d.Input("r"), d.Constant("0"), d.Input("g"), kSrc));
    Vyk_NetlistEvaluator evaluator(*d.graph);
    EXPECT_FALSE(evaluator.FindPort("g")->clock);
    evaluator.SetInput("r", "0");
    evaluator.SetInput("g", "1");
    evaluator.SetInput("d", "101");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "101");
    // The gate closes and settles before d moves, so the latch has surely stored 101 by the time
    // 010 arrives.
    evaluator.SetInput("g", "0");
    evaluator.Settle();
    evaluator.SetInput("d", "010");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "101");
    // The reset is pulsed with the gate closed. It has to overwrite the stored 101, not just mask
    // the output, or 101 would come back on release.
    evaluator.SetInput("r", "1");
    evaluator.Settle();
    evaluator.SetInput("r", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "000");  // the reset stays after it goes
    // An unknown gate may keep the stored 000 or pass d = 010. The outer bits are 0 either way, so
    // only the middle one becomes unknown.
    evaluator.SetInput("g", "X");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "0X0");
}

// A RAM of four 4-bit words: synchronous write, asynchronous read.
TEST(EvaluatorSequential, ClockedMemoryWritesOnTheEdgeAndReadsAtOnce) {
    D d;
    // The element type makes this four words of four bits. GetValue returns them as one string of
    // 16 characters with word 0 at the left and word 3 at the right.
    const Vyk_HdlType words(Vyk_HdlType::ASCENDING, 0, 3, Vyk_HdlType::NO_SIGN, D::Plain(4));
    Vyk_Edge_Ptr mem = d.top->CreateEdge("mem", words);
    Vyk_Edge_Ptr addr = d.Input("addr", D::Unsigned(2));
    Op::ClockedMemoryWrite::Create(addr, d.Input("we"), d.Input("din", 4), d.Input("clk"), mem, kSrc);
    d.Output("dout", Op::MemoryRead::Create(mem, d.Input("raddr", D::Unsigned(2)), d.Constant("1"), kSrc));
    Vyk_NetlistEvaluator evaluator(*d.graph);
    ASSERT_TRUE(evaluator.FindPort("clk")->clock);
    evaluator.SetInput("we", "1");
    evaluator.SetInput("addr", "11");
    evaluator.SetInput("din", "1010");
    evaluator.SetInput("raddr", "11");
    // Write enable, address and data are all in place, but without an edge nothing is stored, so
    // word 3 still reads unknown.
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("dout"), "XXXX");
    evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("dout"), "1010");
    EXPECT_EQ(evaluator.GetValue(mem.get()), "XXXXXXXXXXXX1010");
    // The address still points at word 3, so a write that ignored the enable would replace 1010
    // with 0000.
    evaluator.SetInput("we", "0");
    evaluator.SetInput("din", "0000");
    evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("dout"), "1010");
    evaluator.SetInput("we", "1");
    evaluator.SetInput("addr", "00");
    evaluator.SetInput("din", "0101");
    evaluator.Tick();
    // Word 0 holds 0101 and may receive 0110: the first two bits agree and the last two do not,
    // giving 01XX. Word 1 was unknown and stays so, as one possible outcome is its old contents.
    // Word 2 was never written, and word 3 is out of the address's reach and keeps 1010.
    evaluator.SetInput("addr", "0X");  // word 0 or 1 may be written
    evaluator.SetInput("din", "0110");
    evaluator.Tick();
    EXPECT_EQ(evaluator.GetValue(mem.get()), "01XXXXXXXXXX1010");
}

// Here the memory is a plain 4-bit vector and the address picks a single bit of it. No clock is
// involved: the write follows its enable. Address 10 is 2, which is the third character from the
// left, so writing 1 turns 0000 into 0010.
TEST(EvaluatorSequential, LevelMemoryWriteActsWhileEnabled) {
    D d;
    Vyk_Edge_Ptr mem = d.top->CreateEdge("mem", D::Plain(4));
    mem->GetHdlInfo()->SetDefaultValue(Vyk_HdlConst("0000", D::Plain(4)));
    Op::MemoryWrite::Create(d.Input("addr", D::Unsigned(2)), d.Input("we"), d.Input("din"), mem, kSrc);
    d.Output("m", Op::Buffer::Create(mem, kSrc));
    Vyk_NetlistEvaluator evaluator(*d.graph);
    evaluator.SetInput("addr", "10");
    evaluator.SetInput("din", "1");
    evaluator.SetInput("we", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("m"), "0000");
    evaluator.SetInput("we", "1");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("m"), "0010");
    // Enable and data drop in the same settle. The bit must keep its 1, so the falling data may
    // not slip in through a write that is just ending.
    evaluator.SetInput("we", "0");
    evaluator.SetInput("din", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("m"), "0010");
}

// The clock pin is fed by an inverter, yet the port behind it must still be recognised as the
// clock. The test drives clk by hand instead of calling Tick, so that each of the two edges can be
// checked separately.
TEST(EvaluatorSequential, ClockFoundThroughAnInverterSamplesOnTheFallingEdge) {
    D d;
    Vyk_Edge_Ptr clk = d.Input("clk");
    Vyk_Edge_Ptr zero = d.Constant("0");
    d.Output("q", Op::Dffrs::Create(d.Input("d"), zero, zero, Op::Not::Create(clk, kSrc), kSrc));
    Vyk_NetlistEvaluator evaluator(*d.graph);
    ASSERT_TRUE(evaluator.FindPort("clk")->clock);
    evaluator.SetInput("d", "1");
    evaluator.Settle();
    evaluator.SetInput("clk", "1");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "X");  // clk rose: the inverted clock fell
    evaluator.SetInput("clk", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "1");
}

// Two toggle registers, the second clocked by the first one's output.
TEST(EvaluatorSequential, RippleClockSamplesWhatWasThereBeforeTheEdge) {
    D d;
    Vyk_Edge_Ptr rst = d.Input("rst"), zero = d.Constant("0");
    // Both signals are created first because each register's data is the inverse of its own
    // output, and t1 is also the clock of the second register.
    Vyk_Edge_Ptr t1 = d.Signal("t1", 1), t2 = d.Signal("t2", 1);
    t1->ConnectToEdge(Op::Dffrs::Create(Op::Not::Create(t1, kSrc), rst, zero, d.Input("clk"), kSrc).get());
    t2->ConnectToEdge(Op::Dffrs::Create(Op::Not::Create(t2, kSrc), rst, zero, t1, kSrc).get());
    d.Output("q", Op::Aggregate::Create({t2, t1}, D::Plain(2), kSrc));
    Vyk_NetlistEvaluator evaluator(*d.graph);
    // The registers have no start value, and inverting an unknown gives an unknown, so without
    // this reset pulse the toggling would never become known.
    evaluator.SetInput("rst", "1");
    evaluator.Settle();
    evaluator.SetInput("rst", "0");
    // The left character is t2, the right one t1. From 00, the first tick raises t1, which toggles
    // t2 as well: 11. The second lowers t1 and leaves t2 alone: 10. The third raises t1 again and
    // t2 returns to 0: 01. The fourth gives 00, and the cycle repeats.
    const char* expected[] = {"11", "10", "01", "00", "11"};
    for (const char* value : expected) {
        evaluator.Tick();
        EXPECT_EQ(evaluator.GetPortValue("q"), value);
    }
}

// One definition is instantiated twice in a chain, so its inner nets must exist once per instance:
// x is 10 in u1 but 01 in u2. An inner net is addressed by instance name and net name, as in u2/x.
TEST(EvaluatorSequential, InstancesOfUserBlocksAreFlattened) {
    D d;
    Vyk_HierBlock* inv = d.graph->CreateBlockDef("inv");
    Vyk_Edge_Ptr x = inv->CreateEdge("x", D::Plain(2)), y = inv->CreateEdge("y", D::Plain(2));
    x->ConnectToPort(inv->CreatePort("x", Vyk_Port::DIR_IN));
    y->ConnectToPort(inv->CreatePort("y", Vyk_Port::DIR_OUT));
    y->ConnectToEdge(Op::Not::Create(x, kSrc).get());
    Vyk_Edge_Ptr a = d.Input("a", 2), mid = d.Signal("mid", 2), out = d.Signal("out", 2);
    Vyk_Inst* u1 = d.top->CreateBlockInst("u1", inv);
    Vyk_Inst* u2 = d.top->CreateBlockInst("u2", inv);
    a->ConnectToPort(u1->GetPortByName("x"));
    mid->ConnectToPort(u1->GetPortByName("y"));
    mid->ConnectToPort(u2->GetPortByName("x"));
    out->ConnectToPort(u2->GetPortByName("y"));
    d.Output("mid", mid);
    d.Output("out", out);
    Vyk_NetlistEvaluator evaluator(*d.graph);
    evaluator.SetInput("a", "10");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("mid"), "01");
    EXPECT_EQ(evaluator.GetPortValue("out"), "10");
    EXPECT_EQ(evaluator.GetValue("u2/x"), "01");
    EXPECT_TRUE(evaluator.GetNotes().empty());
}

// A clock that nothing drives holds still, unknown as it is: it makes no
// edge, so the register keeps what its asynchronous reset made known while
// its data moves.
TEST(EvaluatorSequential, RegisterWithAStillClockKeepsWhatItsResetMade) {
    const char* const macro =
        "macro FF\n  port in D : array(2 downto 0)\n  port in Clk : bit\n  port in AClr : bit\n"
        "  port out Q : array(2 downto 0)\n"
        "  description Vyk_Macroff(left=2, right=0, kind=9, clk=11, ce=0, rst=11, set=0, cst=0, async=true)\nend\n";
    // The cases reach a still clock in different ways, and each only has to drive q; the ports,
    // the signal q and the constant z come from the text they share. The macro case checks that a
    // register described as a macro behaves like the operator.
    const struct {
        const char* what;
        const char* storage;  // lines making q from a, reset by c2
    } cases[] = {
        {"open clock", "  op r Dffrs (D=a, Reset=c2, Set=z, Clock=open) -> q\n"},
        {"clock signal without a driver",
         "  signal idle : bit\n  op r Dffrs (D=a, Reset=c2, Set=z, Clock=idle) -> q\n"},
        {"inverted open clock", "  op inv Not (open) -> nclk\n  op r Dffrs (D=a, Reset=c2, Set=z, Clock=nclk) -> q\n"},
        {"register macro with an open clock", "  inst r FF (D=a, Clk=open, AClr=c2, Q=q)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(
            std::string(macro) +
            "top block t\n  port in c2 : bit\n  port in a : array(2 downto 0)\n"
            "  port out o : array(2 downto 0) on q\n  signal q : array(2 downto 0)\n  op z Const[\"0\"] -> z\n" +
            c.storage + "end\n");
        ASSERT_TRUE(graph);
        Vyk_NetlistEvaluator evaluator(*graph);
        evaluator.SetInput("a", "101");
        evaluator.SetInput("c2", "0");
        evaluator.Settle();
        EXPECT_EQ("XXX", evaluator.GetPortValue("o"));
        // The reset pulse gives the register a known value. From here on, any unknown bit in the
        // output would have come from the clock.
        evaluator.SetInput("c2", "1");
        evaluator.Settle();
        EXPECT_EQ("000", evaluator.GetPortValue("o"));
        evaluator.SetInput("c2", "0");
        // If an unknown clock counted as a possible edge, the stored 000 would merge with a = 111
        // into XXX. The unknown data at the end must not get through either.
        for (const char* a : {"111", "010", "XXX"}) {
            evaluator.SetInput("a", a);
            evaluator.Tick();
            EXPECT_EQ("000", evaluator.GetPortValue("o")) << "a=" << a;
        }
    }
}

// With a = 1 the first loop feeds back its own inverse and has no stable value, so it must end as
// X instead of running on. The second loop settles, because b = 1 forces the OR to 1 whatever is
// fed back. A loop alone is therefore no reason for an unknown.
TEST(EvaluatorSequential, LoopThatDoesNotSettleIsUnknown) {
    D d;
    Vyk_Edge_Ptr ring = d.Signal("ring", 1);
    ring->ConnectToEdge(Op::XorN::Create({ring, d.Input("a")}, kSrc).get());
    d.Output("y", ring);
    Vyk_Edge_Ptr held = d.Signal("held", 1);
    held->ConnectToEdge(Op::OrN::Create({held, d.Input("b")}, kSrc).get());
    d.Output("z", held);
    Vyk_NetlistEvaluator evaluator(*d.graph);
    evaluator.SetInput("a", "1");
    evaluator.SetInput("b", "1");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("y"), "X");
    EXPECT_EQ(evaluator.GetPortValue("z"), "1");
}

// A register, a latch or a memory word cannot keep a high impedance: what
// it starts with or loads as 'Z' reads unknown, while a tristate and the
// operators that move bits still pass a 'Z'.
TEST(EvaluatorSequential, StorageHoldsNoHighImpedance) {
    // Input en opens the latch and also controls the tristate, which releases its output at 1.
    // Input a is both the write and the read address, so m shows the word being written.
    const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(R"(
top block t
  port in clk : bit
  port in en : bit
  port in we : bit
  port in a : unsigned(0 downto 0)
  port out q : signed(1 downto 0) on q
  port out l : array(0 to 1) on l
  port out m : array(1 downto 0)
  port out y : signed(1 downto 0)
  signal q : signed(1 downto 0) init "Z1"
  signal l : array(0 to 1) init "1Z"
  signal mem : array(0 to 1) of array(1 downto 0) init "Z0_1Z"
  op zero Const["0"] -> zero
  op one Const["1"] -> one
  op z Const[value="ZZ", type=signed(1 downto 0)] -> z
  op zd Const[value="0Z", type=array(1 downto 0)] -> zd
  op r Dffrs (D=z, Reset=zero, Set=zero, Clock=clk) -> q
  op la Latchrs (D=zd, Reset=zero, Set=zero, Enable=en) -> l
  op w ClockedMemoryWrite (address=a, enable=we, data=zd, clock=clk) -> mem
  op rd MemoryRead (memory=mem, address=a, enable=one) -> m
  op tri Tri (input=z, control=en) -> y
end
)");
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator evaluator(*graph);
    evaluator.SetInput("clk", "0");
    evaluator.SetInput("en", "0");
    evaluator.SetInput("we", "0");
    evaluator.SetInput("a", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "X1");  // an initial 'Z'
    EXPECT_EQ(evaluator.GetPortValue("l"), "1X");  // the latch closed on an initial 'Z'
    EXPECT_EQ(evaluator.GetPortValue("m"), "X0");  // a 'Z' of the contents
    evaluator.SetInput("en", "1");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("y"), "ZZ");  // a released tristate
    // One tick covers all three kinds of storage: the register loads ZZ, the open latch passes 0Z,
    // and word 1 changes from 1Z to 0Z. The 0 at the left of m proves that the write took place.
    evaluator.SetInput("we", "1");
    evaluator.SetInput("a", "1");
    evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("q"), "XX");  // a loaded 'Z'
    EXPECT_EQ(evaluator.GetPortValue("l"), "0X");  // an open latch passing a 'Z'
    EXPECT_EQ(evaluator.GetPortValue("m"), "0X");  // a written 'Z'
    EXPECT_TRUE(evaluator.GetNotes().empty());
}

// Tells two kinds of missing value apart: a signal without a driver floats as Z, while one driven
// by a node the evaluator cannot compute reads X.
TEST(EvaluatorSequential, UndrivenSignalsFloatAndUnknownNodesAreBlackBoxes) {
    D d;
    d.Output("y", d.Signal("nobody", 2));
    Vyk_Node* gate = d.top->CreateBlockUntypedUGate("g1", "LUT2");
    Vyk_Edge_Ptr z = d.Signal("z", 1);
    z->ConnectToPort(gate->CreatePort("O", Vyk_Port::DIR_OUT));
    d.Output("z", z);
    Vyk_NetlistEvaluator evaluator(*d.graph);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("y"), "ZZ");
    EXPECT_EQ(evaluator.GetPortValue("z"), "X");
    ASSERT_EQ(evaluator.GetBoxes().size(), 1u);
    EXPECT_EQ(evaluator.GetBoxes()[0].path, "g1");
    // The output pin of a black box becomes a port of the evaluator, found by box path and pin
    // name. Its direction is DIR_IN because its value enters the design from outside.
    ASSERT_TRUE(evaluator.FindPort(Vyk_NetlistEvaluator::PortKey{"g1", "O"}));
    EXPECT_EQ(evaluator.FindPort(Vyk_NetlistEvaluator::PortKey{"g1", "O"})->dir, Vyk_Port::DIR_IN);
}

}  // namespace
