#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "util/vykcstrmgr.h"
#include "util/vykparam.h"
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

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWhole(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string Example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

// What the reader and writer make of a file: what the driver must write
// while inference does nothing.
std::string Normalised(const std::string& path) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    std::string text, reason;
    if (!graph || !Vyk_NetlistTextWriter::WriteText(*graph, &text, &reason)) ADD_FAILURE() << error.ToString();
    return text;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vykinferXXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Runs the built vykinfer with a shell command line tail (arguments and
    // redirections).
    Outcome Run(const std::string& args) const {
        const std::string command =
            "'" VYKINFER_PATH "' </dev/null " + args + " >'" + Path("stdout") + "' 2>'" + Path("stderr") + "'";
        Outcome outcome;
        const int raw = std::system(command.c_str());
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = ReadWhole(Path("stdout"));
        outcome.err = ReadWhole(Path("stderr"));
        return outcome;
    }

    std::string dir;
};

TEST_F(Driver, HelpAndVersion) {
    const Outcome version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.compare(0, 9, "vykinfer "), 0) << version.out;

    const Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"-o, --output OUT", "--param NAME=VALUE", "--params FILE", "--switch NAME=VALUE",
                               "--defaults FILE", "--no-defaults", "--target NAME", "--device-data DIR",
                               "--dump-dir DIR", "-h, --help", "--version", "Exit status"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(Driver, WritesTheNetlistItRead) {
    const Outcome fromFile = Run("'" + Example("counter.vnl") + "' -o '" + Path("out.vnl") + "'");
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.err, "");
    // The counter's increment is now an adder macro; the rest is as read.
    const std::string counter = ReadWhole(Path("out.vnl"));
    EXPECT_NE(counter.find("  inst Madd_cnt_plus Madd (DataA=cnt, DataB=one, Result=cnt_plus) @\"counter.vhd\":20\n"),
              std::string::npos)
        << counter;
    EXPECT_EQ(counter.find("Plus2"), std::string::npos) << counter;
    EXPECT_EQ(counter, Normalised(Path("out.vnl")));

    const Outcome fromStdin = Run("- -o - <'" + Example("ram.vnl") + "'");
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, Normalised(Example("ram.vnl")));
}

TEST_F(Driver, RunsTheFlowOnEveryExample) {
    const std::string banner = "*                           HDL Synthesis                               *\n";
    for (const char* name : {"adder.vnl", "comparator.vnl", "counter.vnl", "decoder.vnl", "fsm.vnl", "latch.vnl",
                             "multiplexer.vnl", "priority_encoder.vnl", "ram.vnl", "rom.vnl", "shifter.vnl",
                             "tristate.vnl"}) {
        const Outcome outcome = Run("'" + Example(name) + "'");
        EXPECT_EQ(outcome.status, 0) << name << ": " << outcome.err;
        EXPECT_NE(outcome.out.find(banner), std::string::npos) << name << ": " << outcome.out;
        EXPECT_NE(outcome.out.find("Macro Statistics"), std::string::npos) << name;
    }
    // With the netlist on standard output, the messages move to standard error.
    const Outcome toStdout = Run("'" + Example("adder.vnl") + "' -o -");
    EXPECT_NE(toStdout.err.find(banner), std::string::npos);
    EXPECT_NE(toStdout.out.find("  inst Madd_s Madd (DataA=a, DataB=b, Result=s) @\"adder.vhd\":9\n"), std::string::npos)
        << toStdout.out;
}

TEST_F(Driver, BadInputIsStatusOneAndLeavesTheOutputAlone) {
    WriteWhole(Path("bad.vnl"), "top block t\n  port in a : bit\n  op x Plsu2 (a, a) -> y\nend\n");
    WriteWhole(Path("out.vnl"), "previous");
    const Outcome outcome = Run("'" + Path("bad.vnl") + "' -o '" + Path("out.vnl") + "'");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, Path("bad.vnl") + ":3:8: unknown operator kind 'Plsu2' (did you mean 'Plus2'?)\n");
    EXPECT_EQ(ReadWhole(Path("out.vnl")), "previous");

    const Outcome missing = Run("'" + Path("none.vnl") + "' -o '" + Path("new.vnl") + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, Path("none.vnl") + ": cannot open the file: No such file or directory\n");
    EXPECT_FALSE(Exists(Path("new.vnl")));

    const Outcome unwritable = Run("'" + Example("adder.vnl") + "' -o '" + Path("no/such/dir.vnl") + "'");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot create a temporary file next to"), std::string::npos) << unwritable.err;
}

TEST_F(Driver, BadOptionsAreStatusOne) {
    struct Case {
        const char* args;
        const char* error;
    };
    const Case cases[] = {
        {"", "vykinfer: no input file (give FILE, or - for standard input)\n"},
        {"--frobnicate x.vnl", "vykinfer: unknown option --frobnicate\n"},
        {"--param x.vnl", "vykinfer: --param needs NAME=VALUE (NAME of letters, digits and '_'), not 'x.vnl'\n"},
        {"a.vnl b.vnl", "vykinfer: more than one input file ('a.vnl' and 'b.vnl')\n"},
        {"x.vnl -o", "vykinfer: option -o needs a value\n"},
        {"--version=2", "vykinfer: option --version takes no value\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 1) << c.args;
        EXPECT_EQ(outcome.err, std::string(c.error) + "Try 'vykinfer --help'.\n") << c.args;
    }
    WriteWhole(Path("bad.params"), "async_to_sync = 1\nthis line is wrong\n");
    const Outcome badParams = Run("--params '" + Path("bad.params") + "' '" + Example("adder.vnl") + "'");
    EXPECT_EQ(badParams.status, 1);
    EXPECT_EQ(badParams.err, "vykinfer: " + Path("bad.params") + ":2: expected \"name = value\"\n");
}

// --- In-process runs: the inference step is a stand-in -----------------------

// Records the settings inference would see.
std::string g_seen;

void RecordSettings(Vyk_Graph&) {
    g_seen = std::string("a=") + ParamDefGetStr("tf_a") + " b=" + ParamDefGetStr("tf_b") + " async=" +
             ParamDefGetStr("async_to_sync") + " delim=" + CstrMgr::GetCmdLineSwitch(8, 5) +
             " dbg=" + CstrMgr::GetDebugSwitchStr("tf_dbg");
}

void EndSession(Vyk_Graph&) {
    Port::Message("Vyk", "tests/vykinfer", __LINE__, "$Revision: 1 $").Fatal(7, "Unit <t> : cannot go on.\n");
}

class DriverInProcess : public Driver {
protected:
    // Each run starts with the settings unset; the scoped setters put back
    // what was there before the test.
    void SetUp() override {
        Driver::SetUp();
        for (const char* name : {"tf_a", "tf_b", "async_to_sync"}) ParamDefUnset(name);
        CstrMgr::UnsetDebugSwitch("tf_dbg");
        CstrMgr::UnsetCmdLineSwitch(8, 5);
    }

    ScopedParam a{"tf_a", ""};
    ScopedParam b{"tf_b", ""};
    ScopedParam async{"async_to_sync", ""};
    ScopedDebugSwitch dbg{"tf_dbg", ""};
    ScopedCmdLineSwitch delimiter{8, 5, ""};
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink{messages};
};

TEST_F(DriverInProcess, DefaultsThenTheCommandLineInOrder) {
    WriteWhole(Path("defaults.params"), "tf_a = 1\ntf_b = 1\nasync_to_sync = 0\n");
    WriteWhole(Path("more.params"), "tf_a = 2\n");
    const std::vector<std::string> args = {"--defaults", Path("defaults.params"), "--param", "tf_a=0",
                                           "--params",   Path("more.params"),     "--switch", "bus_delimiter=[]",
                                           "--switch",   "tf_dbg=3",              Example("adder.vnl")};
    EXPECT_EQ(Vyk_RunInferDriver(args, RecordSettings), 0);
    EXPECT_EQ(g_seen, "a=2 b=1 async=0 delim=[] dbg=3");
}

TEST_F(DriverInProcess, ShippedDefaultsAndTheNetlistsBusDelimiter) {
    WriteWhole(Path("t.vnl"), "set bus_delimiter = \"()\"\ntop block t\nend\n");
    EXPECT_EQ(Vyk_RunInferDriver({Path("t.vnl")}, RecordSettings), 0);
    EXPECT_EQ(g_seen, "a= b= async=0 delim=() dbg=");
    ParamDefUnset("async_to_sync");
    CstrMgr::UnsetCmdLineSwitch(8, 5);
    EXPECT_EQ(Vyk_RunInferDriver({"--no-defaults", "--switch=bus_delimiter=<>", Path("t.vnl")}, RecordSettings), 0);
    EXPECT_EQ(g_seen, "a= b= async= delim=<> dbg=");
}

TEST_F(DriverInProcess, AFatalMessageIsStatusTwoAndWritesNothing) {
    const std::vector<std::string> args = {"--no-defaults", Example("fsm.vnl"), "-o", Path("out.vnl")};
    EXPECT_EQ(Vyk_RunInferDriver(args, EndSession), 2);
    EXPECT_FALSE(Exists(Path("out.vnl")));
    ASSERT_EQ(messages.records().size(), 1u);
    EXPECT_EQ(messages.records()[0].level, Port::MsgLevel::Fatal);
    EXPECT_EQ(Vyk_RunInferDriver(args, RunInference), 0);
    EXPECT_TRUE(Exists(Path("out.vnl")));
}

}  // namespace
