/*
 * Builds small hierarchical netlists, runs Vyk_GraphMerge over them and checks what becomes of the
 * hierarchy. The helpers create ports, signals and instances, and the tests combine them into
 * designs whose instance counts and signal names are known in advance. A definition must carry the
 * merge mark before Execute, which returns the number of instances it dissolved, not the number of
 * definitions. Some tests then inspect names, counts and drivers directly, while others pass a
 * builder and the same rewrite to Vyk_EquivalenceCheck to compare behaviour. Where a merge has to
 * be refused, the graph is compared with its state before the call.
 */
#include "core/vykgraphmerge.h"

#include "equivalence/vykequivalence.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

Vyk_HdlType Bits(long width) { return Vyk_HdlType::BitVector(width); }

// The port and the signal inside the block share one name and one type, so the returned edge is
// what the block's logic reads when it uses this input.
Vyk_Edge_Ptr Input(Vyk_HierBlock* block, const std::string& name, long width) {
    Vyk_Port* port = block->CreatePort(name, Vyk_Port::DIR_IN);
    port->SetHdlType(Bits(width));
    Vyk_Edge_Ptr signal = block->CreateEdge(name, Bits(width));
    signal->ConnectToPort(port);
    return signal;
}

// The port takes its type from the signal, so the two cannot differ in width. Passing the edge
// returned by Input gives a block that feeds an input straight through.
void Output(Vyk_HierBlock* block, const std::string& name, const Vyk_Edge_Ptr& signal) {
    Vyk_Port* port = block->CreatePort(name, Vyk_Port::DIR_OUT);
    port->SetHdlType(signal->GetHdlType());
    signal->ConnectToPort(port);
}

// Pins are looked up by name on the new instance, so the callers create the ports of the
// definition first. A port that is not listed in pins stays unconnected, which the open-port test
// relies on.
Vyk_Inst* Instantiate(Vyk_HierBlock* parent, const std::string& name, Vyk_Node* definition,
                      const std::vector<std::pair<std::string, Vyk_Edge_Ptr>>& pins) {
    Vyk_Inst* inst = parent->CreateBlockInst(name, definition);
    for (const auto& pin : pins) pin.second->ConnectToPort(inst->GetPortByName(pin.first));
    return inst;
}

// y = register(a + b) on clk, with a constant mixed in: "acc".
Vyk_HierBlock* MakeAccumulator(Vyk_Graph& graph, const std::string& name) {
    Vyk_HierBlock* block = graph.CreateBlockDef(name);
    const Vyk_SourceInfo::Pointer src;
    Vyk_Edge_Ptr a = Input(block, "a", 4);
    Vyk_Edge_Ptr b = Input(block, "b", 4);
    Vyk_Edge_Ptr clk = Input(block, "clk", 1);
    Vyk_Edge_Ptr sum = Op::Plus2::Create(a, b, src);
    // The fixed name lets the tests look for the copies, such as u0_sum for the instance u0.
    sum->ChangeName("sum");
    Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst("0", Bits(1)), src, block);
    // The register loads (a + b) xor (not b). With a = 3 and b = 5 the sum is 1000, the inverted b
    // is 1010, and the register takes 0010. The single zero constant feeds both the set and the
    // reset input, so only clk and the data decide what q holds.
    Vyk_Edge_Ptr q = Op::Dffrs::Create(Op::XorN::Create({sum, Op::Not::Create(b, src)}, src), zero, zero, clk, src);
    // q is the signal on the output port. After a merge the signal on the instance's pin takes its
    // place, so no copy called u0_q may appear.
    q->ChangeName("q");
    Output(block, "y", q);
    return block;
}

// A design: top instantiates two accumulators and one block whose input
// goes straight to its output ("wire").
std::unique_ptr<Vyk_Graph> MakeDesign() {
    std::unique_ptr<Vyk_Graph> graph(new Vyk_Graph);
    Vyk_HierBlock* top = graph->CreateBlockTop("top");
    Vyk_HierBlock* acc = MakeAccumulator(*graph, "acc");
    Vyk_HierBlock* wire = graph->CreateBlockDef("wire");
    // One edge is attached to both ports and there is no operator to copy. Flattening this block
    // has to join the two outer signals instead, here second and wired.
    Output(wire, "o", Input(wire, "i", 4));

    Vyk_Edge_Ptr a = Input(top, "a", 4);
    Vyk_Edge_Ptr b = Input(top, "b", 4);
    Vyk_Edge_Ptr clk = Input(top, "clk", 1);
    Vyk_Edge_Ptr first = top->CreateEdge("first", Bits(4));
    Vyk_Edge_Ptr second = top->CreateEdge("second", Bits(4));
    Vyk_Edge_Ptr wired = top->CreateEdge("wired", Bits(4));
    Instantiate(top, "u0", acc, {{"a", a}, {"b", b}, {"clk", clk}, {"y", first}});
    // The second accumulator reads the output of the first, so the signal first is at once a pin
    // of u0, a pin of u1 and an output of the top.
    Instantiate(top, "u1", acc, {{"a", first}, {"b", a}, {"clk", clk}, {"y", second}});
    Instantiate(top, "w", wire, {{"i", second}, {"o", wired}});
    Output(top, "first", first);
    Output(top, "wired", wired);
    return graph;
}

// Definitions are handed out as plain nodes, so the cast picks out the hierarchical blocks and
// passes over anything else.
void MarkAll(Vyk_Graph& graph) {
    for (Vyk_SnapshotItr<Vyk_Node*> it = graph.GetDefinitionItr(); it.More();) {
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(it.GetAndIncrement())) block->SetMergeMark(true);
    }
}

// Counts the instances placed directly in this block and does not descend into their definitions.
int CountInstances(const Vyk_HierBlock* block) {
    int count = 0;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        if (it.GetAndIncrement()->GetNodeType() == Vyk_Node::TYPE_INST) ++count;
    }
    return count;
}

TEST(GraphMergeTest, FlatteningKeepsWhatTheDesignComputes) {
    int flattened = 0;
    // The check gets the function that builds the design and the rewrite to apply. flattened is
    // assigned rather than summed, so it holds the result of the callback's latest run.
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(MakeDesign, [&](Vyk_Graph& graph) {
        MarkAll(graph);
        flattened = Vyk_GraphMerge(&graph).Execute();
    });
    EXPECT_TRUE(result.equivalent) << result.ToString();
    // The instances u0, u1 and w each count once, although u0 and u1 share the definition acc.
    EXPECT_EQ(3, flattened);
}

// One block using most operator kinds, instantiated twice by the top.
std::unique_ptr<Vyk_Graph> MakeOperatorDesign() {
    std::unique_ptr<Vyk_Graph> graph(new Vyk_Graph);
    Vyk_HierBlock* top = graph->CreateBlockTop("top");
    Vyk_HierBlock* ops = graph->CreateBlockDef("ops");
    const Vyk_SourceInfo::Pointer src;
    Vyk_Edge_Ptr a = Input(ops, "a", 4);
    Vyk_Edge_Ptr b = Input(ops, "b", 4);
    Vyk_Edge_Ptr s = Input(ops, "s", 2);
    Vyk_Edge_Ptr clk = Input(ops, "clk", 1);
    Vyk_Edge_Ptr s0 = Op::Index::Create(s, 0, src);
    Vyk_Edge_Ptr s1 = Op::Index::Create(s, 1, src);
    // Two select bits address four data inputs. Two of these are subtractions, so the binary and
    // the unary minus are both copied.
    Vyk_Edge_Ptr mux =
        Op::MuxCompact::Create({s1, s0}, {a, b, Op::Minus2::Create(a, b, src), Op::Minus1::Create(b, src)}, src);
    // Only the low two bits of b give the shift amount, so it ranges from 0 to 3.
    Vyk_Edge_Ptr shifted = Op::Sll::Create(mux, Op::Slice::Create(b, 1, 0, src), src);
    Vyk_Edge_Ptr rotated = Op::Ror::Create(a, s, src);
    // The slice brings the product back to the four bits the other branches use: 5 * 7 = 35 ends
    // in 0011, so 3 remains.
    Vyk_Edge_Ptr product = Op::Slice::Create(Op::Mult2::Create(a, b, src), 3, 0, src);
    // Four one-bit results, two comparisons and two reductions of a whole vector, make up one
    // four-bit value.
    Vyk_Edge_Ptr flags = Op::Aggregate::Create(
        {Op::Equal::Create(a, b, src), Op::Sup::Create(a, b, src), Op::And1::Create(a, src), Op::Or1::Create(b, src)},
        Bits(4), src);
    Vyk_Edge_Ptr encoded = Op::Encoder::Create({s0, s1}, {shifted, rotated}, true, src);
    Vyk_Edge_Ptr decoded = Op::Decoder::Create(s, src);
    // The four decoder lines are widened to six bits here and cut back to four in the final
    // expression, so a change of width is part of what must survive the copy.
    Vyk_Edge_Ptr wide = Op::Conv_Buffer::Create(decoded, Bits(6), src);
    Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst("0", Bits(1)), src, ops);
    Vyk_Edge_Ptr latched = Op::Latchrs::Create(product, zero, zero, s0, src);
    Vyk_Edge_Ptr registered = Op::Dffrs::Create(Op::OrN::Create({encoded, flags}, src), zero, zero, clk, src);
    // The last xor gathers the registered, the latched and the purely combinational branch. Every
    // operator created above reaches y through it, so a wrong copy of any of them has a path to
    // the output.
    Vyk_Edge_Ptr result =
        Op::XorN::Create({registered, latched, Op::AndN::Create({Op::Slice::Create(wide, 3, 0, src), a}, src)}, src);
    Output(ops, "y", result);

    Vyk_Edge_Ptr ta = Input(top, "a", 4);
    Vyk_Edge_Ptr tb = Input(top, "b", 4);
    Vyk_Edge_Ptr ts = Input(top, "s", 2);
    Vyk_Edge_Ptr tclk = Input(top, "clk", 1);
    Vyk_Edge_Ptr y0 = top->CreateEdge("y0", Bits(4));
    Vyk_Edge_Ptr y1 = top->CreateEdge("y1", Bits(4));
    Instantiate(top, "u0", ops, {{"a", ta}, {"b", tb}, {"s", ts}, {"clk", tclk}, {"y", y0}});
    // The second instance takes y0 as its b, which chains the two copies instead of leaving them
    // side by side.
    Instantiate(top, "u1", ops, {{"a", tb}, {"b", y0}, {"s", ts}, {"clk", tclk}, {"y", y1}});
    Output(top, "y0", y0);
    Output(top, "y1", y1);
    return graph;
}

TEST(GraphMergeTest, EveryOperatorKindIsCopiedFaithfully) {
    int flattened = 0;
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(MakeOperatorDesign, [&](Vyk_Graph& graph) {
        MarkAll(graph);
        flattened = Vyk_GraphMerge(&graph).Execute();
        // Checked inside the callback because the rewritten graph is only in the test's hands
        // here. Once both instances are dissolved, nothing uses ops and the definition must be
        // gone.
        EXPECT_EQ(0u, graph.GetNbDefinitions());
    });
    EXPECT_TRUE(result.equivalent) << result.ToString();
    EXPECT_EQ(2, flattened);
}

TEST(GraphMergeTest, FlattenedDefinitionsGoAndTheCopiesAreNamedAfterTheInstance) {
    std::unique_ptr<Vyk_Graph> graph = MakeDesign();
    MarkAll(*graph);
    Vyk_GraphMerge(graph.get()).Execute();
    Vyk_HierBlock* top = graph->GetTopNode();
    EXPECT_EQ(0u, graph->GetNbDefinitions());
    EXPECT_EQ(0, CountInstances(top));
    EXPECT_NE(nullptr, top->GetEdgeByName("u0_sum"));
    EXPECT_NE(nullptr, top->GetEdgeByName("u1_sum"));
    // The port signals of the instances stand for the inner port signals.
    EXPECT_EQ(nullptr, top->GetEdgeByName("u0_q"));
    Vyk_Edge* first = top->GetEdgeByName("first");
    ASSERT_NE(nullptr, first);
    // A single source shows that the copied register drives the top's signal directly, with no
    // second driver left over from the dissolved instance.
    ASSERT_EQ(1, first->GetNbSrcPorts());
    EXPECT_NE(nullptr, dynamic_cast<Op::Dffrs*>(first->GetSrcPort()->GetNode()));
    // A result of 0 from find means the name begins with the instance prefix; a prefix further
    // inside the name would not pass.
    EXPECT_EQ(0u, first->GetSrcPort()->GetNode()->GetName().find("u0_"));
}

TEST(GraphMergeTest, UnmarkedDefinitionsAndUninstantiatedOnesStay) {
    std::unique_ptr<Vyk_Graph> graph = MakeDesign();
    Vyk_HierBlock* unused = graph->CreateBlockDef("unused");
    // This block is marked but never instantiated, while acc and wire are instantiated but not
    // marked. Neither condition alone is enough for a merge.
    unused->SetMergeMark(true);
    EXPECT_EQ(0, Vyk_GraphMerge(graph.get()).Execute());
    // The three are acc, wire and unused; the top block is not counted as a definition.
    EXPECT_EQ(3u, graph->GetNbDefinitions());
    EXPECT_EQ(3, CountInstances(graph->GetTopNode()));
    // A null graph is accepted and counts as nothing to do.
    EXPECT_EQ(0, Vyk_GraphMerge(nullptr).Execute());
}

TEST(GraphMergeTest, NestedMarkedBlocksFlattenAllTheWayUp) {
    // The middle block is marked in both rounds and only the leaf varies. This covers an instance
    // that is itself dissolved and one that has to be carried up into the top.
    for (bool markLeaf : {true, false}) {
        SCOPED_TRACE(markLeaf ? "leaf marked" : "leaf not marked");
        Vyk_Graph graph;
        Vyk_HierBlock* top = graph.CreateBlockTop("top");
        Vyk_HierBlock* leaf = MakeAccumulator(graph, "leaf");
        Vyk_HierBlock* mid = graph.CreateBlockDef("mid");
        {
            Vyk_Edge_Ptr a = Input(mid, "a", 4);
            Vyk_Edge_Ptr clk = Input(mid, "clk", 1);
            Vyk_Edge_Ptr y = mid->CreateEdge("y", Bits(4));
            Instantiate(mid, "inner", leaf, {{"a", a}, {"b", a}, {"clk", clk}, {"y", y}});
            Output(mid, "y", y);
        }
        Vyk_Edge_Ptr a = Input(top, "a", 4);
        Vyk_Edge_Ptr clk = Input(top, "clk", 1);
        Vyk_Edge_Ptr y = top->CreateEdge("y", Bits(4));
        Instantiate(top, "m", mid, {{"a", a}, {"clk", clk}, {"y", y}});
        Output(top, "y", y);
        mid->SetMergeMark(true);
        leaf->SetMergeMark(markLeaf);

        // With both marked, inner and m are dissolved, which makes 2. With the leaf unmarked only
        // m goes, and the instance inside it moves up.
        EXPECT_EQ(markLeaf ? 2 : 1, Vyk_GraphMerge(&graph).Execute());
        if (markLeaf) {
            EXPECT_EQ(0u, graph.GetNbDefinitions());
            // The name collects the whole path: instance m in the top, instance inner in mid, then
            // sum in the leaf.
            EXPECT_NE(nullptr, top->GetEdgeByName("m_inner_sum"));
        } else {
            // The leaf is instantiated from the top now.
            ASSERT_EQ(1u, graph.GetNbDefinitions());
            auto* inst = dynamic_cast<Vyk_Inst*>(top->GetNodeByName("m_inner"));
            ASSERT_NE(nullptr, inst);
            EXPECT_EQ(leaf, inst->GetDefinition());
            // The moved instance must be connected to the top's own y, since that signal replaces
            // the one mid had on its output port.
            EXPECT_EQ(y.get(), inst->GetPortByName("y")->GetSignal());
        }
    }
}

TEST(GraphMergeTest, DefinitionsTheMergeCannotCopyAreLeftWhole) {
    struct Case {
        const char* what;
        // The graph is passed along with the block because one case has to create a second
        // definition.
        std::function<void(Vyk_Graph&, Vyk_HierBlock*)> build;
    };
    const Case cases[] = {
        {"an operator input without signal",
         [](Vyk_Graph&, Vyk_HierBlock* def) {
             Vyk_Edge_Ptr a = Input(def, "a", 4);
             Vyk_Edge_Ptr y = Op::Not::Create(a, Vyk_SourceInfo::Pointer());
             Output(def, "y", y);
             // Reaches the inverter through the signal it drives and takes away its only operand.
             // The output stays connected, so the block looks complete from outside.
             a->DisconnectFromPort(y->GetSrcPort()->GetNode()->GetInPort(0));
         }},
        {"a block that instantiates itself through another",
         [](Vyk_Graph& graph, Vyk_HierBlock* def) {
             Vyk_Edge_Ptr a = Input(def, "a", 4);
             Vyk_Edge_Ptr y = def->CreateEdge("y", Bits(4));
             Output(def, "y", y);
             Vyk_HierBlock* other = graph.CreateBlockDef("other");
             Vyk_Edge_Ptr oa = Input(other, "a", 4);
             Vyk_Edge_Ptr oy = other->CreateEdge("y", Bits(4));
             Output(other, "y", oy);
             // Closes the loop: def contains an instance of other, and other contains an instance
             // of def. Dissolving them level by level would never come to an end.
             Instantiate(other, "back", def, {{"a", oa}, {"y", oy}});
             Instantiate(def, "there", other, {{"a", a}, {"y", y}});
         }},
        {"a node that is neither operator nor instance",
         [](Vyk_Graph&, Vyk_HierBlock* def) {
             Output(def, "y", Input(def, "a", 4));
             // The extra node is connected to nothing and the path from a to y is a plain wire.
             // Its presence alone has to rule the block out.
             def->CreateBlockEqn("eqn");
         }},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.what);
        Vyk_Graph graph;
        Vyk_HierBlock* top = graph.CreateBlockTop("top");
        Vyk_HierBlock* def = graph.CreateBlockDef("def");
        refused.build(graph, def);
        def->SetMergeMark(true);
        Vyk_Edge_Ptr a = Input(top, "a", 4);
        Vyk_Edge_Ptr y = top->CreateEdge("y", Bits(4));
        Instantiate(top, "u", def, {{"a", a}, {"y", y}});
        Output(top, "y", y);
        // Both counts are taken once the instance is in place, so any node or signal left behind
        // by an abandoned merge shows up as a difference.
        const size_t nodes = top->GetNbNodes();
        const size_t signals = top->GetNbEdges();

        EXPECT_FALSE(Vyk_GraphMerge::CanFlatten(def));
        EXPECT_EQ(0, Vyk_GraphMerge(&graph).Execute());
        EXPECT_EQ(1, CountInstances(top));
        EXPECT_EQ(nodes, top->GetNbNodes());
        EXPECT_EQ(signals, top->GetNbEdges());
    }
}

// A top block with inputs a and clk and a marked accumulator definition
// that the test instantiates.
class AccumulatorMergeTest : public ::testing::Test {
protected:
    AccumulatorMergeTest()
        : top(graph.CreateBlockTop("top")),
          acc(MakeAccumulator(graph, "acc")),
          a(Input(top, "a", 4)),
          clk(Input(top, "clk", 1)) {
        acc->SetMergeMark(true);
    }
    // Members are initialized in the order of declaration, whatever the initializer list says.
    // graph has to stay first because the blocks are created from it, and top has to precede a and
    // clk. On destruction the edge pointers go before the graph.
    Vyk_Graph graph;
    Vyk_HierBlock* top;
    Vyk_HierBlock* acc;
    Vyk_Edge_Ptr a, clk;
};

TEST_F(AccumulatorMergeTest, ACopyThatFailsHalfWayIsUndoneWhole) {
    // Wider than the port it is connected to: the register's output cannot
    // be joined onto it.
    Vyk_Edge_Ptr y = top->CreateEdge("y", Bits(8));
    Instantiate(top, "u", acc, {{"a", a}, {"b", a}, {"clk", clk}, {"y", y}});
    Output(top, "y", y);
    // The text of the whole graph is kept, not just counts, so a changed name or connection is
    // noticed as well.
    const std::string before = graph.ToString();

    // The sink has to be in place before Execute, so that the message about the refused join ends
    // up in records() where the test can look for it.
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    EXPECT_EQ(0, Vyk_GraphMerge(&graph).Execute());
    EXPECT_EQ(before, graph.ToString());
    // The join of the register's output onto y refused the copy.
    EXPECT_FALSE(messages.records().empty());
}

TEST_F(AccumulatorMergeTest, AnOpenInstancePortGetsASignalOfItsOwn) {
    Vyk_Edge_Ptr y = top->CreateEdge("y", Bits(4));
    // The pin b is left out on purpose.
    Instantiate(top, "u", acc, {{"a", a}, {"clk", clk}, {"y", y}});
    Output(top, "y", y);
    EXPECT_EQ(1, Vyk_GraphMerge(&graph).Execute());
    Vyk_Edge* b = top->GetEdgeByName("u_b");
    ASSERT_NE(nullptr, b);
    // Nothing drives the new signal, yet the copied logic still reads it: inside the accumulator b
    // feeds the adder and the inverter.
    EXPECT_EQ(0, b->GetNbSrcPorts());
    EXPECT_GT(b->GetNbDstPorts(), 0);
}

}  // namespace

namespace {

// y = not a, through an instance of the next block when there is one.
Vyk_HierBlock* MakeInverterLevel(Vyk_Graph& graph, const std::string& name, Vyk_HierBlock* next) {
    Vyk_HierBlock* block = graph.CreateBlockDef(name);
    Vyk_Edge_Ptr inverted = Op::Not::Create(Input(block, "a", 1), Vyk_SourceInfo::Pointer());
    Vyk_Edge_Ptr y = inverted;
    // With a next block, y is a fresh edge driven by that instance. Without one the inverter
    // drives the output itself. Either way a level adds exactly one inverter, so the number of
    // inverters after flattening equals the number of levels.
    if (next) {
        y = block->CreateEdge("y", Bits(1));
        Instantiate(block, "u", next, {{"a", inverted}, {"y", y}});
    }
    Output(block, "y", y);
    block->SetMergeMark(true);
    return block;
}

// Looks only at nodes directly in the block. The cast gives null for instances and other nodes
// that are not operators, and these are skipped.
int CountNots(const Vyk_HierBlock* block) {
    int count = 0;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        const auto* op = dynamic_cast<const Op::Base*>(it.GetAndIncrement());
        if (op && op->GetOperatorKind() == Op::KIND_NOT) ++count;
    }
    return count;
}

// A copy's name is the instance path and its own name while that fits in
// 1024 characters; past it the outer part of the path goes, cut at a "_".
TEST_F(AccumulatorMergeTest, OverlongCopyNamesKeepTheInnermostPartOfThePath) {
    const std::string fits(1020, 'x');  // "x..x_sum" is 1024 characters
    const std::string outer(600, 'y');
    const std::string inner(600, 'z');
    Vyk_Edge_Ptr first = top->CreateEdge("first", Bits(4));
    Vyk_Edge_Ptr second = top->CreateEdge("second", Bits(4));
    Instantiate(top, fits, acc, {{"a", a}, {"b", a}, {"clk", clk}, {"y", first}});
    // The full name would have 600 + 1 + 600 + 4 = 1205 characters. Cutting at the underscore
    // between the two parts leaves the z part and "_sum", 604 characters.
    Instantiate(top, outer + "_" + inner, acc, {{"a", first}, {"b", a}, {"clk", clk}, {"y", second}});
    Output(top, "second", second);

    EXPECT_EQ(2, Vyk_GraphMerge(&graph).Execute());
    EXPECT_NE(nullptr, top->GetEdgeByName(fits + "_sum"));
    EXPECT_NE(nullptr, top->GetEdgeByName(inner + "_sum"));
    EXPECT_EQ(nullptr, top->GetEdgeByName(outer + "_" + inner + "_sum"));
}

// A hierarchy thousands of blocks deep, and thousands of instances of one
// block: both flatten whole, in time linear in what is copied.
TEST(GraphMergeTest, DeepAndWideHierarchiesFlattenWhole) {
    const int size = 3000;
    {
        SCOPED_TRACE("deep");
        Vyk_Graph graph;
        Vyk_HierBlock* top = graph.CreateBlockTop("top");
        Vyk_HierBlock* next = nullptr;
        // Built from the innermost level outwards, because each block needs the definition it
        // instantiates to exist already. The loop ends with next pointing to b1, the one the top
        // uses.
        for (int level = size; level >= 1; --level) next = MakeInverterLevel(graph, "b" + std::to_string(level), next);
        Vyk_Edge_Ptr y = top->CreateEdge("y", Bits(1));
        Instantiate(top, "u", next, {{"a", Input(top, "a", 1)}, {"y", y}});
        Output(top, "y", y);

        // One instance in the top and one in each of the 2999 blocks above the innermost make
        // 3000.
        EXPECT_EQ(size, Vyk_GraphMerge(&graph).Execute());
        EXPECT_EQ(0u, graph.GetNbDefinitions());
        EXPECT_EQ(0, CountInstances(top));
        EXPECT_EQ(size, CountNots(top));
        // Names keep only the innermost part of a path this deep, so they
        // do not grow with the depth.
        size_t longest = 0;
        for (Vyk_HierBlock::NodeItr it = top->GetNodeItr(); it.More();)
            longest = std::max(longest, it.GetAndIncrement()->GetName().size());
        for (Vyk_HierBlock::EdgeItr it = top->GetEdgeItr(); it.More();)
            longest = std::max(longest, it.GetAndIncrement()->GetName().size());
        // Every instance is called u, so an uncut path of 3000 levels would take 5999 characters.
        // The bound fails clearly if names build up with the depth, and leaves 16 characters
        // beyond the limit of 1024.
        EXPECT_LE(longest, 1024u + 16u);
    }
    {
        SCOPED_TRACE("wide");
        Vyk_Graph graph;
        Vyk_HierBlock* top = graph.CreateBlockTop("top");
        Vyk_HierBlock* cell = MakeInverterLevel(graph, "cell", nullptr);
        Vyk_Edge_Ptr signal = Input(top, "a", 1);
        for (int i = 0; i < size; ++i) {
            // The same names are requested on every pass, so the test depends on the graph making
            // them distinct. Each cell reads the output of the one before, which gives one long
            // chain.
            Vyk_Edge_Ptr y = top->CreateEdge("x", Bits(1));
            Instantiate(top, "u", cell, {{"a", signal}, {"y", y}});
            signal = y;
        }
        Output(top, "y", signal);

        EXPECT_EQ(size, Vyk_GraphMerge(&graph).Execute());
        EXPECT_EQ(0u, graph.GetNbDefinitions());
        EXPECT_EQ(size, CountNots(top));
        // The copies are named after their instances (u, u_1, ...).
        EXPECT_NE(nullptr, top->GetNodeByName("u_" + std::to_string(size - 1) + "_op_Not"));
    }
}

}  // namespace

namespace {

// A register, latch or memory starts from the initial value of the signal it
// drives; merged, the signal on the instance's pin stands for the one inside,
// and must start what each side started. The cases name a signal of the top
// and the initial value (default value) and INIT it carries afterwards.
struct InitialValueCase {
    const char* what;
    std::string netlist;
    // The expected result of Execute; 0 stands for a merge that has to be refused.
    int flattened;
    std::vector<std::vector<std::string>> expected;  // signal, default value, INIT ("" for none)
};

// The register loads its own inverse, so q starts at 1 and then alternates 0, 1, 0. A wrong
// initial value would turn the whole sequence around, which the equivalence check can see. The %s
// marks where properties of q are inserted.
const char* const kToggleBlock =
    "block flip\n  port in clk : bit\n  port out q : bit\n  signal q : bit init \"1\"%s\n"
    "  op zero Const[\"0\"] -> zero\n  op n Not (q) -> d\n"
    "  op r Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> q\nend\n";

// Replaces the two characters of the placeholder, which has to be there: replace throws if find
// has no position to give it.
std::string Toggle(const std::string& properties) {
    std::string text = kToggleBlock;
    text.replace(text.find("%s"), 2, properties);
    return text;
}

// A register inside on an inout port, and one in the top on the pin's
// signal, both loading d.
std::string TwoRegisters(const char* inner, const char* outer) {
    // inner and outer give one character per bit of the two initial values. Both registers load
    // the same d on the same clock, so their starting values are all they can disagree on. Both
    // signals are multidriven because after the merge the two registers drive w together.
    return std::string(
               "block hold\n  port in clk : bit\n  port in d : unsigned(1 downto 0)\n"
               "  port inout io : unsigned(1 downto 0) on q\n"
               "  signal q : unsigned(1 downto 0) init \"") +
           inner +
           "\" multidriven\n  op zero Const[\"0\"] -> zero\n"
           "  op r Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> q\nend\n"
           "top block t\n  port in clk : bit\n  port in d : unsigned(1 downto 0)\n"
           "  port out y : unsigned(1 downto 0) on w\n  signal w : unsigned(1 downto 0) init \"" +
           outer +
           "\" multidriven\n  op zero Const[\"0\"] -> zero\n"
           "  op r Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> w\n"
           "  inst u hold (clk=clk, d=d, io=w)\nend\n";
}

std::vector<InitialValueCase> InitialValueCases() {
    const std::string toggleTop =
        "top block t\n  port in clk : bit\n  port out f : bit\n  signal f : bit%s\n  inst v flip (clk=clk, q=f)\nend\n";
    // Works on a copy of the template, so each case gets its own properties on f.
    auto top = [&](const std::string& properties) {
        std::string text = toggleTop;
        return text.replace(text.find("%s"), 2, properties);
    };
    // Where registers start on both sides, the values are combined bit by bit and X gives way to a
    // known bit: 1X and X0 make 10. 1X and 00 clash in the first bit, so the merge is refused and
    // w keeps 00. Two ports of one block that meet on one signal with 0 and 1 clash the same way.
    // In the last case only inverters drive the signals, so differing values are no obstacle: y
    // has none and takes 1, z keeps its 0.
    return {
        {"the block's register counts, not the top's value and INIT on the pin's signal",
         Toggle("") + top(" init \"0\" {INIT=\"0\"}"),
         1,
         {{"f", "1", ""}}},
        {"an INIT on the block's register output goes with its default value",
         Toggle(" {INIT=\"1\"}") + top(""),
         1,
         {{"f", "1", "1"}}},
        {"a memory written inside the block, on its output port",
         "block store\n  port in clk : bit\n  port in we : bit\n  port in wa : unsigned(1 downto 0)\n"
         "  port in wd : unsigned(1 downto 0)\n  port out m : array(0 to 3) of unsigned(1 downto 0) on mem\n"
         "  signal mem : array(0 to 3) of unsigned(1 downto 0) init \"11100100\"\n"
         "  op w ClockedMemoryWrite (address=wa, enable=we, data=wd, clock=clk) -> mem\nend\n"
         "top block t\n  port in clk : bit\n  port in we : bit\n  port in wa : unsigned(1 downto 0)\n"
         "  port in wd : unsigned(1 downto 0)\n  port in a : unsigned(1 downto 0)\n"
         "  port out y : unsigned(1 downto 0)\n  signal m : array(0 to 3) of unsigned(1 downto 0)\n"
         "  op one Const[\"1\"] -> one\n  inst u store (clk=clk, we=we, wa=wa, wd=wd, m=m)\n"
         "  op r MemoryRead (memory=m, address=a, enable=one) -> y\nend\n",
         1,
         {{"m", "11100100", ""}}},
        {"registers on both sides whose values agree where both know a bit",
         TwoRegisters("1X", "X0"),
         1,
         {{"w", "10", ""}}},
        {"registers on both sides that start from different known values",
         TwoRegisters("1X", "00"),
         0,
         {{"w", "00", ""}}},
        {"two output ports on one signal of the top, registers of different initial values",
         "block two\n  port in clk : bit\n  port in d : bit\n  port out p : bit\n  port out q : bit\n"
         "  signal p : bit init \"0\"\n  signal q : bit init \"1\"\n  op zero Const[\"0\"] -> zero\n"
         "  op rp Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> p\n"
         "  op rq Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> q\nend\n"
         "top block t\n  port in clk : bit\n  port in d : bit\n  port out y : bit on w\n"
         "  signal w : bit multidriven\n  inst u two (clk=clk, d=d, p=w, q=w)\nend\n",
         0,
         {{"w", "", ""}}},
        {"nothing starts from either side: the top's signal keeps its own value, or takes the block's",
         "block inv\n  port in a : bit\n  port out y : bit\n  signal y : bit init \"1\"\n  op n Not (a) -> y\nend\n"
         "top block t\n  port in a : bit\n  port in b : bit\n  port out y : bit\n  port out z : bit\n"
         "  signal y : bit\n  signal z : bit init \"0\"\n  inst u inv (a=a, y=y)\n  inst v inv (a=b, y=z)\nend\n",
         2,
         {{"y", "1", ""}, {"z", "0", ""}}},
    };
}

std::unique_ptr<Vyk_Graph> ReadNetlist(const std::string& text) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "netlist", &error);
    // A parse error is reported here but does not stop the test, and null is returned. The caller
    // has to check the pointer before using it.
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// Gives the empty string both when the signal has no info and when the info has no default value,
// matching how the cases write "none".
std::string DefaultValueText(const Vyk_Edge* signal) {
    const Vyk_HdlInfo* info = signal->GetHdlInfo();
    return info && info->HasDefaultValue() ? info->GetDefaultValue().GetText() : "";
}

TEST(GraphMergeTest, ThePinsSignalStartsWhatBothSidesOfThePortStarted) {
    for (const InitialValueCase& c : InitialValueCases()) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(c.netlist);
        ASSERT_TRUE(graph);
        // Taken before MarkAll, so the comparison for refused cases also relies on the text not
        // showing the merge mark.
        const std::string before = graph->ToString();
        MarkAll(*graph);
        EXPECT_EQ(c.flattened, Vyk_GraphMerge(graph.get()).Execute());
        // Refused, the instance stays as it was, and the block with it.
        if (c.flattened == 0) {
            EXPECT_EQ(before, graph->ToString());
        }
        for (const std::vector<std::string>& expected : c.expected) {
            const Vyk_Edge* signal = graph->GetTopNode()->GetEdgeByName(expected[0]);
            // A missing signal ends the whole test, including the cases still to come, because the
            // lines below would dereference it. The value checks only record a failure and go on.
            ASSERT_NE(nullptr, signal) << expected[0];
            EXPECT_EQ(expected[1], DefaultValueText(signal)) << expected[0];
            EXPECT_EQ(expected[2], Vyk_Prop::INIT.Text(signal)) << expected[0];
        }
        // The netlist is read again from its text because the graph above has already been merged.
        // The refused cases pass through here too, and must behave as before.
        const Vyk_EquivalenceResult result =
            Vyk_EquivalenceCheck::CheckRewrite([&]() { return ReadNetlist(c.netlist); },
                                               [](Vyk_Graph& merged) {
                                                   MarkAll(merged);
                                                   Vyk_GraphMerge(&merged).Execute();
                                               });
        EXPECT_TRUE(result.equivalent) << result.ToString();
    }
}

}  // namespace
