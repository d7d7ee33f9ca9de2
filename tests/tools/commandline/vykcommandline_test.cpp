// The parser both commands share: what each argument becomes, the
// refusals in each command's words, and the help made from the table.
#include "commandline/vykcommandline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A command of one flag and one valued option, which records what it
// took; a value "bad" is refused without a word of its own.
struct Taken {
    std::string log;
};

std::vector<Vyk_CommandOption> Options(Taken* taken) {
    const auto record = [taken](const std::string& spelling, const std::string& value, std::string*) {
        if (value == "bad") return false;
        taken->log += spelling + "=" + value + " ";
        return true;
    };
    return {
        {{"-n", "--count"}, "N", "how many,\nat most ten.", "", record},
        {{"--level"}, "L", "", "--level needs a level", record},
        {{"-q", "--quiet"}, "", "say less.", "", record},
    };
}

std::string Unknown(const std::string& name, const std::string&) { return "unknown " + name; }
std::string Whole(const std::string&, const std::string& arg) { return "unknown '" + arg + "'"; }
std::string NoValue(const std::string& name, const std::string&) { return name + " takes no value"; }

// The log of what was taken, or the refusal.
std::string Parse(const std::vector<std::string>& args, bool wholeArgument = false) {
    Taken taken;
    Vyk_CommandSyntax syntax;
    syntax.unknownOption = wholeArgument ? Whole : Unknown;
    syntax.flagWithValue = wholeArgument ? Whole : NoValue;
    const auto operand = [&taken](const std::string& arg, std::string* error) {
        if (arg == "refused") {
            *error = "no " + arg;
            return false;
        }
        taken.log += "[" + arg + "] ";
        return true;
    };
    std::string error;
    return Vyk_CommandLine::Parse(args, Options(&taken), syntax, operand, &error) ? taken.log : "error: " + error;
}

TEST(CommandLine, EachArgumentGoesWhereItsOptionSays) {
    const struct {
        std::vector<std::string> args;
        std::string result;
    } cases[] = {
        {{"a", "-n", "3", "--count=4", "-q", "b"}, "[a] -n=3 --count=4 -q= [b] "},
        // A value is the next argument whatever it holds; "-" alone is an operand.
        {{"-n", "-q", "-", "--count="}, "-n=-q [-] --count= "},
        // After "--" every argument is an operand, a second "--" too; before
        // it, an option's value may be "--".
        {{"-q", "--", "-q", "--count", "--"}, "-q= [-q] [--count] [--] "},
        {{"-n", "--", "a"}, "-n=-- [a] "},
        {{"-x"}, "error: unknown -x"},
        {{"-n=3"}, "error: unknown -n=3"},
        {{"--quiet=1"}, "error: --quiet takes no value"},
        {{"a", "-n"}, "error: option -n needs a value"},
        {{"--level"}, "error: --level needs a level"},
        {{"--level=bad"}, "error: --level needs a level"},
        // The first refusal ends the reading, an operand's too.
        {{"refused", "-x"}, "error: no refused"},
        {{"-x", "refused"}, "error: unknown -x"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args) joined += arg + " ";
        EXPECT_EQ(Parse(c.args), c.result) << joined;
    }
    // A command may name a refused option by the whole argument.
    EXPECT_EQ(Parse({"--quiet=1"}, true), "error: unknown '--quiet=1'");
    EXPECT_EQ(Parse({"--frob=2"}, true), "error: unknown '--frob=2'");
}

TEST(CommandLine, TheHelpIsMadeFromTheTable) {
    Taken unused;
    const std::vector<Vyk_CommandOption> options = Options(&unused);
    EXPECT_EQ(Vyk_CommandLine::OptionsHelp(options, 20),
              "  -n, --count N     how many,\n"
              "                    at most ten.\n"
              "  -q, --quiet       say less.\n");
    // A spelling wider than the column keeps a blank before its help.
    EXPECT_EQ(Vyk_CommandLine::OptionsHelp(options, 8).substr(0, 28), "  -n, --count N how many,\n  ");
    EXPECT_EQ(Vyk_CommandLine::ValueSynopsis(options, "usage: cmd FILE", 11, 40), "usage: cmd FILE [-n N] [--level L]");
    EXPECT_EQ(Vyk_CommandLine::ValueSynopsis(options, "usage: cmd FILE", 11, 30),
              "usage: cmd FILE [-n N]\n           [--level L]");
    EXPECT_EQ(Vyk_CommandLine::FlagSynopsis(options), "--quiet");
}

}  // namespace
