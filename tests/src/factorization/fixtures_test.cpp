// The netlist fixtures of fixtures/: each is read, factorized on every
// block, and checked against what its header comment expects:
//   # param: NAME=VALUE          an integer parameter set for the run
//   # count: KIND=N              operators of that kind (or "inst") left
//   # expect: TEXT               the info messages issued, in order
//   # kept: NAME...              top-block nodes still there
//   # gone: NAME...              top-block nodes merged away
// and the factorized design, in memory, read back and through the rest of
// the flow, must compute what the fixture computed.
#ifdef EXAMPLES_DIR

#include "factorizationtest.h"
#include "flow/vykbasicsteps.h"
#include "port/vykmsg.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykstepchecks.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace facttest;
namespace fs = std::filesystem;

struct Expectations {
    std::vector<std::pair<std::string, int>> params;
    std::map<std::string, int> counts;
    std::vector<std::string> messages;
    std::vector<std::string> kept;
    std::vector<std::string> gone;
};

Expectations ReadExpectations(const std::string& text, const std::string& path) {
    const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::Parse(text, {"count", "expect", "kept", "gone"}, path);
    Expectations expected;
    expected.params = d.IntegerAssignments("param");
    for (const std::string& value : d.Values("count"))
        for (const auto& count : Vyk_FixtureCounts(value)) expected.counts[count.first] = count.second;
    for (const std::string& message : d.Values("expect")) expected.messages.push_back(message + "\n");
    expected.kept = d.Words("kept");
    expected.gone = d.Words("gone");
    return expected;
}

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles((fs::path(TESTS_DIR) / "src" / "factorization" / "fixtures").string());
}

class FactorizationFixtureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FactorizationFixtureTest, MergesWhatTheFixtureExpectsAndKeepsItsMeaning) {
    const std::string text = Vyk_ReadFixtureText(GetParam());
    const Expectations expected = ReadExpectations(text, GetParam());
    ASSERT_FALSE(expected.counts.empty()) << "a fixture states what is left";

    std::vector<std::unique_ptr<ScopedParam>> params;
    for (const auto& param : expected.params) {
        params.emplace_back(new ScopedParam(param.first.c_str(), param.second));
    }
    IterationLimitGuard limit;

    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    Port::CapturingSink messages;
    {
        Port::ScopedMsgSink sink(messages);
        EXPECT_TRUE(Factorize(*graph));
    }
    EXPECT_EQ(expected.messages, messages.TextsAt(Port::MsgLevel::Info));
    const std::map<std::string, int> counts = CountNodes(*graph);
    for (const auto& count : expected.counts) {
        const auto found = counts.find(count.first);
        EXPECT_EQ(count.second, found == counts.end() ? 0 : found->second) << count.first;
    }
    for (const std::string& name : expected.kept) EXPECT_TRUE(NodeNamed(*graph, name)) << name;
    for (const std::string& name : expected.gone) EXPECT_FALSE(NodeNamed(*graph, name)) << name;

    Vyk_ExpectRewriteHolds(
        GetParam(), [&text]() { return ReadNetlist(text); }, *graph, Vyk_RewriteCheckAfter("the factorization"));
}

std::string FixtureName(const ::testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

// The flow runs the factorization in its simplification steps and prints
// the merged registers with the block's other messages: every register it
// removed, and none that stayed.
TEST(FactorizationFlowTest, TheFlowReportsEveryMergedRegister) {
    for (const char* fixture : {"registers.vnl", "register_on_bus.vnl"}) {
        SCOPED_TRACE(fixture);
        Vyk_RunValues::ForgetAll();
        IterationLimitGuard limit;
        const fs::path path = fs::path(TESTS_DIR) / "src" / "factorization" / "fixtures" / fixture;
        const std::string text = Vyk_ReadFixtureText(path.string());
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
        ASSERT_TRUE(graph);
        Port::CapturingSink messages;
        {
            Port::ScopedMsgSink sink(messages);
            std::string steps;
            EXPECT_TRUE(Vyk_RunFlowCheckingSteps(*graph, steps));
            EXPECT_EQ("", steps);
        }
        std::vector<std::string> reported;
        for (const std::string& message : messages.TextsAt(Port::MsgLevel::Info)) {
            if (message.find(" equivalent to ") != std::string::npos) reported.push_back(message);
        }
        EXPECT_EQ(ReadExpectations(text, path.string()).messages, reported);
    }
    Vyk_RunValues::ForgetAll();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FactorizationFixtureTest, ::testing::ValuesIn(FixtureFiles()), FixtureName);

}  // namespace

#endif
