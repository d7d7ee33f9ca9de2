// The pass-through pairs of a block under conversion: where they live while
// the walk makes them, what joining them leaves, and that the gates holding
// them never take the place or the name of a node of the design.
#include "bustobit/vykbithandler.h"
#include "bustobit/vykbustobit.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef Vyk_BitHandler::Pair Pair;

// A gate of the design with one output "O" on a new signal of the name.
Vyk_Edge* Driver(Vyk_HierBlock* block, const std::string& signal) {
    Vyk_Node* gate = block->CreateBlockUntypedUGate("drv_" + signal, "cell");
    Vyk_Edge_Ptr edge = block->CreateEdge(signal);
    edge->ConnectToPort(gate->CreatePort("O", Vyk_Port::DIR_OUT));
    return edge.get();
}

// A gate of the design reading the signal; answers its input.
Vyk_Port* Reader(Vyk_HierBlock* block, Vyk_Edge* signal) {
    Vyk_Node* gate = block->CreateBlockUntypedUGate("rd_" + signal->GetName(), "cell");
    Vyk_Port* in = gate->CreatePort("I", Vyk_Port::DIR_IN);
    signal->ConnectToPort(in);
    return in;
}

// Pairs made one after another fill small gates whose pins repeat the same
// few names, and joining them reconnects every reader to what drives its
// bit, across gates too, with no gate of theirs left.
TEST(BitHandler, PairsSpreadOverSmallGatesJoinTheirSidesAndLeave) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("t");
    Vyk_BitHandler handler(top, nullptr);
    const int count = 21;
    std::vector<Pair> pairs;
    for (int k = 0; k < count; ++k) pairs.push_back(handler.NewPair());
    std::set<const Vyk_Node*> gates;
    std::set<std::string> pinNames;
    for (const Pair& pair : pairs) {
        ASSERT_TRUE(pair.first && pair.second);
        EXPECT_EQ(pair.first->GetNode(), pair.second->GetNode());
        EXPECT_TRUE(handler.IsGate(pair.first->GetNode()));
        EXPECT_LE(pair.first->GetNode()->GetNbPorts(), 2 * Vyk_BitHandler::PAIRS_PER_GATE);
        gates.insert(pair.first->GetNode());
        pinNames.insert(pair.first->GetName());
        pinNames.insert(pair.second->GetName());
    }
    EXPECT_EQ(gates.size(), 3u);
    EXPECT_EQ(handler.GetNbGates(), 3u);
    EXPECT_EQ(pinNames.size(), 2u * Vyk_BitHandler::PAIRS_PER_GATE);

    // Bits 0..9 pass straight through: x<k> -> pair k -> y<k>. Bit 20 goes
    // through two pairs of different gates, the later-made pair first:
    // chain -> pair 19 -> mid -> pair 12 -> out.
    std::vector<Vyk_Port*> readers;
    for (int k = 0; k < 10; ++k) {
        Driver(top, "x" + std::to_string(k))->ConnectToPort(pairs[k].first);
        Vyk_Edge_Ptr after = top->CreateEdge("y" + std::to_string(k));
        after->ConnectToPort(pairs[k].second);
        readers.push_back(Reader(top, after.get()));
    }
    Driver(top, "chain")->ConnectToPort(pairs[19].first);
    Vyk_Edge_Ptr mid = top->CreateEdge("mid");
    mid->ConnectToPort(pairs[19].second);
    mid->ConnectToPort(pairs[12].first);
    Vyk_Edge_Ptr out = top->CreateEdge("out");
    out->ConnectToPort(pairs[12].second);
    Vyk_Port* chained = Reader(top, out.get());
    mid.Reset();
    out.Reset();
    const size_t designNodes = 10 * 2 + 2;

    handler.JoinPairs(nullptr);
    EXPECT_EQ(handler.GetNbGates(), 0u);
    EXPECT_EQ(top->GetNbNodes(), designNodes);
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(readers[k]->GetSignal()) << k;
        EXPECT_EQ(readers[k]->GetSignal()->GetName(), "x" + std::to_string(k));
        EXPECT_EQ(readers[k]->GetSignal()->GetNbSrcPorts(), 1) << k;
    }
    ASSERT_TRUE(chained->GetSignal());
    EXPECT_EQ(chained->GetSignal()->GetName(), "chain");
    EXPECT_EQ(chained->GetSignal()->GetNbSrcPorts(), 1);
    EXPECT_EQ(top->GetEdgeByName("mid"), nullptr);
    EXPECT_EQ(top->GetEdgeByName("out"), nullptr);
}

// A block without pairs is left as it is, and a block's pairs are joined
// once: its handler is gone after.
TEST(BitHandler, HandlersJoinOnlyTheirOwnBlockOnce) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("t");
    Vyk_HierBlock* other = graph.CreateBlockDef("u");
    Reader(top, Driver(top, "a"));
    Vyk_BitHandlers handlers;
    handlers.JoinPairs(top, nullptr);
    EXPECT_EQ(top->GetNbNodes(), 2u);

    Vyk_BitHandler& ofOther = handlers.Of(other, nullptr);
    EXPECT_EQ(&handlers.Of(other, nullptr), &ofOther);
    ofOther.NewPair();
    handlers.JoinPairs(top, nullptr);
    EXPECT_EQ(top->GetNbNodes(), 2u);
    EXPECT_EQ(other->GetNbNodes(), 1u);
    handlers.JoinPairs(other, nullptr);
    EXPECT_EQ(other->GetNbNodes(), 0u);
    EXPECT_EQ(handlers.Of(other, nullptr).GetNbGates(), 0u);
}

// The stem keeps clear of every name of the source block that could begin
// a name the conversion gives a node, and of every name that begins with it.
TEST(BitHandler, GateStemKeepsClearOfTheSourceNames) {
    const struct {
        const char* signal;
        const char* node;
        const char* stem;
    } cases[] = {
        {"s", "n", "_VYKPASS"},
        {"_VYKPASSED", "n", "A_VYKPASS"},      // begins with the stem
        {"s", "_VYKPASS_3", "A_VYKPASS"},      // the name of a gate
        {"_VYK<3:0>", "n", "A_VYKPASS"},       // its bus begins the stem
        {"_", "A_VYKPASS", "B_VYKPASS"},       // one per try
        {"_VYKPAS", "_VYKPASS", "A_VYKPASS"},  // both sides at once
    };
    for (const auto& c : cases) {
        std::ostringstream text;
        text << "top block t\n  port in a : array(3 downto 0)\n  port out y : array(3 downto 0)\n"
             << "  signal \"" << c.signal << "\" : array(3 downto 0)\n"
             << "  op \"" << c.node << "\" Buffer (a) -> \"" << c.signal << "\"\n"
             << "  op b Buffer (\"" << c.signal << "\") -> y\nend\n";
        std::unique_ptr<Vyk_Graph> source = Vyk_ReadTestNetlist(text.str(), "t.vnl");
        ASSERT_TRUE(source) << c.signal << " " << c.node;
        EXPECT_EQ(Vyk_BitHandler::GateStemFor(source->GetTopNode()), c.stem) << c.signal << " " << c.node;
    }
}

#ifdef TESTS_DIR

std::unique_ptr<Vyk_Graph> ReadFixture(const std::string& name) {
    std::ifstream file(std::string(TESTS_DIR) + "/src/bustobit/fixtures/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return Vyk_ReadTestNetlist(text.str(), name);
}

// Nodes of the design named like the gates, like the gates of an earlier
// version or like the start of either, in a block whose buses pass
// through many pairs: each is converted into a node of its own kind that
// keeps its name (the fixture's own test checks the function).
TEST(BitHandler, NodesNamedLikeTheGatesConvertAsAnyOther) {
    std::unique_ptr<Vyk_Graph> source = ReadFixture("gate_names.vnl");
    ASSERT_TRUE(source);
    Vyk_Graph bits;
    Vyk_BusToBitConverter(source.get(), &bits).Convert();
    const Vyk_HierBlock* top = bits.GetTopNode();
    ASSERT_TRUE(top);
    const std::pair<const char*, Vyk_Node::NodeType> expected[] = {
        {"_VYK_INTERNAL_BIT_HANDLER_BUSTOBIT_", Vyk_Node::TYPE_EQUATION},
        {"_VYKPASS", Vyk_Node::TYPE_EQUATION},
        {"_VYK", Vyk_Node::TYPE_EQUATION},
        {"_VYKPASS_0", Vyk_Node::TYPE_EQUATION},
        {"_VYKPASS_1", Vyk_Node::TYPE_INST},
    };
    for (const auto& node : expected) {
        const Vyk_Node* found = top->GetNodeByName(node.first);
        ASSERT_TRUE(found) << node.first;
        EXPECT_EQ(found->GetNodeType(), node.second) << node.first;
        EXPECT_GT(found->GetNbPorts(), 0) << node.first;
    }
    for (auto it = top->GetNodeItr(); it.More();) {
        const Vyk_Node* node = it.GetAndIncrement();
        EXPECT_NE(node->GetNodeType(), Vyk_Node::TYPE_UGATE) << node->GetName();
    }
}

#endif

}  // namespace
