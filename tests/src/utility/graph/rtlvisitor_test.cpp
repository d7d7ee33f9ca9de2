#include "utility/graph/vykrtlvisitor.h"

#include "netlist/vykbitnodes.h"
#include "netlist/vykinst.h"
#include "port/vykmsg.h"
#include "src/utility/graph/rtltestnetlist.h"
#include "util/vykcstrmgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using vyk_test::RtlNetlist;
namespace Op = Vyk_HdlOperator;

// Records which per-kind visit each operator reached, and the kind the
// operator had when it got there.
class KindRecorder : public Vyk_RTLVisitor {
public:
    std::vector<std::string> visits;
    std::vector<int> kinds;

#define VYK_RECORD(KIND)                                \
    Vyk_RuleResult Visit##KIND(Op::KIND* op) override { \
        visits.push_back("Visit" #KIND);                \
        kinds.push_back(op->GetOperatorKind());         \
        return Vyk_RuleResult::APPLIED;                 \
    }
    VYK_RECORD(ClockedMemoryWrite)
    VYK_RECORD(MemoryWrite)
    VYK_RECORD(MemoryRead)
    VYK_RECORD(Latchrs)
    VYK_RECORD(Dffrs)
    VYK_RECORD(XorN)
    VYK_RECORD(OrN)
    VYK_RECORD(AndN)
    VYK_RECORD(Decoder)
    VYK_RECORD(Encoder)
    VYK_RECORD(Equal)
    VYK_RECORD(Mult2)
    VYK_RECORD(Plus2)
    VYK_RECORD(OperatorKind13)
    VYK_RECORD(Ror)
    VYK_RECORD(Rol)
    VYK_RECORD(Sra)
    VYK_RECORD(Sla)
    VYK_RECORD(Srl)
    VYK_RECORD(Sll)
    VYK_RECORD(Sup)
    VYK_RECORD(OperatorKind21)
    VYK_RECORD(OperatorKind20)
    VYK_RECORD(Mod)
    VYK_RECORD(OperatorKind18)
    VYK_RECORD(Minus2)
    VYK_RECORD(OperatorKind22)
    VYK_RECORD(Xor1)
    VYK_RECORD(Or1)
    VYK_RECORD(And1)
    VYK_RECORD(Minus1)
    VYK_RECORD(Not)
    VYK_RECORD(Conv_Buffer)
    VYK_RECORD(Buffer)
    VYK_RECORD(Slice)
    VYK_RECORD(Index)
    VYK_RECORD(Const)
    VYK_RECORD(MuxCompact)
    VYK_RECORD(Tri)
    VYK_RECORD(Aggregate)
#undef VYK_RECORD

    Vyk_RuleResult VisitRTLInst(Vyk_Inst* inst) override {
        visits.push_back("VisitRTLInst " + inst->GetName());
        return Vyk_RuleResult::APPLIED;
    }
};

class PlainVisitor : public Vyk_RTLVisitor {};

// An operator whose kind number is none of the forty.
class StrayKindOperator : public Op::Base {
public:
    StrayKindOperator(const std::string& name, int code) : Op::Base(name), m_kind(static_cast<Op::Kind>(code)) {}
    Op::Kind GetOperatorKind() const override { return m_kind; }

private:
    Op::Kind m_kind;
};

TEST(RTLVisitorDispatch, EachOfTheFortyKindsReachesItsOwnVisit) {
    const std::vector<vyk_test::OperatorCase> cases = vyk_test::AllOperatorCases();
    ASSERT_EQ(cases.size(), 40u);
    for (const vyk_test::OperatorCase& c : cases) {
        SCOPED_TRACE(c.visit);
        RtlNetlist net;
        Op::Base* op = RtlNetlist::FirstDriver(c.make(net));
        ASSERT_NE(op, nullptr);
        ASSERT_EQ(op->GetOperatorKind(), c.kind);

        KindRecorder recorder;
        EXPECT_EQ(recorder.VisitRTLNode(op), Vyk_RuleResult::APPLIED);
        // Accepted on its own, the node lets the walk go on whatever its
        // visit answered.
        EXPECT_TRUE(op->Accept(&recorder));
        ASSERT_EQ(recorder.visits, (std::vector<std::string>{c.visit, c.visit}));
        EXPECT_EQ(recorder.kinds, (std::vector<int>{c.kind, c.kind}));

        // Without overrides no kind is rewritten.
        PlainVisitor plain;
        EXPECT_EQ(plain.VisitRTLNode(op), Vyk_RuleResult::NOT_APPLIED);
        EXPECT_TRUE(op->Accept(&plain));
    }
}

TEST(RTLVisitorDispatch, KindOutsideTheTableReachesNoVisitAndIsNotRewritten) {
    RtlNetlist net;
    for (int kind : {0, 41, -3}) {
        auto* op =
            static_cast<StrayKindOperator*>(net.top->AddNode(std::make_unique<StrayKindOperator>("stray", kind)));
        KindRecorder recorder;
        EXPECT_EQ(recorder.VisitHdlOperator(op), Vyk_RuleResult::NOT_APPLIED) << kind;
        EXPECT_TRUE(op->Accept(&recorder)) << kind;
        EXPECT_TRUE(recorder.visits.empty());
        net.top->DeleteNodeFromBlock(op);
    }
}

TEST(RTLVisitorDispatch, InstancesGoToTheRTLInstanceVisitAndOtherNodesAreNotRewritten) {
    RtlNetlist net;
    Vyk_HierBlock* sub = net.graph.CreateBlockDef("sub");
    Vyk_Inst* inst = net.top->CreateBlockInst("u1", sub);
    Vyk_Gnd* gnd = net.top->GetGnd(true);
    KindRecorder recorder;
    EXPECT_EQ(recorder.VisitRTLNode(inst), Vyk_RuleResult::APPLIED);
    EXPECT_EQ(recorder.VisitRTLNode(gnd), Vyk_RuleResult::NOT_APPLIED);
    EXPECT_TRUE(inst->Accept(&recorder));
    EXPECT_TRUE(gnd->Accept(&recorder));
    EXPECT_EQ(recorder.visits, (std::vector<std::string>{"VisitRTLInst u1", "VisitRTLInst u1"}));
}

TEST(RTLVisitorName, StartsUnamedAndIsReplacedBySetName) {
    PlainVisitor visitor;
    EXPECT_STREQ(visitor.GetName().c_str(), "Unamed");
    visitor.SetName("RTL Factorization");
    EXPECT_STREQ(visitor.GetName().c_str(), "RTL Factorization");
    EXPECT_EQ(visitor.GetNodeFilter(nullptr), nullptr);
}

// --- Graph walk -----------------------------------------------------------

// Logs the blocks it is offered and stops at the one named in stopAt.
class BlockLogger : public Vyk_RTLVisitor {
public:
    std::vector<std::string> blocks;
    std::string stopAt;

    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override {
        blocks.push_back(block->GetName());
        if (block->GetName() == stopAt) return Vyk_Walk::STOP;
        return Vyk_RTLVisitor::VisitHierBlock(block);
    }
};

class RTLVisitorGraphWalk : public ::testing::Test {
protected:
    RTLVisitorGraphWalk() : sink_(capture_) {
        net_.graph.CreateBlockDef("sub1");
        net_.graph.CreateBlockDef("sub2");
        net_.graph.CreateBlockMacro("MAdd");
        // An operator nobody reads: only a cleaning removes it.
        Op::Not::Create(net_.Input("a"), net_.src);
        logger_.SetName("Block Logger");
    }

    std::vector<std::string> CpuLines() const {
        std::vector<std::string> lines;
        for (const std::string& text : capture_.TextsAt(Port::MsgLevel::Status))
            if (text.find("Block Logger") == 0) lines.push_back(text);
        return lines;
    }

    RtlNetlist net_;
    BlockLogger logger_;
    Port::CapturingSink capture_;
    Port::ScopedMsgSink sink_;
};

TEST_F(RTLVisitorGraphWalk, VisitsTopThenDefinitionsAndCleansTheGraph) {
    ScopedDebugSwitch cpu("basic_inf_cpu_details", 1);
    EXPECT_TRUE(net_.graph.Accept(&logger_));
    EXPECT_EQ(logger_.blocks, (std::vector<std::string>{"top", "sub1", "sub2"}));
    EXPECT_EQ(CpuLines().size(), 1u);
    EXPECT_EQ(net_.top->GetNbNodes(), 0u) << "the final cleaning removes the unread inverter";
}

TEST_F(RTLVisitorGraphWalk, TopAnsweringStopEndsTheWalkBeforeDefinitionsCpuLineAndCleaning) {
    ScopedDebugSwitch cpu("basic_inf_cpu_details", 1);
    logger_.stopAt = "top";
    EXPECT_EQ(logger_.VisitGraph(&net_.graph), Vyk_Walk::STOP);
    EXPECT_EQ(logger_.blocks, std::vector<std::string>{"top"});
    EXPECT_TRUE(CpuLines().empty());
    EXPECT_EQ(net_.top->GetNbNodes(), 1u);
}

TEST_F(RTLVisitorGraphWalk, DefinitionAnsweringStopEndsTheWalkAtOnce) {
    logger_.stopAt = "sub1";
    EXPECT_EQ(logger_.VisitGraph(&net_.graph), Vyk_Walk::STOP);
    EXPECT_EQ(logger_.blocks, (std::vector<std::string>{"top", "sub1"}));
}

TEST_F(RTLVisitorGraphWalk, CpuLineOnlyForAPositiveSwitch) {
    for (const char* value : {"0", "-1", ""}) {
        ScopedDebugSwitch cpu("basic_inf_cpu_details", value);
        EXPECT_TRUE(net_.graph.Accept(&logger_));
        EXPECT_TRUE(CpuLines().empty()) << "switch '" << value << "'";
    }
    EXPECT_EQ(logger_.VisitGraph(nullptr), Vyk_Walk::STOP);
}

// --- Block walks ------------------------------------------------------------

// Three buffers of one input, each read by an output port, and an unread
// inverter that only a cleaning removes: b1, b2, b3, dead in node order.
class ThreeBuffers {
public:
    ThreeBuffers() {
        a_ = net_.Input("a", 4);
        for (const char* name : {"b1", "b2", "b3"}) {
            Vyk_Edge_Ptr out = Op::Buffer::Create(a_, net_.src, false);
            RtlNetlist::FirstDriver(out)->ChangeName(name);
            net_.Output(std::string("o_") + name, out);
        }
        RtlNetlist::FirstDriver(Op::Not::Create(a_, net_.src))->ChangeName("dead");
    }

    bool HasNode(const char* name) const { return net_.top->GetNodeByName(name) != nullptr; }

    // b2 lets its output signal go, and a new buffer b4 of a drives o_b4.
    void ReplaceB2() {
        auto* b2 = static_cast<Op::Base*>(net_.top->GetNodeByName("b2"));
        b2->GetOutput()->DisconnectFromPort(b2->GetOutputPort());
        Vyk_Edge_Ptr out = Op::Buffer::Create(a_, net_.src, false);
        RtlNetlist::FirstDriver(out)->ChangeName("b4");
        net_.Output("o_b4", out);
    }

    RtlNetlist net_;
    Vyk_Edge_Ptr a_;
};

class RTLVisitorBlockWalk : public ::testing::Test, protected ThreeBuffers {};

// Logs every node it visits; hooks let a test rewrite the block on the way.
class NodeLogger : public Vyk_RTLVisitor {
public:
    std::vector<std::string> visited;
    std::function<Vyk_RuleResult(Vyk_Node*)> onVisit;
    Vyk_RTLNodeFilter* filter = nullptr;

    Vyk_RuleResult VisitHdlOperator(Op::Base* op) override {
        visited.push_back(op->GetName());
        return onVisit ? onVisit(op) : Vyk_RuleResult::APPLIED;
    }
    Vyk_RTLNodeFilter* GetNodeFilter(Vyk_HierBlock*) override { return filter; }
};

TEST_F(RTLVisitorBlockWalk, ANodeVisitNotAppliedDoesNotStopTheWalk) {
    NodeLogger logger;
    logger.onVisit = [](Vyk_Node* node) {
        return node->GetName() == "b1" ? Vyk_RuleResult::NOT_APPLIED : Vyk_RuleResult::APPLIED;
    };
    // A node visit answers whether it applied: b1 left as it is stops no walk.
    EXPECT_EQ(logger.VisitHierBlock(net_.top), Vyk_Walk::GO_ON);
    EXPECT_EQ(logger.visited.size(), 4u);
    EXPECT_EQ(logger.VisitHierBlock(nullptr), Vyk_Walk::STOP);
}

// Selects the buffers only.
class BufferFilter : public Vyk_RTLNodeFilter {
public:
    bool VisitHdlOperator(Op::Base* op) override { return op->GetOperatorKind() == Op::KIND_BUFFER; }
    bool VisitOtherNode(Vyk_Node*) override { return false; }
};

// What the visit of b2 does the first time, and what it answers; every
// other visit answers APPLIED and changes nothing.
struct B2Visit {
    const char* what;
    bool filtered;
    bool rewrites;  // b2 lets its output go and a new buffer b4 drives o_b4
    bool raisesChangedFlag;
    Vyk_RuleResult answer;
    std::vector<std::string> visited;
    bool cleaned;
};

// The answer is the one way a visit tells the block walk it rewrote the
// block: a rewrite answered APPLIED cleans the block and walks it again; an
// APPLIED that changed nothing, or the changed flag, restarts nothing, so
// no walk can restart forever on a visit that only claims a change.
TEST_F(RTLVisitorBlockWalk, ARewriteAnsweredAppliedCleansTheBlockAndWalksItAgain) {
    const Vyk_RuleResult S = Vyk_RuleResult::APPLIED, F = Vyk_RuleResult::NOT_APPLIED;
    const std::vector<B2Visit> cases = {
        {"rewrite answered", false, true, false, S, {"b1", "b2", "b1", "b3", "b4"}, true},
        {"rewrite answered, filtered", true, true, false, S, {"b1", "b2", "b3", "b1", "b3", "b4"}, true},
        {"rewrite not answered", false, true, false, F, {"b1", "b2", "b3", "dead", "b4"}, false},
        {"rewrite not answered, filtered", true, true, false, F, {"b1", "b2", "b3"}, false},
        {"claim only", false, false, false, S, {"b1", "b2", "b3", "dead"}, false},
        {"claim only, filtered", true, false, false, S, {"b1", "b2", "b3"}, false},
        {"changed flag", false, false, true, S, {"b1", "b2", "b3", "dead"}, false},
        {"changed flag, filtered", true, false, true, S, {"b1", "b2", "b3"}, false},
    };
    for (const B2Visit& c : cases) {
        ThreeBuffers net;
        BufferFilter filter;
        NodeLogger logger;
        if (c.filtered) logger.filter = &filter;
        bool done = false;
        logger.onVisit = [&](Vyk_Node* node) {
            if (node->GetName() != "b2" || done) return S;
            done = true;
            if (c.rewrites) net.ReplaceB2();
            if (c.raisesChangedFlag) logger.SetChanged();
            return c.answer;
        };
        EXPECT_TRUE(net.net_.top->Accept(&logger)) << c.what;
        EXPECT_EQ(logger.visited, c.visited) << c.what;
        EXPECT_EQ(!net.HasNode("dead"), c.cleaned) << c.what;
    }
}

TEST_F(RTLVisitorBlockWalk, FilteredWalkSkipsASelectedNodeDeletedEarlierInThePass) {
    BufferFilter filter;
    NodeLogger logger;
    logger.filter = &filter;
    logger.onVisit = [&](Vyk_Node* node) {
        if (node->GetName() == "b1" && HasNode("b3")) net_.top->DeleteNodeFromBlock(net_.top->GetNodeByName("b3"));
        return Vyk_RuleResult::APPLIED;
    };
    EXPECT_TRUE(net_.top->Accept(&logger));
    // The deletion is a rewrite: a second pass finds nothing more to do.
    EXPECT_EQ(logger.visited, (std::vector<std::string>{"b1", "b2", "b1", "b2"}));
}

}  // namespace
