// The limits the README states, each shown by the built vykinfer on the
// smallest netlist that meets it (limits/*.vnl). A fixture's header says
// what a run must show:
//   # trace: TEXT          a line the run printed (standard output or
//                          error) holds TEXT
//   # has: TEXT            the written netlist holds TEXT
//   # lacks: TEXT          it does not
//   # no-bit-level: WHY    vykinfer --bit-level refuses the design (status
//                          2, nothing written); without it, it converts
//   # ends-session: WHY    a fatal message ends the session, with or
//                          without --bit-level: status 2, nothing written
// A run without --bit-level writes its netlist; it exits with status 0, or
// with 2 exactly when it printed an ERROR line. The all-netlists check
// (tests/equivalence) holds each fixture to what it computes, at bus and at
// bit level, as it does every other fixture.
#if defined(VYKINFER_PATH) && defined(TESTS_DIR)

#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vyktempdir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kLimits = std::string(TESTS_DIR) + "/tools/vykinfer/limits";

struct Outcome {
    int status = -1;
    std::string printed;  // standard output, then standard error
    std::string written;  // the output netlist; empty when none was written
};

class Limits : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.Made()); }
    void TearDown() override { ASSERT_TRUE(scratch.Remove()); }

    Outcome Run(const std::string& options, const std::string& netlist) const {
        const std::string dir = scratch.Path();
        const std::string out = dir + "/out.vnl";
        std::remove(out.c_str());
        const std::string command = "'" VYKINFER_PATH "' " + options + " '" + netlist + "' -o '" + out + "' >'" + dir +
                                    "/stdout' 2>'" + dir + "/stderr' </dev/null";
        const int raw = std::system(command.c_str());
        Outcome outcome;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.printed = Vyk_ReadWholeFile(dir + "/stdout") + Vyk_ReadWholeFile(dir + "/stderr");
        outcome.written = Vyk_ReadWholeFile(out);
        return outcome;
    }

    Vyk_ScopedTempDir scratch{"vyklimits"};
};

TEST_P(Limits, TheDriverShowsTheLimit) {
    const std::string& file = GetParam();
    const Vyk_FixtureDirectives fixture = Vyk_FixtureDirectives::Load(file, {"trace", "has", "lacks"});
    ASSERT_FALSE(HasFailure());

    const Outcome bus = Run("", file);
    if (fixture.Has("ends-session")) {
        EXPECT_EQ(bus.status, 2) << bus.printed;
        EXPECT_EQ(bus.written, "");
        for (const std::string& trace : fixture.Values("trace"))
            EXPECT_NE(bus.printed.find(trace), std::string::npos) << trace << "\n" << bus.printed;
        const Outcome bits = Run("--bit-level", file);
        EXPECT_EQ(bits.status, 2) << bits.printed;
        EXPECT_EQ(bits.written, "");
        return;
    }
    const bool error = bus.printed.find("ERROR:") != std::string::npos;
    ASSERT_EQ(bus.status, error ? 2 : 0) << bus.printed;
    EXPECT_NE(bus.written, "");
    for (const std::string& trace : fixture.Values("trace"))
        EXPECT_NE(bus.printed.find(trace), std::string::npos) << trace << "\n" << bus.printed;
    for (const std::string& has : fixture.Values("has"))
        EXPECT_NE(bus.written.find(has), std::string::npos) << has << "\n" << bus.written;
    for (const std::string& lacks : fixture.Values("lacks"))
        EXPECT_EQ(bus.written.find(lacks), std::string::npos) << lacks << "\n" << bus.written;

    const Outcome bits = Run("--bit-level", file);
    if (fixture.Has("no-bit-level")) {
        EXPECT_EQ(bits.status, 2) << bits.printed;
        EXPECT_EQ(bits.written, "");
        EXPECT_NE(bits.printed.find("Bus-to-bit conversion refused"), std::string::npos) << bits.printed;
    } else {
        const bool bitsError = bits.printed.find("ERROR:") != std::string::npos;
        EXPECT_EQ(bits.status, bitsError ? 2 : 0) << bits.printed;
        EXPECT_NE(bits.written, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Limits, testing::ValuesIn(Vyk_FixtureFiles(kLimits)),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return Vyk_FixtureTestName(info.param);
                         });

// A modulo whose divisor is no constant power of two ends the session:
// status 2, its place named, nothing written. A power of two behind a
// conversion is taken as the constant it is and leaves nothing to refuse.
TEST(LimitsOfModulo, OnlyConstantPowersOfTwoAreTaken) {
    Vyk_ScopedTempDir scratch("vyklimits");
    ASSERT_TRUE(scratch.Made());
    const std::string netlist = scratch.Path() + "/mod.vnl";
    const std::string out = scratch.Path() + "/out.vnl";
    auto run = [&](const std::string& divisor) {
        std::ofstream(netlist) << "top block m\n"
                                  "  port in a : signed(7 downto 0)\n"
                                  "  port in b : signed(7 downto 0)\n"
                                  "  port out y : signed(7 downto 0)\n"
                                  "  op eight Const[\"00001000\"] -> eight\n"
                                  "  op six Const[\"00000110\"] -> six\n"
                                  "  op conv Conv_Buffer[type=signed(7 downto 0)] (eight) -> eight_s\n"
                                  "  op m Mod (a, " +
                                      divisor +
                                      ") -> y @\"m.v\":9\n"
                                      "end\n";
        const std::string command =
            "'" VYKINFER_PATH "' '" + netlist + "' -o '" + out + "' >'" + scratch.Path() + "/printed' 2>&1 </dev/null";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    const std::string refusal =
        "ERROR:Vyk - \"m.v\" line 9: Operator <MODULO> is only supported when the second operand is a power of 2\n";
    for (const char* divisor : {"six", "b"}) {
        std::remove(out.c_str());
        EXPECT_EQ(run(divisor), 2) << divisor;
        EXPECT_NE(Vyk_ReadWholeFile(scratch.Path() + "/printed").find(refusal), std::string::npos) << divisor;
        EXPECT_EQ(access(out.c_str(), F_OK), -1) << divisor;
    }
    for (const char* divisor : {"eight", "eight_s"}) {
        EXPECT_EQ(run(divisor), 0) << divisor << ": " << Vyk_ReadWholeFile(scratch.Path() + "/printed");
        EXPECT_EQ(Vyk_ReadWholeFile(out).find("Mod"), std::string::npos) << divisor;
    }
    ASSERT_TRUE(scratch.Remove());
}

}  // namespace

#endif
