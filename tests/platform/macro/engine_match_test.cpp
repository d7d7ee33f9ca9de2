// The pattern engine on small graphs: binding rules, the candidate walk and
// the loops.
#include "engine_fixture.h"

#include "port/vykmsg.h"
#include "util/vykparam.h"

#include <map>
#include <set>
#include <string>

namespace {

using namespace engine_test;
namespace Op = Vyk_HdlOperator;

// TEST_F uses its first argument as both fixture class and suite name; the alias lets these tests
// report under their own suite name.
typedef EngineFixture EnginePatternTest;

// An adder whose result is inverted, with another reader of the sum listed
// before the inverter: the Not child must skip the first reader.
TEST_F(EnginePatternTest, TwoLevelPatternBindsAndGenerates) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Vyk_Edge_Ptr sum = Op::Plus2::Create(a, b, src, false);
    Op::Minus1::Create(sum, src);
    Vyk_Edge_Ptr inverted = Op::Not::Create(sum, src);
    Vyk_Node* adder = FirstDriver(sum);
    Vyk_Node* inverter = FirstDriver(inverted);

    Vyk_ModularNode* root = OpNode("Adder", {Op::KIND_PLUS2});
    Vyk_ModularNode* invNode = OpNode("Not", {Op::KIND_NOT});
    // An output-side bus goes from the parent's port to the readers of its signal, so the child is
    // looked for among the nodes that read the sum.
    root->AddChild(Vyk_PatternBus("out", true), invNode);
    ScriptedExpander expander("AddInvert", root);

    Vyk_Node* boundRoot = nullptr;
    Vyk_Node* boundNot = nullptr;
    Vyk_PatternBus reachedBy;
    // Bindings exist only while an attempt is running, so the hook copies them into locals for the
    // checks after Run.
    expander.isOk = [&] {
        boundRoot = root->GetNode();
        boundNot = invNode->GetNode();
        reachedBy = invNode->GetReachedByBus();
        return Vyk_PatternErrorCode(true, "");
    };
    // The rewrite: ~(a + b) becomes b - a on the inverter's output signal.
    Vyk_Node* replacement = nullptr;
    expander.generate = [&] {
        replacement = FirstDriver(Op::Minus2::Create(b, a, src, false));
        // The old driver has to go first: connecting the new port to a signal that still has a
        // source would leave it with two drivers.
        inverted->DisconnectFromSources();
        inverted->ConnectToPort(replacement->GetOutPort(0));
        return true;
    };

    const EngineRun run = Run({&expander});

    EXPECT_EQ(adder, boundRoot);
    EXPECT_EQ(inverter, boundNot);
    // The bus reported by the child names the child's own port. The link was declared as the
    // parent's output "out", but the inverter is entered through its input "in0".
    EXPECT_EQ("in0", reachedBy.GetName());
    EXPECT_FALSE(reachedBy.IsOutputSide());
    EXPECT_EQ(1, expander.generateCalls);
    ASSERT_NE(nullptr, replacement);
    EXPECT_EQ(replacement, FirstDriver(inverted));
    EXPECT_TRUE(run.rewrote);
    EXPECT_TRUE(run.needClean);
    // The rewrite's own node came after the snapshot: not offered this loop.
    EXPECT_EQ(0, std::count(expander.offered.begin(), expander.offered.end(), replacement->GetName()));
    // Bindings do not outlive the attempt.
    EXPECT_EQ(nullptr, root->GetNode());
    EXPECT_EQ(nullptr, invNode->GetInstInfos());
}

TEST_F(EnginePatternTest, AbsentOptionalChildStaysUnbound) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Vyk_Edge_Ptr sum = Op::Plus2::Create(a, b, src, false);
    // The sum does have a reader, but of the wrong kind, so the optional child is tried against a
    // real node and still ends up unbound.
    Op::Minus1::Create(sum, src);

    Vyk_ModularNode* root = OpNode("Adder", {Op::KIND_PLUS2});
    Vyk_ModularNode* invNode = OpNode("Not", {Op::KIND_NOT}, true);
    root->AddChild(Vyk_PatternBus("out", true), invNode);
    ScriptedExpander expander("AddMaybeInvert", root);

    // Each flag starts at the opposite of its expected value, so the test also fails if isOk is
    // not called at all.
    bool rootBound = false, notBound = true, notInfo = true;
    expander.isOk = [&] {
        rootBound = root->GetNode() == FirstDriver(sum);
        notBound = invNode->GetNode() != nullptr;
        notInfo = invNode->GetInstInfos() != nullptr;
        return Vyk_PatternErrorCode(true, "");
    };
    Run({&expander});

    EXPECT_TRUE(rootBound);
    EXPECT_FALSE(notBound);
    EXPECT_FALSE(notInfo);
    // An absent optional child does not stop the attempt: it still goes on to Generate.
    EXPECT_EQ(1, expander.generateCalls);
}

TEST_F(EnginePatternTest, RequiredChildMissingFailsTheMatch) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Op::Plus2::Create(a, b, src, false);
    Vyk_ModularNode* root = OpNode("Adder", {Op::KIND_PLUS2});
    root->AddChild(Vyk_PatternBus("out", true), OpNode("Not", {Op::KIND_NOT}));
    ScriptedExpander expander("AddInvert", root);

    Run({&expander});

    // The adder is offered once, but the match fails on the missing inverter before the expander
    // is asked for its verdict.
    EXPECT_EQ(1u, expander.offered.size());
    EXPECT_EQ(0, expander.isOkCalls);
}

TEST_F(EnginePatternTest, RefusedIsOkLeavesGraphUnchangedAndTracesOnlyUnderDebug) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Op::Not::Create(Op::Plus2::Create(a, b, src, false), src);
    Vyk_ModularNode* root = OpNode("Adder", {Op::KIND_PLUS2});
    root->AddChild(Vyk_PatternBus("out", true), OpNode("Not", {Op::KIND_NOT}));
    ScriptedExpander expander("AddInvert", root);
    expander.isOk = [] { return Vyk_PatternErrorCode(false, "Operands too narrow"); };
    // The printed block serves as a snapshot; comparing it after the run shows that a refused
    // attempt changed nothing.
    const std::string before = block->ToString("");

    Port::CapturingSink quiet;
    {
        Port::ScopedMsgSink capture(quiet);
        const EngineRun run = Run({&expander});
        EXPECT_FALSE(run.rewrote);
        EXPECT_FALSE(run.needClean);
    }
    // Two nodes are candidates, but only the adder passes the root check, so IsOk is asked once.
    EXPECT_EQ(1, expander.isOkCalls);
    EXPECT_EQ(0, expander.generateCalls);
    EXPECT_EQ(before, block->ToString(""));
    // With the debug parameter unset, a refusal is an ordinary outcome and must produce no
    // message.
    EXPECT_TRUE(quiet.records().empty());

    Port::CapturingSink traced;
    {
        // The parameter and the sink are both scoped to this block, so tracing does not leak into
        // later tests.
        ScopedParam debug("Dbg_Vyk_PatternEngine", 1);
        Port::ScopedMsgSink capture(traced);
        Run({&expander});
    }
    const std::string text = traced.Text();
    EXPECT_NE(std::string::npos, text.find("Pattern AddInvert at node"));
    EXPECT_NE(std::string::npos, text.find("refused: Operands too narrow"));
    // Level 1 also tells why the other candidate (the Not) did not match.
    EXPECT_NE(std::string::npos, text.find("wrong operator kind"));
    // Trace lines are plain status messages; a refusal must not show up as a warning or an error.
    for (const Port::MsgRecord& record : traced.records()) EXPECT_EQ(Port::MsgLevel::Status, record.level);
}

TEST_F(EnginePatternTest, CandidateDeletedByAnEarlierGenerateIsSkipped) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Vyk_Node* first = FirstDriver(Op::Plus2::Create(a, b, src, false));
    Vyk_Node* second = FirstDriver(Op::Plus2::Create(b, a, src, false));
    Vyk_Node* third = FirstDriver(Op::Plus2::Create(a, a, src, false));
    const std::string firstName = first->GetName(), thirdName = third->GetName();

    Vyk_ModularNode* root = OpNode("Adder", {Op::KIND_PLUS2});
    ScriptedExpander expander("DropNext", root);
    expander.generate = [&] {
        // The deletion happens while the first adder is handled, when the second is already listed
        // as a candidate. The walk must notice that the node is gone before it touches the
        // pointer.
        if (root->GetNode() == first) block->DeleteNodeFromBlock(second);
        return true;
    };
    Run({&expander});

    // The deleted adder does not even reach InitPatternExpander, and the walk goes on to the third
    // instead of stopping.
    EXPECT_EQ((std::vector<std::string>{firstName, thirdName}), expander.offered);
    EXPECT_EQ(2, expander.generateCalls);
}

// A rewritten operator left with no signal goes at once; one still
// connected, or marked KEEP, stays for the cleaning to judge.
TEST_F(EnginePatternTest, AnOperatorTheRewriteUnpluggedGoesAtOnceUnlessKept) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Vyk_Node* unplugged = FirstDriver(Op::Plus2::Create(a, b, src, false));
    Vyk_Node* kept = FirstDriver(Op::Plus2::Create(b, a, src, false));
    Vyk_Node* connected = FirstDriver(Op::Plus2::Create(a, a, src, false));
    kept->AddPropertyString("KEEP", "true");
    // The ids are taken now because the pointer to the unplugged node dangles after the run;
    // looking up an id tells whether a node still exists without dereferencing it.
    const uint64_t unpluggedId = unplugged->GetId(), keptId = kept->GetId(), connectedId = connected->GetId();

    Vyk_ModularNode* root = OpNode("Adder", {Op::KIND_PLUS2});
    ScriptedExpander expander("Unplug", root);
    expander.generate = [&] {
        Vyk_Node* node = root->GetNode();
        // This adder reports a rewrite but keeps its signals, which covers the case of a rewritten
        // node that is still connected.
        if (node == connected) return true;
        for (int i = 0; i < node->GetNbPorts(); ++i)
            if (Vyk_Edge* edge = node->GetPort(i)->GetEdge()) edge->DisconnectFromPort(node->GetPort(i));
        // Even with all its signals gone the node is still in the block here. Removal waits until
        // Generate has returned, so a script may use its root node to the end.
        EXPECT_EQ(node, block->GetNodeById(node->GetId()));
        return true;
    };
    Run({&expander});

    EXPECT_EQ(3, expander.generateCalls);
    EXPECT_EQ(nullptr, block->GetNodeById(unpluggedId));
    EXPECT_EQ(kept, block->GetNodeById(keptId));
    EXPECT_EQ(connected, block->GetNodeById(connectedId));
}

// Each loop lists the candidates anew: nodes a Generate created are offered
// from the next loop on, and nodes not deleted are offered again.
TEST(EnginePatternLoops, LoopsAboveOneReofferNewCandidates) {
    struct Case {
        unsigned loops;
        std::vector<const char*> offered;  // "old" is the first adder, "new" the one Generate built
    };
    // Worked through for two loops: the first offers old, whose Generate builds new; the second
    // offers old and new, and both decline. That gives old, old, new. The third loop runs although
    // the second rewrote nothing, adding old, new.
    const std::vector<Case> cases = {
        {1, {"old"}},
        {2, {"old", "old", "new"}},
        {3, {"old", "old", "new", "old", "new"}},
    };
    for (const Case& c : cases) {
        // Each case needs its own graph, since the adder built in one case would be a candidate in
        // the next.
        Vyk_Graph graph;
        Vyk_HierBlock* block = graph.CreateBlockTop("top");
        Vyk_Edge_Ptr a = block->CreateEdge("a", Vyk_HdlType::BitVector(4));
        const std::string oldName = Op::Plus2::Create(a, a, {}, false)->GetSrcPort(0)->GetNode()->GetName();
        std::string newName;
        ScriptedExpander expander("Grow", OpNode("Adder", {Op::KIND_PLUS2}));
        expander.generate = [&] {
            // Only the first call builds an adder. Later calls decline, so the candidate list
            // stops growing and the expected order stays fixed.
            if (!newName.empty()) return false;
            newName = Op::Plus2::Create(a, a, {}, false)->GetSrcPort(0)->GetNode()->GetName();
            return true;
        };
        Vyk_ListOfPattern list(false);
        list.push_back(&expander);
        Vyk_MacroOpt::OptManager manager;
        manager.AddOpt(new Vyk_MacroOpt::PatternExtractBuilder(list, nullptr));
        Vyk_NodeProvider provider(c.loops);
        manager.Run(block, &provider);

        std::vector<std::string> expected;
        for (const char* which : c.offered) expected.push_back(std::string(which) == "old" ? oldName : newName);
        EXPECT_EQ(expected, expander.offered) << c.loops << " loops";
        // The need for cleaning set in the first loop must survive later loops in which every
        // expander declines.
        EXPECT_TRUE(provider.NeedClean());
    }
}

TEST_F(EnginePatternTest, ExpandersAreTriedInListOrderUntilOneRewrites) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Op::Plus2::Create(a, b, src, false);

    for (const bool firstRewrites : {true, false}) {
        // New expanders for each round start with zeroed counters. The adder can be shared because
        // neither script changes the graph.
        ScriptedExpander first("First", OpNode("Adder", {Op::KIND_PLUS2}));
        ScriptedExpander second("Second", OpNode("Adder", {Op::KIND_PLUS2}));
        first.generate = [firstRewrites] { return firstRewrites; };
        const EngineRun run = Run({&first, &second});
        EXPECT_EQ(1, first.generateCalls);
        // If First rewrites, Second is not tried on that node. If First declines, Second gets its
        // turn and its default Generate reports a rewrite, which is why needClean is true in both
        // rounds.
        EXPECT_EQ(firstRewrites ? 0 : 1, second.generateCalls) << "first rewrites: " << firstRewrites;
        EXPECT_TRUE(run.needClean);
        // The bindings are released whether Generate rewrote or declined.
        EXPECT_EQ(nullptr, static_cast<Vyk_PatternTree*>(first.GetPattern())->GetNode());
    }

    ScriptedExpander declining("Declining", OpNode("Adder", {Op::KIND_PLUS2}));
    declining.generate = [] { return false; };
    // A successful match alone does not ask for cleaning; Generate has to return true.
    EXPECT_FALSE(Run({&declining}).needClean);
}

// An input-side bus binds the one driver of the signal on the parent's port.
TEST_F(EnginePatternTest, InputSideBusBindsTheSoleDriver) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Vyk_Edge_Ptr sum = Op::Plus2::Create(a, b, src, false);
    Vyk_Node* inverter = FirstDriver(Op::Not::Create(sum, src));
    Vyk_Node* adder = FirstDriver(sum);

    Vyk_ModularNode* root = OpNode("Not", {Op::KIND_NOT});
    Vyk_ModularNode* addNode = OpNode("Adder", {Op::KIND_PLUS2});
    // False selects the input side: from the parent's "in0" the engine goes to the driver of the
    // signal instead of its readers.
    root->AddChild(Vyk_PatternBus("in0", false), addNode);
    ScriptedExpander expander("InvertedSum", root);
    Vyk_Node* bound = nullptr;
    Vyk_PatternBus reachedBy;
    Vyk_Port* feeding = nullptr;
    expander.isOk = [&] {
        bound = addNode->GetNode();
        reachedBy = addNode->GetReachedByBus();
        // Given a port of the bound root, the instance information returns the port of the bound
        // child at the other end of the link, here the adder's output.
        feeding = root->GetInstInfos()->GetConnectedToPortFromInst(inverter->GetInPort(0));
        return Vyk_PatternErrorCode(true, "");
    };
    Run({&expander});
    EXPECT_EQ(adder, bound);
    // As seen from the child, the link arrives at its output, so name and side are the reverse of
    // the bus declared on the parent.
    EXPECT_EQ("out", reachedBy.GetName());
    EXPECT_TRUE(reachedBy.IsOutputSide());
    EXPECT_EQ(adder->GetOutPort(0), feeding);

    // A second driver on the sum: no single driver, so the required child
    // cannot bind.
    Vyk_Node* other = FirstDriver(Op::Minus2::Create(a, b, src, false));
    // Adds a source without removing the adder, so the signal now has two.
    ASSERT_TRUE(sum->ConnectToPort(other->GetOutPort(0)));
    ASSERT_EQ(2, sum->GetNbSrcPorts());
    // The counter still holds the successful first run, so it is cleared to make a zero after the
    // second run meaningful.
    expander.isOkCalls = 0;
    Run({&expander});
    EXPECT_EQ(0, expander.isOkCalls);
}

// Not <- in0 <- [optional Slice] <- base <- Adder: without the slice the
// adder binds through the Not's own input.
TEST_F(EnginePatternTest, ChildrenOfAnAbsentOptionalNodeBindInItsPlace) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Vyk_Edge_Ptr sum = Op::Plus2::Create(a, b, src, false);
    // One run covers three inverters: one fed through a slice, one fed by the adder directly, and
    // one fed by a subtraction that fits neither child.
    Vyk_Node* sliced = FirstDriver(Op::Not::Create(Op::Slice::Create(sum, 1, 0, src, false), src));
    Vyk_Node* direct = FirstDriver(Op::Not::Create(sum, src));
    Vyk_Node* unrelated = FirstDriver(Op::Not::Create(Op::Minus2::Create(a, b, src, false), src));
    Vyk_Node* adder = FirstDriver(sum);

    Vyk_ModularNode* root = OpNode("Not", {Op::KIND_NOT});
    Vyk_ModularNode* slice = OpNode("Slice", {Op::KIND_SLICE}, true);
    Vyk_ModularNode* addNode = OpNode("Adder", {Op::KIND_PLUS2});
    root->AddChild(Vyk_PatternBus("in0", false), slice);
    slice->AddChild(Vyk_PatternBus("base", false), addNode);
    ScriptedExpander expander("SlicedSum", root);

    struct Seen {
        Vyk_Node* slice;
        Vyk_Node* adder;
        Vyk_Port* feeding;
    };
    // Keyed by the inverter bound as root, so the assertions do not depend on the order in which
    // candidates are offered.
    std::map<Vyk_Node*, Seen> seen;
    expander.isOk = [&] {
        Vyk_Node* inv = root->GetNode();
        seen[inv] = Seen{slice->GetNode(), addNode->GetNode(),
                         root->GetInstInfos()->GetConnectedToPortFromInst(inv->GetInPort(0))};
        // Refusing after recording leaves the graph as built, so each inverter is seen in its
        // original surroundings.
        return Vyk_PatternErrorCode(false, "");
    };
    Run({&expander});

    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(FirstDriver(sliced->GetInPort(0)->GetEdge()), seen[sliced].slice);
    EXPECT_EQ(adder, seen[sliced].adder);
    // With the slice present, the root's input leads to the slice, its direct child, and not on to
    // the adder behind it.
    EXPECT_EQ(seen[sliced].slice->GetOutPort(0), seen[sliced].feeding);

    EXPECT_EQ(nullptr, seen[direct].slice);
    EXPECT_EQ(adder, seen[direct].adder);
    // With the slice absent, the adder takes its place in the connection too: the root's input
    // maps straight to the adder's output.
    EXPECT_EQ(adder->GetOutPort(0), seen[direct].feeding);

    // The whole subtree of the absent node is optional: the match stands.
    EXPECT_EQ(nullptr, seen[unrelated].slice);
    EXPECT_EQ(nullptr, seen[unrelated].adder);
    // No child was bound on this input, so the lookup gives null although the port does have a
    // driver. Callers must allow for that when a child is optional.
    EXPECT_EQ(nullptr, seen[unrelated].feeding);
}

// An operator with an open control pin binds to no pattern node, root or
// child, unless the expander handles that pin: a rule that reads selectors
// is safe from open ones without a check of its own.
TEST_F(EnginePatternTest, AnOperatorWithAnOpenControlPinBindsOnlyWhereTheExpanderHandlesIt) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Vyk_Edge_Ptr s = block->CreateEdge("s", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr chosen = Op::MuxCompact::Create({s}, {a, b}, src, false);
    auto* mux = Op::KindCast<Op::MuxCompact>(FirstDriver(chosen));
    Vyk_Node* inverter = FirstDriver(Op::Not::Create(chosen, src));
    // The multiplexer is built complete and then loses its selector signal, which leaves the
    // control pin open while data and output stay connected.
    ASSERT_TRUE(s->DisconnectFromPort(mux->GetSelectorPort(0)));

    Vyk_ModularNode* root = OpNode("Mux", {Op::KIND_MUXCOMPACT});
    ScriptedExpander alone("Mux", root);
    Vyk_ModularNode* notRoot = OpNode("Not", {Op::KIND_NOT});
    Vyk_ModularNode* child = OpNode("Mux", {Op::KIND_MUXCOMPACT});
    notRoot->AddChild(Vyk_PatternBus("in0", false), child);
    ScriptedExpander below("InvertedMux", notRoot);
    Vyk_ModularNode* optionalRoot = OpNode("Not", {Op::KIND_NOT});
    Vyk_ModularNode* optionalChild = OpNode("Mux", {Op::KIND_MUXCOMPACT}, true);
    optionalRoot->AddChild(Vyk_PatternBus("in0", false), optionalChild);
    ScriptedExpander maybe("MaybeInvertedMux", optionalRoot);
    // Starts non-null, so a null afterwards proves that isOk ran and saw the optional child
    // unbound.
    Vyk_Node* boundChild = inverter;
    maybe.isOk = [&] {
        boundChild = optionalChild->GetNode();
        return Vyk_PatternErrorCode(false, "");
    };
    // Every Generate declines. The graph thus stays the same for the second run, and "below" does
    // not keep "maybe" from being tried on the same inverter.
    for (ScriptedExpander* expander : {&alone, &below, &maybe}) expander->generate = [] { return false; };

    Port::CapturingSink traced;
    {
        ScopedParam debug("Dbg_Vyk_PatternEngine", 1);
        Port::ScopedMsgSink capture(traced);
        Run({&alone, &below, &maybe});
    }
    EXPECT_EQ(0, alone.isOkCalls);
    EXPECT_EQ(0, below.isOkCalls);
    // The open pin only keeps the multiplexer from binding. Since that child is optional here, the
    // match still succeeds without it.
    EXPECT_EQ(1, maybe.isOkCalls);
    EXPECT_EQ(nullptr, boundChild);
    EXPECT_NE(std::string::npos, traced.Text().find("control pin \"sel0\" is open"));

    // The open pin is refused before the node's own checks, which may read
    // the pins: each expander is asked about it wherever the multiplexer is
    // offered, and only about it.
    std::set<std::string> asked;
    for (ScriptedExpander* expander : {&alone, &below, &maybe})
        expander->handlesOpen = [&asked](const Op::Base& op, const std::string& pin) {
            asked.insert(std::string(op.GetOperatorName()) + "." + pin);
            // Accepts whatever pin it is asked about, so the recorded set shows exactly which
            // questions the engine put.
            return true;
        };
    Run({&alone, &below, &maybe});
    EXPECT_EQ(1, alone.isOkCalls);
    EXPECT_EQ(1, below.isOkCalls);
    // With the pin handled, the optional child now binds the very multiplexer that the first run
    // passed over.
    EXPECT_EQ(mux, boundChild);
    // The set merges repeated questions from the three expanders; an entry for a connected or
    // non-control pin would make it differ.
    EXPECT_EQ(std::set<std::string>{"MuxCompact.sel0"}, asked);
}

// The expander answers pin by pin: handling one open pin of an operator
// does not take another open one.
TEST_F(EnginePatternTest, AnExpanderHandlesOpenControlPinsOneByOne) {
    Vyk_Edge_Ptr d = Input("d"), r = Input("r"), c = block->CreateEdge("c", Vyk_HdlType::Bit());
    auto* reg = Op::KindCast<Op::Dffrs>(FirstDriver(Op::Dffrs::Create(d, r, r, c, src)));
    // The same signal feeds two pins of the register, and only the connection to Reset is cut, so
    // the other pin stays driven.
    ASSERT_TRUE(r->DisconnectFromPort(reg->GetInPortByName("Reset")));
    ASSERT_TRUE(c->DisconnectFromPort(reg->GetInPortByName("Clock")));
    ScriptedExpander expander("Register", OpNode("Dffrs", {Op::KIND_DFFRS}));
    // Reset is accepted but Clock is not, and that one refused pin is enough to keep the register
    // from binding.
    std::set<std::string> handled = {"Reset"};
    expander.handlesOpen = [&handled](const Op::Base&, const std::string& pin) { return handled.count(pin) != 0; };
    Run({&expander});
    EXPECT_EQ(0, expander.isOkCalls);
    // The hook holds the set by reference, so this insertion changes its answer for the next run
    // without installing a new hook.
    handled.insert("Clock");
    Run({&expander});
    EXPECT_EQ(1, expander.isOkCalls);
}

TEST_F(EnginePatternTest, InExtensionBusLooksThroughBuffersAndConversions) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Vyk_Edge_Ptr sum = Op::Plus2::Create(a, b, src, false);
    Vyk_Node* viaBuffer = FirstDriver(Op::Not::Create(Op::Buffer::Create(sum, src, false), src));
    Vyk_Node* viaConversion =
        FirstDriver(Op::Not::Create(Op::Conv_Buffer::Create(sum, Vyk_HdlType::BitVector(8), src, false), src));
    ASSERT_NE(nullptr, viaBuffer);
    ASSERT_NE(nullptr, viaConversion);

    struct Case {
        Vyk_PatternBus::InExtensionType extension;
        bool bufferMatches;
        bool conversionMatches;
    };
    // The settings build on each other: none accepts only a direct driver, buffer also passes
    // through the buffer, and conversion passes through both the conversion and the plain buffer.
    const Case cases[] = {
        {Vyk_PatternBus::IN_EXTENSION_NONE, false, false},
        {Vyk_PatternBus::IN_EXTENSION_BUFFER, true, false},
        {Vyk_PatternBus::IN_EXTENSION_CONVERSION, true, true},
    };
    for (const Case& c : cases) {
        // The expander deletes its pattern at the end of each round, so every case builds new
        // nodes.
        Vyk_ModularNode* root = OpNode("Not", {Op::KIND_NOT});
        Vyk_ModularNode* addNode = OpNode("Adder", {Op::KIND_PLUS2});
        root->AddChild(Vyk_PatternBus("in0", false, c.extension), addNode);
        ScriptedExpander expander("ExtendedSum", root);
        std::vector<Vyk_Node*> matched;
        expander.isOk = [&] {
            // The child must bind the adder behind the buffer or conversion, not the node that was
            // looked through.
            EXPECT_EQ(FirstDriver(sum), addNode->GetNode());
            matched.push_back(root->GetNode());
            // Refusing keeps all inverters and buffers in place for the next case.
            return Vyk_PatternErrorCode(false, "");
        };
        Run({&expander});
        const auto has = [&](Vyk_Node* n) { return std::find(matched.begin(), matched.end(), n) != matched.end(); };
        EXPECT_EQ(c.bufferMatches, has(viaBuffer)) << "extension " << c.extension;
        EXPECT_EQ(c.conversionMatches, has(viaConversion)) << "extension " << c.extension;
    }
}

class ExactNames : public Vyk_MacroOpt::Vyk_ClientControl {
public:
    bool DoExactPortNameCompare() const override { return true; }
};

TEST_F(EnginePatternTest, PortNamesCompareWithoutCaseUnlessTheControlAsksExact) {
    Vyk_Edge_Ptr a = Input("a"), b = Input("b");
    Op::Not::Create(Op::Plus2::Create(a, b, src, false), src);
    Vyk_ModularNode* root = OpNode("Adder", {Op::KIND_PLUS2});
    // The operator's port is called "out"; the capitals here are what the two runs treat
    // differently.
    root->AddChild(Vyk_PatternBus("OUT", true), OpNode("Not", {Op::KIND_NOT}));
    ScriptedExpander expander("AddInvert", root);

    Run({&expander});
    EXPECT_EQ(1, expander.isOkCalls);

    // The control is passed by pointer, so it has to live until Run has returned.
    ExactNames exact;
    Run({&expander}, 1, &exact);
    // The counter is not reset: staying at 1 means that the exact comparison found no port "OUT"
    // and added no match.
    EXPECT_EQ(1, expander.isOkCalls);
}

}  // namespace
