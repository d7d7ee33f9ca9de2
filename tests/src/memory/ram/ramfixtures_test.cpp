// The RAM fixtures: each netlist under fixtures/ runs through the whole
// flow; the memory messages it prints must be those its header lists, the
// written result must hold (and lack) the texts listed, and the result, in
// memory and read back, must compute what the original computed.
//
// Header lines of a fixture:
//   # param: NAME=VALUE     an integer parameter for the run
//   # device: KEY=VALUE     an integer key of the device data for the run
//   # expect: TEXT          the next memory message (the catalogue's lines,
//                           info as "INFO: ", warnings as "WARNING: ",
//                           errors as "ERROR: "), in order; a fixture
//                           without any expects none
//   # shows: TEXT           a status line printed, in this order among the
//                           other "shows" lines (tables, debug traces)
//   # has: TEXT             the written netlist holds TEXT
//   # lacks: TEXT           it does not

#ifdef EXAMPLES_DIR

#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "support/vykexpectflowfixture.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykstepchecks.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Fixture {
    std::string path;
    std::vector<std::pair<std::string, int>> params, deviceKeys;
    std::vector<std::string> expected, shows, has, lacks;
};

Fixture Load(const std::string& path) {
    const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::Load(path, {"expect", "shows", "has", "lacks"});
    Fixture f;
    f.path = path;
    f.params = d.IntegerAssignments("param");
    f.deviceKeys = d.IntegerAssignments("device");
    f.expected = d.Values("expect");
    f.shows = d.Values("shows");
    f.has = d.Values("has");
    f.lacks = d.Values("lacks");
    return f;
}

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles((fs::path(TESTS_DIR) / "src" / "memory" / "ram" / "fixtures").string());
}

std::string WithoutNewline(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The memory messages: what the RAM catalogue printed, and every error.
std::vector<std::string> Reported(const Port::CapturingSink& sink) {
    std::vector<std::string> lines;
    for (const Port::MsgRecord& record : sink.records()) {
        const bool catalogue = record.source == "macromsg/vykramprintobj";
        if (!catalogue && record.level != Port::MsgLevel::Error) continue;
        const std::string text = WithoutNewline(record.text);
        switch (record.level) {
        case Port::MsgLevel::Info: lines.push_back("INFO: " + text); break;
        case Port::MsgLevel::Warning: lines.push_back("WARNING: " + text); break;
        case Port::MsgLevel::Error: lines.push_back("ERROR: " + text); break;
        default: lines.push_back(text); break;
        }
    }
    return lines;
}

// Whether the wanted lines appear among the status lines in their order.
void ExpectShown(const std::vector<std::string>& wanted, const Port::CapturingSink& sink) {
    const std::vector<std::string> status = Vyk_StatusLines(sink);
    size_t at = 0;
    for (const std::string& line : wanted) {
        while (at < status.size() && status[at] != line) ++at;
        EXPECT_LT(at, status.size()) << "not shown in order: " << line << "\n" << Vyk_IndentedLines(status);
        if (at < status.size()) ++at;
    }
}

class RamFixture : public testing::TestWithParam<std::string> {};

TEST_P(RamFixture, PrintsItsMessagesAndKeepsTheFunction) {
    const Fixture f = Load(GetParam());
    std::vector<std::unique_ptr<ScopedParam>> params;
    for (const auto& p : f.params) params.emplace_back(new ScopedParam(p.first.c_str(), p.second));
    std::vector<std::unique_ptr<ScopedDeviceKey>> keys;
    for (const auto& k : f.deviceKeys) keys.emplace_back(new ScopedDeviceKey(k.first.c_str(), k.second));
    const fs::path dumps = fs::path(testing::TempDir()) / ("ramfixture_" + Vyk_FixtureTestName(f.path));
    fs::create_directories(dumps);
    Port::ScopedDumpDirectory dumpDirectory(dumps.string());

    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadFixtureGraph(f.path);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        std::string report;
        Vyk_RunFlowCheckingSteps(*graph, report);
        EXPECT_EQ("", report);
    }
    EXPECT_EQ(Vyk_IndentedLines(Reported(sink)), Vyk_IndentedLines(f.expected));
    ExpectShown(f.shows, sink);

    if (!Vyk_ExpectWrittenTexts(*graph, f.has, f.lacks)) return;

    Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
    options.requireNoNotes = true;
    Vyk_ExpectRewriteHolds(
        f.path, [&f]() { return Vyk_ReadFixtureGraph(f.path); }, *graph, options);
}

std::string Name(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Rams, RamFixture, testing::ValuesIn(FixtureFiles()), Name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RamFixture);

}  // namespace

#endif
