// The evaluator's work: a settle computes the cells a change reaches, not
// the whole design.

#include "equivalence/vykevaluator.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// lanes independent lanes, each a bit input through two inverters into a
// register and out: one input bit reaches two gates and one register.
std::string Lanes(int lanes) {
    std::string text = "top block lanes\n  port in clk : bit\n";
    for (int i = 0; i < lanes; ++i) {
        const std::string k = std::to_string(i);
        text += "  port in a" + k + " : bit\n  port out y" + k + " : bit\n";
    }
    text += "  op zero Const[\"0\"] -> zero\n";
    for (int i = 0; i < lanes; ++i) {
        const std::string k = std::to_string(i);
        text += "  op n" + k + " Not (a" + k + ") -> n" + k + "\n";
        text += "  op m" + k + " Not (n" + k + ") -> m" + k + "\n";
        text += "  op r" + k + " Dffrs (D=m" + k + ", Reset=zero, Set=zero, Clock=clk) -> y" + k + "\n";
    }
    return text + "end\n";
}

struct Work {
    uint64_t oneInput = 0;  // a settle after one input bit moved
    uint64_t nothing = 0;   // a settle after no input moved
};

Work WorkOfLanes(int lanes) {
    const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Lanes(lanes), "lanes.vnl");
    Vyk_NetlistEvaluator evaluator(*graph);
    for (int i = 0; i < lanes; ++i) evaluator.SetInput("a" + std::to_string(i), "0");
    evaluator.Tick();
    evaluator.Tick();
    Work work;
    uint64_t before = evaluator.Evaluations();
    evaluator.SetInput("a7", "1");
    evaluator.Settle();
    work.oneInput = evaluator.Evaluations() - before;
    before = evaluator.Evaluations();
    evaluator.Settle();
    work.nothing = evaluator.Evaluations() - before;
    evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("y7"), "1");
    EXPECT_EQ(evaluator.GetPortValue("y6"), "0");
    return work;
}

TEST(EvaluatorWork, OneMovingInputCostsItsConeWhateverTheDesignsWidth) {
    const Work narrow = WorkOfLanes(16);
    const Work wide = WorkOfLanes(2048);
    // Two inverters and the register's data; the register waits for its
    // edge.
    EXPECT_GE(narrow.oneInput, 2u);
    EXPECT_LE(narrow.oneInput, 4u);
    EXPECT_EQ(wide.oneInput, narrow.oneInput);
    EXPECT_EQ(narrow.nothing, 0u);
    EXPECT_EQ(wide.nothing, 0u);
}

}  // namespace
