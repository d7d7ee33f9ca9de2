// A library runs many designs in one process: what the driver writes for a
// design after other designs in the same process must be what vykinfer
// writes for it alone, netlist and messages alike.
#include "port/vykmsg.h"
#include "support/vyktempdir.h"
#include "vykinferdriver.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

// The messages without the lines of CPU time, which no two runs share.
std::string WithoutTimes(const std::string& messages) {
    std::istringstream in(messages);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find("CPU") == std::string::npos) kept += line + "\n";
    return kept;
}

// Both ways run without the shipped defaults.
//
// The designs in the order they run: each makes names from counters
// (multiplexer and RAM blocks, registers and latches renamed while they are
// rebuilt, state machines) or reads parameters once and keeps them, so that
// a value left over from the design before shows in the next one.
const char* const kDesigns[] = {"ram.vnl",      "multiplexer.vnl", "fsm.vnl", "latch.vnl",
                                "tristate.vnl", "counter.vnl",     "rom.vnl", "case_and_if_chain.vnl"};

// The folder the designs' results go to when this binary runs as the one
// process of the designs; unset in an ordinary test run.
const char* const kFolderVariable = "VYK_ONE_PROCESS_FOLDER";

std::string Out(const std::string& folder, const std::string& design, const char* how) {
    return folder + "/" + design + "." + how;
}

// Runs in a process of its own (started by the test below), so that what
// other tests leave set in the test process (parameters, switches) plays no
// part: the designs one after another, each result and its messages
// written to the folder.
TEST(OneProcessRuns, DesignsOneAfterAnother) {
    const char* folder = std::getenv(kFolderVariable);
    if (!folder) GTEST_SKIP() << "run by OneProcess.DesignsRunOneAfterAnotherWriteWhatEachWritesAlone";
    for (const char* design : kDesigns) {
        ::testing::internal::CaptureStdout();
        const int status = Vyk_RunInferDriver({"--no-defaults", Example(design), "-o", Out(folder, design, "here")});
        std::ofstream(Out(folder, design, "here.log")) << ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(0, status) << design;
    }
}

int Shell(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(OneProcess, DesignsRunOneAfterAnotherWriteWhatEachWritesAlone) {
    Vyk_ScopedTempDir scratch{"oneprocess"};
    ASSERT_TRUE(scratch.Made());
    const std::string folder = scratch.Path();
    for (const char* design : kDesigns) {
        const std::string out = Out(folder, design, "alone");
        EXPECT_EQ(0, Shell("'" VYKINFER_PATH "' --no-defaults '" + Example(design) + "' -o '" + out +
                           "' </dev/null >'" + out + ".log' 2>&1"))
            << design << ": " << Vyk_ReadWholeFile(out + ".log");
    }
    ASSERT_EQ(0, Shell("env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_OUTPUT " +
                       std::string(kFolderVariable) + "='" + folder + "' /proc/" + std::to_string(getpid()) +
                       "/exe --gtest_filter=OneProcessRuns.* </dev/null >'" + folder + "/one.log' 2>&1"))
        << Vyk_ReadWholeFile(folder + "/one.log");
    for (const char* design : kDesigns) {
        SCOPED_TRACE(design);
        const std::string alone = Vyk_ReadWholeFile(Out(folder, design, "alone"));
        ASSERT_FALSE(alone.empty());
        EXPECT_EQ(alone, Vyk_ReadWholeFile(Out(folder, design, "here")));
        EXPECT_EQ(WithoutTimes(Vyk_ReadWholeFile(Out(folder, design, "alone.log"))),
                  WithoutTimes(Vyk_ReadWholeFile(Out(folder, design, "here.log"))));
    }
    ASSERT_TRUE(scratch.Remove());
}

}  // namespace
