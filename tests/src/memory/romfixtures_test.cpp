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
    return Vyk_FixtureFiles((fs::path(TESTS_DIR) / "src" / "memory" / "romfixtures").string());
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
        else if (record.level == Port::MsgLevel::Status &&
                 text.find("-bit Read Only RAM for signal <") != std::string::npos)
            lines.push_back(text);
    }
    return lines;
}

class RomFixture : public testing::TestWithParam<std::string> {};

TEST_P(RomFixture, PrintsItsMessagesAndKeepsTheFunction) { Vyk_ExpectFlowFixtureHolds(GetParam(), Reported); }

std::string Name(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(ReadOnlyMemories, RomFixture, testing::ValuesIn(FixtureFiles()), Name);

}  // namespace

#endif
