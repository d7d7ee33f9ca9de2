// The state machine fixtures: each netlist under fixtures/ runs through
// the whole flow; the state machine reports, advices and warnings it
// prints must be those its header lists, the written result must hold (and
// lack) the texts listed, and the result, in memory and read back, must
// compute what the original computed.
//
// Header lines of a fixture:
//   # param: NAME=VALUE     an integer parameter for the run
//   # expect: TEXT          the next reported line: "Found finite state
//                           machine" and register reports, "HDL ADVISOR"
//                           advices and every warning as "WARNING: TEXT",
//                           in order
//   # has: TEXT             the written netlist holds TEXT
//   # lacks: TEXT           it does not
//   # trace: TEXT           some message holds TEXT (a report's table row,
//                           or, with the pattern engine's traces on, a
//                           refusal's text)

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

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
        const std::string param = Vyk_FixtureValue(line, "# param: ");
        if (!param.empty()) {
            const size_t eq = param.find('=');
            f.params.emplace_back(param.substr(0, eq), std::stoi(param.substr(eq + 1)));
        } else if (!Vyk_FixtureValue(line, "# expect: ").empty()) {
            f.expected.push_back(Vyk_FixtureValue(line, "# expect: "));
        } else if (!Vyk_FixtureValue(line, "# has: ").empty()) {
            f.has.push_back(Vyk_FixtureValue(line, "# has: "));
        } else if (!Vyk_FixtureValue(line, "# lacks: ").empty()) {
            f.lacks.push_back(Vyk_FixtureValue(line, "# lacks: "));
        } else if (!Vyk_FixtureValue(line, "# trace: ").empty()) {
            f.traces.push_back(Vyk_FixtureValue(line, "# trace: "));
        }
    }
    return f;
}

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles((fs::path(EXAMPLES_DIR).parent_path() / "tests" / "src" / "sequential" / "fixtures").string());
}

std::unique_ptr<Vyk_Graph> Read(const std::string& path) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, std::string(prefix).size(), prefix) == 0; }

// The first line of each state machine report and each advice, the
// register reports (a state register taken into a state machine is no
// register any more) and every warning.
std::vector<std::string> Reported(const Port::CapturingSink& sink) {
    std::vector<std::string> lines;
    for (const Port::MsgRecord& record : sink.records()) {
        std::string text = record.text;
        const size_t end = text.find('\n');
        const std::string first = end == std::string::npos ? text : text.substr(0, end);
        if (record.level == Port::MsgLevel::Warning) {
            if (!text.empty() && text.back() == '\n') text.pop_back();
            lines.push_back("WARNING: " + text);
        } else if (record.level == Port::MsgLevel::Status &&
                   (StartsWith(first, "Found finite state machine") || first.find("HDL ADVISOR") != std::string::npos ||
                    (StartsWith(first, "Found ") && first.find(" register for signal <") != std::string::npos))) {
            lines.push_back(first);
        }
    }
    return lines;
}

class FsmFixture : public testing::TestWithParam<std::string> {};

TEST_P(FsmFixture, PrintsItsMessagesAndKeepsTheFunction) {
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
    for (const std::string& trace : f.traces) EXPECT_NE(all.find(trace), std::string::npos) << trace << "\n" << all;

    std::string text, why;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &text, &why)) << why;
    for (const std::string& wanted : f.has) EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    for (const std::string& unwanted : f.lacks) EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted << "\n" << text;

    Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
    options.requireNoNotes = true;
    Vyk_ExpectRewriteHolds(f.path, [&f]() { return Read(f.path); }, *graph, options);
}

std::string Name(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(StateMachines, FsmFixture, testing::ValuesIn(FixtureFiles()), Name);

}  // namespace

#endif
