// Memories whose ports access different numbers of words at once, built as
// one RAM macro by the memory step of the simplification. Each netlist in
// asymram_fixtures/ runs the whole step and says what must come out:
//   # count: Kind=N        operators of the top block afterwards
//   # rams: N              RAM macro instances afterwards
//   # expect: TEXT         the next memory message (the RAM catalogue's
//                          lines as "WARNING: ", "ERROR: " or bare for a
//                          status, and every error), in order; a fixture
//                          without any expects none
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
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace simpliftest;

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles((fs::path(TESTS_DIR) / "src" / "simplif" / "asymram_fixtures").string());
}

int CountRams(Vyk_Graph& graph) {
    int rams = 0;
    for (auto it = graph.GetTopNode()->GetNodeItr(); it.More();) {
        auto* inst = dynamic_cast<Vyk_Inst*>(it.GetAndIncrement());
        if (inst && dynamic_cast<Vyk_MacroRam*>(Vyk_MacroBridge::GetExpansion(inst))) ++rams;
    }
    return rams;
}

// The memory messages the step printed, as the RAM fixtures read them.
std::vector<std::string> MemoryMessages(const Port::CapturingSink& sink) {
    std::vector<std::string> lines;
    for (const Port::MsgRecord& record : sink.records()) {
        const bool catalogue = record.source == "macromsg/vykramprintobj";
        if (!catalogue && record.level != Port::MsgLevel::Error) continue;
        std::string text = record.text;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (record.level == Port::MsgLevel::Warning) text = "WARNING: " + text;
        if (record.level == Port::MsgLevel::Error) text = "ERROR: " + text;
        if (record.level == Port::MsgLevel::Info) text = "INFO: " + text;
        lines.push_back(text);
    }
    return lines;
}

class AsymmetricRamFixtures : public testing::TestWithParam<std::string> {};

TEST_P(AsymmetricRamFixtures, BuildsOrLeavesAloneAndKeepsTheFunction) {
    const std::string file = GetParam();
    const std::string text = Vyk_ReadFixtureText(file);
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, file);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_MacroPrint collector(graph.get(), 0);
        Vyk_SimplifMemory step;
        EXPECT_EQ(Vyk_Walk::GO_ON, step.VisitHierBlock(graph->GetTopNode()));
        collector.Print();
    }
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    graph->Accept(&cleaner);
    const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::Parse(text, {"rams", "count", "expect"}, file);
    for (const Vyk_DirectiveLine& line : d.All()) {
        if (line.key == "rams") {
            EXPECT_EQ(std::stoi(line.value), CountRams(*graph)) << file;
        }
        if (line.key != "count") continue;
        for (const auto& count : Vyk_FixtureCounts(line.value))
            EXPECT_EQ(count.second, CountOperators(*graph, count.first))
                << file << " " << count.first << "=" << count.second;
    }
    EXPECT_EQ(d.Values("expect"), MemoryMessages(sink)) << file;
    Vyk_ExpectRewriteHolds(
        file, [&]() { return ReadNetlist(text, file); }, *graph, Vyk_RewriteCheckAfter("the memory simplification"));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, AsymmetricRamFixtures, testing::ValuesIn(FixtureFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return Vyk_FixtureTestName(info.param);
                         });

}  // namespace

#endif
