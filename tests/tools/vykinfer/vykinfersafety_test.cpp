// What the built vykinfer never does, whatever its input: write over a file
// the run reads (the output or a debug dump), read a parameter file without
// end, spend time on a name in proportion to its square, or echo a byte
// that steers the terminal.
#if defined(VYKINFER_PATH) && defined(EXAMPLES_DIR)

#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "support/vyktempdir.h"
#include "util/vykparam.h"
#include "vykinferdriver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class DriverSafety : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.Made()); }
    void TearDown() override { ASSERT_TRUE(scratch.Remove()); }

    std::string Path(const std::string& name) const { return scratch.File(name); }

    // Runs the built vykinfer in the scratch folder with a shell command
    // line tail (arguments and redirections, which override the default
    // ones) after the shell commands of prefix.
    Outcome Run(const std::string& args, const std::string& prefix = "") const {
        const std::string command = "cd '" + scratch.Path() + "' || exit 99; " + prefix +
                                    " '" VYKINFER_PATH "' </dev/null >'" + Path("stdout") + "' 2>'" + Path("stderr") +
                                    "' " + args;
        Outcome outcome;
        const int raw = std::system(command.c_str());
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = Vyk_ReadWholeFile(Path("stdout"));
        outcome.err = Vyk_ReadWholeFile(Path("stderr"));
        return outcome;
    }

    Vyk_ScopedTempDir scratch{"vykinfersafety"};
};

// Standard input reads a file as a named input does: the output may not be
// that file, by any name.
TEST_F(DriverSafety, TheOutputIsNotTheFileStandardInputReads) {
    const std::string design = Vyk_ReadWholeFile(Example("adder.vnl"));
    Vyk_WriteWholeFile(Path("in.vnl"), design);
    ASSERT_EQ(symlink("in.vnl", Path("alias.vnl").c_str()), 0);
    ASSERT_EQ(link(Path("in.vnl").c_str(), Path("hard.vnl").c_str()), 0);
    for (const char* output : {"in.vnl", "alias.vnl", "hard.vnl"}) {
        const Outcome outcome = Run(std::string("- -o ") + output + " <in.vnl");
        EXPECT_EQ(outcome.status, 1) << output;
        EXPECT_EQ(outcome.err, std::string("vykinfer: the output '") + output +
                                   "' is the file standard input reads: refusing to write over it\n");
        EXPECT_EQ(Vyk_ReadWholeFile(Path("in.vnl")), design) << output;
    }
    // Standard input from a copy, or from a pipe, leaves the output free.
    Vyk_WriteWholeFile(Path("copy.vnl"), design);
    EXPECT_EQ(Run("- -o in.vnl <copy.vnl").status, 0);
    const std::string piped =
        "cd '" + scratch.Path() + "' && cat copy.vnl | '" VYKINFER_PATH "' - -o in.vnl >/dev/null 2>&1";
    EXPECT_EQ(std::system(piped.c_str()), 0);
}

// A debug dump named like a file the run reads (the netlist, named or on
// standard input, a parameter file) is not written: the file stays, a
// warning names it, and the run goes on to its end. A dump that lands on
// no such file is written.
TEST_F(DriverSafety, ADebugDumpSparesTheFilesTheRunReads) {
    const std::string design = Vyk_ReadWholeFile(Example("adder.vnl"));
    const std::string settings = "async_to_sync = 0\n";
    ASSERT_EQ(mkdir(Path("dd").c_str(), 0755), 0);
    const std::string graphDump = "--dump-dir dd --switch dump_infered_graph=1";
    const std::string stateDump = "--dump-dir dd --param Dbg_Vyk_BasicStep=1";
    const struct {
        std::string args;
        const char* file;
        std::string text;
        std::string spared;
    } cases[] = {
        {"dd/infered_graph.txt " + graphDump, "dd/infered_graph.txt", design,
         "the input netlist 'dd/infered_graph.txt'"},
        {"./dd/../dd/init_state.dbg -o out.vnl " + stateDump, "dd/init_state.dbg", design,
         "the input netlist './dd/../dd/init_state.dbg'"},
        {"- " + graphDump + " <dd/infered_graph.txt", "dd/infered_graph.txt", design, "the file standard input reads"},
        {"--params dd/init_state.dbg in.vnl " + stateDump, "dd/init_state.dbg", settings,
         "a parameter file 'dd/init_state.dbg'"},
    };
    Vyk_WriteWholeFile(Path("in.vnl"), design);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(std::system(("rm -f '" + Path("dd") + "'/*").c_str()), 0);
        Vyk_WriteWholeFile(Path(c.file), c.text);
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(Vyk_ReadWholeFile(Path(c.file)), c.text);
        const std::string warning =
            "WARNING:Vyk - The debug dump '" + std::string(c.file) + "' was not written: it is " + c.spared + ".\n";
        EXPECT_NE((outcome.out + outcome.err).find(warning), std::string::npos) << outcome.out << outcome.err;
    }
    // The same dumps of a netlist read from elsewhere are written.
    ASSERT_EQ(std::system(("rm -f '" + Path("dd") + "'/*").c_str()), 0);
    const Outcome dumped = Run("in.vnl " + graphDump + " " + stateDump);
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(dumped.out.find("WARNING"), std::string::npos) << dumped.out;
    EXPECT_NE(Vyk_ReadWholeFile(Path("dd/infered_graph.txt")), "");
    EXPECT_NE(Vyk_ReadWholeFile(Path("dd/init_state.dbg")), "");
}

// A parameter file is text of a bounded size: a device read by mistake is
// refused at once, at its first NUL byte, as the netlist reader refuses one.
TEST_F(DriverSafety, AParameterFileStopsAtItsFirstNulAndItsSizeIsBounded) {
    Vyk_WriteWholeFile(Path("in.vnl"), "top block t\nend\n");
    Vyk_WriteWholeFile(Path("nul.params"), std::string("async_to_sync = 0\n# a") + '\0' + "\n");
    Vyk_WriteWholeFile(Path("large.params"), std::string(kParamFileMaxSize, '#') + "\n");
    Vyk_WriteWholeFile(Path("full.params"), std::string(kParamFileMaxSize - 1, '#') + "\n");
    const struct {
        const char* args;
        const char* error;
    } cases[] = {
        {"--params /dev/zero", "vykinfer: /dev/zero:1: byte \\x00: a parameter file is text, without NUL bytes\n"},
        {"--defaults /dev/zero", "vykinfer: /dev/zero:1: byte \\x00: a parameter file is text, without NUL bytes\n"},
        {"--params nul.params", "vykinfer: nul.params:2: byte \\x00: a parameter file is text, without NUL bytes\n"},
        {"--params large.params", "vykinfer: large.params: the parameter file is larger than 1048576 bytes\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(std::string(c.args) + " in.vnl -o out.vnl");
        EXPECT_EQ(outcome.status, 1) << c.args;
        EXPECT_EQ(outcome.err, c.error) << c.args;
        EXPECT_NE(access(Path("out.vnl").c_str(), F_OK), 0) << c.args;
    }
    // /dev/urandom holds a NUL byte somewhere in its first piece.
    const Outcome random = Run("--params /dev/urandom in.vnl");
    EXPECT_EQ(random.status, 1);
    EXPECT_EQ(random.err.rfind("vykinfer: /dev/urandom:", 0), 0u) << random.err;
    EXPECT_NE(random.err.find(": byte \\x00: a parameter file is text"), std::string::npos) << random.err;
    // A file of the largest size is read.
    EXPECT_EQ(Run("--params full.params in.vnl").status, 0);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VYK_UNDER_ASAN 1
#endif

// A netlist that runs out of memory while it is read, whether the text
// itself does not fit or the graph it makes does, is said as such: the
// reader's line, status 3 and nothing written.
TEST_F(DriverSafety, RunningOutOfMemoryWhileReadingIsSaidAsSuch) {
#ifdef VYK_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#else
    std::string chain = "top block chain\n  port in a : bit\n  port out y : bit\n  op first Buffer (a) -> s0\n";
    for (int i = 0; i < 50000; ++i)
        chain += "  op n" + std::to_string(i) + " Not (s" + std::to_string(i) + ") -> s" + std::to_string(i + 1) + "\n";
    Vyk_WriteWholeFile(Path("chain.vnl"), chain + "  op last Buffer (s50000) -> y\nend\n");
    Vyk_WriteWholeFile(Path("long.vnl"), "top block t\nend\n" + std::string(48 << 20, '#') + "\n");
    for (const char* input : {"chain.vnl", "long.vnl", "- <long.vnl"}) {
        SCOPED_TRACE(input);
        const Outcome outcome = Run(std::string("--no-defaults ") + input + " -o out.vnl", "ulimit -v 30000;");
        EXPECT_EQ(outcome.status, 3) << outcome.err;
        const std::string file = input[0] == '-' ? "<stdin>" : input;
        EXPECT_EQ(outcome.err, file + ": out of memory while reading\n");
        EXPECT_NE(access(Path("out.vnl").c_str(), F_OK), 0);
    }
    // The limit leaves a small design room to run.
    Vyk_WriteWholeFile(Path("small.vnl"), Vyk_ReadWholeFile(Example("adder.vnl")));
    const Outcome small = Run("--no-defaults small.vnl -o out.vnl", "ulimit -v 30000;");
    EXPECT_EQ(small.status, 0) << small.err;
#endif
}

bool HoldsControlByte(const std::string& text) {
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n') || u >= 0x7f) return true;
    }
    return false;
}

// A name or a value from outside reaches the terminal with every byte
// outside printable ASCII shown as \xHH, as the written netlist shows it:
// in the flow's messages, in the state machine report, in the driver's own
// lines, at bus and at bit level.
TEST_F(DriverSafety, NamesAndValuesAreShownEscapedInEveryMessage) {
    Vyk_WriteWholeFile(Path("t.vnl"),
                       "top block t\n  port in clk : bit\n  port in d : unsigned(3 downto 0)\n"
                       "  port out q : unsigned(3 downto 0) on \"c\\x1b[2J\\x07nt\\xC3\\xA9\"\n"
                       "  op zero Const[\"0\"] -> zero\n"
                       "  op r Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> \"c\\x1b[2J\\x07nt\\xC3\\xA9\"\n"
                       "end\n");
    const struct {
        std::string args;
        std::string shown;
    } cases[] = {
        {"t.vnl -o out.vnl", "Found 4-bit register for signal <c\\x1B[2J\\x07nt\\xC3\\xA9>.\n"},
        {"--bit-level t.vnl -o out.vnl", "Found 4-bit register for signal <c\\x1B[2J\\x07nt\\xC3\\xA9>.\n"},
        {"--signal \"fsm_encoding=$(printf 'one\\033]0;x\\007')\" '" + Example("fsm.vnl") + "'", "one\\x1B]0;x\\x07"},
        {"\"$(printf 'no\\033[2J\\nfile.vnl')\"",
         "no\\x1B[2J\\x0Afile.vnl: cannot open the file: No such file or directory\n"},
        {"--param \"$(printf 'x\\033=1')\" t.vnl",
         "vykinfer: --param needs NAME=VALUE (NAME of letters, digits and '_'), not 'x\\x1B=1'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = Run(c.args);
        EXPECT_FALSE(HoldsControlByte(outcome.out + outcome.err)) << outcome.out << outcome.err;
        EXPECT_NE((outcome.out + outcome.err).find(c.shown), std::string::npos) << outcome.out << outcome.err;
    }
    // The written netlist keeps the name as it was read.
    EXPECT_NE(Vyk_ReadWholeFile(Path("out.vnl")).find("\"c\\x1B[2J\\x07nt\\xC3\\xA9<0>\""), std::string::npos)
        << Vyk_ReadWholeFile(Path("out.vnl"));
}

// The lines of a text, each without its line feed.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Only a message's own layout breaks its lines: a line feed or a carriage
// return in a name is shown escaped in every message that echoes it, so a
// name cannot print a line that reads as another message (and a status
// that follows an ERROR line), at bus and at bit level.
TEST_F(DriverSafety, ALineFeedInANameCannotForgeAMessageLine) {
    const std::string forged = "r\\nERROR:Vyk - forged";
    const std::string back = "s\\rWARNING:Vyk - hidden";
    const std::string design =
        "top block t\n  port in clk : bit\n"
        "  port in d : unsigned(3 downto 0)\n  port in e : unsigned(3 downto 0)\n"
        "  port out q : unsigned(3 downto 0) on \"" +
        forged +
        "\"\n"
        "  port out p : unsigned(3 downto 0) on \"" +
        back +
        "\"\n"
        "  op zero Const[\"0\"] -> zero\n"
        "  op r Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> \"" +
        forged +
        "\"\n"
        "  op s Dffrs (D=e, Reset=zero, Set=zero, Clock=clk) -> \"" +
        back +
        "\"\n"
        "end\n";
    Vyk_WriteWholeFile(Path("t.vnl"), design);
    for (const char* level : {"", "--bit-level "}) {
        SCOPED_TRACE(level);
        const Outcome outcome = Run(std::string(level) + "t.vnl -o out.vnl");
        EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
        EXPECT_FALSE(HoldsControlByte(outcome.out + outcome.err)) << outcome.out << outcome.err;
        for (const std::string& line : LinesOf(outcome.out + outcome.err)) {
            EXPECT_NE(line.rfind("ERROR:", 0), 0u) << line;
            EXPECT_NE(line.rfind("WARNING:", 0), 0u) << line;
        }
        EXPECT_NE(outcome.out.find("Found 4-bit register for signal <r\\x0AERROR:Vyk - forged>.\n"), std::string::npos)
            << outcome.out;
        EXPECT_NE(outcome.out.find("Found 4-bit register for signal <s\\x0DWARNING:Vyk - hidden>.\n"),
                  std::string::npos)
            << outcome.out;
    }
}

// A regular netlist file larger than the reader's bound is refused by its
// size, before a byte of it is read, named or on standard input. The file
// is sparse, no disk spent: its bytes read as NUL, which a reader that read
// even its first piece would refuse first, so the refusal's words show
// that nothing was read (and a text file of that size is not read whole).
// A FIFO has no size to tell: it is read as it comes.
TEST_F(DriverSafety, ANetlistFileLargerThanTheBoundIsRefusedBeforeItIsRead) {
    const off_t size = static_cast<off_t>(Vyk_NetlistTextReader::kMaxTextSize) + 1;
    const int fd = open(Path("huge.vnl").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const bool sized = ftruncate(fd, size) == 0;
    close(fd);
    if (!sized) GTEST_SKIP() << "the scratch folder's file system cannot hold a sparse file of " << size << " bytes";
    const std::string bound = std::to_string(Vyk_NetlistTextReader::kMaxTextSize);
    const struct {
        const char* args;
        std::string error;
    } cases[] = {
        {"huge.vnl", "huge.vnl:1:1: the text is larger than " + bound + " bytes\n"},
        {"- <huge.vnl", "vykinfer: standard input is larger than " + bound + " bytes\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = Run(std::string("--no-defaults ") + c.args + " -o out.vnl");
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_EQ(outcome.err, c.error);
        EXPECT_NE(access(Path("out.vnl").c_str(), F_OK), 0);
    }
    // Standard input is measured from where it stands: one byte in, what
    // is left is within the bound and is read (its NUL refused at once).
    const Outcome fits = Run("--no-defaults - <&3", "exec 3<huge.vnl; dd bs=1 count=1 <&3 >/dev/null 2>&1;");
    EXPECT_EQ(fits.status, 1);
    EXPECT_EQ(fits.err, "<stdin>:1:1: byte \\x00: a netlist is text, without NUL bytes\n");
    Vyk_WriteWholeFile(Path("small.vnl"), Vyk_ReadWholeFile(Example("adder.vnl")));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    const Outcome fifo = Run("--no-defaults fifo -o out.vnl; s=$?; wait; exit $s", "timeout 20 cat small.vnl >fifo &");
    EXPECT_EQ(fifo.status, 0) << fifo.err;
    EXPECT_NE(Vyk_ReadWholeFile(Path("out.vnl")), "");
}

// A register whose INIT holds a bit other than 0 or 1 (or is too short for
// it) leaves that bit without an initial value; the texts that say so are
// developer traces, shown only under the parameter debug, and never as
// warnings.
TEST_F(DriverSafety, AnUnknownInitBitIsATraceNotAWarning) {
    const std::string netlist = std::string(TESTS_DIR) + "/src/memory/fixtures/split_init_unknown_bits.vnl";
    const std::string traces[] = {
        "FF r has init (X) for index 2. I can't deal with\n",
        "FF s has init (10), and we are trying to take index 2 from that! There is a mistake somewhere !\n",
        "FF s has init (10), and we are trying to take index 3 from that! There is a mistake somewhere !\n",
    };
    for (const char* level : {"", "--bit-level "}) {
        SCOPED_TRACE(level);
        const Outcome quiet = Run(std::string(level) + "--param async_to_sync=0 '" + netlist + "' -o out.vnl");
        EXPECT_EQ(quiet.status, 0) << quiet.err;
        EXPECT_EQ((quiet.out + quiet.err).find("WARNING"), std::string::npos) << quiet.out << quiet.err;
        EXPECT_EQ((quiet.out + quiet.err).find("has init"), std::string::npos) << quiet.out;
        EXPECT_NE(quiet.out.find("Found 1-bit register for signal <r<2>>.\n"), std::string::npos) << quiet.out;

        const Outcome traced =
            Run(std::string(level) + "--param async_to_sync=0 --param debug=1 '" + netlist + "' -o out.vnl");
        EXPECT_EQ(traced.status, 0) << traced.err;
        EXPECT_EQ((traced.out + traced.err).find("WARNING"), std::string::npos) << traced.out << traced.err;
        size_t at = 0;
        for (const std::string& trace : traces) {
            // Each a status line of its own, in the order of the bits.
            at = traced.out.find("\n" + trace, at);
            EXPECT_NE(at, std::string::npos) << trace << traced.out;
            if (at == std::string::npos) break;
        }
    }
}

class DriverSafetyInProcess : public DriverSafety {
protected:
    Outcome RunInProcess(const std::vector<std::string>& args) {
        testing::internal::CaptureStderr();
        Outcome outcome;
        outcome.status = Vyk_RunInferDriver(args, [](Vyk_Graph&) {});
        outcome.err = testing::internal::GetCapturedStderr();
        return outcome;
    }

    ScopedParam async{"async_to_sync", ""};
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink{messages};
};

// An unknown name of a megabyte is refused in time proportional to its
// length (the near names are looked for among those of a close length
// only), and the refusal shows its start and its size, as it shows a value.
TEST_F(DriverSafetyInProcess, ALongUnknownNameIsRefusedInLinearTimeAndShownShort) {
    Vyk_WriteWholeFile(Path("t.vnl"), "top block t\nend\n");
    const std::string name(1000000, 'x');
    Vyk_WriteWholeFile(Path("long.params"), name + " = 1\n");
    const std::string shown = std::string(64, 'x') + "... (1000000 bytes)";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--params", Path("long.params")}, Path("long.params") + ":1: unknown parameter '" + shown + "'"},
        {{"--param", name + "=1"}, "unknown parameter '" + shown + "'"},
        {{"--switch", name + "=1"}, "unknown switch '" + shown + "'"},
        {{"--signal", name + "=1"}, "unknown signal property '" + shown + "'"},
        {{"--param", "rtl_merge=" + name}, "parameter 'rtl_merge' takes an integer, not '" + shown + "'"},
        {{"--param", name}, "--param needs NAME=VALUE (NAME of letters, digits and '_'), not '" + shown + "'"},
        // Near names are still found.
        {{"--param", "rtl_mergee=1"}, "unknown parameter 'rtl_mergee' (did you mean 'rtl_merge'?)"},
        {{"--param", "async_to=1"}, "unknown parameter 'async_to' (did you mean 'async_to_sync'?)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--no-defaults"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(Path("t.vnl"));
        const std::clock_t start = std::clock();
        const Outcome outcome = RunInProcess(args);
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_EQ(outcome.status, 1) << c.error;
        EXPECT_EQ(outcome.err, "vykinfer: " + c.error + "\n" +
                                   (c.args[0] == "--param" && c.args[1] == name ? "Try 'vykinfer --help'.\n" : ""));
        // A quadratic comparison spends seconds on a megabyte; a linear one
        // milliseconds, sanitizers included.
        EXPECT_LT(seconds, 2.0) << c.error;
    }
}

}  // namespace

#endif
