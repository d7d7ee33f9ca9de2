#include "checkers/vykblockoutportschecker.h"
#include "checkers/vykcenameschecker.h"
#include "checkers/vykcomparatorsignchecker.h"
#include "checkers/vykencoderchecker.h"
#include "checkers/vykforbiddennodeschecker.h"
#include "checkers/vykmemorynodeschecker.h"
#include "checkers/vykmultipleindexchecker.h"
#include "checkers/vyknodeinputschecker.h"
#include "checkers/vyksliceboundschecker.h"

#include "checkergraph.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykinst.h"

#include <set>
#include <string>

namespace {

namespace Op = Vyk_HdlOperator;

// Answers `verdict` for the Buffers and instances whose names it lists.
class RejectByName : public Vyk_GraphChecker {
public:
    RejectByName(std::set<std::string> names, Status verdict = FAILURE) : m_names(std::move(names)), m_verdict(verdict) {
        m_message = "reject by name";
    }
    Status VisitBuffer(Op::Buffer* op) override { return Judge(op); }
    Status VisitRTLInst(Vyk_Inst* inst) override { return Judge(inst); }

private:
    Status Judge(const Vyk_Node* node) const { return m_names.count(node->GetName()) ? m_verdict : SUCCESS; }
    std::set<std::string> m_names;
    Status m_verdict;
};

class AnalysisGraphCheckerTest : public CheckerGraph {
protected:
    // A Buffer of a driven nibble, named, read by a top output port.
    void Buffer(Vyk_HierBlock* block, const std::string& name) {
        Vyk_Edge_Ptr in = Op::Const::Create(Vyk_HdlConst("0101", Bits(4)), src, block);
        Vyk_Edge_Ptr out = Op::Buffer::Create(in, src, false);
        Driver(out, name);
        out->ConnectToPort(block->CreatePort(name, Vyk_Port::DIR_OUT));
    }
};

TEST_F(AnalysisGraphCheckerTest, GraphThatEveryCheckerAcceptsRecordsNothing) {
    Buffer(top, "b1");
    RejectByName none({});
    RejectByName passes({"b1"}, Vyk_Visitor::SUCCESS);
    Vyk_NodeInputsChecker inputs;
    Vyk_AnalysisGraphChecker analysis;
    Check(analysis, {&none, &passes, &inputs});
    EXPECT_TRUE(analysis.GetFailingCheckers().empty());
    EXPECT_TRUE(analysis.GetFailureTexts(&none).empty());
    EXPECT_EQ("Unamed", analysis.GetName().str());
    EXPECT_EQ(nullptr, analysis.GetNodeFilter(top));
}

TEST_F(AnalysisGraphCheckerTest, FailuresAreKeptPerCheckerInWalkOrderAndCheckersInRegistrationOrder) {
    // Nodes of the top block, then of the definitions in definition order.
    Vyk_HierBlock* sub = graph->CreateBlockDef("sub");
    Buffer(sub, "b3");
    Buffer(top, "b2");
    Buffer(top, "b1");
    top->CreateBlockInst("u_sub", sub);
    // Two checkers side by side so that address order and registration
    // order differ: the second element is registered first.
    RejectByName checkers[2] = {RejectByName({"b1", "u_sub"}), RejectByName({"b3", "b2", "b1"})};
    RejectByName unregistered({"b1"});
    Vyk_AnalysisGraphChecker analysis;
    Check(analysis, {&checkers[1], &checkers[0]});

    EXPECT_EQ((std::vector<Vyk_GraphChecker*>{&checkers[1], &checkers[0]}), analysis.GetFailingCheckers());
    EXPECT_EQ((TextList{"top/b2 of type Buffer", "top/b1 of type Buffer", "sub/b3 of type Buffer"}),
              Texts(analysis, &checkers[1]));
    // The same node rejected by two checkers is recorded under each; an
    // instance is named by its hierarchical name alone.
    EXPECT_EQ((TextList{"top/b1 of type Buffer", "top/u_sub"}), Texts(analysis, &checkers[0]));
    EXPECT_EQ(TextList{}, Texts(analysis, &unregistered));
}

TEST_F(AnalysisGraphCheckerTest, FailureTextOutlivesTheNodeThatTheClosingCleaningPassRemoves) {
    // An unread gate with an undriven input: malformed, and dead.
    Vyk_Edge_Ptr y = Op::AndN::Create({Input("a", Bits(4)), Undriven("b", Bits(4))}, src);
    Driver(y, "dead");
    y.Reset();
    Vyk_NodeInputsChecker inputs;
    Vyk_AnalysisGraphChecker analysis;
    Check(analysis, {&inputs});
    EXPECT_EQ(nullptr, top->GetNodeByName("dead"));
    EXPECT_EQ(TextList{"top/dead of type AndN"}, Texts(analysis, &inputs));
}

// The flow's graph check: two analysis checkers, the first with eight rules
// in a fixed order, the second with the memory rule alone; each failing
// checker is printed with its message and one line per failing node.
class FlowGraphCheckTest : public AnalysisGraphCheckerTest {
protected:
    static std::string Report(const Vyk_AnalysisGraphChecker& analysis) {
        std::string report;
        for (Vyk_GraphChecker* checker : analysis.GetFailingCheckers()) {
            report += "  " + checker->m_message.str() + "\n";
            for (const Port::StringBase<char>& text : analysis.GetFailureTexts(checker))
                report += "    - " + text.str() + "\n";
        }
        return report;
    }
};

TEST_F(FlowGraphCheckTest, BothPassesReportTheirRulesWithTheFailingNodes) {
    // A well-formed part: a compare of two signed inputs.
    Vyk_Edge_Ptr cmp = Op::Sup::Create(Input("a", Bits(4, Vyk_HdlType::SIGNED)),
                                       Input("b", Bits(4, Vyk_HdlType::SIGNED)), src);
    Output("gt", cmp);
    // Malformed: an undriven gate input, a kind-13 operator, an untyped gate
    // without cell name, and a memory write read by a Buffer.
    Vyk_Edge_Ptr gate = Op::AndN::Create({Input("c", Bits(4)), Undriven("open", Bits(4))}, src);
    Driver(gate, "and");
    Output("y", gate);
    Vyk_Edge_Ptr k13 = Op::OperatorKind13::Create(top, {Input("d", Bits(2))}, Bits(2), src);
    Driver(k13, "k13");
    Output("z", k13);
    top->CreateBlockInst("u_gate", graph->CreateBlockDefUGate("GATE"));
    Vyk_Edge_Ptr mem = Undriven("mem", Bits(16));
    Driver(Op::MemoryWrite::Create(Input("wa", Bits(1)), Input("we", Vyk_HdlType::Bit()), Input("wd", Bits(8)), mem,
                                   src),
           "wr");
    Output("m", Op::Buffer::Create(mem, src, false));

    Vyk_NodeInputsChecker inputs;
    Vyk_ForbiddenNodesChecker forbidden;
    Vyk_SliceBoundsChecker slices;
    Vyk_CeNamesChecker ceNames;
    Vyk_BlockOutPortsChecker outPorts;
    Vyk_ComparatorSignChecker signs;
    Vyk_MultipleIndexChecker indexes;
    Vyk_EncoderChecker encoders;
    Vyk_AnalysisGraphChecker first;
    Check(first, {&inputs, &forbidden, &slices, &ceNames, &outPorts, &signs, &indexes, &encoders});
    EXPECT_EQ("  A node has a badly connected input (No edge or no source port for the connected edge or tpye "
              "between edge and port is not compatible)\n"
              "    - top/and of type AndN\n"
              "  This kind of node is not supposed to exist after the analysis.\n"
              "    - top/k13 of type OperatorKind13\n"
              "    - top/wr of type MemoryWrite\n"
              "  UGates must have a valid CeName to be synthesized correctly.\n"
              "    - top/u_gate\n",
              Report(first));

    Vyk_MemoryNodesChecker memories;
    Vyk_AnalysisGraphChecker second;
    Check(second, {&memories});
    EXPECT_EQ("  A Memory node is not valid !\n"
              "    - top/wr of type MemoryWrite\n",
              Report(second));
}

}  // namespace
