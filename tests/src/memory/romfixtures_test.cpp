// The read-only memory fixtures: each netlist under romfixtures/ runs
// through the whole flow; the messages it prints must be those its header
// lists, the written result must hold (and lack) the texts listed, and the
// result, in memory and read back, must compute what the original computed.
//
// Header lines of a fixture:
//   # param: NAME=VALUE     an integer parameter for the run
//   # expect: TEXT          the next message (the reports of read-only
//                           memories found in tables, and the read-only RAM
//                           warnings as "WARNING: TEXT"), in order; a
//                           fixture without any expects none
//   # has: TEXT             the written netlist holds TEXT
//   # lacks: TEXT           it does not
//   # trace: TEXT           some message holds TEXT (with the pattern
//                           engine's traces on, a refusal's text)

#ifdef EXAMPLES_DIR

#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturefiles.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string After(const std::string& line, const std::string& key) { return Vyk_FixtureValue(line, key); }

struct Fixture {
    std::string path;
    std::vector<std::pair<std::string, int>> params;
    std::vector<std::string> expected, has, lacks, traces;
};

Fixture Load(const std::string& path) {
    Fixture f;
    f.path = path;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!After(line, "# param: ").empty()) {
            const std::string assignment = After(line, "# param: ");
            const size_t eq = assignment.find('=');
            f.params.emplace_back(assignment.substr(0, eq), std::stoi(assignment.substr(eq + 1)));
        } else if (!After(line, "# expect: ").empty()) {
            f.expected.push_back(After(line, "# expect: "));
        } else if (!After(line, "# has: ").empty()) {
            f.has.push_back(After(line, "# has: "));
        } else if (!After(line, "# lacks: ").empty()) {
            f.lacks.push_back(After(line, "# lacks: "));
        } else if (!After(line, "# trace: ").empty()) {
            f.traces.push_back(After(line, "# trace: "));
        }
    }
    return f;
}

std::vector<std::string> FixtureFiles() { return Vyk_FixtureFiles((fs::path(EXAMPLES_DIR).parent_path() / "tests" / "src" / "memory" / "romfixtures").string()); }

std::unique_ptr<Vyk_Graph> Read(const std::string& path) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// The lines a fixture states (the reports of the RAMs and other macros the
// flow infers around the tables belong to their own fixtures).
std::vector<std::string> Reported(const Port::CapturingSink& sink) {
    std::vector<std::string> lines;
    for (const Port::MsgRecord& record : sink.records()) {
        std::string text = record.text;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (record.level == Port::MsgLevel::Warning && text.find("appears to be read-only") != std::string::npos)
            lines.push_back("WARNING: " + text);
        else if (record.level == Port::MsgLevel::Status && text.find("-bit Read Only RAM for signal <") != std::string::npos)
            lines.push_back(text);
    }
    return lines;
}

class RomFixture : public testing::TestWithParam<std::string> {};

TEST_P(RomFixture, PrintsItsMessagesAndKeepsTheFunction) {
    const Fixture f = Load(GetParam());
    std::vector<std::unique_ptr<ScopedParam>> params;
    for (const auto& p : f.params) params.emplace_back(new ScopedParam(p.first.c_str(), p.second));

    std::unique_ptr<Vyk_Graph> graph = Read(f.path);
    ASSERT_TRUE(graph);
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_BasicFlow().Run(graph.get());
    }
    EXPECT_EQ(Vyk_IndentedLines(Reported(sink)), Vyk_IndentedLines(f.expected));
    const std::string all = sink.Text();
    for (const std::string& trace : f.traces) EXPECT_NE(all.find(trace), std::string::npos) << trace;

    std::string text, why;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &text, &why)) << why;
    for (const std::string& wanted : f.has) EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    for (const std::string& unwanted : f.lacks) EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted << "\n" << text;

    Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
    options.requireNoNotes = true;
    Vyk_ExpectRewriteHolds(f.path, [&f]() { return Read(f.path); }, *graph, options);
}

std::string Name(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(ReadOnlyMemories, RomFixture, testing::ValuesIn(FixtureFiles()), Name);

}  // namespace

#endif
