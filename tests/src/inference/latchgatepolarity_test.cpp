// A latch whose gate and gate enable reach one signal: the pair is dropped
// to one pin only when both act on the same level; a signal ANDed with its
// own inverse never opens the latch.
#ifdef EXAMPLES_DIR

#include "../patterns/patternfixture.h"
#include "core/vykcleaningvisitor.h"
#include "inference/vyklatchexpander.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace patterntest;

std::string Fixture(const std::string& name) { return std::string(TESTS_DIR) + "/src/inference/fixtures/" + name; }

TEST(LatchGatePolarity, ASignalAndItsInverseKeepBothPins) {
    ExpectSameFunction(Fixture("latch_gate_own_inverse.vnl"), [](Vyk_Graph& graph) {
        Vyk_LatchExpander expander;
        EXPECT_TRUE(RunPatterns(graph, {&expander}));
        // The latches replaced stay, unconnected, for the cleaning that
        // follows the step: the graph checks would take them for faults.
        Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
        graph.Accept(&cleaner);
    });
}

}  // namespace

#endif
