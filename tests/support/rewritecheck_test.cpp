// The check every fixture harness ends with: a faithful rewrite passes all
// stages, a broken one fails from the first, a graph the flow cannot take
// fails after it; the known-failure table lets through only the stage it
// names and says when an entry is out of date.
#ifdef EXAMPLES_DIR

#include "netlist/vykgraph.h"
#include "support/vykknownfailures.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykrewritecheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Failure = Vyk_RewriteCheck::Failure;

std::string Design(const std::string& body) {
    return "top block t\n"
           "  port in a : unsigned(3 downto 0)\n"
           "  port in b : unsigned(3 downto 0)\n"
           "  port in clk : bit\n"
           "  port out q : unsigned(3 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n" +
           body + "  op reg Dffrs (D=s, Reset=zero, Set=zero, Clock=clk) -> q\nend\n";
}

const std::string kAdder = Design("  op f Plus2 (a, b) -> s\n");

std::vector<std::string> StagesOf(const std::vector<Failure>& failures) {
    std::vector<std::string> stages;
    for (const Failure& failure : failures) stages.push_back(failure.stage);
    return stages;
}

std::vector<Failure> Check(const std::string& original, const std::string& rewritten) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(rewritten);
    if (!graph) return {Failure{"", "unreadable"}};
    return Vyk_RewriteCheck::Run([&original]() { return Vyk_ReadTestNetlist(original); }, *graph,
                                 Vyk_RewriteCheck::Options());
}

TEST(RewriteCheck, EachStageCatchesWhatItIsFor) {
    EXPECT_EQ(StagesOf(Check(kAdder, Design("  op f Plus2 (b, a) -> s\n"))), std::vector<std::string>());

    const std::vector<Failure> broken = Check(kAdder, Design("  op f Minus2 (a, b) -> s\n"));
    EXPECT_EQ(StagesOf(broken),
              (std::vector<std::string>{"in memory", "read back", "after the flow", "after the flow, read back"}));

    // A modulo by three ends the session in the flow.
    const std::string modulo = Design("  op three Const[\"0011\"] -> three\n  op f Mod (a, three) -> s\n");
    const std::vector<Failure> ended = Check(modulo, modulo);
    ASSERT_EQ(StagesOf(ended), std::vector<std::string>{"after the flow"});
    EXPECT_EQ(ended[0].text.rfind("the flow ended the session", 0), 0u) << ended[0].text;
}

TEST(RewriteCheck, AKnownFailurePassesOnlyAtItsStageAndAnOutOfDateOneIsReported) {
    const std::vector<Vyk_KnownFailure> table = {{"memory/fixtures/x.vnl", "after the flow", "a join loses the sign"}};
    const std::vector<Failure> atFlow = {{"after the flow", "different"}, {"after the flow, read back", "different"}};
    const std::vector<Failure> earlier = {{"read back", "refused"}};
    const std::vector<Failure> later = {{"after the flow, read back", "different"}};
    const std::string path = "/src/tests/src/memory/fixtures/x.vnl";

    EXPECT_TRUE(Vyk_UnexpectedFailures(path, atFlow, table).empty());
    EXPECT_EQ(Vyk_UnexpectedFailures(path, earlier, table), std::vector<std::string>{"read back: refused"});
    const std::vector<std::string> stale = Vyk_UnexpectedFailures(path, {}, table);
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_NE(stale[0].find("is out of date: the fixture passes"), std::string::npos) << stale[0];
    EXPECT_NE(Vyk_UnexpectedFailures(path, later, table).at(0).find("now first fails"), std::string::npos);
    // Another folder's fixture of the same name is not the one listed.
    EXPECT_EQ(Vyk_UnexpectedFailures("/src/tests/src/logic/fixtures/x.vnl", atFlow, table).size(), 2u);
}

// Every entry of the table names a fixture that exists (or its bit-level
// check, "... at bit level") and a stage.
TEST(RewriteCheck, TheKnownFailureTableNamesRealFixturesAndStages) {
    const std::vector<std::string>& stages = Vyk_RewriteCheck::Stages();
    const std::string bitLevel = " at bit level";
    for (const Vyk_KnownFailure& known : Vyk_KnownFailures()) {
        SCOPED_TRACE(known.fixture);
        EXPECT_NE(std::find(stages.begin(), stages.end(), known.stage), stages.end());
        std::string fixture = known.fixture;
        if (fixture.size() > bitLevel.size() &&
            fixture.compare(fixture.size() - bitLevel.size(), bitLevel.size(), bitLevel) == 0)
            fixture.resize(fixture.size() - bitLevel.size());
        const std::string path = std::string(TESTS_DIR) + "/src/" + fixture;
        EXPECT_TRUE(std::ifstream(path).good()) << path;
    }
}

}  // namespace

#endif
