// Memories whose ports access different numbers of words at once, built as
// one RAM macro by the memory step of the simplification. Each netlist in
// asymram_fixtures/ runs the whole step and says what must come out:
//   # count: Kind=N        operators of the top block afterwards
//   # rams: N              RAM macro instances afterwards
// Every result computes what the fixture computes, in memory, read back and
// through the rest of the flow (support/vykrewritecheck.h).

#ifdef EXAMPLES_DIR

#include "simplifrunner.h"

#include "core/vykcleaningvisitor.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroram.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "simplif/vyksimplifmemory.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturefiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace simpliftest;

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles(
        (fs::path(EXAMPLES_DIR).parent_path() / "tests" / "src" / "simplif" / "asymram_fixtures").string());
}

int CountRams(Vyk_Graph& graph) {
    int rams = 0;
    for (auto it = graph.GetTopNode()->GetNodeItr(); it.More();) {
        auto* inst = dynamic_cast<Vyk_Inst*>(it.GetAndIncrement());
        if (inst && dynamic_cast<Vyk_MacroRam*>(Vyk_MacroBridge::GetExpansion(inst))) ++rams;
    }
    return rams;
}

class AsymmetricRamFixtures : public testing::TestWithParam<std::string> {};

TEST_P(AsymmetricRamFixtures, BuildsOrLeavesAloneAndKeepsTheFunction) {
    const std::string file = GetParam();
    const std::string text = Vyk_ReadFixtureText(file);
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, file);
    ASSERT_TRUE(graph);
    Vyk_SimplifMemory step;
    EXPECT_EQ(Vyk_Visitor::SUCCESS, step.VisitHierBlock(graph->GetTopNode()));
    Vyk_CleaningVisitor cleaner(1, 1, 0, 0, 4, 1, 1001, false);
    graph->Accept(&cleaner);
    std::istringstream in(text);
    std::string line, rest;
    while (std::getline(in, line)) {
        if (Vyk_FixtureDirective(line, "rams", rest)) {
            EXPECT_EQ(std::stoi(rest), CountRams(*graph)) << file;
        }
        if (!Vyk_FixtureDirective(line, "count", rest)) continue;
        for (const auto& count : Vyk_FixtureCounts(rest))
            EXPECT_EQ(count.second, CountOperators(*graph, count.first))
                << file << " " << count.first << "=" << count.second;
    }
    Vyk_ExpectRewriteHolds(file, [&]() { return ReadNetlist(text, file); }, *graph);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, AsymmetricRamFixtures, testing::ValuesIn(FixtureFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return Vyk_FixtureTestName(info.param);
                         });

}  // namespace

#endif
