/*
 * Runs two block visitors over small netlists and compares the files and status messages they
 * leave with the expected ones. The shared fixture sends messages to a capturing sink and dumps to
 * a fresh scratch directory before any visitor runs. One visitor writes two files for a block,
 * named from its label and the block's name. The other announces the multiplexers it meets and
 * adds a second message when at least two data inputs come from adder macros.
 */
#include "utility/graph/vykprintdbgvisitor.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "src/utility/graph/rtltestnetlist.h"
#include "support/vyktempdir.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

using vyk_test::RtlNetlist;
namespace Op = Vyk_HdlOperator;

// A fresh dump directory and a capturing message sink for each test.
class DumpVisitorTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the capture exists before the sink that
    // takes it, and the scratch directory before its path is copied into m_dir.
    DumpVisitorTest() : m_sink(m_capture), m_dir(m_scratch.Path()) {
        m_dumpDir = std::make_unique<Port::ScopedDumpDirectory>(m_dir);
    }

    // Names that begin with a dot are left out, so only the files a visitor wrote under ordinary
    // names are counted.
    std::vector<std::string> FilesInDumpDir() const {
        std::vector<std::string> names;
        for (const std::string& name : m_scratch.Names())
            if (name[0] != '.') names.push_back(name);
        return names;
    }
    // A file that cannot be opened reads as an empty text, so comparing with the expected text, or
    // expecting a text that is not empty, also proves that the file exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Port::CapturingSink m_capture;
    Port::ScopedMsgSink m_sink;
    Vyk_ScopedTempDir m_scratch{"vyk_dump_visitor_"};
    std::string m_dir;
    // Declared last and so destroyed first: the dump directory setting ends while the scratch
    // directory is still there.
    std::unique_ptr<Port::ScopedDumpDirectory> m_dumpDir;
};

class PrintDbgVisitorTest : public DumpVisitorTest {};

TEST_F(PrintDbgVisitorTest, DumpsTheBlockAndListsItsNodesInNodeOrder) {
    RtlNetlist net;
    Vyk_Edge_Ptr a = net.Input("a", 2);
    // The inverter is created before the buffer, and this is the order the listing must show.
    RtlNetlist::FirstDriver(Op::Not::Create(a, net.src))->ChangeName("inv");
    RtlNetlist::FirstDriver(Op::Buffer::Create(a, net.src, false))->ChangeName("buf");

    Vyk_PrintDbgVisitor printer;
    printer.SetLabel("BEFORE");
    // The label goes into the file names only; the visitor's own name stays as it was.
    EXPECT_STREQ(printer.GetName().c_str(), "Unamed");
    for (int run = 0; run < 2; ++run) {  // a second run rewrites the same files
        EXPECT_TRUE(net.top->Accept(&printer));
        EXPECT_EQ(Read(Port::File::DumpPath("BEFORE_top.txt")), "inv\nbuf\n");
        EXPECT_FALSE(Read(Port::File::DumpPath("BEFORE_top.dbg")).empty());
    }
    // Two runs of two files each still leave two files, since the second run uses the same names.
    EXPECT_EQ(FilesInDumpDir().size(), 2u);
    // The visitor only prints: the inverter and the buffer are still the only nodes, although
    // nothing reads their outputs.
    EXPECT_EQ(net.top->GetNbNodes(), 2u);
    const std::vector<std::string> lines = m_capture.TextsAt(Port::MsgLevel::Status);
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can only match at the start of the line, so this
    // compares the prefix and leaves the rest of the message open.
    EXPECT_EQ(lines[0].rfind("... INTERMEDIATE CPUSTAT ...", 0), 0u) << lines[0];
}

TEST_F(PrintDbgVisitorTest, BlockNamesCannotLeaveTheDumpDirectory) {
    RtlNetlist net;
    Vyk_HierBlock* evil = net.graph.CreateBlockDef("../../escape/x");
    Vyk_PrintDbgVisitor printer;
    printer.SetLabel("BEFORE");
    EXPECT_TRUE(evil->Accept(&printer));
    const std::vector<std::string> files = FilesInDumpDir();
    // Both files must be found directly in the dump directory; one written along the path in the
    // block's name would be missing from this count.
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& name : files) EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_EQ(access((m_dir + "/" + Port::File::SanitizeName("BEFORE_../../escape/x.txt")).c_str(), F_OK), 0);
}

class RSFounderVisitorTest : public DumpVisitorTest {
protected:
    // An instance of an adder macro, its Result read by the returned signal.
    Vyk_Edge_Ptr AdderOutput(RtlNetlist& net, const std::string& name) {
        Vyk_Macro* block = net.graph.CreateBlockMacro("MAdd");
        block->CreatePort("Result", Vyk_Port::DIR_OUT);
        // The expansion tells the visitor that the macro is an adder. The macro named MOther in
        // the last test has a Result port but no expansion, and it is not counted.
        Vyk_MacroBridge::SetExpansion(
            block, new Vyk_MacroRegAddSub(2, 2, 2, Vyk_MacroRegAddSub::REP_UNSIGNED, Vyk_MacroRegAddSub::REP_UNSIGNED,
                                          Vyk_MacroRegAddSub::REP_UNSIGNED, Vyk_MacroRegAddSub::DIR_ADD, kNone,
                                          /*registered=*/false, block));
        Vyk_Inst* inst = net.top->CreateBlockInst(name, block);
        Vyk_Edge_Ptr sum = net.top->CreateEdge(name + "_sum", Vyk_HdlType::BitVector(2));
        sum->ConnectToPort(inst->GetPortByName("Result"));
        return sum;
    }
    // Builds a named multiplexer over the given data. The assertion inside ends only this helper,
    // not the test that calls it.
    void Mux(RtlNetlist& net, const std::string& name, const std::vector<Vyk_Edge_Ptr>& data) {
        std::vector<Vyk_Edge_Ptr> selectors;
        // Adds selectors until they can address every data input: 2 inputs take one selector, 3
        // inputs take two.
        for (size_t count = 1; count < data.size(); count *= 2)
            selectors.push_back(net.top->CreateEdge("", Vyk_HdlType::Bit()));
        Vyk_Edge_Ptr out = Op::MuxCompact::Create(selectors, data, net.src);
        ASSERT_TRUE(static_cast<bool>(out));
        RtlNetlist::FirstDriver(out)->ChangeName(name);
    }
};

TEST_F(RSFounderVisitorTest, ReportsMuxesWithTwoOrMoreAdderInputs) {
    RtlNetlist net;
    Vyk_Edge_Ptr plain = net.Input("plain", 2);
    Vyk_Edge_Ptr sum1 = AdderOutput(net, "add1");
    Vyk_Edge_Ptr sum2 = AdderOutput(net, "add2");
    Mux(net, "one", {sum1, plain});
    Mux(net, "same", {sum1, sum1});  // one adder through two pins counts twice
    Mux(net, "two", {sum1, plain, sum2});

    // The multiplexer "one" has a single adder input and is only announced. The fraction in the
    // second message is adder inputs over data inputs, so "two" gives 2/3, its plain input
    // counting only below the line.
    Vyk_RSFounderVisitor founder;
    EXPECT_TRUE(net.top->Accept(&founder));
    EXPECT_EQ(m_capture.TextsAt(Port::MsgLevel::Status),
              (std::vector<std::string>{"marking  one \n", "marking  same \n", "+++++ MUX same with 2/2 operators\n",
                                        "marking  two \n", "+++++ MUX two with 2/3 operators\n"}));
    ASSERT_FALSE(m_capture.records().empty());
    EXPECT_EQ(m_capture.records()[0].source, "utility/graph/vykprintdbgvisitor");
    EXPECT_EQ(m_capture.records()[0].revision, "$Revision: 1.1 $");
}

TEST_F(RSFounderVisitorTest, MacrosOfOtherKindsAndBlocksWithoutMuxesAreSilent) {
    RtlNetlist net;
    Vyk_Macro* other = net.graph.CreateBlockMacro("MOther");
    other->CreatePort("Result", Vyk_Port::DIR_OUT);
    Vyk_Edge_Ptr out = net.top->CreateEdge("o", Vyk_HdlType::BitVector(2));
    out->ConnectToPort(net.top->CreateBlockInst("u", other)->GetPortByName("Result"));

    Vyk_RSFounderVisitor founder;
    EXPECT_TRUE(net.top->Accept(&founder));
    // An instance alone, with no multiplexer in the block, brings no message.
    EXPECT_TRUE(m_capture.records().empty());

    // Both data inputs now come from the same macro instance, yet the multiplexer is only
    // announced: two inputs from a macro are not enough when the macro is no adder.
    Mux(net, "m", {out, out});
    EXPECT_TRUE(net.top->Accept(&founder));
    EXPECT_EQ(m_capture.TextsAt(Port::MsgLevel::Status), std::vector<std::string>{"marking  m \n"});
}

}  // namespace
