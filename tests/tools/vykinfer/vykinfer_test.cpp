#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperty.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "support/vyktempdir.h"
#include "util/vykcstrmgr.h"
#include "util/vykparam.h"
#include "vykinferdriver.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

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
        ASSERT_TRUE(scratch.Made());
        dir = scratch.Path();
    }
    void TearDown() override { ASSERT_TRUE(scratch.Remove()); }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Runs the built vykinfer with a shell command line tail (arguments and
    // redirections, which override the default ones) after the shell
    // commands of prefix.
    Outcome Run(const std::string& args, const std::string& prefix = "") const {
        const std::string command = "cd '" + dir + "' || exit 99; " + prefix + " '" VYKINFER_PATH "' </dev/null >'" +
                                    Path("stdout") + "' 2>'" + Path("stderr") + "' " + args;
        Outcome outcome;
        const int raw = std::system(command.c_str());
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = Vyk_ReadWholeFile(Path("stdout"));
        outcome.err = Vyk_ReadWholeFile(Path("stderr"));
        return outcome;
    }

    Vyk_ScopedTempDir scratch{"vykinfer"};
    std::string dir;
};

TEST_F(Driver, HelpAndVersion) {
    const Outcome version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.compare(0, 9, "vykinfer "), 0) << version.out;

    const Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"-o, --output OUT", "--param NAME=VALUE", "--params FILE", "--switch NAME=VALUE", "--signal NAME=VALUE",
          "signal.NAME = VALUE", "--defaults FILE", "--no-defaults", "--target NAME", "--device-data DIR",
          "--dump-dir DIR", "-h, --help", "--version", "Exit status"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(Driver, WritesTheNetlistItRead) {
    const Outcome fromFile = Run("'" + Example("counter.vnl") + "' -o '" + Path("out.vnl") + "'");
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.err, "");
    // The counter's increment is now an adder macro; the rest is as read.
    const std::string counter = Vyk_ReadWholeFile(Path("out.vnl"));
    EXPECT_NE(counter.find("  inst Madd_cnt_plus Madd (DataA=cnt, DataB=one, Result=cnt_plus) @\"counter.vhd\":20\n"),
              std::string::npos)
        << counter;
    EXPECT_EQ(counter.find("Plus2"), std::string::npos) << counter;
    EXPECT_EQ(counter, Normalised(Path("out.vnl")));

    // The RAM example becomes a RAM macro; its report goes to standard error.
    const Outcome fromStdin = Run("- -o - <'" + Example("ram.vnl") + "'");
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_NE(fromStdin.out.find("  inst Mram_mem RAMB_"), std::string::npos) << fromStdin.out;
    EXPECT_EQ(fromStdin.out.find("MemoryRead"), std::string::npos) << fromStdin.out;
    EXPECT_NE(fromStdin.err.find("Found 16x8-bit single-port RAM <Mram_mem> for signal <mem>.\n"), std::string::npos)
        << fromStdin.err;
}

// Under debug_ram the RAM report comes at once, with its summary table.
TEST_F(Driver, TheRamExamplePrintsItsReportAndTable) {
    const Outcome outcome = Run("--param debug_ram=1 --dump-dir '" + Path("") + "' '" + Example("ram.vnl") + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string table =
        "    Found 16x8-bit single-port RAM <Mram_mem> for signal <mem>.\n"
        "    -----------------------------------------------------------------------\n"
        "    | ram_type           | Distributed                         |          |\n"
        "    -----------------------------------------------------------------------\n"
        "    | Port A                                                              |\n"
        "    |     aspect ratio   | 16-word x 8-bit                     |          |\n"
        "    |     clkA           | connected to signal <clk>           | rise     |\n"
        "    |     weA            | connected to signal <we>            | high     |\n"
        "    |     addrA          | connected to signal <addr>          |          |\n"
        "    |     diA            | connected to signal <din>           |          |\n"
        "    |     doA            | connected to signal <dout>          |          |\n"
        "    -----------------------------------------------------------------------\n";
    EXPECT_NE(outcome.out.find(table), std::string::npos) << outcome.out;
}

std::vector<std::string> Entries(const std::string& dir);

TEST_F(Driver, RunsTheFlowOnEveryExample) {
    const std::string banner = "*                           HDL Synthesis                               *\n";
    for (const char* name :
         {"adder.vnl", "case_and_if_chain.vnl", "comparator.vnl", "counter.vnl", "decoder.vnl", "fsm.vnl", "latch.vnl",
          "multiplexer.vnl", "multiplier.vnl", "priority_encoder.vnl", "ram.vnl", "resource_sharing.vnl", "rom.vnl",
          "shifter.vnl", "tristate.vnl", "xor_tree.vnl"}) {
        const Outcome outcome = Run("'" + Example(name) + "'");
        EXPECT_EQ(outcome.status, 0) << name << ": " << outcome.err;
        EXPECT_NE(outcome.out.find(banner), std::string::npos) << name << ": " << outcome.out;
        EXPECT_NE(outcome.out.find("Macro Statistics"), std::string::npos) << name;
    }
    // Every example is in the list above.
    size_t examples = 0;
    for (const std::string& entry : Entries(EXAMPLES_DIR))
        examples += entry.size() > 4 && entry.substr(entry.size() - 4) == ".vnl";
    EXPECT_EQ(examples, 16u);
    // The multiplier and the XOR tree become their macros.
    EXPECT_NE(Run("'" + Example("multiplier.vnl") + "'")
                  .out.find("Found 8x8-bit multiplier for signal <p> created at line 9.\n"),
              std::string::npos);
    EXPECT_NE(Run("'" + Example("xor_tree.vnl") + "'")
                  .out.find("# Xors                                               : 1\n"
                            " 1-bit xor                                           : 1\n"),
              std::string::npos);
    // With the netlist on standard output, the messages move to standard error.
    const Outcome toStdout = Run("'" + Example("adder.vnl") + "' -o -");
    EXPECT_NE(toStdout.err.find(banner), std::string::npos);
    EXPECT_NE(toStdout.out.find("  inst Madd_s Madd (DataA=a, DataB=b, Result=s) @\"adder.vhd\":9\n"),
              std::string::npos)
        << toStdout.out;
}

// An example warns only where its design earns the warning: the latch
// example its latch. A table whose words fill its address, declared without
// ORIG_DEPTH (the ROM example), has no depth to mismatch.
TEST_F(Driver, NoExampleGivesAWarningItDoesNotEarn) {
    const std::vector<std::pair<std::string, std::string>> earned = {
        {"latch.vnl", "WARNING:Vyk - Found 8-bit latch for signal <q>."}};
    DIR* examples = opendir(EXAMPLES_DIR);
    ASSERT_TRUE(examples);
    int runs = 0;
    while (const dirent* entry = readdir(examples)) {
        const std::string name = entry->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".vnl") != 0) continue;
        ++runs;
        const Outcome outcome = Run("'" + Example(name) + "'");
        EXPECT_EQ(outcome.status, 0) << name << ": " << outcome.err;
        std::istringstream lines(outcome.out + outcome.err);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("WARNING") == std::string::npos) continue;
            const bool isEarned = std::any_of(earned.begin(), earned.end(), [&](const auto& warning) {
                return warning.first == name && line.compare(0, warning.second.size(), warning.second) == 0;
            });
            EXPECT_TRUE(isEarned) << name << ": " << line;
        }
    }
    closedir(examples);
    EXPECT_GT(runs, 10);
}

// The shipped defaults turn extraction on for netlists that say nothing of
// it, as a front end's options do; the written netlist does not carry them.
TEST_F(Driver, TheShippedDefaultsExtractPriorityEncodersAndDecoders) {
    const std::string found[] = {
        "Found 4-bit(width) 4(inputs) priority encoder for signal <y> created at line 12\n",
        "Found 4-bit(width) 4(inputs) priority encoder for signal <z> created at line 20\n",
        "Found 2 bit to 4 bit decoder compact to one-hot for signal <h> created at line 28\n",
    };
    const Outcome shipped = Run("'" + Example("case_and_if_chain.vnl") + "' -o out.vnl");
    EXPECT_EQ(shipped.status, 0) << shipped.err;
    for (const std::string& line : found) EXPECT_NE(shipped.out.find(line), std::string::npos) << shipped.out;
    const std::string written = Vyk_ReadWholeFile(Path("out.vnl"));
    EXPECT_NE(written.find("inst case_k MPriorityEncoder"), std::string::npos) << written;
    EXPECT_EQ(written.find("_extract"), std::string::npos) << written;

    const Outcome none = Run("--no-defaults '" + Example("case_and_if_chain.vnl") + "'");
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out.find("Found"), std::string::npos) << none.out;
    // A later setting turns one back off.
    const Outcome off = Run("--signal priority_extract=NO '" + Example("case_and_if_chain.vnl") + "'");
    EXPECT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(off.out.find("priority encoder for"), std::string::npos) << off.out;
    EXPECT_NE(off.out.find(found[2]), std::string::npos) << off.out;
}

// Two blocks whose registers read alike: in each, two equal registers, of
// the same names, merge, each block keeping the one it meets first. Under
// each block's heading the lines say which block they speak of.
TEST_F(Driver, EachBlocksReportComesUnderItsName) {
    const std::string pair =
        "  port in clk : bit\n  port in d : unsigned(3 downto 0)\n"
        "  port out q : unsigned(3 downto 0) on a\n  port out p : unsigned(3 downto 0) on b\n"
        "  op zero Const[\"0\"] -> zero\n";
    const std::string ra = "  op ra Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> a\n";
    const std::string rb = "  op rb Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> b\n";
    Vyk_WriteWholeFile(Path("two.vnl"),
                       "block first\n" + pair + ra + rb + "end\nblock second\n" + pair + rb + ra +
                           "end\ntop block t\n  port in clk : bit\n  port in d : unsigned(3 downto 0)\n"
                           "  port out q1 : unsigned(3 downto 0)\n  port out q2 : unsigned(3 downto 0)\n"
                           "  inst u1 first (clk=clk, d=d, q=q1)\n  inst u2 second (clk=clk, d=d, q=q2)\nend\n");
    const Outcome outcome = Run("two.vnl");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string report =
        "Unit <t>\n"
        "Unit <first>\n"
        "INFO:Vyk - Register <b> equivalent to <a> has been removed\n"
        "Found 4-bit register for signal <a>.\n"
        "Unit <second>\n"
        "INFO:Vyk - Register <a> equivalent to <b> has been removed\n"
        "Found 4-bit register for signal <b>.\n";
    EXPECT_NE(outcome.out.find(report), std::string::npos) << outcome.out;
}

TEST_F(Driver, BadInputIsStatusOneAndLeavesTheOutputAlone) {
    Vyk_WriteWholeFile(Path("bad.vnl"), "top block t\n  port in a : bit\n  op x Plsu2 (a, a) -> y\nend\n");
    Vyk_WriteWholeFile(Path("out.vnl"), "previous");
    const Outcome outcome = Run("'" + Path("bad.vnl") + "' -o '" + Path("out.vnl") + "'");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, Path("bad.vnl") + ":3:8: unknown operator kind 'Plsu2' (did you mean 'Plus2'?)\n");
    EXPECT_EQ(Vyk_ReadWholeFile(Path("out.vnl")), "previous");

    const Outcome missing = Run("'" + Path("none.vnl") + "' -o '" + Path("new.vnl") + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, Path("none.vnl") + ": cannot open the file: No such file or directory\n");
    EXPECT_FALSE(Exists(Path("new.vnl")));

    const Outcome unwritable = Run("'" + Example("adder.vnl") + "' -o '" + Path("no/such/dir.vnl") + "'");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot create a temporary file next to"), std::string::npos) << unwritable.err;
}

// An endless input is refused at its first NUL byte, from a file or from
// standard input, and not read to the size limit first; a NUL byte anywhere
// in a netlist, a comment's included, is refused at its place.
TEST_F(Driver, NulBytesAreRefusedWhereTheyStand) {
    const struct {
        const char* args;
        std::string error;
    } cases[] = {
        {"/dev/zero", "/dev/zero:1:1: byte \\x00: a netlist is text, without NUL bytes\n"},
        {"- </dev/zero", "<stdin>:1:1: byte \\x00: a netlist is text, without NUL bytes\n"},
        {"nul.vnl", "nul.vnl:2:8: byte \\x00: a netlist is text, without NUL bytes\n"},
    };
    Vyk_WriteWholeFile(Path("nul.vnl"), std::string("top block t\n  # end") + '\0' + "\nend\n");
    for (const auto& c : cases) {
        const Outcome outcome = Run(std::string("--no-defaults ") + c.args);
        EXPECT_EQ(outcome.status, 1) << c.args;
        EXPECT_EQ(outcome.err, c.error) << c.args;
    }
}

// Compilers refuse to write over their own input; so does the driver, by
// the file and not its spelling, and it leaves the input as it was.
TEST_F(Driver, TheOutputIsNeverTheInput) {
    const std::string design = Vyk_ReadWholeFile(Example("adder.vnl"));
    Vyk_WriteWholeFile(Path("in.vnl"), design);
    ASSERT_EQ(symlink("in.vnl", Path("alias.vnl").c_str()), 0);
    ASSERT_EQ(link(Path("in.vnl").c_str(), Path("hard.vnl").c_str()), 0);
    for (const char* output : {"in.vnl", "./in.vnl", "alias.vnl", "hard.vnl"}) {
        const Outcome outcome = Run(std::string("in.vnl -o ") + output);
        EXPECT_EQ(outcome.status, 1) << output;
        EXPECT_EQ(outcome.err, std::string("vykinfer: the output '") + output +
                                   "' is the input netlist 'in.vnl': refusing to write over it\n");
        EXPECT_EQ(outcome.out, "") << output;
        EXPECT_EQ(Vyk_ReadWholeFile(Path("in.vnl")), design) << output;
    }
    // A copy of the input is another file.
    Vyk_WriteWholeFile(Path("copy.vnl"), design);
    EXPECT_EQ(Run("in.vnl -o copy.vnl").status, 0);
}

// Nor over any other file the run reads: its settings and its device data
// stay as they were, by whatever path the output names them.
TEST_F(Driver, TheOutputIsNoFileTheRunReads) {
    Vyk_WriteWholeFile(Path("in.vnl"), Vyk_ReadWholeFile(Example("adder.vnl")));
    const std::string settings = "async_to_sync = 0\n";
    Vyk_WriteWholeFile(Path("p.params"), settings);
    Vyk_WriteWholeFile(Path("d.params"), settings);
    ASSERT_EQ(mkdir(Path("data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("data/chip").c_str(), 0755), 0);
    const std::string device = "LUTRAM_MAXPORT = 4\n";
    Vyk_WriteWholeFile(Path("data/chip/vyk2.acd"), device);
    ASSERT_EQ(symlink("p.params", Path("p.link").c_str()), 0);
    const struct {
        const char* args;
        const char* refusal;
        const char* kept;
        std::string text;
    } cases[] = {
        {"--params p.params in.vnl -o p.params", "the output 'p.params' is a parameter file 'p.params'", "p.params",
         settings},
        {"--params p.link in.vnl -o ./p.params", "the output './p.params' is a parameter file 'p.link'", "p.params",
         settings},
        {"--defaults d.params in.vnl -o d.params", "the output 'd.params' is the defaults file 'd.params'", "d.params",
         settings},
        {"--target chip --device-data data in.vnl -o data/chip/vyk2.acd",
         "the output 'data/chip/vyk2.acd' is the device data 'data/chip/vyk2.acd'", "data/chip/vyk2.acd", device},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 1) << c.args;
        EXPECT_EQ(outcome.err, std::string("vykinfer: ") + c.refusal + ": refusing to write over it\n") << c.args;
        EXPECT_EQ(Vyk_ReadWholeFile(Path(c.kept)), c.text) << c.args;
    }
    // The shipped defaults, beside the executable, are read too: a copy of
    // the driver with defaults of its own shows it.
    ASSERT_EQ(mkdir(Path("bin").c_str(), 0755), 0);
    ASSERT_EQ(std::system(("cp '" VYKINFER_PATH "' '" + Path("bin/vykinfer") + "'").c_str()), 0);
    Vyk_WriteWholeFile(Path("bin/defaults.params"), settings);
    const int raw = std::system(("cd '" + dir + "' && bin/vykinfer in.vnl -o bin/defaults.params 2>stderr").c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_EQ(Vyk_ReadWholeFile(Path("stderr")), "vykinfer: the output 'bin/defaults.params' is the defaults file '" +
                                                     Path("bin/defaults.params") + "': refusing to write over it\n");
    EXPECT_EQ(Vyk_ReadWholeFile(Path("bin/defaults.params")), settings);
    // Settings the run does not read are files like any other.
    EXPECT_EQ(Run("--no-defaults in.vnl -o d.params").status, 0);
    EXPECT_NE(Vyk_ReadWholeFile(Path("d.params")).find("top block adder8"), std::string::npos);
}

// A byte of a parameter file that would steer the terminal is shown
// escaped, as the netlist reader shows one.
TEST_F(Driver, ControlBytesOfSettingsAreShownEscaped) {
    Vyk_WriteWholeFile(Path("in.vnl"), "top block t\nend\n");
    Vyk_WriteWholeFile(Path("esc.params"), "rtl_merge = 1\x1b[2J\r\n");
    const Outcome outcome = Run("--params esc.params in.vnl");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("\\x1B[2J"), std::string::npos) << outcome.err;
}

// A value the netlist gives itself stays in what is written, bus or bit
// level, even when it equals a default of the run; what the run added goes.
TEST_F(Driver, TheNetlistsOwnValuesEqualToTheDefaultsAreWritten) {
    const std::string netlist = std::string(TESTS_DIR) + "/tools/vykinfer/settings/given_equal_to_default.vnl";
    for (const char* level : {"", "--bit-level"}) {
        SCOPED_TRACE(level);
        const Outcome outcome = Run(std::string(level) + " --signal opt_level=2 '" + netlist + "' -o out.vnl");
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const std::string written = Vyk_ReadWholeFile(Path("out.vnl"));
        EXPECT_NE(written.find("top block given {decoder_extract=\"yes\"}"), std::string::npos) << written;
        EXPECT_NE(written.find("priority_extract=\"yes\""), std::string::npos) << written;
        EXPECT_NE(written.find("opt_level=2"), std::string::npos) << written;
        // Only the signals the netlist named carry a value: y (or its bits)
        // and z, never a and b.
        for (const char* added : {"signal a ", "signal b "}) {
            const size_t at = written.find(added);
            if (at == std::string::npos) continue;
            const std::string line = written.substr(at, written.find('\n', at) - at);
            EXPECT_EQ(line.find("_extract"), std::string::npos) << line;
        }
    }
}

TEST_F(Driver, BadOptionsAreStatusOne) {
    struct Case {
        const char* args;
        const char* error;
    };
    const Case cases[] = {
        {"", "vykinfer: no input file (give FILE, or - for standard input)\n"},
        {"--frobnicate x.vnl", "vykinfer: unknown option --frobnicate\n"},
        {"x.vnl --frobnicate", "vykinfer: unknown option --frobnicate\n"},
        {"x.vnl --frobnicate=1", "vykinfer: unknown option --frobnicate\n"},
        {"--param x.vnl", "vykinfer: --param needs NAME=VALUE (NAME of letters, digits and '_'), not 'x.vnl'\n"},
        {"a.vnl b.vnl", "vykinfer: more than one input file ('a.vnl' and 'b.vnl')\n"},
        {"x.vnl -o", "vykinfer: option -o needs a value\n"},
        // An unset variable in a script: nothing would be written, without a word.
        {"x.vnl -o ''", "vykinfer: option -o needs a file name, not an empty one ('-' for standard output)\n"},
        {"x.vnl --output=",
         "vykinfer: option --output needs a file name, not an empty one ('-' for standard output)\n"},
        {"--version=2", "vykinfer: option --version takes no value\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 1) << c.args;
        EXPECT_EQ(outcome.err, std::string(c.error) + "Try 'vykinfer --help'.\n") << c.args;
    }
    Vyk_WriteWholeFile(Path("bad.params"), "async_to_sync = 1\nthis line is wrong\n");
    const Outcome badParams = Run("--params '" + Path("bad.params") + "' '" + Example("adder.vnl") + "'");
    EXPECT_EQ(badParams.status, 1);
    EXPECT_EQ(badParams.err, "vykinfer: " + Path("bad.params") + ":2: expected \"name = value\"\n");
}

std::string ModeOf(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return "missing";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    const char* kind = S_ISLNK(info.st_mode)    ? "link "
                       : S_ISFIFO(info.st_mode) ? "fifo "
                       : S_ISREG(info.st_mode)  ? "file "
                                                : "other ";
    return kind + std::string(text);
}

// A standard input that cannot be read, or a netlist without a top block, is
// status 1: never an empty result.
TEST_F(Driver, UnreadableOrEmptyNetlistsAreStatusOne) {
    Vyk_WriteWholeFile(Path("notop.vnl"), "block t\nend\n");
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    struct Case {
        const char* args;
        const char* error;
    };
    const Case cases[] = {
        {"- <folder", "vykinfer: cannot read standard input: Is a directory\n"},
        {"folder", "folder: is a folder, not a netlist file\n"},
        {"- <&-", "vykinfer: cannot read standard input: Bad file descriptor\n"},
        {"notop.vnl", "notop.vnl: the netlist has no top block (write one as 'top block NAME ... end')\n"},
        {"- <notop.vnl", "<stdin>: the netlist has no top block (write one as 'top block NAME ... end')\n"},
    };
    for (const Case& c : cases) {
        Vyk_WriteWholeFile(Path("out.vnl"), "previous");
        const Outcome outcome = Run(std::string(c.args) + " -o out.vnl");
        EXPECT_EQ(outcome.status, 1) << c.args;
        EXPECT_EQ(outcome.err, c.error) << c.args;
        EXPECT_EQ(outcome.out, "") << c.args;
        EXPECT_EQ(Vyk_ReadWholeFile(Path("out.vnl")), "previous") << c.args;
    }
}

// Integers may be negative; text parameters take any text; the shipped
// defaults pass their own checks.
TEST_F(Driver, WellTypedSettingsAreTaken) {
    Vyk_WriteWholeFile(Path("t.vnl"), "top block t\nend\n");
    const Outcome outcome =
        Run("--defaults '" + Example("defaults.params") +
            "' --param clean_max_complexity=-1 --param 'rewrite_op_cmd=set fx_gain_min 0; fx' --switch activate_rs=-1"
            " --switch bus_delimiter='()' --dump-dir . t.vnl");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
}

// A netlist larger than what may be written: a write that fails part way.
std::string WideNetlist() {
    std::string text = "top block t\n";
    for (int i = 0; i < 200; ++i) text += "  port in input_number_" + std::to_string(i) + " : bit\n";
    return text + "end\n";
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Driver, AFailedWriteIsStatusOneAndLeavesNoPartialFile) {
    Vyk_WriteWholeFile(Path("wide.vnl"), WideNetlist());
    struct Case {
        const char* args;
        const char* prefix;
        const char* error;
    };
    const Case cases[] = {
        {"-o - >/dev/full", "", "vykinfer: cannot write the netlist to standard output: No space left on device\n"},
        {"-o - >&-", "", "vykinfer: cannot write the netlist to standard output: Bad file descriptor\n"},
        {">/dev/full", "", "vykinfer: cannot write the messages to standard output\n"},
        // The file size limit stops the write part way (its signal ignored).
        {"-o out.vnl", "trap '' XFSZ; ulimit -f 2;", "vykinfer: cannot write 'out.vnl': File too large\n"},
        {"-o folder", "", "vykinfer: cannot write 'folder': Is a directory\n"},
        {"-o loop", "ln -s loop loop;", "vykinfer: cannot write 'loop': Too many levels of symbolic links\n"},
        {"-o none/out.vnl", "",
         "vykinfer: cannot create a temporary file next to 'none/out.vnl': No such file or directory\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(std::system(("cd '" + dir + "' && rm -rf folder loop && mkdir folder").c_str()), 0);
        Vyk_WriteWholeFile(Path("out.vnl"), "previous");
        const Outcome outcome = Run(std::string("wide.vnl ") + c.args, c.prefix);
        EXPECT_EQ(outcome.status, 1) << c.args;
        EXPECT_NE(outcome.err.find(c.error), std::string::npos) << c.args << ": " << outcome.err;
        EXPECT_EQ(Vyk_ReadWholeFile(Path("out.vnl")), "previous") << c.args;
        for (const std::string& name : Entries(dir))
            EXPECT_EQ(name.find(".tmp."), std::string::npos) << c.args << ": " << name;
    }
}

// -o writes where a link or a special file points, and keeps the mode of
// the file it replaces.
TEST_F(Driver, OutputsAreWrittenWhereTheyPoint) {
    Vyk_WriteWholeFile(Path("t.vnl"), "top block t\nend\n");
    const std::string netlist = Normalised(Path("t.vnl"));

    Vyk_WriteWholeFile(Path("private.vnl"), "previous");
    chmod(Path("private.vnl").c_str(), 0600);
    EXPECT_EQ(Run("t.vnl -o private.vnl").status, 0);
    EXPECT_EQ(Vyk_ReadWholeFile(Path("private.vnl")), netlist);
    EXPECT_EQ(ModeOf(Path("private.vnl")), "file 0600");

    EXPECT_EQ(Run("t.vnl -o new.vnl", "umask 027;").status, 0);
    EXPECT_EQ(ModeOf(Path("new.vnl")), "file 0640");

    // Through a link, relative to the link's folder; the link stays.
    mkdir(Path("sub").c_str(), 0755);
    Vyk_WriteWholeFile(Path("sub/target.vnl"), "previous");
    chmod(Path("sub/target.vnl").c_str(), 0640);
    ASSERT_EQ(symlink("target.vnl", Path("sub/link.vnl").c_str()), 0);
    ASSERT_EQ(symlink("sub/link.vnl", Path("link2.vnl").c_str()), 0);
    const Outcome viaLinks = Run("t.vnl -o link2.vnl");
    EXPECT_EQ(viaLinks.status, 0) << viaLinks.err;
    EXPECT_EQ(ModeOf(Path("link2.vnl")), "link 0777");
    EXPECT_EQ(ModeOf(Path("sub/link.vnl")), "link 0777");
    EXPECT_EQ(Vyk_ReadWholeFile(Path("sub/target.vnl")), netlist);
    EXPECT_EQ(ModeOf(Path("sub/target.vnl")), "file 0640");

    // A link to a file not made yet makes it.
    ASSERT_EQ(symlink("made.vnl", Path("tomake.vnl").c_str()), 0);
    EXPECT_EQ(Run("t.vnl -o tomake.vnl").status, 0);
    EXPECT_EQ(ModeOf(Path("tomake.vnl")), "link 0777");
    EXPECT_EQ(Vyk_ReadWholeFile(Path("made.vnl")), netlist);

    // A FIFO is written in place and stays a FIFO.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    const Outcome toFifo = Run("t.vnl -o fifo; s=$?; wait; exit $s", "timeout 20 cat fifo >from_fifo &");
    EXPECT_EQ(toFifo.status, 0) << toFifo.err;
    EXPECT_EQ(Vyk_ReadWholeFile(Path("from_fifo")), netlist);
    EXPECT_EQ(ModeOf(Path("fifo")), "fifo 0644");
}

// A user who holds no root rights, for the runs that must not have them.
const uid_t kNobody = 65534;

// Runs the built vykinfer in the scratch folder as the user `uid` (only
// root can): a child gives up root before it starts the shell. -1 when the
// child could not become that user or run the driver from where it was
// built.
Outcome RunAsUser(uid_t uid, const std::string& dir, const std::string& args) {
    const std::string command = "cd '" + dir + "' || exit 99; '" VYKINFER_PATH "' </dev/null >'" + dir +
                                "/stdout' 2>'" + dir + "/stderr' " + args;
    Outcome outcome;
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0 || access(VYKINFER_PATH, X_OK) != 0)
            _exit(98);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(98);
    }
    int raw = 0;
    if (child < 0 || waitpid(child, &raw, 0) != child || !WIFEXITED(raw) || WEXITSTATUS(raw) == 98) return outcome;
    outcome.status = WEXITSTATUS(raw);
    outcome.out = Vyk_ReadWholeFile(dir + "/stdout");
    outcome.err = Vyk_ReadWholeFile(dir + "/stderr");
    return outcome;
}

uid_t OwnerOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
}

// As a compiler does, the driver replaces no file the user could not open
// for writing, though its folder may be written: a write-protected file of
// the user's own, or a file of another user in a folder anyone may write
// (no sticky bit), stays as it was, owner and mode too, and the refusal
// names it. Root, who may open any file for writing, replaces a
// write-protected one; to see the refusals, root runs the driver as a user
// without root rights.
TEST_F(Driver, AFileTheUserCouldNotOpenForWritingIsNotReplaced) {
    const bool root = geteuid() == 0;
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    Vyk_WriteWholeFile(Path("t.vnl"), "top block t\nend\n");
    chmod(Path("t.vnl").c_str(), 0644);
    const std::string netlist = Normalised(Path("t.vnl"));
    const auto run = [&](const std::string& args) { return root ? RunAsUser(kNobody, dir, args) : Run(args); };

    // A write-protected file of the user's own.
    Vyk_WriteWholeFile(Path("ro.vnl"), "previous");
    ASSERT_EQ(chmod(Path("ro.vnl").c_str(), 0444), 0);
    if (root) {
        ASSERT_EQ(chown(Path("ro.vnl").c_str(), kNobody, kNobody), 0);
    }
    const Outcome own = run("--no-defaults t.vnl -o ro.vnl");
    if (own.status == -1) GTEST_SKIP() << "the driver cannot be run as user " << kNobody << " from where it was built";
    EXPECT_EQ(own.status, 1) << own.err;
    EXPECT_EQ(own.err, "vykinfer: cannot write 'ro.vnl': Permission denied\n");
    EXPECT_EQ(Vyk_ReadWholeFile(Path("ro.vnl")), "previous");
    EXPECT_EQ(ModeOf(Path("ro.vnl")), "file 0444");
    // Through a link, the file it points at is named by the link.
    ASSERT_EQ(symlink("ro.vnl", Path("to_ro.vnl").c_str()), 0);
    EXPECT_EQ(run("--no-defaults t.vnl -o to_ro.vnl").err, "vykinfer: cannot write 'to_ro.vnl': Permission denied\n");
    EXPECT_EQ(Vyk_ReadWholeFile(Path("ro.vnl")), "previous");

    // The same user writes a file of its own that it may open, in the same
    // folder: the refusal is the file's, not the folder's.
    Vyk_WriteWholeFile(Path("rw.vnl"), "previous");
    chmod(Path("rw.vnl").c_str(), 0644);
    if (root) {
        ASSERT_EQ(chown(Path("rw.vnl").c_str(), kNobody, kNobody), 0);
    }
    const Outcome writable = run("--no-defaults t.vnl -o rw.vnl");
    EXPECT_EQ(writable.status, 0) << writable.err;
    EXPECT_EQ(Vyk_ReadWholeFile(Path("rw.vnl")), netlist);

    if (!root) GTEST_SKIP() << "the rest needs root: a file of another user, and root's own right to write";
    // Another user's file (root's) in the folder anyone may write.
    Vyk_WriteWholeFile(Path("theirs.vnl"), "previous");
    ASSERT_EQ(chmod(Path("theirs.vnl").c_str(), 0644), 0);
    const Outcome theirs = RunAsUser(kNobody, dir, "--no-defaults t.vnl -o theirs.vnl");
    EXPECT_EQ(theirs.status, 1) << theirs.err;
    EXPECT_EQ(theirs.err, "vykinfer: cannot write 'theirs.vnl': Permission denied\n");
    EXPECT_EQ(Vyk_ReadWholeFile(Path("theirs.vnl")), "previous");
    EXPECT_EQ(OwnerOf(Path("theirs.vnl")), 0u);
    EXPECT_EQ(ModeOf(Path("theirs.vnl")), "file 0644");

    // Root may open a write-protected file for writing, and so replaces
    // it; the file keeps its owner and mode.
    const Outcome asRoot = Run("--no-defaults t.vnl -o ro.vnl");
    EXPECT_EQ(asRoot.status, 0) << asRoot.err;
    EXPECT_EQ(Vyk_ReadWholeFile(Path("ro.vnl")), netlist);
    EXPECT_EQ(ModeOf(Path("ro.vnl")), "file 0444");
    EXPECT_EQ(OwnerOf(Path("ro.vnl")), kNobody);
}

// --- In-process runs: the inference step is a stand-in -----------------------

// Records the settings inference would see.
std::string g_seen;

void RecordSettings(Vyk_Graph&) {
    g_seen = std::string("a=") + ParamDefGetStr("rtl_merge") + " b=" + ParamDefGetStr("simplif_addsub") +
             " async=" + ParamDefGetStr("async_to_sync") + " delim=" + CstrMgr::GetCmdLineSwitch(8, 5) +
             " dbg=" + CstrMgr::GetDebugSwitchStr("dot_fsm");
}

// What each signal of the blocks t, sub and other reads for decoder_extract.
void RecordDecoderExtract(Vyk_Graph& graph) {
    g_seen.clear();
    for (Vyk_HierBlock* block : {graph.GetTopNode(), dynamic_cast<Vyk_HierBlock*>(graph.GetDefinitionByName("sub")),
                                 dynamic_cast<Vyk_HierBlock*>(graph.GetDefinitionByName("other"))})
        for (Vyk_HierBlock::EdgeItr itr = block->GetEdgeItr(); itr.More();) {
            const Vyk_Edge* signal = itr.GetAndIncrement();
            const Vyk_Property* value = signal->GetProperty("decoder_extract", 0);
            g_seen +=
                block->GetName() + "." + signal->GetName() + "=" + (value ? value->GetPropertyString() : "-") + " ";
        }
}

// The properties inference would read on the top block's signal s: each
// value with its value type (S string, I integer).
void RecordStateProperties(Vyk_Graph& graph) {
    g_seen.clear();
    const Vyk_Edge* signal = graph.GetTopNode()->GetEdgeByName("s");
    for (const char* name : {"fsm_encoding", "fsm_style", "opt_level", "ram_extract", "ram_style"}) {
        const Vyk_Property* value = signal ? signal->GetProperty(name, 0) : nullptr;
        g_seen += std::string(name) + "=";
        if (!value) g_seen += "- ";
        else if (value->GetValueType() == Vyk_Property::INT32)
            g_seen += "I" + std::to_string(value->GetPropertyInt32()) + " ";
        else g_seen += "S" + value->GetPropertyString() + " ";
    }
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
        for (const char* name : {"rtl_merge", "simplif_addsub", "async_to_sync"}) ParamDefUnset(name);
        CstrMgr::UnsetDebugSwitch("dot_fsm");
        CstrMgr::UnsetCmdLineSwitch(8, 5);
    }

    ScopedParam a{"rtl_merge", ""};
    ScopedParam b{"simplif_addsub", ""};
    ScopedParam async{"async_to_sync", ""};
    ScopedParam dumps{"Dbg_Vyk_BasicStep", ""};
    ScopedParam check{"VYK_VERIFIC_CHECK", ""};
    ScopedDebugSwitch dbg{"dot_fsm", ""};
    ScopedCmdLineSwitch delimiter{8, 5, ""};
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink{messages};
};

TEST_F(DriverInProcess, DefaultsThenTheCommandLineInOrder) {
    Vyk_WriteWholeFile(Path("defaults.params"), "rtl_merge = 1\nsimplif_addsub = 1\nasync_to_sync = 0\n");
    Vyk_WriteWholeFile(Path("more.params"), "rtl_merge = 2\n");
    const std::vector<std::string> args = {
        "--defaults", Path("defaults.params"), "--param",  "rtl_merge=0", "--params",          Path("more.params"),
        "--switch",   "bus_delimiter=[]",      "--switch", "dot_fsm=3",   Example("adder.vnl")};
    EXPECT_EQ(Vyk_RunInferDriver(args, RecordSettings), 0);
    EXPECT_EQ(g_seen, "a=2 b=1 async=0 delim=[] dbg=3");
}

TEST_F(DriverInProcess, ShippedDefaultsAndTheNetlistsBusDelimiter) {
    Vyk_WriteWholeFile(Path("t.vnl"), "set bus_delimiter = \"()\"\ntop block t\nend\n");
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
    ASSERT_EQ(messages.records().size(), 2u);
    EXPECT_EQ(messages.records()[0].level, Port::MsgLevel::Fatal);
    EXPECT_EQ(messages.records()[1].text, "vykinfer: the synthesis session ended (code 7): Unit <t> : cannot go on.\n");
    messages.Clear();
    EXPECT_EQ(Vyk_RunInferDriver(args, RunInference), 0);
    EXPECT_TRUE(Exists(Path("out.vnl")));
}

// A stand-in that reports an internal error and goes on, as a refused join
// of signals does.
void ReportInternalError(Vyk_Graph&) {
    Port::Message("Vyk", "tests/vykinfer", __LINE__, "$Revision: 1 $")
        .Error("Internal error: signals 'a' (width 2) and 'b' (width 3) cannot be joined.\n");
}

void ReportDesignError(Vyk_Graph&) {
    Port::Message("Vyk", "tests/vykinfer", __LINE__, "$Revision: 1 $")
        .Error("\"t.vhd\" line 3: Operator <MODULO> is only supported when the second operand is a power of 2\n");
}

// An internal error means the result cannot be trusted: never status 0. The
// netlist is still written, for looking into the fault. An error about the
// design is never status 0 either: the run ends with status 2, its netlist
// written as the run left it.
TEST_F(DriverInProcess, AnInternalErrorIsStatusThreeAndStillWritesTheNetlist) {
    const std::vector<std::string> args = {"--no-defaults", Example("adder.vnl"), "-o", Path("out.vnl")};
    EXPECT_EQ(Vyk_RunInferDriver(args, ReportInternalError), 3);
    EXPECT_TRUE(Exists(Path("out.vnl")));
    ASSERT_EQ(messages.records().size(), 2u);
    EXPECT_TRUE(Port::IsInternalError(messages.records()[0]));
    EXPECT_EQ(messages.records()[1].text, "vykinfer: an internal error was reported: the result cannot be trusted\n");
    // The closing line repeats no error: a listener counting them counts one.
    EXPECT_EQ(messages.TextsAt(Port::MsgLevel::Error).size(), 1u);
    messages.Clear();
    EXPECT_EQ(Vyk_RunInferDriver(args, ReportDesignError), 2);
    EXPECT_TRUE(Exists(Path("out.vnl")));
    ASSERT_EQ(messages.records().size(), 2u);
    EXPECT_EQ(messages.records()[1].text,
              "vykinfer: an error was reported: the design was not synthesized as it is written\n");
    EXPECT_EQ(messages.TextsAt(Port::MsgLevel::Error).size(), 1u);
}

void RunOutOfMemory(Vyk_Graph&) { throw std::bad_alloc(); }

// Running out of memory is no fault of the input: the run could not finish,
// so nothing is written and the status is that of an internal error.
TEST_F(DriverInProcess, OutOfMemoryIsStatusThreeAndWritesNothing) {
    const std::vector<std::string> args = {"--no-defaults", Example("adder.vnl"), "-o", Path("out.vnl")};
    EXPECT_EQ(Vyk_RunInferDriver(args, RunOutOfMemory), 3);
    EXPECT_FALSE(Exists(Path("out.vnl")));
}

// A default reaches every signal of every block that lacks the property, on
// itself and on its block; the last setting wins; the netlist's own values
// are kept and written, the added ones are not.
TEST_F(DriverInProcess, SignalDefaultsFillWhatTheNetlistLeavesOpen) {
    Vyk_WriteWholeFile(Path("t.vnl"),
                       "top block t\n  port in a : bit\n  port out y : bit\n  signal a : bit {decoder_extract=\"no\"}\n"
                       "  inst u sub (i=a, o=y)\nend\n"
                       "block sub {decoder_extract=\"false\"}\n  port in i : bit\n  port out o : bit\n"
                       "  op n Not (i) -> o\nend\n"
                       "block other\n  port in i : bit\n  port out o : bit\n  op n Buffer (i) -> o\nend\n");
    Vyk_WriteWholeFile(Path("defaults.params"), "signal.decoder_extract = true\n");
    const std::vector<std::string> args = {
        "--defaults", Path("defaults.params"), "--signal", "decoder_extract=yes", Path("t.vnl"), "-o", Path("out.vnl")};
    EXPECT_EQ(Vyk_RunInferDriver(args, RecordDecoderExtract), 0);
    EXPECT_EQ(g_seen, "t.y=yes t.a=no sub.i=- sub.o=- other.i=yes other.o=yes ");
    const std::string written = Vyk_ReadWholeFile(Path("out.vnl"));
    EXPECT_NE(written.find("signal a : bit {decoder_extract=\"no\"}"), std::string::npos) << written;
    EXPECT_NE(written.find("block sub {decoder_extract=\"false\"}"), std::string::npos) << written;
    EXPECT_EQ(written.find("yes"), std::string::npos) << written;

    EXPECT_EQ(Vyk_RunInferDriver({"--no-defaults", Path("t.vnl")}, RecordDecoderExtract), 0);
    EXPECT_EQ(g_seen, "t.y=- t.a=no sub.i=- sub.o=- other.i=- other.o=- ");
}

// Every property the library reads on a signal takes a default, as a text
// or, where the library reads a number, as an integer; none reaches the
// written netlist.
TEST_F(DriverInProcess, EverySignalPropertyTheLibraryReadsTakesADefault) {
    Vyk_WriteWholeFile(Path("t.vnl"),
                       "top block t\n  port in a : bit\n  port out y : bit on s\n  op n Not (a) -> s\nend\n");
    Vyk_WriteWholeFile(Path("fsm.params"), "signal.fsm_style = BRAM_L\nsignal.opt_level = 2\n");
    const std::vector<std::string> args = {"--no-defaults",
                                           "--signal",
                                           "fsm_encoding=one-hot",
                                           "--params",
                                           Path("fsm.params"),
                                           "--signal",
                                           "ram_extract=no",
                                           "--signal",
                                           "ram_style=block_power1",
                                           Path("t.vnl"),
                                           "-o",
                                           Path("out.vnl")};
    EXPECT_EQ(Vyk_RunInferDriver(args, RecordStateProperties), 0);
    EXPECT_EQ(g_seen, "fsm_encoding=Sone-hot fsm_style=SBRAM_L opt_level=I2 ram_extract=Sno ram_style=Sblock_power1 ");
    EXPECT_EQ(Vyk_ReadWholeFile(Path("out.vnl")), Normalised(Path("t.vnl")));
}

// Every refused setting or folder is status 1 with one message naming it,
// and nothing is written.
TEST_F(DriverInProcess, RefusedSettingsWriteNothing) {
    Vyk_WriteWholeFile(Path("t.vnl"), "top block t\nend\n");
    Vyk_WriteWholeFile(Path("misspelt.params"), "async_to_sync = 0\n\nasync_to_snyc = 1\n");
    Vyk_WriteWholeFile(Path("typed.params"), "# checked too\nVYK_VERIFIC_CHECK = yes\n");
    Vyk_WriteWholeFile(Path("signal.params"), "signal.mux_extract = Force\nsignal.mux_style = wide\n");
    Vyk_WriteWholeFile(Path("unknown.params"), "signal.rtl_merge = 1\n");
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    const std::string d = dir + "/";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--params", d + "folder"}, d + "folder: cannot read the parameter file: Is a directory"},
        {{"--defaults", d + "folder"}, d + "folder: cannot read the parameter file: Is a directory"},
        {{"--params", d + "none"}, d + "none: cannot open the parameter file: No such file or directory"},
        {{"--params", d + "misspelt.params"},
         d + "misspelt.params:3: unknown parameter 'async_to_snyc' (did you mean 'async_to_sync'?)"},
        {{"--params", d + "typed.params"},
         d + "typed.params:2: parameter 'VYK_VERIFIC_CHECK' takes an integer, not 'yes'"},
        {{"--dump-dir", d + "none"}, "--dump-dir '" + d + "none': No such file or directory"},
        {{"--dump-dir", d + "t.vnl"}, "--dump-dir '" + d + "t.vnl': not a folder"},
        {{"--target", "generic", "--device-data", d + "none"},
         "--device-data '" + d + "none': No such file or directory"},
        {{"--param", "VYK_VERIFIC_CHECK=yes"}, "parameter 'VYK_VERIFIC_CHECK' takes an integer, not 'yes'"},
        {{"--param", "rtl_merge=1.5"}, "parameter 'rtl_merge' takes an integer, not '1.5'"},
        {{"--param", "rtl_merge="}, "parameter 'rtl_merge' takes an integer, not ''"},
        {{"--param", "simplif_adsub=1"}, "unknown parameter 'simplif_adsub' (did you mean 'simplif_addsub'?)"},
        {{"--param", "Simplif_AddSub=1"}, "unknown parameter 'Simplif_AddSub' (did you mean 'simplif_addsub'?)"},
        {{"--param", "frobnicate=1"}, "unknown parameter 'frobnicate'"},
        {{"--param", "dump_rtl_view=1"}, "unknown parameter 'dump_rtl_view'"},
        {{"--switch", "dump_rtl=1"}, "unknown switch 'dump_rtl' (did you mean 'dump_rtl_view'?)"},
        {{"--switch", "dot_fsm=on"}, "switch 'dot_fsm' takes an integer, not 'on'"},
        {{"--switch", "bus_delimiter=["},
         "switch 'bus_delimiter' takes two characters (the left and the right delimiter), not '['"},
        {{"--signal", "priority_extract=maybe"},
         "signal property 'priority_extract' takes one of yes, no, true, false, force, not 'maybe'"},
        {{"--signal", "priorty_extract=yes"},
         "unknown signal property 'priorty_extract' (did you mean 'priority_extract'?)"},
        {{"--signal", "INIT=0"}, "signal property 'INIT' is a value of one signal, not a default for every signal"},
        {{"--signal", "opt_level=two"}, "signal property 'opt_level' takes an integer, not 'two'"},
        {{"--signal", "genere_ffs=yes"},
         "'genere_ffs' is not a signal property: the library reads it on the graph, blocks or nodes, or sets it "
         "itself"},
        {{"--param", "decoder_extract=yes"}, "unknown parameter 'decoder_extract'"},
        {{"--params", d + "signal.params"},
         d + "signal.params:2: signal property 'mux_style' takes one of auto, widemux, chainmux, not 'wide'"},
        {{"--params", d + "unknown.params"}, d + "unknown.params:1: unknown signal property 'rtl_merge'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        if (args[0] != "--defaults") args.insert(args.begin(), "--no-defaults");
        args.insert(args.end(), {d + "t.vnl", "-o", d + "out.vnl"});
        Vyk_WriteWholeFile(Path("out.vnl"), "previous");
        messages.Clear();
        testing::internal::CaptureStderr();
        const int status = Vyk_RunInferDriver(args, RecordSettings);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.error;
        EXPECT_EQ(err, "vykinfer: " + c.error + "\n");
        // The refusal is the run's only message, and a listener reads it too.
        EXPECT_EQ(messages.TextsAt(Port::MsgLevel::Error), std::vector<std::string>{err}) << c.error;
        EXPECT_EQ(messages.records().size(), 1u) << c.error;
        EXPECT_EQ(Vyk_ReadWholeFile(Path("out.vnl")), "previous") << c.error;
    }
}

// The driver's own lines reach standard error as they always did, and a
// listener on the message service reads the same texts, one record a line,
// whichever sink was in force when the driver started.
TEST_F(DriverInProcess, TheDriversLinesReachStandardErrorAndTheService) {
    Vyk_WriteWholeFile(Path("bad.vnl"), "top block t\n  garbage\nend\n");
    Vyk_WriteWholeFile(Path("notop.vnl"), "block b\nend\n");
    Vyk_WriteWholeFile(Path("t.vnl"), "top block t\nend\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"--bogus"}, {"vykinfer: unknown option --bogus\n", "Try 'vykinfer --help'.\n"}},
        {{Path("bad.vnl")},
         {Path("bad.vnl") +
          ":2:3: expected 'port', 'signal', 'op', 'inst', 'gnd', 'vcc', 'eqn' or 'end' in block 't', found "
          "'garbage'\n"}},
        {{Path("notop.vnl"), "-o", "-"},
         {Path("notop.vnl") + ": the netlist has no top block (write one as 'top block NAME ... end')\n"}},
        {{Path("t.vnl"), "-o", Path("t.vnl")},
         {"vykinfer: the output '" + Path("t.vnl") + "' is the input netlist '" + Path("t.vnl") +
          "': refusing to write over it\n"}},
    };
    for (const bool screen : {true, false}) {
        if (!screen) Vyk_Msg::DisableScreen();
        for (const Case& c : cases) {
            std::vector<std::string> args = c.args;
            args.insert(args.begin(), "--no-defaults");
            messages.Clear();
            testing::internal::CaptureStderr();
            EXPECT_EQ(Vyk_RunInferDriver(args, RecordSettings), 1) << c.lines[0];
            const std::string err = testing::internal::GetCapturedStderr();
            std::string shown;
            std::vector<std::string> read;
            for (const std::string& line : c.lines) shown += line;
            for (const Port::MsgRecord& record : messages.records()) {
                EXPECT_EQ(record.component, "vykinfer");
                read.push_back(record.text);
            }
            EXPECT_EQ(err, shown);
            EXPECT_EQ(read, c.lines);
        }
        Vyk_Msg::QuietEnableScreen();
    }
}

// With the netlist on standard output the flow's messages go to standard
// error in its place, and only while the screen is on; the driver's line
// closing the run is shown either way, and is the listener's only record.
TEST_F(DriverInProcess, WithTheNetlistOnStandardOutputTheDriversLineStillReachesTheService) {
    const std::vector<std::string> args = {"--no-defaults", Example("adder.vnl"), "-o", "-"};
    const std::string closing = "vykinfer: an error was reported: the design was not synthesized as it is written\n";
    for (const bool screen : {true, false}) {
        if (!screen) Vyk_Msg::DisableScreen();
        messages.Clear();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Vyk_RunInferDriver(args, ReportDesignError), 2);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        Vyk_Msg::QuietEnableScreen();
        EXPECT_NE(out.find("top block"), std::string::npos) << out;
        const std::string flowError = screen ? "ERROR:Vyk - \"t.vhd\" line 3: Operator <MODULO> is only supported "
                                               "when the second operand is a power of 2\n"
                                             : "";
        EXPECT_EQ(err, flowError + closing);
        ASSERT_EQ(messages.records().size(), 1u);
        EXPECT_EQ(messages.records()[0].text, closing);
    }
}

}  // namespace
