// The built vykequiv program: its verdicts, its messages and its exit
// statuses (0 equivalent, 1 different, 2 not comparable).
#ifdef VYKEQUIV_PATH

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
           "  port out " + output + " : unsigned(" + width + " downto 0)\n"
           "  op f " + kind + " (a, b) -> " + output + "\n"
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
        text += "  op reg" + std::to_string(i) + " Dffrs (D=" + from + ", Reset=zero, Set=zero, Clock=clk) -> " + to +
                "\n";
        from = to;
    }
    return text + "end\n";
}

class Vykequiv : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vykequivXXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }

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
        outcome.out = ReadWhole(dir + "/stdout");
        outcome.err = ReadWhole(dir + "/stderr");
        return outcome;
    }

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
}

}  // namespace

#endif
