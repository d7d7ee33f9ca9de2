// vykinfer --bit-level: the written netlist has one-bit signals and ports,
// reads back, and vykequiv finds it equivalent to the design read; a design
// with something that has no bit-level form ends with status 2 and
// nothing written.
#if defined(VYKINFER_PATH) && defined(VYKEQUIV_PATH)

#include "netlist/vykgraph.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "support/vyktempdir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class BitLevelDriver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Made());
        dir = scratch.Path();
    }
    void TearDown() override { ASSERT_TRUE(scratch.Remove()); }

    std::string Path(const std::string& name) const { return dir + "/" + name; }
    int Run(const std::string& tool, const std::string& args) const {
        const std::string command = "'" + tool + "' " + args + " >'" + Path("stdout") + "' 2>'" + Path("stderr") + "'";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    Vyk_ScopedTempDir scratch{"vykbitlevel"};
    std::string dir;
};

TEST_F(BitLevelDriver, WritesOneBitSignalsEquivalentToTheDesignRead) {
    for (const char* name : {"counter.vnl", "case_and_if_chain.vnl", "multiplexer.vnl", "tristate.vnl"}) {
        const std::string example = std::string(EXAMPLES_DIR) + "/" + name;
        const std::string out = Path(name);
        ASSERT_EQ(Run(VYKINFER_PATH, "--bit-level '" + example + "' -o '" + out + "'"), 0)
            << name << ": " << Vyk_ReadWholeFile(Path("stderr"));
        Vyk_NetlistTextError error;
        std::unique_ptr<Vyk_Graph> bits = Vyk_NetlistTextReader::ReadFile(out, &error);
        ASSERT_TRUE(bits) << error.ToString();
        const Vyk_HierBlock* top = bits->GetTopNode();
        for (int i = 0; i < top->GetNbPorts(); ++i)
            EXPECT_EQ(top->GetPort(i)->GetHdlType().GetCardinalityStatic(), 1)
                << name << ": " << top->GetPort(i)->GetName();
        EXPECT_EQ(Run(VYKEQUIV_PATH, "'" + example + "' '" + out + "'"), 0)
            << name << ": " << Vyk_ReadWholeFile(Path("stdout"));
    }
}

// Multiplexers that may pass a 'Z' (over 'Z' constants, a priority encoder
// over them, a tristate bus under mux_extract "no", across blocks) end as
// multiplexer macros, which have a bit-level form and pass the 'Z', also
// onto tristate buses they are widened onto while something else reads
// them.
TEST_F(BitLevelDriver, MultiplexersThatMayPassAZConvertAndKeepIt) {
    const std::string fixtures = std::string(TESTS_DIR) + "/src/logic/fixtures/";
    for (const char* name :
         {"mux_high_impedance_flow.vnl", "mux_high_impedance_hierarchy.vnl", "mux_high_impedance_bit_copies.vnl"}) {
        const std::string design = fixtures + name;
        const std::string out = Path(name);
        ASSERT_EQ(Run(VYKINFER_PATH, "--bit-level '" + design + "' -o '" + out + "'"), 0)
            << name << ": " << Vyk_ReadWholeFile(Path("stdout")) << Vyk_ReadWholeFile(Path("stderr"));
        EXPECT_EQ(Run(VYKEQUIV_PATH, "'" + design + "' '" + out + "'"), 0)
            << name << ": " << Vyk_ReadWholeFile(Path("stdout"));
    }
}

// An equation is bit level already: what --bit-level writes converts
// again, to a netlist that still computes what the design did, and so does
// the equation the text format's description shows.
TEST_F(BitLevelDriver, EquationsConvertAsTheyAreSoBitLevelOutputConvertsAgain) {
    for (const char* name : {"case_and_if_chain.vnl", "counter.vnl"}) {
        SCOPED_TRACE(name);
        const std::string example = std::string(EXAMPLES_DIR) + "/" + name;
        const std::string once = Path("once.vnl"), twice = Path("twice.vnl");
        ASSERT_EQ(Run(VYKINFER_PATH, "--bit-level '" + example + "' -o '" + once + "'"), 0)
            << Vyk_ReadWholeFile(Path("stderr"));
        ASSERT_EQ(Run(VYKINFER_PATH, "--bit-level '" + once + "' -o '" + twice + "'"), 0)
            << Vyk_ReadWholeFile(Path("stdout")) << Vyk_ReadWholeFile(Path("stderr"));
        EXPECT_EQ(Run(VYKEQUIV_PATH, "'" + example + "' '" + twice + "'"), 0) << Vyk_ReadWholeFile(Path("stdout"));
    }
    Vyk_WriteWholeFile(Path("eqn.vnl"),
                       "top block e\n  port in a : bit\n  port in b : bit\n  port in c : bit\n"
                       "  port out \"y<3>\" : bit\n"
                       "  eqn \"y<3>\" \"+(*($0, !($1)), $2)\" (\"in0<3>\"=a, \"in1<3>\"=b, \"s\"=c) -> \"y<3>\"\n"
                       "end\n");
    ASSERT_EQ(Run(VYKINFER_PATH, "--bit-level '" + Path("eqn.vnl") + "' -o '" + Path("eqn_bits.vnl") + "'"), 0)
        << Vyk_ReadWholeFile(Path("stdout"));
    EXPECT_NE(Vyk_ReadWholeFile(Path("eqn_bits.vnl")).find("eqn \"y<3>\" \"+(*($0, !($1)), $2)\""), std::string::npos)
        << Vyk_ReadWholeFile(Path("eqn_bits.vnl"));
    EXPECT_EQ(Run(VYKEQUIV_PATH, "'" + Path("eqn.vnl") + "' '" + Path("eqn_bits.vnl") + "'"), 0)
        << Vyk_ReadWholeFile(Path("stdout"));
}

// A register whose clock enable nothing drives becomes a register macro
// whose ClkEn pin reads that net, beside a gate reading it too: at bit level
// both still read the one net, never an open pin each, which would read a
// value of its own.
TEST_F(BitLevelDriver, ReadersOfAnUndrivenNetKeepReadingOneNet) {
    Vyk_WriteWholeFile(Path("enable.vnl"),
                       "top block enable\n  port in clk : bit\n  port in d : array(1 downto 0)\n"
                       "  port in x : bit\n  port out q : array(1 downto 0) on q\n  port out y : bit\n"
                       "  signal e : bit\n  signal q : array(1 downto 0) init \"00\"\n"
                       "  op z Const[\"0\"] -> zero\n"
                       "  op hold MuxCompact[selectors=1] (q, d, e) -> next\n"
                       "  op r Dffrs (D=next, Reset=zero, Set=zero, Clock=clk) -> q\n"
                       "  op g AndN (e, x) -> y\nend\n");
    ASSERT_EQ(Run(VYKINFER_PATH, "--bit-level '" + Path("enable.vnl") + "' -o '" + Path("enable_bits.vnl") + "'"), 0)
        << Vyk_ReadWholeFile(Path("stdout"));
    const std::string bits = Vyk_ReadWholeFile(Path("enable_bits.vnl"));
    EXPECT_NE(bits.find("ClkEn=e,"), std::string::npos) << bits;
    EXPECT_NE(bits.find("(in0=e, in1=x)"), std::string::npos) << bits;
    EXPECT_EQ(bits.find("=open"), std::string::npos) << bits;
    EXPECT_EQ(Run(VYKEQUIV_PATH, "'" + Path("enable.vnl") + "' '" + Path("enable_bits.vnl") + "'"), 0)
        << Vyk_ReadWholeFile(Path("stdout"));
}

// A tristate buffer over a bus of the width, which inference makes a
// bus-tristate macro; the netlist sets the delimiters when given.
std::string WideTristate(int width, const std::string& delimiters) {
    std::ostringstream text;
    if (!delimiters.empty()) text << "set bus_delimiter = \"" << delimiters << "\"\n";
    text << "top block wide\n  port in d : array(" << width - 1 << " downto 0)\n  port in oe : bit\n"
         << "  port out y : array(" << width - 1 << " downto 0)\n  op buf Tri (input=d, control=oe) -> y\nend\n";
    return text.str();
}

// The one macro block of a netlist file and the text the file writes back
// as once read.
struct ReadBack {
    int macroPorts = -1;
    std::string written;
};

ReadBack ReadAndWriteBack(const std::string& path) {
    ReadBack result;
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    EXPECT_TRUE(graph) << error.ToString();
    if (!graph) return result;
    for (auto it = graph->GetDefinitionItr(); it.More();) {
        const Vyk_Node* definition = it.GetAndIncrement();
        if (definition->GetNodeType() == Vyk_Node::TYPE_MACRO) result.macroPorts = definition->GetNbPorts();
    }
    std::string reason;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &result.written, &reason)) << reason;
    return result;
}

// Whatever delimiters name the bits, set by the netlist or by the command
// line, the written bit-level netlist says them and reads back as written:
// its macro pins are the ones it lists, none added (at 32,768 bits a bus
// tristate would gain 65,536 open ones), and vykinfer run on it again
// keeps them.
TEST_F(BitLevelDriver, BitLevelNetlistsReadBackAsWrittenWhateverTheDelimiters) {
    const int wide = 32768;
    Vyk_WriteWholeFile(Path("wide.vnl"), WideTristate(wide, "[]"));
    ASSERT_EQ(Run(VYKINFER_PATH, "--bit-level '" + Path("wide.vnl") + "' -o '" + Path("wide_bits.vnl") + "'"), 0)
        << Vyk_ReadWholeFile(Path("stderr"));
    const ReadBack large = ReadAndWriteBack(Path("wide_bits.vnl"));
    EXPECT_EQ(large.macroPorts, 2 * wide + 1);
    EXPECT_TRUE(large.written == Vyk_ReadWholeFile(Path("wide_bits.vnl")));

    Vyk_WriteWholeFile(Path("narrow.vnl"), WideTristate(4, ""));
    for (const char* delimiters : {"[]", "()", "{}", "__", "<>"}) {
        SCOPED_TRACE(delimiters);
        const std::string bits = Path("bits.vnl"), again = Path("again.vnl");
        ASSERT_EQ(Run(VYKINFER_PATH, "--switch 'bus_delimiter=" + std::string(delimiters) + "' --bit-level '" +
                                         Path("narrow.vnl") + "' -o '" + bits + "'"),
                  0)
            << Vyk_ReadWholeFile(Path("stderr"));
        const std::string text = Vyk_ReadWholeFile(bits);
        EXPECT_EQ(text.find("set bus_delimiter = \"" + std::string(delimiters) + "\"") != std::string::npos,
                  std::string(delimiters) != "<>")
            << text;
        const ReadBack narrow = ReadAndWriteBack(bits);
        EXPECT_EQ(narrow.macroPorts, 9);
        EXPECT_EQ(narrow.written, text);
        ASSERT_EQ(Run(VYKINFER_PATH, "'" + bits + "' -o '" + again + "'"), 0) << Vyk_ReadWholeFile(Path("stderr"));
        EXPECT_EQ(ReadAndWriteBack(again).macroPorts, 9);
        EXPECT_EQ(Run(VYKEQUIV_PATH, "'" + Path("narrow.vnl") + "' '" + bits + "'"), 0)
            << Vyk_ReadWholeFile(Path("stdout"));
    }
}

TEST_F(BitLevelDriver, ARefusedDesignIsStatusTwoAndNothingIsWritten) {
    // A shift the user keeps from inference has no bit-level form.
    const std::string in = Path("kept_shift.vnl"), out = Path("bits.vnl");
    {
        std::ofstream netlist(in);
        netlist << "top block kept_shift\n  port in d : array(7 downto 0)\n  port in amount : unsigned(2 downto 0)\n"
                   "  port out y : array(7 downto 0)\n  signal y : array(7 downto 0) {shift_extract=\"no\"}\n"
                   "  op shl Sll (d, amount) -> y\nend\n";
    }
    EXPECT_EQ(Run(VYKINFER_PATH, "--bit-level '" + in + "' -o '" + out + "'"), 2);
    EXPECT_NE(Vyk_ReadWholeFile(Path("stdout")).find("in block \"kept_shift\" has no bit-level form."),
              std::string::npos)
        << Vyk_ReadWholeFile(Path("stdout"));
    EXPECT_NE(access(out.c_str(), F_OK), 0);
}

// Memories that hold initial contents and no writer, read by words and
// whole: read-only RAMs at bit level too, the whole readers still seeing
// the contents.
TEST_F(BitLevelDriver, MemoriesOfContentsReadWholeKeepThemAsBits) {
    const std::string fixture = std::string(TESTS_DIR) + "/src/memory/ram/fixtures/contents_read_whole.vnl";
    const std::string out = Path("contents.vnl");
    ASSERT_EQ(Run(VYKINFER_PATH, "--bit-level '" + fixture + "' -o '" + out + "'"), 0)
        << Vyk_ReadWholeFile(Path("stdout"));
    EXPECT_NE(Vyk_ReadWholeFile(out).find("isrom=\"yes\""), std::string::npos);
    EXPECT_EQ(Run(VYKEQUIV_PATH, "'" + fixture + "' '" + out + "'"), 0) << Vyk_ReadWholeFile(Path("stdout"));
}

}  // namespace

#endif
