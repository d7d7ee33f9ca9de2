// The built vykequiv program: its verdicts, its messages and its exit
// statuses (0 equivalent, 1 different, 2 not comparable, 3 nothing
// compared).
#ifdef VYKEQUIV_PATH

#include "support/vyktempdir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A byte adder, its function in the operator given.
std::string Adder(const std::string& kind, const std::string& output = "s", const std::string& width = "7") {
    return "top block adder\n"
           "  port in a : unsigned(7 downto 0)\n"
           "  port in b : unsigned(7 downto 0)\n"
           "  port out " +
           output + " : unsigned(" + width +
           " downto 0)\n"
           "  op f " +
           kind + " (a, b) -> " + output +
           "\n"
           "end\n";
}

// A register, or two in a row: the same value one cycle later.
std::string Delay(int registers) {
    std::string text =
        "top block delay\n"
        "  port in clk : bit\n"
        "  port in d : unsigned(3 downto 0)\n"
        "  port out q : unsigned(3 downto 0)\n"
        "  op zero Const[\"0\"] -> zero\n";
    std::string from = "d";
    for (int i = 0; i < registers; ++i) {
        const std::string to = i + 1 == registers ? "q" : "r" + std::to_string(i);
        text +=
            "  op reg" + std::to_string(i) + " Dffrs (D=" + from + ", Reset=zero, Set=zero, Clock=clk) -> " + to + "\n";
        from = to;
    }
    return text + "end\n";
}

// A register without an initial value that toggles, so s stays unknown,
// and y from a and s by the body.
std::string UnknownSelector(const std::string& body) {
    return "top block t\n"
           "  port in clk : bit\n"
           "  port in a : unsigned(3 downto 0)\n"
           "  port out y : unsigned(3 downto 0)\n"
           "  signal s : bit\n"
           "  signal s_n : bit\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op zero4 Const[\"0000\"] -> zero4\n"
           "  op one4 Const[\"0001\"] -> one4\n"
           "  op s_reg Dffrs (D=s_n, Reset=zero, Set=zero, Clock=clk) -> s\n"
           "  op s_not Not (s) -> s_n\n" +
           body + "end\n";
}

class Vykequiv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Made());
        dir = scratch.Path();
    }
    void TearDown() override { ASSERT_TRUE(scratch.Remove()); }

    std::string File(const std::string& name, const std::string& text) const {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Runs the built vykequiv with a shell command line tail.
    Outcome Run(const std::string& args) const {
        const std::string command = "'" VYKEQUIV_PATH "' " + args + " >'" + dir + "/stdout' 2>'" + dir + "/stderr'";
        Outcome outcome;
        const int raw = std::system(command.c_str());
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = Vyk_ReadWholeFile(dir + "/stdout");
        outcome.err = Vyk_ReadWholeFile(dir + "/stderr");
        return outcome;
    }

    Vyk_ScopedTempDir scratch{"vykequiv"};
    std::string dir;
};

TEST_F(Vykequiv, EquivalentDesignsCountTheComparedBits) {
    const std::string adder = File("adder.vnl", Adder("Plus2"));
    const std::string swapped = File("swapped.vnl", Adder("Plus2").replace(Adder("Plus2").find("(a, b)"), 6, "(b, a)"));
    const Outcome same = Run("'" + adder + "' '" + swapped + "'");
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "equivalent: 1600 output bits compared over 200 cycles (seed 1)\n");
    EXPECT_EQ(same.err, "");

    const Outcome shorter = Run("--cycles 3 --seed=9 '" + adder + "' '" + swapped + "'");
    EXPECT_EQ(shorter.status, 0) << shorter.err;
    EXPECT_EQ(shorter.out, "equivalent: 24 output bits compared over 3 cycles (seed 9)\n");
}

TEST_F(Vykequiv, TheFirstDifferenceIsPrintedWithBothValues) {
    const std::string adder = File("adder.vnl", Adder("Plus2"));
    const std::string subtractor = File("subtractor.vnl", Adder("Minus2"));
    const Outcome different = Run("'" + adder + "' '" + subtractor + "'");
    EXPECT_EQ(different.status, 1) << different.err;
    EXPECT_EQ(different.out.rfind("different: cycle 0, output s: original ", 0), 0u) << different.out;
    EXPECT_NE(different.out.find(", rewritten "), std::string::npos) << different.out;

    // Other seeds, other inputs.
    EXPECT_NE(Run("--seed 2 '" + adder + "' '" + subtractor + "'").out, different.out);

    // A difference that needs two rising edges to show is not seen in one
    // cycle (one rising edge at most); the message says where the clock
    // stood.
    const std::string twice = File("twice.vnl", Delay(2));
    const std::string thrice = File("thrice.vnl", Delay(3));
    const Outcome late = Run("'" + twice + "' '" + thrice + "'");
    EXPECT_EQ(late.status, 1) << late.err;
    EXPECT_EQ(late.out.rfind("different: cycle ", 0), 0u) << late.out;
    EXPECT_NE(late.out.rfind("different: cycle 0,", 0), 0u) << late.out;
    EXPECT_NE(late.out.find("clk=1, output q: original "), std::string::npos) << late.out;
    EXPECT_EQ(Run("--cycles 1 '" + twice + "' '" + thrice + "'").status, 0);
}

TEST_F(Vykequiv, DesignsThatCannotBeComparedExitWithTwo) {
    const std::string adder = File("adder.vnl", Adder("Plus2"));
    const struct {
        const char* what;
        std::string rewritten;
        std::string message;
    } cases[] = {
        {"output renamed", File("renamed.vnl", Adder("Plus2", "sum")),
         "vykequiv: not comparable: port s is missing from the rewritten design\n"},
        {"output narrowed", File("narrow.vnl", Adder("Plus2", "s", "6")),
         "vykequiv: not comparable: port s changed its width or direction in the rewritten design\n"},
        {"file missing", dir + "/missing.vnl", "vykequiv: " + dir + "/missing.vnl: cannot open the file"},
        {"malformed", File("bad.vnl", "top block t\n  op x Plsu2 (a, b) -> y\nend\n"),
         "vykequiv: " + dir + "/bad.vnl:2:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Run("'" + adder + "' '" + c.rewritten + "'");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
    }
    // An unreadable original is reported the same way.
    const Outcome original = Run("'" + dir + "/missing.vnl' '" + adder + "'");
    EXPECT_EQ(original.status, 2);
    EXPECT_NE(original.err.find("missing.vnl: cannot open the file"), std::string::npos) << original.err;
}

// A verdict that cannot be written is no verdict: equivalent designs whose
// verdict goes to a full device exit with two, a difference keeps its one.
TEST_F(Vykequiv, AnUnwrittenVerdictIsNeverSuccess) {
    const std::string adder = File("adder.vnl", Adder("Plus2"));
    const std::string subtractor = File("subtractor.vnl", Adder("Minus2"));
    auto toFullDevice = [&](const std::string& rewritten) {
        const std::string command =
            "'" VYKEQUIV_PATH "' '" + adder + "' '" + rewritten + "' >/dev/full 2>'" + dir + "/stderr'";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(toFullDevice(adder), 2);
    EXPECT_NE(Vyk_ReadWholeFile(dir + "/stderr").find("vykequiv: cannot write the verdict"), std::string::npos);
    EXPECT_EQ(toFullDevice(subtractor), 1);
}

// s ? a + 1 : a against a + (s ? 1 : 0): the second knows fewer bits, but
// every value of s gives the same sum. a or not a by s gives another value
// for one of them.
TEST_F(Vykequiv, FewerKnownBitsAreJudgedByResolvingTheUnknowns) {
    const std::string original = File("mux.vnl", UnknownSelector("  op inc Plus2 (a, one4) -> a1\n"
                                                                 "  op m MuxCompact[selectors=1] (a, a1, s) -> y\n"));
    const std::string shared =
        File("shared.vnl", UnknownSelector("  op ones4 Const[\"1111\"] -> ones4\n"
                                           "  op m MuxCompact[selectors=1] (zero4, ones4, s) -> step\n"
                                           "  op sub Minus2 (a, step) -> y\n"));
    const Outcome same = Run("'" + original + "' '" + shared + "'");
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    const std::string second = same.out.substr(same.out.find('\n') + 1);
    EXPECT_EQ(same.out.rfind("equivalent: ", 0), 0u) << same.out;
    EXPECT_EQ(second.rfind("  the rewritten design knows fewer bits: ", 0), 0u) << same.out;
    EXPECT_NE(second.find(" output bits the original knew, first at cycle 0, clk=0, output y: original "),
              std::string::npos)
        << same.out;
    EXPECT_NE(second.find("; 16 resolved runs give the original's values there; so does every value of the "
                          "unknowns behind y (3 runs)\n"),
              std::string::npos)
        << same.out;
    EXPECT_NE(Run("--resolutions 3 '" + original + "' '" + shared + "'").out.find("; 3 resolved runs give"),
              std::string::npos);

    const Outcome strict = Run("--resolutions=0 '" + original + "' '" + shared + "'");
    EXPECT_EQ(strict.status, 1) << strict.out;
    EXPECT_EQ(strict.out.rfind("different: cycle 0, clk=0, output y: original ", 0), 0u) << strict.out;

    const std::string chooser = File("chooser.vnl", UnknownSelector("  op b Buffer (a) -> y\n"));
    // The selector a register of the rewrite's own: the resolved runs find
    // the value; one both keep is powered up alike in the extra run first.
    const std::string kept = File("kept.vnl", UnknownSelector("  op na Not (a) -> na\n"
                                                              "  op m MuxCompact[selectors=1] (a, na, s) -> y\n"));
    const Outcome alike = Run("'" + chooser + "' '" + kept + "'");
    EXPECT_EQ(alike.status, 1) << alike.out;
    EXPECT_EQ(alike.out.rfind("different: with the power-up value of the 1 state bit both designs keep drawn alike", 0),
              0u)
        << alike.out;
    const std::string inverting =
        File("inverting.vnl", UnknownSelector("  signal u : bit\n"
                                              "  signal u_n : bit\n"
                                              "  op u_reg Dffrs (D=u_n, Reset=zero, Set=zero, Clock=clk) -> u\n"
                                              "  op u_not Not (u) -> u_n\n"
                                              "  op na Not (a) -> na\n"
                                              "  op m MuxCompact[selectors=1] (a, na, u) -> y\n"));
    const Outcome wrong = Run("'" + chooser + "' '" + inverting + "'");
    EXPECT_EQ(wrong.status, 1) << wrong.out;
    EXPECT_EQ(wrong.out.rfind("different: cycle ", 0), 0u) << wrong.out;
    EXPECT_NE(wrong.out.find(", rewritten XXXX, resolved (run "), std::string::npos) << wrong.out;
    EXPECT_NE(wrong.out.find(" of 16 gives another value\n"), std::string::npos) << wrong.out;
}

// A black box: the sum of a and b flows into it, and its output is s.
std::string Boxed(const std::string& kind, bool withBox = true) {
    return "macro Ip\n"
           "  port in d : unsigned(7 downto 0)\n"
           "  port out q : unsigned(7 downto 0)\n"
           "end\n"
           "top block boxed\n"
           "  port in a : unsigned(7 downto 0)\n"
           "  port in b : unsigned(7 downto 0)\n"
           "  port out s : unsigned(7 downto 0)\n"
           "  signal s : unsigned(7 downto 0)\n"
           "  op f " +
           kind + " (a, b) -> d\n" + (withBox ? "  inst u1 Ip (d=d, q=s)\n" : "") + "end\n";
}

// What flows into a black box is compared as an output is, and the box's
// output takes the same values in both designs: a box fed another value
// differs, a box removed makes the designs incomparable.
TEST_F(Vykequiv, BlackBoxesAreComparedByWhatFlowsIntoThem) {
    const std::string adder = File("boxed.vnl", Boxed("Plus2"));
    const Outcome same = Run("'" + adder + "' '" + File("swapped.vnl", Boxed("Plus2")) + "'");
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "equivalent: 3200 output bits compared over 200 cycles (seed 1)\n");
    EXPECT_EQ(same.err, "");

    const Outcome fed = Run("'" + adder + "' '" + File("fed.vnl", Boxed("Minus2")) + "'");
    EXPECT_EQ(fed.status, 1) << fed.err;
    EXPECT_EQ(fed.out.rfind("different: cycle 0, input d of black box u1: original ", 0), 0u) << fed.out;

    const Outcome removed = Run("'" + adder + "' '" + File("removed.vnl", Boxed("Plus2", false)) + "'");
    EXPECT_EQ(removed.status, 2) << removed.out;
    EXPECT_EQ(removed.err,
              "vykequiv: not comparable: black box u1 (macro block Ip has no description) is missing "
              "from the rewritten design\n");
}

// A toggle without an initial value is never known: where the rewrite
// renames its register, the check cannot tell a lost inverter, and names
// the output it never compared. Where it keeps the register under its
// name, both power up alike in an extra run and the lost inverter shows.
TEST_F(Vykequiv, AnOutputNeverComparedIsNamed) {
    const auto toggle = [](const std::string& kind, const std::string& reg) {
        return "top block t\n"
               "  port in clk : bit\n"
               "  port in a : unsigned(3 downto 0)\n"
               "  port out y : unsigned(3 downto 0)\n"
               "  port out t : bit\n"
               "  signal " +
               reg +
               " : bit\n"
               "  signal t_n : bit\n"
               "  op zero Const[\"0\"] -> zero\n"
               "  op t_reg Dffrs (D=t_n, Reset=zero, Set=zero, Clock=clk) -> " +
               reg + "\n" + (reg == "t" ? "" : "  op out Buffer (" + reg + ") -> t\n") + "  op t_next " + kind + " (" +
               reg +
               ") -> t_n\n"
               "  op b Buffer (a) -> y\n"
               "end\n";
    };
    const std::string original = File("toggle.vnl", toggle("Not", "t"));
    const Outcome outcome = Run("'" + original + "' '" + File("lost.vnl", toggle("Buffer", "s")) + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "equivalent: 3200 output bits compared over 200 cycles (seed 1)\n"
              "  never compared, the original never knowing a bit of it: t\n");

    const Outcome kept = Run("'" + original + "' '" + File("kept.vnl", toggle("Buffer", "t")) + "'");
    EXPECT_EQ(kept.status, 1) << kept.out;
    EXPECT_EQ(kept.out.rfind("different: with the power-up value of the 1 state bit both designs keep drawn alike "
                             "(run 1 of 2), cycle ",
                             0),
              0u)
        << kept.out;
}

// A run that compared no output bit proved nothing and is no pass: a loop
// of one inverter, which never takes a known value, against itself and
// against a loop that lost its inverter; a block without ports. Where the
// aligned power-up runs compared bits the main run never knew, something
// was compared.
TEST_F(Vykequiv, ARunThatComparedNothingIsNoPass) {
    const auto loop = [](const std::string& kind) {
        return "top block t\n  port out y : bit\n  signal y : bit\n  op n " + kind + " (y) -> y\nend\n";
    };
    const std::string inverter = File("inverter.vnl", loop("Not"));
    const std::string nothing =
        "nothing compared: no output bit of the original took a known value over 200 cycles (seed 1), so the "
        "comparison proved nothing\n";
    for (const std::string& rewritten : {inverter, File("buffer.vnl", loop("Buffer"))}) {
        SCOPED_TRACE(rewritten);
        const Outcome outcome = Run("'" + inverter + "' '" + rewritten + "'");
        EXPECT_EQ(outcome.status, 3) << outcome.err;
        EXPECT_EQ(outcome.out, nothing + "  never compared, the original never knowing a bit of it: y\n");
        EXPECT_EQ(outcome.err, "");
    }
    const std::string empty = File("empty.vnl", "top block t\nend\n");
    const Outcome portless = Run("--cycles 5 '" + empty + "' '" + empty + "'");
    EXPECT_EQ(portless.status, 3) << portless.err;
    EXPECT_EQ(portless.out,
              "nothing compared: no output bit of the original took a known value over 5 cycles (seed 1), so the "
              "comparison proved nothing\n");

    const std::string toggle = File("toggle.vnl",
                                    "top block t\n  port in clk : bit\n  port out q : bit\n  signal q : bit\n"
                                    "  op zero Const[\"0\"] -> zero\n  op n Not (q) -> qn\n"
                                    "  op r Dffrs (D=qn, Reset=zero, Set=zero, Clock=clk) -> q\nend\n");
    const Outcome aligned = Run("'" + toggle + "' '" + toggle + "'");
    EXPECT_EQ(aligned.status, 0) << aligned.err;
    EXPECT_EQ(aligned.out.rfind("equivalent: 0 output bits compared over 200 cycles (seed 1)\n  the aligned power-up "
                                "runs (2 runs) compared besides ",
                                0),
              0u)
        << aligned.out;
}

// A bit-level conversion made with other bus delimiters compares through
// its bit ports: the netlist's own setting, which vykinfer writes also when
// only its command line chose the delimiters, or for a netlist without the
// setting the delimiters given on the command line.
TEST_F(Vykequiv, BitLevelDesignsWithOtherBusDelimitersCompare) {
    const std::string adder = File("adder.vnl", Adder("Plus2"));
    const std::string bits = dir + "/bits.vnl";
    ASSERT_EQ(std::system(("'" VYKINFER_PATH "' --bit-level --switch bus_delimiter='[]' '" + adder + "' -o '" + bits +
                           "' >/dev/null")
                              .c_str()),
              0);
    std::string text = Vyk_ReadWholeFile(bits);
    ASSERT_NE(text.find("\"s[7]\""), std::string::npos) << text;
    const std::string setting = "set bus_delimiter = \"[]\"\n";
    ASSERT_NE(text.find(setting), std::string::npos) << text;
    EXPECT_EQ(Run("'" + adder + "' '" + bits + "'").status, 0);

    const std::string unset = File("unset.vnl", text.erase(text.find(setting), setting.size()));
    const Outcome unnamed = Run("'" + adder + "' '" + unset + "'");
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_EQ(unnamed.err, "vykequiv: not comparable: port a is missing from the rewritten design\n");
    const Outcome given = Run("--bus-delimiter '[]' '" + adder + "' '" + unset + "'");
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.out, "equivalent: 1600 output bits compared over 200 cycles (seed 1)\n");

    const std::string set = File("set.vnl", "set bus_delimiter = \"[]\"\n" + Adder("Plus2"));
    const std::string setBits = dir + "/setbits.vnl";
    ASSERT_EQ(std::system(("'" VYKINFER_PATH "' --bit-level '" + set + "' -o '" + setBits + "' >/dev/null").c_str()),
              0);
    const Outcome fromSetting = Run("'" + set + "' '" + setBits + "'");
    EXPECT_EQ(fromSetting.status, 0) << fromSetting.err;
    EXPECT_EQ(Run("'" + adder + "' '" + setBits + "'").status, 0);
}

// A name from a netlist or the command line (a port, a file) reaches the
// terminal with every byte outside printable ASCII shown as \xHH, as the
// written netlist shows it, in the verdict and in the error lines alike.
TEST_F(Vykequiv, NamesAreShownEscaped) {
    const std::string port = "\"s\\x1b[31m\\x07\"";
    const std::string adder = File("adder.vnl", Adder("Plus2", port));
    const std::string subtractor = File("subtractor.vnl", Adder("Minus2", port));
    const struct {
        std::string args;
        std::string shown;
    } cases[] = {
        {"'" + adder + "' '" + subtractor + "'", "different: cycle 0, output s\\x1B[31m\\x07: original "},
        {"'" + adder + "' \"$(printf 'no\\033[2J\\nfile.vnl')\"",
         "vykequiv: no\\x1B[2J\\x0Afile.vnl: cannot open the file"},
        {"'" + adder + "' '" + adder + "' \"$(printf -- '--x\\033')\"", "vykequiv: unknown option '--x\\x1B'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = Run(c.args);
        const std::string printed = outcome.out + outcome.err;
        EXPECT_EQ(printed.find_first_of("\x1b\x07"), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.shown), std::string::npos) << printed;
    }
}

// "--" ends the options, as it does for vykinfer: what follows is a file,
// even when it reads like an option.
TEST_F(Vykequiv, FileNamesMayFollowADoubleDash) {
    const std::string adder = File("adder.vnl", Adder("Plus2"));
    const Outcome equal = Run("--cycles 5 -- '" + adder + "' '" + adder + "'");
    EXPECT_EQ(equal.status, 0) << equal.err;
    const Outcome named = Run("'" + adder + "' -- --cycles");
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(named.err.rfind("vykequiv: --cycles", 0), 0u) << "read as a file: " << named.err;
    EXPECT_NE(named.err.find("cannot open the file"), std::string::npos) << named.err;
}

TEST_F(Vykequiv, BadArgumentsShowTheUsage) {
    const std::string adder = File("adder.vnl", Adder("Plus2"));
    const std::string two = "'" + adder + "' '" + adder + "'";
    const struct {
        std::string args;
        const char* complaint;
    } cases[] = {
        {"", "vykequiv: two netlist files are needed, 0 given\n"},
        {"'" + adder + "'", "vykequiv: two netlist files are needed, 1 given\n"},
        {two + " '" + adder + "'", "vykequiv: two netlist files are needed, 3 given\n"},
        {two + " --cycles 0", "vykequiv: --cycles needs a cycle count from 1 to 100000000\n"},
        {two + " --cycles 12x", "vykequiv: --cycles needs a cycle count from 1 to 100000000\n"},
        {two + " --cycles", "vykequiv: --cycles needs a cycle count from 1 to 100000000\n"},
        {two + " --seed -1", "vykequiv: --seed needs a number from 0 to 4294967295\n"},
        {two + " --seed 4294967296", "vykequiv: --seed needs a number from 0 to 4294967295\n"},
        {two + " --fast", "vykequiv: unknown option '--fast'\n"},
        {two + " --resolutions 1001", "vykequiv: --resolutions needs a count from 0 to 1000\n"},
        {two + " --resolutions", "vykequiv: --resolutions needs a count from 0 to 1000\n"},
        {two + " --bus-delimiter '['",
         "vykequiv: --bus-delimiter needs two characters, the left and the right "
         "delimiter, as in '[]'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err.rfind(c.complaint, 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find("usage: vykequiv ORIGINAL REWRITTEN [--cycles N] [--seed S]\n"), std::string::npos);
    }
    const Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: vykequiv", 0), 0u);
    EXPECT_NE(help.out.find("Exit status: 0 equivalent, 1 different, 2 not comparable"), std::string::npos);
    const Outcome version = Run("--version");
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out.rfind("vykequiv ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.find("unknown"), std::string::npos) << version.out;
}

}  // namespace

#endif
