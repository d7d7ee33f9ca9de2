#include "checkers/vyknodeinputschecker.h"

#include "checkergraph.h"
#include "flow/vykbasicflow.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykinst.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "util/vykparam.h"

#include <set>
#include <string>

namespace {

namespace Op = Vyk_HdlOperator;

// Answers `verdict` for the Buffers and instances whose names it lists.
class RejectByName : public Vyk_GraphChecker {
public:
    RejectByName(std::set<std::string> names, Vyk_CheckResult verdict = Vyk_CheckResult::INVALID)
        : m_names(std::move(names)), m_verdict(verdict) {
        m_message = "reject by name";
    }
    Vyk_CheckResult VisitBuffer(Op::Buffer* op) override { return Judge(op); }
    Vyk_CheckResult VisitRTLInst(Vyk_Inst* inst) override { return Judge(inst); }

private:
    Vyk_CheckResult Judge(const Vyk_Node* node) const {
        return m_names.count(node->GetName()) ? m_verdict : Vyk_CheckResult::VALID;
    }
    std::set<std::string> m_names;
    Vyk_CheckResult m_verdict;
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
    RejectByName passes({"b1"}, Vyk_CheckResult::VALID);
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

// The flow's graph check (VYK_VERIFIC_CHECK = 1), run by the flow itself:
// two analysis checkers, the first with eight rules in a fixed order, the
// second with the memory rule alone; each failing checker is printed with
// its message and one line per failing node, then a fatal message ends the
// session (so a failing first pass hides the second).
class FlowGraphCheckTest : public AnalysisGraphCheckerTest {
protected:
    // What the flow prints before the session ends, and the end's code.
    std::string RunFlowCheck(int* code) {
        ScopedParam check("VYK_VERIFIC_CHECK", 1);
        Port::CapturingSink messages;
        Port::ScopedMsgSink sink(messages);
        Vyk_BasicFlow flow;
        *code = 0;
        try {
            flow.Run(graph);
            ADD_FAILURE() << "the session did not end";
        } catch (const Vyk_SessionEnd& end) {
            *code = end.Code();
        }
        std::string text;
        for (const Port::MsgRecord& record : messages.records()) text += Port::StdoutSink::Render(record);
        return text;
    }
};

TEST_F(FlowGraphCheckTest, TheFirstPassReportsItsRulesInOrderWithTheFailingNodes) {
    // A well-formed part: a compare of two signed inputs.
    Vyk_Edge_Ptr cmp =
        Op::Sup::Create(Input("a", Bits(4, Vyk_HdlType::SIGNED)), Input("b", Bits(4, Vyk_HdlType::SIGNED)), src);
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
    Driver(
        Op::MemoryWrite::Create(Input("wa", Bits(1)), Input("we", Vyk_HdlType::Bit()), Input("wd", Bits(8)), mem, src),
        "wr");
    Output("m", Op::Buffer::Create(mem, src, false));

    int code = 0;
    EXPECT_EQ(
        "Error while checking the analysis graph !\n"
        "  A node has a badly connected input (No edge or no source port for the connected edge or tpye "
        "between edge and port is not compatible)\n"
        "    - top/and of type AndN\n"
        "  This kind of node is not supposed to exist after the analysis.\n"
        "    - top/k13 of type OperatorKind13\n"
        "    - top/wr of type MemoryWrite\n"
        "  UGates must have a valid CeName to be synthesized correctly.\n"
        "    - top/u_gate\n"
        "FATAL_ERROR:Vyk - Analysis graph checking failed\n",
        RunFlowCheck(&code));
    EXPECT_EQ(-1, code);
}

TEST_F(FlowGraphCheckTest, TheSecondPassReportsTheMemoryRule) {
    // A clocked memory write read by a Buffer: only the memory rule fails.
    Vyk_Edge_Ptr mem = Undriven("mem", Bits(16));
    Driver(Op::ClockedMemoryWrite::Create(Input("wa", Bits(1)), Input("we", Vyk_HdlType::Bit()), Input("wd", Bits(8)),
                                          Input("clk", Vyk_HdlType::Bit()), mem, src),
           "cwr");
    Output("m", Op::Buffer::Create(mem, src, false));

    int code = 0;
    EXPECT_EQ(
        "Error while checking the analysis graph !\n"
        "  A Memory node is not valid !\n"
        "    - top/cwr of type ClockedMemoryWrite\n"
        "FATAL_ERROR:Vyk - Analysis graph checking failed\n",
        RunFlowCheck(&code));
    EXPECT_EQ(-1, code);
}

}  // namespace
