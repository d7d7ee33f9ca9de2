// The minimised findings of the random netlist test stay as regression
// tests: every one goes through the flow check and must keep what it
// computes, except those listed below with the fault not mended yet. A
// listed finding that passes fails the test, so the list shrinks as the
// mends land.
#include "support/vykfixturefiles.h"
#include "support/vykflowcheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct OpenFinding {
    const char* name;
    // The flow crashes on it: it runs in a child process (the driver), not
    // in this one.
    bool crashes;
    const char* reason;
};

// None is open now: a finding that fails goes here with why, until the
// flow or the check is mended.
const std::vector<OpenFinding> kOpenFindings = {};

fs::path FindingsDir() { return fs::path(TESTS_DIR) / "support" / "randomfindings"; }

const OpenFinding* FindOpen(const std::string& name) {
    for (const OpenFinding& open : kOpenFindings)
        if (name == open.name) return &open;
    return nullptr;
}

// Whether the driver gets through the finding without a crash or an error.
bool DriverSucceeds(const std::string& path) {
#ifdef VYKINFER_PATH
    const std::string written =
        (fs::temp_directory_path() / ("vykfinding_" + fs::path(path).stem().string() + ".vnl")).string();
    const std::string command =
        std::string("'") + VYKINFER_PATH + "' '" + path + "' -o '" + written + "' >/dev/null 2>&1";
    const bool succeeded = std::system(command.c_str()) == 0;
    std::remove(written.c_str());
    return succeeded;
#else
    (void)path;
    return false;
#endif
}

TEST(RandomFindings, FlowKeepsWhatEveryFindingComputes) {
    const std::vector<std::string> files = Vyk_FixtureFiles(FindingsDir().string());
    ASSERT_FALSE(files.empty()) << FindingsDir();
    std::set<std::string> seen;
    for (const std::string& path : files) {
        const std::string name = fs::path(path).stem().string();
        seen.insert(name);
        EXPECT_EQ("", Vyk_FixtureDirectives::Peek(path).Unknown({})) << name << ": a finding reads no directive";
        const OpenFinding* open = FindOpen(name);
        if (open && open->crashes) {
            EXPECT_FALSE(DriverSucceeds(path)) << name << " no longer crashes the driver: check it through the "
                                               << "flow (mark it as not crashing, or take it off the list)";
            continue;
        }
        const Vyk_FlowCheckResult result = Vyk_CheckThroughFlow(Vyk_ReadFixtureText(path));
        if (open) EXPECT_FALSE(result.Passed()) << name << " passes now: take it off the list of open findings";
        else EXPECT_TRUE(result.Passed()) << name << ": " << result.ToString();
    }
    for (const OpenFinding& open : kOpenFindings)
        EXPECT_EQ(seen.count(open.name), 1u) << "no finding " << open.name << " (" << open.reason << ")";
}

}  // namespace
