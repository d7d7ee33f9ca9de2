// An open input pin is a signal of its own that reads as any value, for an
// operator and for a macro alike, whole or in part: never as a 'Z' a data
// input moves on, always as wide as its port. Each element is written both
// ways with the same pin open, and every pairing of the two forms must pass
// either way round, beside a pad that the rewrite releases from the first
// step (so that the bench answers there within the step).
#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "support/vykexpectjudged.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small netlists in which one element has one input pin written as open, and judges the
// element's operator form and its macro form against each other. A case holds only the fragments
// that differ. Design wraps them in a shared top block, with Register, Memory and Ram composing
// the texts that recur, and the test pairs the resulting designs. Fragments may use the block's
// ports and its constants zero and one, and they have to drive r, which port q shows.
struct OpenPinCase {
    // Used only to label a failure; the open pin itself is spelled out in both fragments, so the
    // three have to be kept in step.
    const char* pin;
    bool stores;  // the element holds state, which powers up at "01"
    // Netlist lines placed just before the end of the top block, so each carries its own
    // indentation and newline.
    std::string operators;
    std::string macros;  // the macro definitions
    std::string macro;   // the element built of them
};

// The pad argument is the constant fed to the buffer on p. It is the only text that differs when a
// design is paired with another of the same form, so even those two netlists are not identical.
std::string Design(const OpenPinCase& c, bool macro, const char* pad) {
    // The operator form of a storing element takes its power-up value from the init on r, while
    // the macro form has init="01" in its own description. That is why the clause is left out for
    // macros: a new case with stores set needs the same "01" in its macro text, or the two forms
    // start from different values.
    return (macro ? c.macros : std::string()) +
           "top block openpin\n"
           "  port in clk : bit\n"
           "  port in c : bit\n"
           "  port in s : bit\n"
           "  port in a : unsigned(1 downto 0)\n"
           "  port in d : unsigned(1 downto 0)\n"
           "  port inout p : bit\n"
           "  port out q : unsigned(1 downto 0) on r\n"
           "  signal p : bit multidriven\n"
           "  signal r : unsigned(1 downto 0)" +
           (c.stores && !macro ? " init \"01\"" : "") +
           "\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op one Const[\"1\"] -> one\n"
           "  op pv Const[\"" +
           pad +
           "\"] -> pv\n"
           "  op pt Tri (input=pv, control=zero) -> p\n" +
           (macro ? c.macro : c.operators) + "end\n";
}

// Left unclosed on purpose: Register appends any further settings, then the closing parenthesis
// and end.
const char* const kRegister = "macro MFF\n  description Vyk_Macroff(left=1, right=0, kind=9, init=\"01\", clk=11";
// The same register with one pin per bit, so a single data bit can be left open while its
// neighbour stays connected. The pin names hold angle brackets and are quoted wherever they are
// used.
const char* const kBitRegister =
    "macro MFFB\n  port in \"D<1>\" : bit\n  port in \"D<0>\" : bit\n  port in Clk : bit\n"
    "  port out \"Q<1>\" : bit\n  port out \"Q<0>\" : bit\n"
    "  description Vyk_Macroff(left=1, right=0, kind=9, init=\"01\", clk=11, ports=bit)\nend\n";
const char* const kLatch = "macro MLAT\n  description Vyk_MacroLatch(left=1, right=0, init=\"01\", gate=11)\nend\n";
// The init list holds the same words as the "00011011" in Memory, cut into twos: 00, 01, 10, 11
// for addresses 0 to 3. Change both together. The first port is the clocked write, the second a
// read without a clock.
const char* const kRam =
    "macro MRAM\n  description Vyk_MacroRam(type=2, init=[\"00\", \"01\", \"10\", \"11\"], "
    "port_list=[\"write depth=4 width=2 addr=2 clk=11 we=11\", \"read depth=4 width=2 addr=2\"])\nend\n";

// Settings have to begin with a comma, since they continue the list: ", ce=11" gives "clk=11,
// ce=11)".
std::string Register(const std::string& settings) { return kRegister + settings + ")\nend\n"; }

// A memory of four words written at one port and read at address a.
std::string Memory(const std::string& address, const std::string& enable, const std::string& data,
                   const std::string& clock, const std::string& read) {
    // The read enable is tied to one, so the read follows its address with no clock, as the
    // macro's read port does.
    return "  signal mem : array(0 to 3) of unsigned(1 downto 0) init \"00011011\"\n"
           "  op wr ClockedMemoryWrite (address=" +
           address + ", enable=" + enable + ", data=" + data + ", clock=" + clock +
           ") -> mem\n"
           "  op rd MemoryRead (memory=mem, address=" +
           read + ", enable=one) -> r\n";
}

// Takes its arguments in the same order as Memory, so a case can pass both the same list and leave
// the same pin open. Pins ending in A belong to the write port, those ending in B to the read
// port.
std::string Ram(const std::string& address, const std::string& enable, const std::string& data,
                const std::string& clock, const std::string& read) {
    return "  inst u MRAM (addrA=" + address + ", clkA=" + clock + ", weA=" + enable + ", diA=" + data +
           ", addrB=" + read + ", doB=r)\n";
}

std::vector<OpenPinCase> OpenPinCases() {
    // Joins the single-bit outputs back into r. The first item is the left bit, so qa has to come
    // from "Q<1>" and qb from "Q<0>".
    const char* const bitOutputs = "  op ag Aggregate[type=unsigned(1 downto 0)] (qa, qb) -> r\n";
    // Both forms of a case leave the same pin open and connect the others alike. The register's
    // enable has no operator pin, so a multiplexer feeds r back: select 0 keeps r and 1 takes d,
    // the order in which the multiplexer case maps Data0 and Data1. Some operator fragments write
    // a type after open, such as the two-bit write data, where the macro fragment writes open
    // alone.
    return {
        {"a register's clock", true, "  op reg Dffrs (D=d, Reset=zero, Set=zero, Clock=open) -> r\n", Register(""),
         "  inst reg MFF (D=d, Clk=open, Q=r)\n"},
        {"a register's clock, bit pins", true, "  op reg Dffrs (D=d, Reset=zero, Set=zero, Clock=open) -> r\n",
         kBitRegister,
         "  op i0 Index[index=0] (d) -> d0\n  op i1 Index[index=1] (d) -> d1\n"
         "  inst reg MFFB (\"D<1>\"=d1, \"D<0>\"=d0, Clk=open, \"Q<1>\"=qa, \"Q<0>\"=qb)\n" +
             std::string(bitOutputs)},
        {"a register's enable", true,
         "  op m MuxCompact[selectors=1] (r, d, open) -> dn\n"
         "  op reg Dffrs (D=dn, Reset=zero, Set=zero, Clock=clk) -> r\n",
         Register(", ce=11"), "  inst reg MFF (D=d, Clk=clk, ClkEn=open, Q=r)\n"},
        {"a register's reset", true, "  op reg Dffrs (D=d, Reset=open, Set=zero, Clock=clk) -> r\n",
         Register(", rst=11, async=true"), "  inst reg MFF (D=d, Clk=clk, AClr=open, Q=r)\n"},
        {"a register's set", true, "  op reg Dffrs (D=d, Reset=zero, Set=open, Clock=clk) -> r\n",
         Register(", set=11, async=true"), "  inst reg MFF (D=d, Clk=clk, ASet=open, Q=r)\n"},
        {"a register's data", true, "  op reg Dffrs (D=open, Reset=zero, Set=zero, Clock=clk) -> r\n", Register(""),
         "  inst reg MFF (D=open, Clk=clk, Q=r)\n"},
        {"one bit of a register's data", true,
         "  op i0 Index[index=0] (d) -> d0\n"
         "  op ag Aggregate[type=unsigned(1 downto 0)] (open : bit, d0) -> dd\n"
         "  op reg Dffrs (D=dd, Reset=zero, Set=zero, Clock=clk) -> r\n",
         kBitRegister,
         "  op i0 Index[index=0] (d) -> d0\n"
         "  inst reg MFFB (\"D<1>\"=open, \"D<0>\"=d0, Clk=clk, \"Q<1>\"=qa, \"Q<0>\"=qb)\n" +
             std::string(bitOutputs)},
        {"a latch's gate", true, "  op lat Latchrs (D=d, Reset=zero, Set=zero, Enable=open) -> r\n", kLatch,
         "  inst lat MLAT (D=d, G=open, Q=r)\n"},
        {"a latch's data", true, "  op lat Latchrs (D=open, Reset=zero, Set=zero, Enable=c) -> r\n", kLatch,
         "  inst lat MLAT (D=open, G=c, Q=r)\n"},
        {"a memory write's clock", false, Memory("a", "one", "d", "open", "a"), kRam,
         Ram("a", "one", "d", "open", "a")},
        {"a memory write's address", false, Memory("open", "one", "d", "clk", "a"), kRam,
         Ram("open", "one", "d", "clk", "a")},
        {"a memory write's data", false, Memory("a", "one", "open : unsigned(1 downto 0)", "clk", "a"), kRam,
         Ram("a", "one", "open", "clk", "a")},
        {"a memory write's enable", false, Memory("a", "open", "d", "clk", "a"), kRam,
         Ram("a", "open", "d", "clk", "a")},
        {"a memory read's address", false, Memory("a", "one", "d", "clk", "open"), kRam,
         Ram("a", "one", "d", "clk", "open")},
        {"a multiplexer's data", false, "  op m MuxCompact[selectors=1] (d, open, s) -> r\n",
         "macro MMUX\n  description Vyk_MacroMux(count=2, selectors=1, width=2, style=41, "
         "tree=[\"select:Sel<0>\", \"leaf:Data1\", \"leaf:Data0\"])\nend\n",
         "  inst m MMUX (Data0=d, Data1=open, \"Sel<0>\"=s, Result=r)\n"},
        {"a tristate buffer's data", false, "  op t Tri (input=open, control=c) -> r\n",
         "macro MTRI\n  description Vyk_MacroBusTri(width=2, left=1, right=0, polarity=12)\nend\n",
         "  inst t MTRI (Data=open, OE=c, Out=r)\n"},
    };
}

TEST(EquivalenceOpenPins, AnOperatorsAndAMacrosOpenPinReadAlike) {
    for (const OpenPinCase& c : OpenPinCases()) {
        // Two forms on each side give four pairings a case, 64 for the 16 cases. Pairing a form
        // with itself shows whether a failure comes from that form alone or from a disagreement
        // between the two.
        for (const bool originalMacro : {false, true}) {
            for (const bool rewrittenMacro : {false, true}) {
                // Names the case and the direction, original first, for instance "a latch's gate,
                // macro against operators".
                SCOPED_TRACE(std::string(c.pin) + (originalMacro ? ", macro" : ", operators") + " against " +
                             (rewrittenMacro ? "macro" : "operators"));
                // The "X" pad stays with the original and the "Z" pad with the rewrite whichever
                // forms are paired, so swapping the forms does not swap the pads.
                Vyk_ExpectJudgedAtEverySeed(Design(c, originalMacro, "X"), Design(c, rewrittenMacro, "Z"), true, true);
            }
        }
    }
}

}  // namespace
