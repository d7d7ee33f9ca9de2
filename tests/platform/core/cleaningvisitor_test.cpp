#include "core/vykcleaningvisitor.h"

#include "core/vykprotectobj.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroxor.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Any node of the operator type: the cleaning only looks at the type code
// and the ports.
class FakeOperator : public Vyk_Node {
public:
    explicit FakeOperator(const std::string& name) : Vyk_Node(name) {}
    NodeType GetNodeType() const override { return TYPE_HDLOPERATOR; }
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitNode(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "fakeop"; }
};

class CleaningVisitorTest : public ::testing::Test {
protected:
    CleaningVisitorTest() : top(graph.CreateBlockTop("top")) {}

    Vyk_Edge* Signal(const std::string& name) { return top->CreateEdge(name, Vyk_HdlType::Bit()).get(); }

    Vyk_Edge* InputPort(const std::string& name) {
        Vyk_Edge* edge = Signal(name);
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_IN));
        return edge;
    }

    void OutputPort(const std::string& name, Vyk_Edge* edge) {
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_OUT));
    }

    // An operator reading the inputs in order and driving output (none: the
    // output port stays open).
    Vyk_Node* Op(const std::string& name, const std::vector<Vyk_Edge*>& inputs, Vyk_Edge* output) {
        Vyk_Node* node = top->AddNode(std::make_unique<FakeOperator>(name));
        Connect(node, inputs, output);
        return node;
    }

    static void Connect(Vyk_Node* node, const std::vector<Vyk_Edge*>& inputs, Vyk_Edge* output) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            const std::string name = "in" + std::to_string(i);
            Vyk_Port* port =
                node->GetPortByName(name) ? node->GetPortByName(name) : node->CreatePort(name, Vyk_Port::DIR_IN);
            inputs[i]->ConnectToPort(port);
        }
        Vyk_Port* out =
            node->GetPortByName("out") ? node->GetPortByName("out") : node->CreatePort("out", Vyk_Port::DIR_OUT);
        if (output) output->ConnectToPort(out);
    }

    // A macro block with a description, as inference makes them: the
    // library knows what its instances compute.
    Vyk_Macro* DescribedMacro(const std::string& type) {
        Vyk_Macro* macro = graph.CreateBlockMacro(type);
        Vyk_MacroBridge::SetExpansion(macro, new Vyk_MacroXor(2, 1, nullptr));
        return macro;
    }

    bool HasNode(const std::string& name) const { return top->GetNodeByName(name) != nullptr; }
    bool HasSignal(const std::string& name) const { return top->GetEdgeByName(name) != nullptr; }

    // The full cleaning but for the sweep of floating signals.
    static void Clean(Vyk_HierBlock* block, bool sweep = true) {
        Vyk_CleaningVisitor::Options options = Vyk_CleaningVisitor::FullCleaning();
        options.sweepFloatingSignals = sweep;
        Vyk_CleaningVisitor cleaner(options);
        EXPECT_TRUE(block->Accept(&cleaner));
    }
    void Clean(bool sweep = true) { Clean(top, sweep); }

    Vyk_Graph graph;
    Vyk_HierBlock* top;
};

// A chain a -> op1 -> s1 -> op2 -> s2 -> op3 -> s3 with nothing reading s3,
// built in the given creation order of its operators.
TEST_F(CleaningVisitorTest, UnreadChainGoesWholeInOnePassWhateverTheNodeOrder) {
    const std::vector<std::vector<int>> orders = {{1, 2, 3}, {3, 2, 1}, {2, 3, 1}};
    for (const auto& order : orders) {
        Vyk_Graph g;
        Vyk_HierBlock* block = g.CreateBlockTop("top");
        Vyk_Edge* a = block->CreateEdge("a", Vyk_HdlType::Bit()).get();
        a->ConnectToPort(block->CreatePort("a", Vyk_Port::DIR_IN));
        Vyk_Edge* s[4] = {a, block->CreateEdge("s1").get(), block->CreateEdge("s2").get(),
                          block->CreateEdge("s3").get()};
        for (int k : order) {
            Vyk_Node* node = block->AddNode(std::make_unique<FakeOperator>("op" + std::to_string(k)));
            Connect(node, {s[k - 1]}, s[k]);
        }
        Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::CleaningWhileRewriting());
        ASSERT_TRUE(block->Accept(&cleaner));
        EXPECT_EQ(block->GetNbNodes(), 0u) << "order " << order[0] << order[1] << order[2];
        EXPECT_EQ(cleaner.GetNbRemovedNodes(), 3u);
        // The operators' signals go with them; the port's signal stays.
        EXPECT_EQ(block->GetNbEdges(), 1u);
        EXPECT_NE(block->GetEdgeByName("a"), nullptr);
        // The second pass only confirms that nothing more goes.
        EXPECT_EQ(cleaner.GetNbPassesOfLastBlock(), 2);
    }
}

// An unread node reading each of its signals twice, narrow and as wide as
// an encoder of a long case statement: it goes with every driver it left
// unread, each signal handled once, in time linear in its ports.
TEST_F(CleaningVisitorTest, UnreadWideNodeGoesWithEveryDriverItLeftUnread) {
    for (int width : {3, 40, 20000}) {
        Vyk_Graph g;
        Vyk_HierBlock* block = g.CreateBlockTop("top");
        Vyk_Edge* a = block->CreateEdge("a", Vyk_HdlType::Bit()).get();
        a->ConnectToPort(block->CreatePort("a", Vyk_Port::DIR_IN));
        std::vector<Vyk_Edge*> inputs;
        for (int i = 0; i < width; ++i) {
            Vyk_Edge* s = block->CreateEdge("s" + std::to_string(i)).get();
            Connect(block->AddNode(std::make_unique<FakeOperator>("d" + std::to_string(i))), {a}, s);
            inputs.push_back(s);
        }
        std::vector<Vyk_Edge*> twice = inputs;
        twice.insert(twice.end(), inputs.begin(), inputs.end());
        Connect(block->AddNode(std::make_unique<FakeOperator>("wide")), twice, block->CreateEdge("y").get());

        Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
        ASSERT_TRUE(block->Accept(&cleaner));
        EXPECT_EQ(0u, block->GetNbNodes()) << width;
        EXPECT_EQ(static_cast<size_t>(width) + 1, cleaner.GetNbRemovedNodes()) << width;
        EXPECT_EQ(1u, block->GetNbEdges()) << width;
        EXPECT_EQ(1, cleaner.GetNbPassesOfLastBlock() - 1) << width;
    }
}

TEST_F(CleaningVisitorTest, ReadConesStayAndOnlyTheUnreadBranchGoes) {
    Vyk_Edge* a = InputPort("a");
    Vyk_Edge* s1 = Signal("s1");
    Vyk_Edge* y = Signal("y");
    Vyk_Edge* dead = Signal("dead");
    Op("op1", {a}, s1);
    Op("op2", {s1}, y);
    Op("branch", {s1}, dead);
    OutputPort("y", y);

    Clean();

    EXPECT_TRUE(HasNode("op1"));
    EXPECT_TRUE(HasNode("op2"));
    EXPECT_FALSE(HasNode("branch"));
    EXPECT_FALSE(HasSignal("dead"));
    EXPECT_TRUE(HasSignal("s1"));
    EXPECT_EQ(s1->GetNbDstPorts(), 1);
}

TEST_F(CleaningVisitorTest, KeepProtectsTheSignalAndItsDriverCone) {
    Vyk_Edge* a = InputPort("a");
    Vyk_Edge* s1 = Signal("s1");
    Vyk_Edge* kept = Signal("kept");
    Vyk_Edge* s3 = Signal("s3");
    Op("op1", {a}, s1);
    Op("op2", {s1}, kept);
    Op("op3", {kept}, s3);
    kept->AddPropertyString("KEEP", "TRUE");
    Vyk_Edge* lonely = Signal("lonely");
    lonely->AddPropertyBool("KEEP", true);

    Clean();

    EXPECT_TRUE(HasNode("op1"));
    EXPECT_TRUE(HasNode("op2"));
    EXPECT_FALSE(HasNode("op3"));
    EXPECT_TRUE(HasSignal("kept"));
    EXPECT_TRUE(HasSignal("lonely"));
    EXPECT_FALSE(HasSignal("s3"));
}

TEST_F(CleaningVisitorTest, KeepFalseOrOnTheBlockOrAsEdgeFlag) {
    struct Case {
        const char* what;
        bool kept;
    };
    const Case cases[] = {{"false text", false}, {"block KEEP", true}, {"edge flag", true}, {"node KEEP", true}};
    for (const Case& c : cases) {
        Vyk_Graph g;
        Vyk_HierBlock* block = g.CreateBlockTop("top");
        Vyk_Edge* out = block->CreateEdge("out").get();
        Vyk_Node* node = block->AddNode(std::make_unique<FakeOperator>("op"));
        Connect(node, {}, out);
        const std::string what = c.what;
        if (what == "false text") out->AddPropertyString("KEEP", "false");
        if (what == "block KEEP") block->AddPropertyString("KEEP", "yes");
        if (what == "edge flag") out->SetFlag(Vyk_Edge::FLAG_KEEP);
        if (what == "node KEEP") node->AddPropertyInt32("KEEP", 1);
        Clean(block);
        EXPECT_EQ(block->GetNodeByName("op") != nullptr, c.kept) << what;
    }
}

TEST_F(CleaningVisitorTest, IgnoreKeepRemovesWhatKeepWouldProtect) {
    Vyk_Edge* kept = Signal("kept");
    Op("op", {}, kept);
    kept->AddPropertyBool("KEEP", true);
    Vyk_CleaningVisitor::Options options = Vyk_CleaningVisitor::FullCleaning();
    options.ignoreKeep = true;
    Vyk_CleaningVisitor cleaner(options);
    top->Accept(&cleaner);
    EXPECT_FALSE(HasNode("op"));
    EXPECT_FALSE(HasSignal("kept"));
}

TEST_F(CleaningVisitorTest, BlockPortsAndTheirSignalsStay) {
    Vyk_Edge* unreadInput = InputPort("a");
    Vyk_Edge* feedthrough = InputPort("b");
    OutputPort("y", feedthrough);
    Vyk_Edge* openOutput = Signal("z");
    OutputPort("z", openOutput);

    Clean();

    EXPECT_EQ(top->GetNbPorts(), 4);
    EXPECT_TRUE(unreadInput->IsInBlock());
    EXPECT_TRUE(feedthrough->IsInBlock());
    EXPECT_TRUE(openOutput->IsInBlock());
    EXPECT_EQ(top->GetPortByName("z")->GetEdge(), openOutput);
}

TEST_F(CleaningVisitorTest, OperatorWithoutOutputSignalGoesButItsReadInputsStay) {
    Vyk_Edge* a = InputPort("a");
    Vyk_Edge* s = Signal("s");
    Vyk_Edge* y = Signal("y");
    Op("driver", {a}, s);
    Op("reader", {s}, y);
    OutputPort("y", y);
    Op("outputless", {s, a}, nullptr);

    Clean();

    EXPECT_FALSE(HasNode("outputless"));
    EXPECT_TRUE(HasNode("driver"));
    EXPECT_EQ(s->GetNbDstPorts(), 1);
    EXPECT_EQ(a->GetNbDstPorts(), 1);
}

TEST_F(CleaningVisitorTest, ReplacedOperatorGoesAfterItsOutputWasJoinedAway) {
    // The usual rewrite: the old operator's output is disconnected and its
    // readers moved; the old operator and its now unread inputs go.
    Vyk_Edge* a = InputPort("a");
    Vyk_Edge* t = Signal("t");
    Vyk_Edge* o = Signal("o");
    Op("old_input", {a}, t);
    Vyk_Node* old = Op("old", {t}, o);
    OutputPort("y", o);
    o->DisconnectFromPort(old->GetPortByName("out"));
    Op("replacement", {a}, o);

    Clean();

    EXPECT_FALSE(HasNode("old"));
    EXPECT_FALSE(HasNode("old_input"));
    EXPECT_FALSE(HasSignal("t"));
    EXPECT_TRUE(HasNode("replacement"));
}

TEST_F(CleaningVisitorTest, InstancesByDefinitionKindAndArguments) {
    Vyk_HierBlock* user = graph.CreateBlockDef("sub");
    user->CreatePort("o", Vyk_Port::DIR_OUT);
    Vyk_Macro* macro = DescribedMacro("MXor");
    macro->CreatePort("o", Vyk_Port::DIR_OUT);
    Vyk_Macro* box = graph.CreateBlockMacro("debug_core");
    box->CreatePort("o", Vyk_Port::DIR_OUT);
    Vyk_UGate* cell = graph.CreateBlockDefUGate("LUT2");
    cell->CreatePort("o", Vyk_Port::DIR_OUT);

    struct Case {
        const char* name;
        Vyk_Node* definition;  // null: an untyped gate made in the block
        bool goesByDefault;
        bool goesWithAllAllowed;  // user instances allowed, no protected type
    };
    const Case cases[] = {
        {"user_inst", user, false, true},
        {"macro_inst", macro, true, true},
        // A macro block without a description is a black box: never.
        {"box_inst", box, false, false},
        {"cell_inst", cell, false, true},
        {"gate", nullptr, false, true},
    };
    for (int allowAll = 0; allowAll <= 1; ++allowAll) {
        for (const Case& c : cases) {
            Vyk_Node* node = c.definition ? static_cast<Vyk_Node*>(top->CreateBlockInst(c.name, c.definition))
                                          : top->CreateBlockUntypedUGate(c.name, "BUF");
            if (!c.definition) node->CreatePort("o", Vyk_Port::DIR_OUT);
            Signal(std::string(c.name) + "_o")->ConnectToPort(node->GetPortByName("o"));
        }
        Vyk_CleaningVisitor::Options options = Vyk_CleaningVisitor::FullCleaning();
        options.removeUnreadUserInstances = allowAll;
        options.protectedNodeType = allowAll ? 0 : Vyk_Node::TYPE_UGATE;
        Vyk_CleaningVisitor cleaner(options);
        top->Accept(&cleaner);
        for (const Case& c : cases) {
            const bool goes = allowAll ? c.goesWithAllAllowed : c.goesByDefault;
            EXPECT_EQ(!HasNode(c.name), goes) << c.name << " allowAll=" << allowAll;
        }
        top->DeleteAllBlocks();
    }
}

TEST_F(CleaningVisitorTest, FullyDisconnectedMacroInstanceGoesAndSinksStay) {
    Vyk_Macro* macro = DescribedMacro("MReg");
    macro->CreatePort("d", Vyk_Port::DIR_IN);
    macro->CreatePort("q", Vyk_Port::DIR_OUT);
    Vyk_Edge* a = InputPort("a");
    Vyk_Inst* reg = top->CreateBlockInst("reg", macro);
    a->ConnectToPort(reg->GetPortByName("d"));
    reg->DisconnectNodeWithoutDelete();
    // A node that drives nothing at all is a sink, not an unread node.
    Vyk_Eqn* sink = top->CreateBlockEqn("sink");
    a->ConnectToPort(sink->CreatePort("x", Vyk_Port::DIR_IN));

    Clean();

    EXPECT_FALSE(HasNode("reg"));
    EXPECT_TRUE(HasNode("sink"));
}

// A black box (a debug core, a pad cell) does what it does with its inputs
// whether or not its outputs are read: the instance of a macro block
// without a description stays, unread, half read, or with every pin open,
// and so does the logic that feeds it; so does an operator of a kind
// without semantics. A described macro's unread instance beside them goes.
TEST_F(CleaningVisitorTest, BlackBoxesStayReadOrNot) {
    Vyk_Macro* core = graph.CreateBlockMacro("debug_core");
    core->CreatePort("d", Vyk_Port::DIR_IN);
    core->CreatePort("q", Vyk_Port::DIR_OUT);
    core->CreatePort("r", Vyk_Port::DIR_OUT);
    Vyk_Macro* described = DescribedMacro("MXor");
    described->CreatePort("d", Vyk_Port::DIR_IN);
    described->CreatePort("q", Vyk_Port::DIR_OUT);
    Vyk_Edge* a = InputPort("a");
    Vyk_Edge* fed = Signal("fed");
    Op("feed", {a}, fed);
    const auto instance = [&](const char* name, Vyk_Macro* definition, Vyk_Edge* d) {
        Vyk_Inst* inst = top->CreateBlockInst(name, definition);
        d->ConnectToPort(inst->GetPortByName("d"));
        Signal(std::string(name) + "_q")->ConnectToPort(inst->GetPortByName("q"));
        return inst;
    };
    instance("unread", core, fed);
    Vyk_Inst* half = instance("half_read", core, a);
    Vyk_Edge* r = Signal("r");
    r->ConnectToPort(half->GetPortByName("r"));
    OutputPort("y", r);
    instance("open", core, a)->DisconnectNodeWithoutDelete();
    instance("described", described, a);
    Vyk_Edge_Ptr unknown =
        Vyk_HdlOperator::OperatorKind13::Create(top, {Vyk_Edge_Ptr(a)}, Vyk_HdlType::Bit(), Vyk_SourceInfo::Pointer());
    ASSERT_TRUE(unknown);
    const std::string kind13 = unknown->GetSrcPort(0)->GetNode()->GetName();

    Clean();

    for (const char* name : {"unread", "half_read", "open", "feed"}) EXPECT_TRUE(HasNode(name)) << name;
    EXPECT_TRUE(HasNode(kind13));
    EXPECT_FALSE(HasNode("described"));
}

// MarkInstanciatedNodes protects the block's instances, and only them: an
// unread or fully disconnected instance stays, an unread operator beside
// them still goes. A protected node of any kind stays.
TEST_F(CleaningVisitorTest, ProtectedNodesStayReadOrNot) {
    Vyk_Macro* macro = graph.CreateBlockMacro("MReg");
    macro->CreatePort("d", Vyk_Port::DIR_IN);
    macro->CreatePort("q", Vyk_Port::DIR_OUT);
    Vyk_Edge* a = InputPort("a");
    Vyk_Inst* unread = top->CreateBlockInst("unread", macro);
    a->ConnectToPort(unread->GetPortByName("d"));
    Signal("q")->ConnectToPort(unread->GetPortByName("q"));
    Vyk_Inst* loose = top->CreateBlockInst("loose", macro);
    loose->DisconnectNodeWithoutDelete();
    Op("op", {a}, Signal("op_o"));
    Op("kept_op", {a}, Signal("kept_o"));

    Vyk_ProtectObj::MarkInstanciatedNodes(top);
    EXPECT_TRUE(Vyk_ProtectObj::IsProtected(unread));
    EXPECT_FALSE(Vyk_ProtectObj::IsProtected(top->GetNodeByName("op")));
    Vyk_ProtectObj::Protect(top->GetNodeByName("kept_op"));
    Clean();

    EXPECT_TRUE(HasNode("unread"));
    EXPECT_TRUE(HasSignal("q"));
    EXPECT_TRUE(HasNode("loose"));
    EXPECT_FALSE(HasNode("op"));
    EXPECT_TRUE(HasNode("kept_op"));
    Vyk_ProtectObj::MarkInstanciatedNodes(nullptr);
}

TEST_F(CleaningVisitorTest, InoutPortReadingOnlyWhatItDrivesIsUnread) {
    Vyk_Edge* pad = Signal("pad");
    Vyk_Node* buffer = top->AddNode(std::make_unique<FakeOperator>("bidir"));
    pad->ConnectToPort(buffer->CreatePort("io", Vyk_Port::DIR_INOUT));
    Vyk_Edge* padPort = Signal("padport");
    Vyk_Node* keptBuffer = top->AddNode(std::make_unique<FakeOperator>("bidir_on_port"));
    padPort->ConnectToPort(keptBuffer->CreatePort("io", Vyk_Port::DIR_INOUT));
    padPort->ConnectToPort(top->CreatePort("io", Vyk_Port::DIR_INOUT));

    Clean();

    EXPECT_FALSE(HasNode("bidir"));
    EXPECT_TRUE(HasNode("bidir_on_port"));
}

TEST_F(CleaningVisitorTest, FloatingSignalsSweptOnlyWhenAsked) {
    Vyk_Edge* a = InputPort("a");
    Signal("fresh");
    Vyk_Edge* s = Signal("s");
    Op("op", {a}, s);

    Clean(/*sweep=*/false);
    EXPECT_TRUE(HasSignal("fresh"));
    // What the cleaning's own deletions leave floating goes anyway.
    EXPECT_FALSE(HasNode("op"));
    EXPECT_FALSE(HasSignal("s"));

    Clean(/*sweep=*/true);
    EXPECT_FALSE(HasSignal("fresh"));
    EXPECT_TRUE(HasSignal("a"));
}

TEST_F(CleaningVisitorTest, RemovedSignalSurvivesInAHandleOutsideTheBlock) {
    Vyk_Edge_Ptr held = top->CreateEdge("held");
    Clean();
    EXPECT_FALSE(HasSignal("held"));
    EXPECT_FALSE(held->IsInBlock());
    EXPECT_EQ(held->GetName(), "held");
}

TEST_F(CleaningVisitorTest, ProcessedMarkClearedOnOperatorsOnly) {
    Vyk_Edge* a = InputPort("a");
    Vyk_Edge* y = Signal("y");
    Vyk_Node* op = Op("op", {a}, y);
    OutputPort("y", y);
    Vyk_Eqn* eqn = top->CreateBlockEqn("eqn");
    a->ConnectToPort(eqn->CreatePort("x", Vyk_Port::DIR_IN));
    op->SetMark(Vyk_Node::MARK_PROCESSED | Vyk_Node::MARK_VISITED);
    eqn->SetMark(Vyk_Node::MARK_PROCESSED);

    Clean();
    EXPECT_FALSE(op->HasMark(Vyk_Node::MARK_PROCESSED));
    EXPECT_TRUE(op->HasMark(Vyk_Node::MARK_VISITED));
    EXPECT_TRUE(eqn->HasMark(Vyk_Node::MARK_PROCESSED));

    op->SetMark(Vyk_Node::MARK_PROCESSED);
    Vyk_CleaningVisitor::Options options = Vyk_CleaningVisitor::FullCleaning();
    options.clearProcessedMarks = false;
    Vyk_CleaningVisitor keepMarks(options);
    top->Accept(&keepMarks);
    EXPECT_TRUE(op->HasMark(Vyk_Node::MARK_PROCESSED));
}

TEST_F(CleaningVisitorTest, PassesStopWhenNothingGoesOrAtTheBound) {
    Vyk_Edge* s = Signal("s");
    Op("op", {}, s);

    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    top->Accept(&cleaner);
    EXPECT_EQ(cleaner.GetNbPassesOfLastBlock(), 2);
    top->Accept(&cleaner);
    EXPECT_EQ(cleaner.GetNbPassesOfLastBlock(), 0) << "nothing was rewritten since the block was left clean";
    EXPECT_EQ(cleaner.GetNbRemovedNodes(), 1u);
    EXPECT_EQ(cleaner.GetNbRemovedEdges(), 1u);

    Op("again", {}, Signal("t"));
    Vyk_CleaningVisitor::Options options = Vyk_CleaningVisitor::FullCleaning();
    options.maxPasses = 0;
    Vyk_CleaningVisitor once(options);
    top->Accept(&once);
    EXPECT_EQ(once.GetNbPassesOfLastBlock(), 1);
    EXPECT_FALSE(HasNode("again"));
    // Cut by its bound before a pass found nothing, the cleaning does not
    // vouch for the block: the next full cleaning walks it.
    top->Accept(&cleaner);
    EXPECT_EQ(cleaner.GetNbPassesOfLastBlock(), 1);
}

// A full cleaning vouches for the block until something rewrites it; a
// narrower one never does, and the processed marks go whether or not the
// block is walked.
TEST_F(CleaningVisitorTest, ACleanBlockIsWalkedAgainOnlyAfterARewrite) {
    Vyk_Edge* a = InputPort("a");
    Vyk_Edge* y = Signal("y");
    Vyk_Node* op = Op("op", {a}, y);
    OutputPort("y", y);
    Vyk_CleaningVisitor full(Vyk_CleaningVisitor::FullCleaning());
    top->Accept(&full);
    EXPECT_EQ(full.GetNbPassesOfLastBlock(), 1);

    op->SetMark(Vyk_Node::MARK_PROCESSED);
    top->Accept(&full);
    EXPECT_EQ(full.GetNbPassesOfLastBlock(), 0);
    EXPECT_FALSE(op->HasMark(Vyk_Node::MARK_PROCESSED));

    struct Rewrite {
        const char* what;
        std::function<void()> apply;
        const char* gone;
    };
    const std::vector<Rewrite> rewrites = {
        {"a new unread node", [&] { Op("unread", {a}, Signal("u")); }, "unread"},
        {"a reader that leaves", [&] { y->DisconnectFromPort(top->GetPortByName("y")); }, "op"},
    };
    for (const Rewrite& rewrite : rewrites) {
        rewrite.apply();
        top->Accept(&full);
        EXPECT_EQ(full.GetNbPassesOfLastBlock(), 2) << rewrite.what;
        EXPECT_FALSE(HasNode(rewrite.gone)) << rewrite.what;
    }

    Signal("floating");
    Vyk_CleaningVisitor whileRewriting(Vyk_CleaningVisitor::CleaningWhileRewriting());
    top->Accept(&whileRewriting);
    EXPECT_TRUE(HasSignal("floating")) << "only a full cleaning sweeps what it did not leave itself";
    top->Accept(&full);
    EXPECT_EQ(full.GetNbPassesOfLastBlock(), 2) << "the narrow cleaning did not vouch for the block";
    EXPECT_FALSE(HasSignal("floating"));
}

TEST_F(CleaningVisitorTest, NoNodeRemovalWhenSwitchedOff) {
    Op("op", {}, Signal("s"));
    Signal("floating");
    Vyk_CleaningVisitor::Options options = Vyk_CleaningVisitor::FullCleaning();
    options.removeDeadNodes = false;
    Vyk_CleaningVisitor cleaner(options);
    top->Accept(&cleaner);
    EXPECT_TRUE(HasNode("op"));
    EXPECT_TRUE(HasSignal("s"));
    EXPECT_FALSE(HasSignal("floating"));
}

TEST_F(CleaningVisitorTest, GraphVisitCleansTopAndEveryBlockDefinition) {
    Op("top_op", {}, Signal("t"));
    Vyk_HierBlock* sub = graph.CreateBlockDef("sub");
    sub->CreateEdge("floating");
    graph.CreateBlockMacro("MMux");

    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    EXPECT_TRUE(graph.Accept(&cleaner));
    EXPECT_FALSE(HasNode("top_op"));
    EXPECT_EQ(sub->GetNbEdges(), 0u);

    Vyk_CleaningVisitor none(Vyk_CleaningVisitor::FullCleaning());
    EXPECT_EQ(none.VisitHierBlock(nullptr), Vyk_Walk::STOP);
    EXPECT_EQ(none.VisitGraph(nullptr), Vyk_Walk::STOP);
}

TEST_F(CleaningVisitorTest, VerboseTracesEachRemoval) {
    Op("op", {}, Signal("s"));
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    Vyk_CleaningVisitor::Options options = Vyk_CleaningVisitor::FullCleaning();
    options.verbose = true;
    Vyk_CleaningVisitor cleaner(options);
    top->Accept(&cleaner);
    EXPECT_EQ(sink.Text(), "Cleaning: removing node top/op\nCleaning: removing signal top/s\n");

    sink.Clear();
    Op("quiet", {}, Signal("q"));
    Clean();
    EXPECT_EQ(sink.Text(), "");
}

}  // namespace
