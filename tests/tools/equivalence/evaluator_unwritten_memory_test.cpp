// A memory signal that nothing writes keeps its initial contents
// (docs/operators.md, "Memories"); without them it reads unknown.

#include "equivalence/vykevaluator.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The init text is pasted directly behind the memory's type, so it has to begin with a space. An
// empty string gives the same memory without contents.
std::string Netlist(const std::string& init) {
    return "top block t\n  port in a : unsigned(1 downto 0)\n  port out q : array(3 downto 0)\n"
           "  signal mem : array(0 to 3) of array(3 downto 0)" +
           init +
           " {FULL_RANGE=\"[0:3][3:0]\"}\n"
           "  op one Const[\"1\"] -> one\n  op r MemoryRead (memory=mem, address=a, enable=one) -> q\nend\n";
}

TEST(EvaluatorUnwrittenMemory, ReadsItsInitialContents) {
    // Every word has its single 1 in a different place, so reading the wrong word or reversing the
    // word order would show. Word 0 is the leftmost: address 10 must give 0100.
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Netlist(" init \"0001_0010_0100_1000\""));
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator eval(*graph);
    const char* const addresses[] = {"00", "01", "10", "11"};
    const char* const words[] = {"0001", "0010", "0100", "1000"};
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(eval.SetInput("a", addresses[k]));
        eval.Settle();
        EXPECT_EQ(words[k], eval.GetPortValue("q")) << addresses[k];
    }
}

TEST(EvaluatorUnwrittenMemory, WithoutInitialContentsReadsNoKnownBit) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Netlist(""));
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator eval(*graph);
    ASSERT_TRUE(eval.SetInput("a", "01"));
    eval.Settle();
    // Only 0 and 1 are ruled out, so the test does not depend on which character stands for an
    // unknown bit.
    EXPECT_EQ(std::string::npos, eval.GetPortValue("q").find_first_of("01"));
}

}  // namespace
