// The state machine example through the whole flow: the report a user
// reads, and the state machine dump written under the dump switch.

#ifdef EXAMPLES_DIR

#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "support/vyktempdir.h"
#include "util/vykcstrmgr.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Capturing starts only after the netlist has been read, so the returned text holds the messages
// of the flow alone. A failed read is recorded as a test failure and returns an empty text, which
// the callers' searches then do not match.
std::string RunExample(const char* name) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph =
        Vyk_NetlistTextReader::ReadFile((fs::path(EXAMPLES_DIR) / name).string(), &error);
    EXPECT_TRUE(graph) << error.ToString();
    if (!graph) return "";
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_BasicFlow().Run(graph.get());
    return sink.Text();
}

TEST(FsmExample, ReportsTheMachineInFull) {
    // As the driver's shipped defaults keep asynchronous controls.
    ScopedParam keepAsync("async_to_sync", 0);
    const std::string text = RunExample("fsm.vnl");
    // Each row is matched as a prefix including its column padding, so a change of the table's
    // layout fails here as well as a change of a value.
    for (const char* row :
         {"Found finite state machine <reg> for signal <state>.", "| States             | 3",
          "| Transitions        | 5", "| Inputs             | 2", "| Outputs            | 1",
          "| Clock              | clk (rising_edge)", "| Reset              | rst (positive)",
          "| Reset type         | asynchronous", "| Reset State        | 00", "| Implementation     | automatic"})
        EXPECT_NE(std::string::npos, text.find(row)) << row << "\n" << text;
}

TEST(FsmExample, TheDumpSwitchWritesTheMachineAsAGraph) {
    const Vyk_ScopedTempDir scratch("vykfsmexample");
    const std::string dir = scratch.Path();
    {
        // The inner block ends the dump directory and the switch before the files are read back.
        Port::ScopedDumpDirectory dumps(dir);
        ScopedDebugSwitch on("dot_fsm", 1);
        RunExample("fsm.vnl");
    }
    std::string dump;
    // If no .dot file was written, the text stays empty and the digraph check below fails; with
    // several, the last one listed is used.
    for (const std::string& name : scratch.Names())
        if (fs::path(name).extension() == ".dot") dump = scratch.Read(name);
    EXPECT_EQ(0u, dump.find("digraph")) << dump;
    // The doubled backslash makes the search look for a backslash followed by n, as the label is
    // spelled in the file, not for a line break.
    for (const char* line :
         {"[label=\"00\\n00\"]", "[label=\"01\\n01\"]", "[label=\"10\\n10\"]", "label=\"start\"", "[label=\"!stop\"]"})
        EXPECT_NE(std::string::npos, dump.find(line)) << line << "\n" << dump;
}

}  // namespace

#endif
