// The catalogue of the memory port rules: each netlist in memport_fixtures/
// names the rules it runs, in order, on every memory (FULL_RANGE signal) of
// its top block, and what must come out, in directives (tests/README.md):
//   # rule: slice                    a row of the memory step's rule table
//                                    (simplif/vykmemoryportrules.h): slice,
//                                    sameaddress, readmux, bytewrite,
//                                    reduceaddress, muxaddress, variable...
//   # count: ClockedMemoryWrite=1    operators of the top block afterwards
//   # unchanged                      the netlist is written back as it was
//   # property: mem NAME=VALUE       a signal property afterwards
//   # no-property: mem NAME          a property the signal must not carry
// Every fixture's result, in memory, read back and through the rest of the
// flow, computes what the fixture computes (support/vykrewritecheck.h).

#ifdef EXAMPLES_DIR

#include "simpliffixturechecks.h"
#include "simplifrunner.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykedge.h"
#include "netlist/vykproperty.h"
#include "simplif/vykmemoryportrules.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace simpliftest;

struct MemoryExpectations {
    std::vector<std::string> rules;
    CommonExpectations common;
};

MemoryExpectations ParseExpectations(const std::string& text, const std::string& file) {
    const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::Parse(text, CommonExpectations::KeysWith({"rule"}), file);
    MemoryExpectations e;
    for (const std::string& rule : d.Values("rule")) {
        EXPECT_TRUE(Vyk_FindMemoryPortRule(Vyk_FixtureTrim(rule))) << file << ": unknown rule " << rule;
        e.rules.push_back(Vyk_FixtureTrim(rule));
    }
    e.common.Take(d);
    EXPECT_FALSE(e.rules.empty()) << file << ": no rule";
    return e;
}

// The memories of the block, taken before any rule runs.
std::vector<Vyk_Edge*> Memories(Vyk_HierBlock* block) {
    std::vector<Vyk_Edge*> memories;
    for (auto it = block->GetEdgeItr(); it.More();) {
        Vyk_Edge* edge = it.GetAndIncrement();
        if (edge->GetProperty("FULL_RANGE", 1)) memories.push_back(edge);
    }
    return memories;
}

// The row of the memory step's rule table, with rule objects of its own.
void RunRule(const std::string& rule, Vyk_Edge* memory, Vyk_HierBlock* block) {
    Vyk_MemoryPortRuleObjects objects;
    Vyk_FindMemoryPortRule(rule)->run(objects, memory, block);
}

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles((fs::path(TESTS_DIR) / "src" / "simplif" / "memport_fixtures").string());
}

class MemoryPortFixture : public testing::TestWithParam<std::string> {};

TEST_P(MemoryPortFixture, RewritesAsExpectedAndKeepsTheFunction) {
    const std::string file = GetParam();
    const std::string text = Vyk_ReadFixtureText(file);
    const MemoryExpectations e = ParseExpectations(text, file);
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, file);
    ASSERT_TRUE(graph);
    const std::unique_ptr<Vyk_Graph> reference = CleanedReference(text, file);

    Vyk_HierBlock* top = graph->GetTopNode();
    for (Vyk_Edge* memory : Memories(top))
        for (const std::string& rule : e.rules) RunRule(rule, memory, top);
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    graph->Accept(&cleaner);

    ExpectCommon(*graph, *reference, e.common, file);
    if (HasFatalFailure()) return;
    Vyk_ExpectRewriteHolds(
        file, [&]() { return ReadNetlist(text, file); }, *graph, Vyk_RewriteCheckAfter(e.rules));
}

std::string FixtureName(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Catalogue, MemoryPortFixture, testing::ValuesIn(FixtureFiles()), FixtureName);

}  // namespace

#endif
