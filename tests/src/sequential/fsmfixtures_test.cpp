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

#include "port/vykmsg.h"
#include "support/vykexpectflowfixture.h"
#include "support/vykfixturefiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles((fs::path(TESTS_DIR) / "src" / "sequential" / "fixtures").string());
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::string(prefix).size(), prefix) == 0;
}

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

TEST_P(FsmFixture, PrintsItsMessagesAndKeepsTheFunction) { Vyk_ExpectFlowFixtureHolds(GetParam(), Reported); }

std::string Name(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(StateMachines, FsmFixture, testing::ValuesIn(FixtureFiles()), Name);

}  // namespace

#endif
