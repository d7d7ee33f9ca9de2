// Corners of the judge where one circuit must get one verdict: a pair of an
// original and a rewrite, or a netlist whose own vykinfer output (bus and
// bit level) must pass, each judged at the default cycles and at seeds 1 to
// 8. A right rewrite the check once failed passes; a wrong one beside it
// still fails, so that the rule was mended without blinding the check.

#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "support/vykflowcheck.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Result = Vyk_EquivalenceResult;

const uint32_t kSeeds = 8;

struct Corner {
    Corner(const char* name, std::string originalText, std::string rewrittenText = std::string(),
           bool isEquivalent = true, std::vector<std::string> arguments = {})
        : what(name),
          original(std::move(originalText)),
          rewritten(std::move(rewrittenText)),
          equivalent(isEquivalent),
          flowArguments(std::move(arguments)) {}
    const char* what;
    std::string original;
    // Empty: the flow's own output of the original, at bus and bit level.
    std::string rewritten;
    bool equivalent;
    // vykinfer's arguments besides the files, for the flow's output.
    std::vector<std::string> flowArguments;
};

// A black box Ip reading b, its output read back through o.
std::string BoxOn(const std::string& wiring, const std::string& ports = "") {
    return "macro Ip\n"
           "  port in b : unsigned(3 downto 0)\n"
           "  port out y : unsigned(3 downto 0)\n"
           "end\n"
           "top block t\n"
           "  port in a : unsigned(3 downto 0)\n"
           "  port in s : bit\n" +
           ports +
           "  port out o : unsigned(3 downto 0)\n"
           "  signal f : unsigned(3 downto 0)\n"
           "  signal g : unsigned(3 downto 0)\n"
           "  signal yy : unsigned(3 downto 0)\n" +
           wiring +
           "  inst u Ip (b=g, y=yy)\n"
           "  op x XorN (yy, a) -> o\n"
           "end\n";
}

// An inout pad, read back inverted as y.
std::string Pad(const std::string& body, const std::string& ports = "  port in pi : unsigned(1 downto 0)\n",
                const std::string& blocks = "") {
    return blocks + "top block t\n" + ports +
           "  port inout pad : unsigned(1 downto 0)\n"
           "  port out y : unsigned(1 downto 0)\n"
           "  signal pad : unsigned(1 downto 0) multidriven\n" +
           body +
           "  op n Not (pad) -> y\n"
           "end\n";
}

// One-bit inputs s, r, a, b, c and output y, computed by body.
std::string Bits(const std::string& body) {
    return "top block t\n"
           "  port in s : bit\n"
           "  port in r : bit\n"
           "  port in a : bit\n"
           "  port in b : bit\n"
           "  port in c : bit\n"
           "  port out y : bit\n" +
           body + "end\n";
}

// A black box Io whose inout pin p is on f, then BoxOn's box reading g.
std::string PadBoxOn(const std::string& wiring) {
    return "macro Io\n  port inout p : unsigned(3 downto 0)\nend\n" + BoxOn("  inst io Io (p=f)\n" + wiring);
}

// A memory of four 4-bit words that nothing writes unless body does,
// without initial contents, read at a.
std::string Unwritten(const std::string& body) {
    return "top block t\n"
           "  port in a : unsigned(1 downto 0)\n"
           "  port in d : unsigned(3 downto 0)\n"
           "  port in clk : bit\n"
           "  port out y : unsigned(3 downto 0)\n"
           "  signal mem : array(0 to 3) of array(3 downto 0) {FULL_RANGE=\"[0:3][3:0]\"}\n"
           "  op one Const[\"1\"] -> one\n" +
           body + "end\n";
}

const char* const kReadMemory = "  op r MemoryRead (memory=mem, address=a, enable=one) -> y\n";

// Instances a (holding b, holding box c) and a_b (holding box c): merged
// whole, a_b/c is named a_b_c first, and a/b/c becomes a_b_1_c.
std::string TwiceRenamed() {
    return "macro Ip\n  port in d : bit\n  port out q : bit\nend\n"
           "block B\n  port in d : bit\n  port out q : bit\n  signal d : bit\n  signal q : bit\n"
           "  inst c Ip (d=d, q=q)\nend\n"
           "block A\n  port in d : bit\n  port out q : bit\n  signal d : bit\n  signal q : bit\n"
           "  inst b B (d=d, q=q)\nend\n"
           "top block t\n  port in x : bit\n  port in z : bit\n  port out y : bit\n  port out w : bit\n"
           "  inst a A (d=x, q=y)\n  inst a_b B (d=z, q=w)\nend\n";
}

std::string TwiceRenamedMerged(const char* forABC, const char* forABslashC) {
    return std::string(
               "macro Ip\n  port in d : bit\n  port out q : bit\nend\n"
               "top block t\n  port in x : bit\n  port in z : bit\n  port out y : bit\n  port out w : bit\n"
               "  inst ") +
           forABC + " Ip (d=x, q=y)\n  inst " + forABslashC + " Ip (d=z, q=w)\nend\n";
}

std::vector<Corner> Corners() {
    const std::vector<std::string> merged = {"--param", "rtl_merge=100"};
    return {
        // A box input on wiring in front of a net nobody drives is any
        // value, as the net itself is; a 'Z' a driver lets go is compared.
        {"a box input on a buffer of a net nobody drives", BoxOn("  op buf Buffer (f) -> g\n")},
        {"a box input on an aggregate of a net nobody drives and an input",
         BoxOn("  op i0 Index[0] (a) -> a0\n  op i1 Index[1] (a) -> a1\n  op i2 Index[2] (a) -> a2\n"
               "  op agg Aggregate (h, a2, a1, a0) -> g\n",
               "  signal h : bit\n")},
        {"a box input on a conversion, a slice and an index of a net nobody drives, against an open pin",
         BoxOn("  op cv Conv_Buffer[type=unsigned(5 downto 0)] (f) -> f6\n"
               "  op sl Slice[left=4, right=1] (f6) -> f4\n"
               "  op ix Index[2] (f4) -> f1\n"
               "  op agg Aggregate (f1, f1, f1, f1) -> g\n"),
         BoxOn("")},
        {"a box input that a multiplexer takes from a net nobody drives where it selects it",
         BoxOn("  op m MuxCompact[selectors=1] (a, f, s) -> g\n"), BoxOn("  op m Buffer (a) -> g\n")},
        {"a box input on a tristate of a net nobody drives, against one of an input",
         BoxOn("  op m Tri (input=f, control=s) -> g\n"), BoxOn("  op m Tri (input=a, control=s) -> g\n")},
        {"a box input on a tristate that lets go is compared as 'Z'", BoxOn("  op m Tri (input=a, control=s) -> g\n"),
         BoxOn("  op m Buffer (a) -> g\n"), false},
        // A box's device that lets go of its pad is somebody: the 'Z' it
        // leaves is compared, and two inverters that read it as a value
        // differ there.
        {"a box input on a pad a box lets go is compared as 'Z'", PadBoxOn("  op buf Buffer (f) -> g\n"),
         PadBoxOn("  op n1 Not (f) -> fn\n  op n2 Not (fn) -> g\n"), false},
        {"a box input on a pad a box lets go, against the same wiring", PadBoxOn("  op buf Buffer (f) -> g\n"),
         PadBoxOn("  op buf Buffer (f) -> g\n")},

        // An equation's operands are taken in order: a selection M(sel,
        // then, else) is the multiplexer (else, then; sel), at the root, below
        // another selection and in a loop through itself.
        {"a selection equation against its multiplexer", Bits("  eqn e \"M($0, $1, $2)\" (s=s, a=a, b=b) -> y\n"),
         Bits("  op m MuxCompact[selectors=1] (b, a, s) -> y\n")},
        {"a multiplexer against its selection equation", Bits("  op m MuxCompact[selectors=1] (b, a, s) -> y\n"),
         Bits("  eqn e \"M($0, $1, $2)\" (s=s, a=a, b=b) -> y\n")},
        {"a selection equation against the multiplexer of its operands reversed",
         Bits("  eqn e \"M($0, $1, $2)\" (s=s, a=a, b=b) -> y\n"),
         Bits("  op m MuxCompact[selectors=1] (s, a, b) -> y\n"), false},
        {"a selection below a selection against two multiplexers",
         Bits("  eqn e \"M($0, M($1, $2, $3), !($4))\" (s=s, r=r, a=a, b=b, c=c) -> y\n"),
         Bits("  op inner MuxCompact[selectors=1] (b, a, r) -> t\n  op nc Not (c) -> cn\n"
              "  op outer MuxCompact[selectors=1] (cn, t, s) -> y\n")},
        {"a selection below a selection against the inner multiplexer's operands reversed",
         Bits("  eqn e \"M($0, M($1, $2, $3), !($4))\" (s=s, r=r, a=a, b=b, c=c) -> y\n"),
         Bits("  op inner MuxCompact[selectors=1] (a, b, r) -> t\n  op nc Not (c) -> cn\n"
              "  op outer MuxCompact[selectors=1] (cn, t, s) -> y\n"),
         false},
        {"a selection loop as an equation against it as a multiplexer",
         Bits("  eqn e \"M($0, $1, $2)\" (s=s, d=a, q=y) -> y\n"),
         Bits("  op m MuxCompact[selectors=1] (y, a, s) -> y\n")},
        {"a selection loop as an equation against the multiplexer holding while selected",
         Bits("  eqn e \"M($0, $1, $2)\" (s=s, d=a, q=y) -> y\n"),
         Bits("  op m MuxCompact[selectors=1] (a, y, s) -> y\n"), false},

        // An input port and a box's output drive a pad as the design's
        // cells do, at every level.
        {"an input buffered onto a pad", Pad("  op b Buffer (pi) -> pad\n")},
        {"an input buffered onto a pad, behind a multiplexer that a constant selector folds",
         Pad("  op zs Const[\"ZZ\"] -> zz\n  op zero Const[\"0\"] -> s\n"
             "  op m MuxCompact[selectors=1] (pi, zz, s) -> pad\n")},
        {"an input buffered onto a pad inside a child block",
         Pad("  inst u C (pi=pi, pad=pad)\n", "  port in pi : unsigned(1 downto 0)\n",
             "block C\n  port in pi : unsigned(1 downto 0)\n  port inout pad : unsigned(1 downto 0)\n"
             "  signal pi : unsigned(1 downto 0)\n  signal pad : unsigned(1 downto 0) multidriven\n"
             "  op b Buffer (pi) -> pad\nend\n")},
        {"a clock buffered onto a pad that clocks a register",
         "top block t\n  port in clk : bit\n  port in d : bit\n  port inout pad : bit\n  port out q : bit\n"
         "  signal pad : bit multidriven\n  op b Buffer (clk) -> pad\n  op r Dffrs (D=d, Clock=pad) -> q\nend\n"},
        {"a box's output buffered onto a pad", Pad("  inst u Ip (o=bo)\n  op b Buffer (bo) -> pad\n", "",
                                                   "macro Ip\n  port out o : unsigned(1 downto 0)\nend\n")},
        {"an input buffered onto a box's inout pin",
         "macro Io\n  port inout p : unsigned(1 downto 0)\nend\n"
         "top block t\n  port in pi : unsigned(1 downto 0)\n  port out y : unsigned(1 downto 0)\n"
         "  signal w : unsigned(1 downto 0) multidriven\n  op b Buffer (pi) -> w\n  inst u Io (p=w)\n"
         "  op n Not (w) -> y\nend\n"},
        {"an input joined onto its pad, against a pad nobody drives", Pad("  op b Buffer (pi) -> pad\n"), Pad(""),
         false},

        // A memory nobody writes, without contents, holds unknown
        // contents, fixed for the run.
        {"a memory nobody writes read", Unwritten(kReadMemory)},
        {"a memory nobody writes, against one whose write never fires", Unwritten(kReadMemory),
         Unwritten(std::string(kReadMemory) +
                   "  op zero Const[\"0\"] -> zero\n"
                   "  op w ClockedMemoryWrite (address=a, enable=zero, data=d, clock=clk) -> mem\n")},
        {"a memory nobody writes, against a constant read", Unwritten(kReadMemory),
         Unwritten("  op r Const[\"0000\"] -> y\n")},

        // A box renamed at two merges is matched in the order the merge
        // names the boxes.
        {"a box renamed twice by a merge", TwiceRenamed(), "", true, merged},
        {"a box renamed twice by a merge, against the boxes swapped", TwiceRenamed(),
         TwiceRenamedMerged("a_b_c", "a_b_1_c"), false},
        {"a box renamed twice by a merge, against the merge's names", TwiceRenamed(),
         TwiceRenamedMerged("a_b_1_c", "a_b_c")},
    };
}

Result ComparePair(const std::string& original, const std::string& rewritten, uint32_t seed) {
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(original, "original.vnl");
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(rewritten, "rewritten.vnl");
    if (!a || !b) return Result();
    Vyk_EquivalenceOptions options;
    options.seed = seed;
    return Vyk_EquivalenceCheck::Compare(*a, *b, options);
}

TEST(EquivalenceJudgeCorners, EachCircuitGetsItsVerdictAtEverySeed) {
    for (const Corner& corner : Corners()) {
        SCOPED_TRACE(corner.what);
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            if (!corner.rewritten.empty()) {
                const Result result = ComparePair(corner.original, corner.rewritten, seed);
                EXPECT_TRUE(result.comparable) << result.ToString();
                EXPECT_EQ(result.equivalent, corner.equivalent) << result.ToString();
                continue;
            }
            for (const bool bitLevel : {false, true}) {
                SCOPED_TRACE(bitLevel ? "bit level" : "bus level");
                Vyk_FlowCheckOptions options;
                options.cycles = Vyk_EquivalenceOptions().cycles;
                options.seed = seed;
                options.bitLevel = bitLevel;
                options.driverArguments = corner.flowArguments;
                const Vyk_FlowCheckResult result = Vyk_CheckThroughFlow(corner.original, options);
                EXPECT_EQ(result.Passed(), corner.equivalent) << result.ToString();
            }
        }
    }
}

}  // namespace
