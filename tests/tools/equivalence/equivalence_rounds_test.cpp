// How the check follows a step to its end, on the hardware's time: each
// round of clock edges decides from what the round before it settled on;
// rounds of edges, turns of the storage elements and rounds of a pad's
// answers go on while the design's state is new, however many that takes,
// and only a state met again (a ring) is unknown; a storage element's path
// that no clock gates (an open latch's data, a read without a clock, a state
// machine's outputs) settles with the gates; a register's clock enable reads
// as its hold multiplexer does. Each pair is judged at the default cycles
// and at seeds 1 to 8, and the flow's output of the designs behind them
// passes at bus and bit level.
#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "netlist/vykgraph.h"
#include "support/vykexpectjudged.h"
#include "support/vykflowcheck.h"
#include "support/vykrandomsettledesign.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Returns the text with every occurrence of from replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Register a loads d; latch b, set by s, is reset by a; register c loads a
// on the rising edge of not b. When a rises, b falls and c's clock rises
// after a moved: c loads a's new 1, never its 0.
const char* const kEdgeThroughALatch = R"(
top block lag
  port in clk : bit
  port in d : bit
  port in s : bit
  port out y : unsigned(2 downto 0) on y
  signal a : bit init "0"
  signal b : bit init "1"
  signal c : bit init "0"
  op zero Const["0"] -> zero
  op one Const["1"] -> one
  op ra Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> a
  op lb Latchrs (D=b, Reset=a, Set=s, Enable=zero) -> b
  op nb Not (b) -> bn
  op rc Dffrs (D=a, Reset=zero, Set=zero, Clock=bn) -> c
  op agg Aggregate (a, b, c) -> y
end
)";

// A register on both edges of its own output xor kick, loading its own
// inverse: once kick moves, every edge makes the next, a ring that never
// settles. Against a register that loads 1 at kick's first rise: the ring
// is unknown from then on, whatever its rounds would stop at.
const char* const kOneRegisterRing = R"(
macro MFF2
  description Vyk_Macroff(left=0, right=0, kind=9, init="0", clk=13)
end
top block ring
  port in kick : bit
  port out y : bit on q
  signal q : bit
  op x XorN (q, kick) -> g
  op n Not (q) -> qn
  inst r MFF2 (D=qn, Clk=g, Q=q)
end
)";

const char* const kLoadsOneOnKick = R"(
top block ring
  port in kick : bit
  port out y : bit on k
  signal k : bit init "0"
  op one Const["1"] -> one
  op zero Const["0"] -> zero
  op r Dffrs (D=one, Reset=zero, Set=zero, Clock=kick) -> k
end
)";

// Register r on a clock t divided from clk reads register f of clk: the
// edge of t comes a round after the edge of clk that made it, and reads f's
// new value (what f loaded from d), not the value f held before.
const char* const kDividedClock = R"(
top block divided
  port in clk : bit
  port in d : bit
  port out y : unsigned(2 downto 0) on y
  signal t : bit init "0"
  signal f : bit init "0"
  signal g : bit init "0"
  signal r : bit init "0"
  op zero Const["0"] -> zero
  op nt Not (t) -> tn
  op rt Dffrs (D=tn, Reset=zero, Set=zero, Clock=clk) -> t
  op rf Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> f
  op rg Dffrs (D=f, Reset=zero, Set=zero, Clock=clk) -> g
  op rr Dffrs (D=f, Reset=zero, Set=zero, Clock=t) -> r
  op agg Aggregate (t, f, r) -> y
end
)";

// Two registers on both edges drive each other: t toggles on each edge of
// g = (c(0) xor kick) or (c = 15), and c counts on each edge of t. Once kick
// rises they run for 30 rounds and stop at 15: a ring that settles.
const char* const kRingThatStops = R"(
macro MT
  description Vyk_Macroff(left=0, right=0, kind=9, init="0", clk=13)
end
macro MC
  description Vyk_Macroff(left=3, right=0, kind=9, init="0000", clk=13)
end
top block ring
  port in kick : bit
  port out y : unsigned(3 downto 0) on c
  signal c : unsigned(3 downto 0)
  signal t : bit
  op fifteen Const["1111"] -> fifteen
  op one4 Const["0001"] -> one4
  op c0 Index[0] (c) -> c0
  op x XorN (c0, kick) -> xk
  op full Equal (c, fifteen) -> full
  op g OrN (xk, full) -> g
  op nt Not (t) -> tn
  inst rt MT (D=tn, Clk=g, Q=t)
  op inc Plus2 (c, one4) -> next
  inst rc MC (D=next, Clk=t, Q=c)
end
)";

std::string LoadsOnKick(const std::string& value) {
    return "top block ring\n"
           "  port in kick : bit\n"
           "  port out y : unsigned(3 downto 0) on c\n"
           "  signal c : unsigned(3 downto 0) init \"0000\"\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op v Const[\"" +
           value +
           "\"] -> v\n"
           "  op r Dffrs (D=v, Reset=zero, Set=zero, Clock=kick) -> c\n"
           "end\n";
}

const int kChain = 70;

// 70 latches in a row, all open while en is: they all hold one value.
// Outputs y (every latch) and p (their xor, always 0) as asked.
std::string OpenLatchChain(bool y, bool p) {
    std::string text = "top block chain\n  port in en : bit\n  port in d : bit\n";
    if (p) text += "  port out p : bit on p\n";
    if (y) text += "  port out y : unsigned(" + std::to_string(kChain - 1) + " downto 0) on y\n";
    std::string all, reversed;
    for (int k = 0; k < kChain; ++k) {
        const std::string l = "l" + std::to_string(k);
        text += "  signal " + l + " : bit init \"0\"\n";
        all += (k ? ", " : "") + l;
        reversed = l + (k ? ", " : "") + reversed;
    }
    text += "  op zero Const[\"0\"] -> zero\n";
    for (int k = 0; k < kChain; ++k)
        text += "  op t" + std::to_string(k) + " Latchrs (D=" + (k ? "l" + std::to_string(k - 1) : "d") +
                ", Reset=zero, Set=zero, Enable=en) -> l" + std::to_string(k) + "\n";
    if (p) text += "  op x XorN (" + all + ") -> p\n";
    if (y) text += "  op a Aggregate (" + reversed + ") -> y\n";
    return text + "end\n";
}

// One latch copied onto every bit of y.
std::string OneLatchCopied() {
    std::string copies;
    for (int k = 0; k < kChain; ++k) copies += k ? ", l" : "l";
    return "top block chain\n  port in en : bit\n  port in d : bit\n  port out y : unsigned(" +
           std::to_string(kChain - 1) +
           " downto 0) on y\n"
           "  signal l : bit init \"0\"\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op t Latchrs (D=d, Reset=zero, Set=zero, Enable=en) -> l\n"
           "  op a Aggregate (" +
           copies + ") -> y\nend\n";
}

// The xor of the chain as 1 once en and d were 1 together: wrong, the xor
// of 70 equal bits is 0.
const char* const kOneOnceEnAndD = R"(
top block chain
  port in en : bit
  port in d : bit
  port out p : bit on p
  signal p : bit init "0"
  op zero Const["0"] -> zero
  op one Const["1"] -> one
  op ed AndN (en, d) -> ed
  op pl Latchrs (D=one, Reset=zero, Set=zero, Enable=ed) -> p
end
)";

// 70 registers without a clock, each set asynchronously by the one before,
// all reset by rst: a chain of 70 turns in one step, one register's value.
std::string SetChain(bool chain) {
    std::string text = "top block chain\n  port in rst : bit\n  port in s : bit\n  port out y : unsigned(" +
                       std::to_string(kChain - 1) + " downto 0) on y\n  op zero Const[\"0\"] -> zero\n";
    std::string bits;
    if (!chain) {
        text += "  signal q : bit init \"0\"\n  op r Dffrs (D=zero, Reset=rst, Set=s, Clock=zero) -> q\n";
        for (int k = 0; k < kChain; ++k) bits += k ? ", q" : "q";
        return text + "  op a Aggregate (" + bits + ") -> y\nend\n";
    }
    for (int k = 0; k < kChain; ++k) text += "  signal q" + std::to_string(k) + " : bit init \"0\"\n";
    for (int k = 0; k < kChain; ++k) {
        const std::string q = "q" + std::to_string(k);
        text += "  op r" + std::to_string(k) +
                " Dffrs (D=zero, Reset=rst, Set=" + (k ? "q" + std::to_string(k - 1) : "s") + ", Clock=zero) -> " + q +
                "\n";
        bits = q + (k ? ", " : "") + bits;
    }
    return text + "  op a Aggregate (" + bits + ") -> y\nend\n";
}

// Register r (0101 at power-up, reset by rst) reads word r of a memory whose
// word 0 is 0000; latch l opens on bit 0 of that word while r = 0: when rst
// clears r, the select and the word move together and l stays 0. The memory
// and its read, or the RAM macro the flow writes for them.
const char* const kReadIntoALatch = R"(
top block ramlatch
  port in clk : bit
  port in rst : bit
  port in we : bit
  port in ad : unsigned(3 downto 0)
  port in wa : unsigned(3 downto 0)
  port in wd : unsigned(3 downto 0)
  port out y : unsigned(4 downto 0) on y
  signal r : unsigned(3 downto 0) init "0101"
  signal mem : array(0 to 15) of unsigned(3 downto 0) init "0000111111111111111111111111111111111111111111111111111111111111"
  signal l : bit init "0"
  op zero Const["0"] -> zero
  op one Const["1"] -> one
  op z4 Const["0000"] -> z4
  op rr Dffrs (D=ad, Reset=rst, Set=zero, Clock=clk) -> r
  op wr ClockedMemoryWrite (address=wa, enable=we, data=wd, clock=clk) -> mem
  op rd MemoryRead (memory=mem, address=r, enable=one) -> rd
  op eq Equal (r, z4) -> sel
  op b0 Index[0] (rd) -> rd0
  op m MuxCompact[selectors=1] (zero, rd0, sel) -> m
  op lt Latchrs (D=one, Reset=zero, Set=zero, Enable=m) -> l
  op agg Aggregate (rd, l) -> y
end
)";

std::string ReadIntoALatchAsRam() {
    const std::string ram =
        "macro RAMB\n"
        "  port in addrA : array(3 downto 0)\n"
        "  port in clkA : bit\n"
        "  port in weA : bit\n"
        "  port in diA : array(3 downto 0)\n"
        "  port in addrB : array(3 downto 0)\n"
        "  port out doB : array(3 downto 0)\n"
        "  description Vyk_MacroRam(type=2, init=[\"0000\", \"1111\", \"1111\", \"1111\", \"1111\", \"1111\", "
        "\"1111\", \"1111\", \"1111\", \"1111\", \"1111\", \"1111\", \"1111\", \"1111\", \"1111\", \"1111\"], "
        "port_list=[\"write depth=16 width=4 addr=4 clk=11 we=11\", \"read depth=16 width=4 addr=4\"])\n"
        "end\n";
    std::string text = Replaced(kReadIntoALatch,
                                "  op wr ClockedMemoryWrite (address=wa, enable=we, data=wd, clock=clk) -> mem\n"
                                "  op rd MemoryRead (memory=mem, address=r, enable=one) -> rd\n",
                                "  inst u RAMB (addrA=wa, clkA=clk, weA=we, diA=wd, addrB=r, doB=rd)\n");
    text = Replaced(text,
                    "  signal mem : array(0 to 15) of unsigned(3 downto 0) init "
                    "\"0000111111111111111111111111111111111111111111111111111111111111\"\n",
                    "  signal rd : unsigned(3 downto 0)\n");
    return ram + text;
}

// A three-state machine in gates (idle, run, done); its Mealy output
// (idle and go) opens a latch loading go, which therefore only ever loads
// 1. The same machine as a macro whose output is a Mealy one.
const char* const kMealyIntoALatch = R"(
top block fsmlatch
  port in clk : bit
  port in rst : bit
  port in go : bit
  port out y : unsigned(3 downto 0) on y
  signal state : array(1 downto 0)
  signal l : bit init "0"
  op idle Const["00"] -> st_idle
  op run Const["01"] -> st_run
  op done Const["10"] -> st_done
  op zero Const["0"] -> zero
  op from_idle MuxCompact[selectors=1] (st_idle, st_run, go) -> next_idle
  op bit1 Index[1] (state) -> s1
  op bit0 Index[0] (state) -> s0
  op next MuxCompact[selectors=2] (next_idle, st_done, st_idle, st_idle, s1, s0) -> state_next
  op reg Dffrs (D=state_next, Reset=rst, Set=zero, Clock=clk) -> state
  op in_idle Equal (state, st_idle) -> is_idle
  op mealy AndN (is_idle, go) -> o
  op lt Latchrs (D=go, Reset=zero, Set=zero, Enable=o) -> l
  op agg Aggregate (state, o, l) -> y
end
)";

const char* const kMealyMacroIntoALatch = R"(
macro MFsm
  port in Clk : bit
  port in AConst : bit
  port in go : bit
  port out o : bit
  port out "state<1>" : bit
  port out "state<0>" : bit
  description Vyk_MacroFsm(name="reg", signal="state", width=2, states=["00", "01", "10"], inputs=["go"], outputs=["o", "state<1>", "state<0>"], mealy=["o"], transitions=["0->0: !#0", "0->1: #0", "1->2: 1", "2->0: 1"], activations=["0@1: 1", "1@2: 1", "2@1: 1"], reset_state=0, clk=11, ce=0, rst=11, async=true, ports=bit)
end
top block fsmlatch
  port in clk : bit
  port in rst : bit
  port in go : bit
  port out y : unsigned(3 downto 0) on y
  signal l : bit init "0"
  signal o : bit
  signal "state<1>" : bit
  signal "state<0>" : bit
  op zero Const["0"] -> zero
  inst reg MFsm (Clk=clk, AConst=rst, go=go, o=o, "state<1>"="state<1>", "state<0>"="state<0>")
  op lt Latchrs (D=go, Reset=zero, Set=zero, Enable=o) -> l
  op agg Aggregate ("state<1>", "state<0>", o, l) -> y
end
)";

// A state machine in gates whose reset moves both a read address of a
// memory and a multiplexer's select into a latch's gate: the flow makes a
// state machine macro and a RAM macro of them.
const char* const kMachineReadIntoALatch = R"(
top block combo
  port in clk : bit
  port in rst : bit
  port in go : bit
  port in we : bit
  port in wa : unsigned(3 downto 0)
  port in wd : unsigned(3 downto 0)
  port out y : unsigned(6 downto 0) on y
  signal state : unsigned(1 downto 0)
  signal mem : array(0 to 15) of unsigned(3 downto 0) init "0000111111111111111111111111111111111111111111111111111111111111"
  signal l : bit init "0"
  op idle Const["00"] -> st_idle
  op run Const["01"] -> st_run
  op done Const["10"] -> st_done
  op zero Const["0"] -> zero
  op one Const["1"] -> one
  op bit1 Index[1] (state) -> s1
  op bit0 Index[0] (state) -> s0
  op from_idle MuxCompact[selectors=1] (st_idle, st_run, go) -> next_idle
  op next MuxCompact[selectors=2] (next_idle, st_done, st_idle, st_idle, s1, s0) -> state_next
  op reg Dffrs (D=state_next, Reset=rst, Set=zero, Clock=clk) -> state
  op wr ClockedMemoryWrite (address=wa, enable=we, data=wd, clock=clk) -> mem
  op z2 Const["00"] -> z2
  op ad Aggregate (z2, state) -> ad
  op rd MemoryRead (memory=mem, address=ad, enable=one) -> rd
  op b0 Index[0] (rd) -> rd0
  op in_idle Equal (state, st_idle) -> sel
  op m MuxCompact[selectors=1] (zero, rd0, sel) -> m
  op lt Latchrs (D=one, Reset=zero, Set=zero, Enable=m) -> l
  op agg Aggregate (state, rd, l) -> y
end
)";

// A latch that is always open is a wire (the flow joins its output to its
// data): x xor l is 0, and latch l2, opened by it, never loads its 1.
const char* const kAlwaysOpenLatch = R"(
top block open
  port in x : bit
  port out y : unsigned(1 downto 0) on y
  signal l : bit init "0"
  signal l2 : bit init "0"
  op zero Const["0"] -> zero
  op one Const["1"] -> one
  op lt Latchrs (D=x, Reset=zero, Set=zero, Enable=one) -> l
  op g XorN (x, l) -> g
  op lt2 Latchrs (D=one, Reset=zero, Set=zero, Enable=g) -> l2
  op agg Aggregate (l, l2) -> y
end
)";

const char* const kAlwaysOpenLatchAsAWire = R"(
top block open
  port in x : bit
  port out y : unsigned(1 downto 0) on y
  op zero Const["0"] -> zero
  op agg Aggregate (x, zero) -> y
end
)";

// A ripple stage q14 on the falling edge of q10, which toggles on clk;
// both are cleared by q3, a pulse that clears itself. q14 toggles where en
// is 1: through a hold multiplexer on its data, or through its clock
// enable. The forms are one function.
std::string RippleWithEnable(bool clockEnable) {
    std::string text =
        "macro FFA\n"
        "  description Vyk_Macroff(left=0, right=0, kind=9, init=\"0\", clk=11, rst=11, async=true)\n"
        "end\n"
        "macro FFN\n"
        "  description Vyk_Macroff(left=0, right=0, kind=9, init=\"0\", clk=12, rst=11, async=true)\n"
        "end\n"
        "macro FFE\n"
        "  description Vyk_Macroff(left=0, right=0, kind=9, init=\"0\", clk=12, ce=11, rst=11, async=true)\n"
        "end\n"
        "top block ripple\n"
        "  port in clk : bit\n"
        "  port in s : bit\n"
        "  port in e : bit\n"
        "  port in en : bit\n"
        "  port out y : unsigned(1 downto 0) on y\n"
        "  signal q3 : bit\n"
        "  signal q10 : bit\n"
        "  signal q14 : bit\n"
        "  signal d14 : bit\n"
        "  signal clr3 : bit\n"
        "  signal q10n : bit\n"
        "  signal q14n : bit\n"
        "  op a3 AndN (q3, e) -> clr3\n"
        "  op n10 Not (q10) -> q10n\n"
        "  op n14 Not (q14) -> q14n\n"
        "  inst r3 FFA (D=s, Clk=clk, AClr=clr3, Q=q3)\n"
        "  inst r10 FFA (D=q10n, Clk=clk, AClr=q3, Q=q10)\n";
    text += clockEnable ? "  inst r14 FFE (D=q14n, Clk=q10, ClkEn=en, AClr=q3, Q=q14)\n"
                        : "  op hold MuxCompact[selectors=1] (q14, q14n, en) -> d14\n"
                          "  inst r14 FFN (D=d14, Clk=q10, AClr=q3, Q=q14)\n";
    return text + "  op agg Aggregate (q10, q14) -> y\nend\n";
}

// The same stage as operators: the form the flow writes as RippleWithEnable(true).
const char* const kRippleWithHoldMultiplexer = R"(
top block ripple
  port in clk : bit
  port in s : bit
  port in e : bit
  port in en : bit
  port out y : unsigned(1 downto 0) on y
  signal q3 : bit init "0"
  signal q10 : bit init "0"
  signal q14 : bit init "0"
  op zero Const["0"] -> zero
  op a3 AndN (q3, e) -> clr3
  op r3 Dffrs (D=s, Reset=clr3, Set=zero, Clock=clk) -> q3
  op n10 Not (q10) -> q10n
  op r10 Dffrs (D=q10n, Reset=q3, Set=zero, Clock=clk) -> q10
  op n14 Not (q14) -> q14n
  op m14 MuxCompact[selectors=1] (q14, q14n, en) -> d14
  op r14 Dffrs (D=d14, Reset=q3, Set=zero, Clock=q10n) -> q14
  op agg Aggregate (q10, q14) -> y
end
)";

// An inout of 40 pads: pad k (k > 0) is driven 0 unless pad k-1 reads 1,
// a chain of the device's answers, one round each; pad 0 is the device's
// alone. The design compares the pads with all ones, which the bench then
// draws at a quarter of its draws, and the chain runs to its end. The
// rewrite never releases the last pad.
std::string PadChain(bool releasesLast) {
    const int n = 40;
    const std::string ones(static_cast<size_t>(n), '1');
    std::string text = "top block pads\n  port inout p : unsigned(" + std::to_string(n - 1) +
                       " downto 0)\n  port out all : bit on all\n  signal p : unsigned(" + std::to_string(n - 1) +
                       " downto 0) multidriven\n  op zero Const[\"0\"] -> zero\n  op allz Const[\"" +
                       std::string(static_cast<size_t>(n), 'Z') + "\"] -> allz\n  op ones Const[\"" + ones +
                       "\"] -> ones\n  op eq Equal (p, ones) -> all\n";
    for (int k = 1; k < n; ++k) {
        std::string driven(static_cast<size_t>(n), 'Z');
        driven[static_cast<size_t>(n - 1 - k)] = '0';
        const std::string id = std::to_string(k);
        const std::string select = !releasesLast && k == n - 1 ? "zero" : "r" + id;
        text += "  op c" + id + " Const[\"" + driven + "\"] -> v" + id + "\n";
        text += "  op i" + id + " Index[" + std::to_string(k - 1) + "] (p) -> r" + id + "\n";
        text += "  op t" + id + " MuxCompact[selectors=1] (v" + id + ", allz, " + select + ") -> p\n";
    }
    return text + "end\n";
}

struct RoundCase {
    const char* name;
    std::string original;
    std::string rewritten;
    bool equivalent;
};

std::vector<RoundCase> RoundCases() {
    const std::string edgeThroughALatch = kEdgeThroughALatch;
    const std::string dividedClock = kDividedClock;
    return {
        {"a register clocked through a latch loads the new value of the register that moved the latch",
         edgeThroughALatch, Replaced(edgeThroughALatch, "Dffrs (D=a,", "Dffrs (D=one,"), true},
        {"a register clocked through a latch does not load the old value", edgeThroughALatch,
         Replaced(edgeThroughALatch, "Dffrs (D=a,", "Dffrs (D=zero,"), false},
        {"a one-register ring of edges is unknown once it starts", kOneRegisterRing, kLoadsOneOnKick, true},
        {"a register on a divided clock reads the new value of the fast clock's register", dividedClock,
         Replaced(dividedClock, "Dffrs (D=f, Reset=zero, Set=zero, Clock=t)",
                  "Dffrs (D=d, Reset=zero, Set=zero, Clock=t)"),
         true},
        {"a register on a divided clock does not read the old value of the fast clock's register", dividedClock,
         Replaced(dividedClock, "Dffrs (D=f, Reset=zero, Set=zero, Clock=t)",
                  "Dffrs (D=g, Reset=zero, Set=zero, Clock=t)"),
         false},
        {"a ring of edges that stops after 30 rounds reaches its last count", kRingThatStops, LoadsOnKick("1111"),
         true},
        {"a ring of edges that stops after 30 rounds is not unknown", kRingThatStops, LoadsOnKick("1010"), false},
        {"70 open latches in a row against one latch", OpenLatchChain(true, false), OneLatchCopied(), true},
        {"the xor of 70 open latches in a row is never 1", OpenLatchChain(false, true), kOneOnceEnAndD, false},
        {"70 registers each set by the one before against one register", SetChain(true), SetChain(false), true},
        {"a read without a clock into a latch's gate against the RAM macro", kReadIntoALatch, ReadIntoALatchAsRam(),
         true},
        {"a Mealy output into a latch's gate against the state machine macro", kMealyIntoALatch, kMealyMacroIntoALatch,
         true},
        {"a latch always open against a wire", kAlwaysOpenLatch, kAlwaysOpenLatchAsAWire, true},
        {"a hold multiplexer against a clock enable", RippleWithEnable(false), RippleWithEnable(true), true},
        {"a clock enable against a hold multiplexer", RippleWithEnable(true), RippleWithEnable(false), true},
        {"a clock enable against a hold multiplexer, lines reordered", RippleWithEnable(true),
         Vyk_ShuffleOperatorLines(RippleWithEnable(false), 7), true},
        {"a chain of 40 pad answers against a rewrite that never releases the last pad", PadChain(true),
         PadChain(false), false},
    };
}

TEST(EquivalenceRounds, EachPairIsJudgedAtEverySeed) {
    for (const RoundCase& c : RoundCases()) {
        SCOPED_TRACE(c.name);
        Vyk_ExpectJudgedAtEverySeed(c.original, c.rewritten, c.equivalent);
    }
}

// What the flow writes of a read without a clock, a Mealy output, an
// always open latch, a ripple stage with an enable (a multiplexer it makes
// the register's clock enable) and a state machine moving a read and a
// select together must pass, at bus and bit level.
TEST(EquivalenceRounds, FlowOutputPasses) {
    const std::vector<std::pair<const char*, std::string>> designs = {
        {"read without a clock into a latch", kReadIntoALatch},
        {"Mealy output into a latch", kMealyIntoALatch},
        {"latch always open", kAlwaysOpenLatch},
        {"ripple stage with a hold multiplexer", kRippleWithHoldMultiplexer},
        {"state machine's reset moving a read address and a select into a latch's gate", kMachineReadIntoALatch},
    };
    for (const auto& design : designs) {
        SCOPED_TRACE(design.first);
        Vyk_ExpectFlowOutputPassesAtEverySeed(design.second, true);
    }
}

// The evaluator's view of a ring: once go starts two registers that set
// and clear each other through their asynchronous controls (a = not b,
// b = a, one turn each), both are unknown, at that step and the next; a
// chain of turns as long settles to known values.
TEST(EquivalenceRounds, RingOfTurnsIsUnknown) {
    const auto graph = Vyk_ReadTestNetlist(R"(
top block ring
  port in go : bit
  port out a : bit on qa
  port out b : bit on qb
  signal qa : bit init "0"
  signal qb : bit init "0"
  op zero Const["0"] -> zero
  op nb Not (qb) -> qb_n
  op na Not (qa) -> qa_n
  op sa AndN (go, qb_n) -> set_a
  op ra AndN (go, qb) -> reset_a
  op sb AndN (go, qa) -> set_b
  op rb AndN (go, qa_n) -> reset_b
  op fa Dffrs (D=zero, Reset=reset_a, Set=set_a, Clock=zero) -> qa
  op fb Dffrs (D=zero, Reset=reset_b, Set=set_b, Clock=zero) -> qb
end
)");
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator evaluator(*graph);
    evaluator.SetInput("go", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("a"), "0");
    EXPECT_EQ(evaluator.GetPortValue("b"), "0");
    evaluator.SetInput("go", "1");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("a"), "X");
    EXPECT_EQ(evaluator.GetPortValue("b"), "X");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("a"), "X");
    EXPECT_EQ(evaluator.GetPortValue("b"), "X");
}

// A ring of edges that clocks a 32-bit counter comes back to no state it was
// in for 2^33 rounds: past the bound (twice the clocked elements and 4,096
// rounds) the step stops, and what still moves is unknown, the counter
// too, rather than where the rounds stopped.
TEST(EquivalenceRounds, RingPastTheBoundIsUnknown) {
    const auto graph = Vyk_ReadTestNetlist(R"(
macro MFF2
  description Vyk_Macroff(left=0, right=0, kind=9, init="0", clk=13)
end
top block ring
  port in kick : bit
  port out q : bit on q
  port out c : unsigned(31 downto 0) on c
  signal q : bit
  signal c : unsigned(31 downto 0) init "00000000000000000000000000000000"
  op zero Const["0"] -> zero
  op one Const["00000000000000000000000000000001"] -> one
  op x XorN (q, kick) -> g
  op n Not (q) -> qn
  inst r MFF2 (D=qn, Clk=g, Q=q)
  op inc Plus2 (c, one) -> next
  op rc Dffrs (D=next, Reset=zero, Set=zero, Clock=q) -> c
end
)");
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator evaluator(*graph);
    evaluator.SetInput("kick", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("c"), std::string(32, '0'));
    evaluator.SetInput("kick", "1");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("q"), "X");
    EXPECT_EQ(evaluator.GetPortValue("c"), std::string(32, 'X'));
}

// A ring of a pad's answers: while on, the design drives its pad 0 where
// it reads 1 there and lets it go where it reads 0, so that the device's 1
// and the design's 0 take turns for good. The pad is unknown, not where the
// rounds stopped, and known again once the design lets it go for good.
TEST(EquivalenceRounds, RingOfPadAnswersIsUnknown) {
    const auto graph = Vyk_ReadTestNetlist(R"(
top block ring
  port in on : bit
  port inout p : bit
  signal p : bit multidriven
  op zero Const["0"] -> zero
  op a AndN (p, on) -> drive
  op n Not (drive) -> release
  op t Tri (input=zero, control=release) -> p
end
)");
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator evaluator(*graph);
    const std::vector<std::pair<std::string, std::string>> steps = {{"0", "Z"}, {"1", "X"}, {"1", "X"}, {"0", "Z"}};
    evaluator.SetInput("p", "1");
    for (const auto& step : steps) {
        SCOPED_TRACE("on = " + step.first);
        evaluator.SetInput("on", step.first);
        evaluator.Settle();
        EXPECT_EQ(evaluator.GetPortValue("p"), step.second);
    }
}

}  // namespace
