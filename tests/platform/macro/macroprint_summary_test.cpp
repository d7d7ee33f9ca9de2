// The end-of-run macro summary and the RTL view dump, on a small graph: a
// top block and a sub-block holding macro instances.
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrologger.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacroregaddsub.h"
#include "macro/vykrtlview.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "support/vyktempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using Port::CapturingSink;
using Port::ScopedMsgSink;

namespace {

const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

class MacroSummaryTest : public ::testing::Test {
protected:
    // The instances give the counts that the tests expect. The top block holds an 8-bit adder, a
    // 4-bit subtractor and an 8-bit register, and the sub-block holds the same adder macro again
    // and two instances of one 1-bit register. The instance u_sub is an ordinary block and not a
    // macro.
    void SetUp() override {
        top = graph.CreateBlockTop("top");
        sub = graph.CreateBlockDef("sub");
        top->CreateBlockInst("u_sub", sub);

        Vyk_Macro* madd =
            Macro("Madd", new Vyk_MacroRegAddSub(8, 8, 8, Vyk_MacroRegAddSub::REP_SIGNED,
                                                 Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::REP_SIGNED,
                                                 Vyk_MacroRegAddSub::DIR_ADD, kNone, /*registered=*/false, nullptr));
        Vyk_Macro* msub =
            Macro("Msub", new Vyk_MacroRegAddSub(4, 4, 4, Vyk_MacroRegAddSub::REP_SIGNED,
                                                 Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::REP_SIGNED,
                                                 Vyk_MacroRegAddSub::DIR_SUB, kNone, /*registered=*/false, nullptr));
        Vyk_Macro* ff8 = Macro("FF", new Vyk_Macroff(Vyk_HdlRange::Between(7, 0), Vyk_Macroff::KIND_REGISTER, nullptr,
                                                     nullptr, Vyk_MacroBas::PORT_STYLE_BUS));
        Vyk_Macro* ff1 = Macro("FF", new Vyk_Macroff(Vyk_HdlRange::Between(0, 0), Vyk_Macroff::KIND_REGISTER, nullptr,
                                                     nullptr, Vyk_MacroBas::PORT_STYLE_BUS));
        Macro("MMult", new Vyk_MacroMult(4, 4, 8, nullptr));  // never instantiated

        top->CreateBlockInst("Madd_s", madd);
        top->CreateBlockInst("Msub_t", msub);
        top->CreateBlockInst("q8", ff8);
        sub->CreateBlockInst("Madd_u", madd);
        sub->CreateBlockInst("q1", ff1);
        sub->CreateBlockInst("q1b", ff1);
    }

    // The descriptions are built without a block, so the order counts: the block is made, the
    // description is attached to it, and only then are the ports generated, which gives later
    // instances pins to connect.
    Vyk_Macro* Macro(const std::string& type, Vyk_MacroBas* description) {
        Vyk_Macro* block = graph.CreateBlockMacro(type);
        Vyk_MacroBridge::SetExpansion(block, description);
        description->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
        return block;
    }

    Vyk_Graph graph;
    Vyk_HierBlock* top = nullptr;
    Vyk_HierBlock* sub = nullptr;
    CapturingSink sink;
};

TEST_F(MacroSummaryTest, GraphWalkCountsInstancesPerClassAndPrintsTheTable) {
    ScopedMsgSink scope(sink);
    Vyk_MacroLogger logger(Vyk_MacroLogger::Summary());
    // One walk over the graph does both jobs: it counts the instances, and when it ends the table
    // has been printed. The counts stay readable afterwards.
    EXPECT_TRUE(graph.Accept(&logger));
    // Madd_s, Madd_u and Msub_t: adders and subtractors share a class, and instances count, not
    // macros, so the adder used in two blocks counts twice.
    EXPECT_EQ(3, logger.GetCount(Vyk_MacroBas::MACRO_REGADDSUB));
    EXPECT_EQ(3, logger.GetCount(Vyk_MacroBas::MACRO_FF));
    EXPECT_EQ(0, logger.GetCount(Vyk_MacroBas::MACRO_MULT));
    // A number that is no macro class gives zero, like a class without instances.
    EXPECT_EQ(0, logger.GetCount(99));
    EXPECT_EQ(6, logger.GetTotal());
    // Within a class the wider shape comes first, and equal shapes share a row, so the adders of
    // both blocks make one row with 2. The multiplier has no instance and gets no line, because
    // empty rows are off by default.
    EXPECT_EQ(
        "\nMacro Statistics\n"
        "# Adders/Subtractors                                 : 3\n"
        " 8-bit adder                                         : 2\n"
        " 4-bit subtractor                                    : 1\n"
        "# Registers                                          : 3\n"
        " 8-bit register                                      : 1\n"
        " 1-bit register                                      : 2\n",
        sink.Text());
}

TEST_F(MacroSummaryTest, FlagsChooseGroupsBlocksAndEmptyRows) {
    ScopedMsgSink scope(sink);
    // Registers only, per block, with empty rows of the chosen groups.
    Vyk_MacroLogger::Options options = Vyk_MacroLogger::Summary();
    // Switches off every group but the registers, so the adders in both blocks must vanish from
    // the output even though the walk still passes them.
    options.memories = options.arithmetic = options.multiplexers = options.stateMachines = options.logic = false;
    options.perBlock = options.showEmpty = true;
    Vyk_MacroLogger logger(options);
    graph.Accept(&logger);
    // Each block gets its own table first and the totals follow at the end: 1 register in top and
    // 2 in sub make 3. Latches belong to the register group and appear with 0 because showEmpty is
    // set.
    EXPECT_EQ(
        "\nMacro Statistics of block <top>\n"
        "# Registers                                          : 1\n"
        " 8-bit register                                      : 1\n"
        "# Latches                                            : 0\n"
        "\nMacro Statistics of block <sub>\n"
        "# Registers                                          : 2\n"
        " 1-bit register                                      : 2\n"
        "# Latches                                            : 0\n"
        "\nMacro Statistics\n"
        "# Registers                                          : 3\n"
        " 8-bit register                                      : 1\n"
        " 1-bit register                                      : 2\n"
        "# Latches                                            : 0\n",
        sink.Text());
}

TEST_F(MacroSummaryTest, GraphWithoutMacrosSaysSo) {
    ScopedMsgSink scope(sink);
    // A separate graph, since the one in the fixture already holds macros.
    Vyk_Graph empty;
    empty.CreateBlockTop("top");
    Vyk_MacroLogger logger(Vyk_MacroLogger::Summary());
    empty.Accept(&logger);
    EXPECT_EQ("\nMacro Statistics\n# No macro\n", sink.Text());
}

TEST_F(MacroSummaryTest, LoggerCopiesItsLinesToAFile) {
    ScopedMsgSink scope(sink);
    Vyk_ScopedTempDir dir("vyk_macro_dump_");
    // Sends files opened by a bare name to the temporary directory. It is declared after dir, so
    // the redirection ends before the directory object does.
    Port::ScopedDumpDirectory inDir(dir.Path());
    {
        // The inner scope ends the file before its contents are read back below. The logger only
        // borrows the pointer, and being declared later it is destroyed before the file.
        Port::File file;
        ASSERT_TRUE(file.open("macros.log", Port::File::Write));
        Vyk_MacroLogger::Options options = Vyk_MacroLogger::Summary();
        options.copyTo = &file;
        Vyk_MacroLogger logger(options);
        graph.Accept(&logger);
    }
    // The copy must match the messages character for character, headings and blank lines included.
    EXPECT_EQ(sink.Text(), dir.Read("macros.log"));
}

TEST_F(MacroSummaryTest, RTLViewListsBlocksNodesConnectionsAndMacros) {
    Vyk_Edge_Ptr a = top->CreateEdge("a", Vyk_HdlType::BitVector(8));
    // Connects one of the adder's inputs and leaves the rest open, so that the view shows both
    // forms: "= a" for the connected pin and "= -" for an open one.
    a->ConnectToPort(top->GetNodeByName("Madd_s")->GetPortByName("DataA"));
    const std::string view = RTLViewText(graph);
    EXPECT_NE(std::string::npos, view.find("block top\n"));
    EXPECT_NE(std::string::npos, view.find("  inst Madd_s of Madd\n    in DataA[8] = a\n    in DataB[8] = -\n"));
    EXPECT_NE(std::string::npos, view.find("end block top\nblock sub\n"));
    // The macro section describes the definition and not an instance, so DataA shows "-" here
    // although Madd_s has it connected. The two instances are Madd_s and Madd_u.
    EXPECT_NE(std::string::npos, view.find("macro Madd : 8-bit adder (2 instances)\n  port in DataA[8] = -\n"));
    // Unlike the summary, the view also lists a macro that nobody instantiates, with a count of 0.
    EXPECT_NE(std::string::npos, view.find("macro MMult : 8-bit multiplier (0 instances)\n"));
    EXPECT_LT(view.find("block top"), view.find("block sub"));

    Vyk_ScopedTempDir dir("vyk_macro_dump_");
    Port::ScopedDumpDirectory inDir(dir.Path());
    // The file must hold exactly the text that RTLViewText returned, so the graph is left
    // unchanged between the two calls.
    EXPECT_TRUE(DumpRTLView(&graph, "infered_graph.rtl"));
    EXPECT_EQ(view, dir.Read("infered_graph.rtl"));
    // A name from outside lands, sanitised, in the dump directory.
    EXPECT_TRUE(DumpRTLView(&graph, "../up/view.rtl"));
    // The test asks SanitizeName for the final file name instead of spelling it out, so it does
    // not depend on the way separators and dots are replaced.
    EXPECT_EQ(view, dir.Read(Port::File::SanitizeName("../up/view.rtl")));
    // A null graph is reported as a failure through the return value.
    EXPECT_FALSE(DumpRTLView(nullptr, "x.rtl"));
}

}  // namespace
