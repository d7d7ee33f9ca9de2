#include "macro/vykmacrobas.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykmarkpropertyvisitor.h"
#include "netlist/vykport.h"
#include "netlist/vyksignalports.h"
#include "netlist/vyksourceinfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// A plain node class for tests: any number of ports, no behaviour.
class TestNode : public Vyk_Node {
public:
    explicit TestNode(const std::string& name) : Vyk_Node(name) {}
    using Vyk_Node::ReservePorts;
    NodeType GetNodeType() const override { return TYPE_GATE; }
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitNode(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "test"; }
};

TestNode* AddTestNode(Vyk_HierBlock* block, const std::string& name) {
    return static_cast<TestNode*>(block->AddNode(std::unique_ptr<Vyk_Node>(new TestNode(name))));
}

std::vector<std::string> NodeNames(Vyk_HierBlock* block) {
    std::vector<std::string> names;
    for (auto itr = block->GetNodeItr(); itr.More();) names.push_back(itr.GetAndIncrement()->GetName());
    return names;
}

class NetlistCoreTest : public ::testing::Test {
protected:
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
};

TEST_F(NetlistCoreTest, NamesAreUniquePerBlockAndClashesGetAFreshName) {
    TestNode* a = AddTestNode(top, "a");
    TestNode* a2 = AddTestNode(top, "a");
    EXPECT_EQ("a", a->GetName());
    EXPECT_EQ("a_1", a2->GetName());
    EXPECT_FALSE(a2->ChangeName("a", true));
    EXPECT_TRUE(a2->ChangeName("b", true));
    EXPECT_EQ(a2, top->GetNodeByName("b"));
    EXPECT_EQ(nullptr, top->GetNodeByName("a_1"));

    Vyk_Edge_Ptr s = top->CreateEdge("s");
    Vyk_Edge_Ptr s2 = top->CreateEdge("s");
    EXPECT_EQ("s_1", s2->GetName());
    EXPECT_FALSE(s2->ChangeName("s"));
    EXPECT_EQ(s.get(), top->GetEdgeByName("s"));
    // Node and signal names live in separate spaces.
    EXPECT_EQ("s", AddTestNode(top, "s")->GetName());
}

// A fresh name is always the first free one of name_1, name_2, ..., whatever
// was freed, renamed or taken by hand since; the block finds it without
// trying the numbers from 1 again.
TEST_F(NetlistCoreTest, FreshNamesAreTheFirstFreeNumberWhateverHappenedBefore) {
    std::vector<TestNode*> g;
    for (int i = 0; i < 5; ++i) g.push_back(AddTestNode(top, "g"));
    EXPECT_EQ((std::vector<std::string>{"g", "g_1", "g_2", "g_3", "g_4"}), NodeNames(top));
    top->DeleteNodeFromBlock(g[2]);
    EXPECT_EQ("g_2", AddTestNode(top, "g")->GetName());
    EXPECT_EQ("g_5", AddTestNode(top, "g")->GetName());
    EXPECT_TRUE(g[1]->ChangeName("h"));
    EXPECT_EQ("g_6", AddTestNode(top, "g_6")->GetName());  // taken by hand
    EXPECT_EQ("g_1", AddTestNode(top, "g")->GetName());
    EXPECT_EQ("g_7", AddTestNode(top, "g")->GetName());
    // Freed, then taken again by hand before the next fresh name.
    top->DeleteNodeFromBlock(g[3]);
    AddTestNode(top, "g_3");
    EXPECT_EQ("g_8", AddTestNode(top, "g")->GetName());
    // Numbered names are stems of their own; empty names are numbered "n".
    EXPECT_EQ("g_1_1", AddTestNode(top, "g_1")->GetName());
    AddTestNode(top, "n_2");
    EXPECT_EQ("n_1", AddTestNode(top, "")->GetName());
    EXPECT_EQ("n_3", AddTestNode(top, "")->GetName());

    // Signals the same way, "s" for an empty name.
    Vyk_Edge_Ptr e0 = top->CreateEdge("e");
    Vyk_Edge_Ptr e1 = top->CreateEdge("e");
    Vyk_Edge_Ptr e2 = top->CreateEdge("e");
    EXPECT_EQ("e_2", e2->GetName());
    top->DeleteEdgeFromBlock(e1.get());
    EXPECT_EQ("e_1", top->CreateEdge("e")->GetName());
    EXPECT_EQ("s_1", top->CreateEdge("")->GetName());

    // An emptied block starts again from 1.
    top->DeleteAllBlocks();
    AddTestNode(top, "g");
    EXPECT_EQ("g_1", AddTestNode(top, "g")->GetName());
}

// Twenty thousand nodes of one name: each fresh name is found at once, so
// the block builds in linear time.
TEST_F(NetlistCoreTest, ManyClashesOfOneNameStayCheap) {
    const int count = 20000;
    for (int i = 0; i < count; ++i) AddTestNode(top, "x");
    EXPECT_EQ(static_cast<size_t>(count), top->GetNbNodes());
    EXPECT_NE(nullptr, top->GetNodeByName("x_" + std::to_string(count - 1)));
    EXPECT_EQ("x_" + std::to_string(count), top->MakeUniqueNodeName("x"));
}

TEST_F(NetlistCoreTest, ConnectionsKeepDriversAndReadersInOrder) {
    TestNode* drv = AddTestNode(top, "drv");
    TestNode* r1 = AddTestNode(top, "r1");
    TestNode* r2 = AddTestNode(top, "r2");
    Vyk_Port* out = drv->CreatePort("O", Vyk_Port::DIR_OUT);
    Vyk_Port* in1 = r1->CreatePort("I", Vyk_Port::DIR_IN);
    Vyk_Port* in2 = r2->CreatePort("I", Vyk_Port::DIR_IN);
    Vyk_Edge_Ptr s = top->CreateEdge("s");
    ASSERT_TRUE(s->ConnectToPort(out));
    ASSERT_TRUE(s->ConnectToPort(in2));
    ASSERT_TRUE(s->ConnectToPort(in1));
    EXPECT_EQ(1, s->GetNbSrcPorts());
    ASSERT_EQ(2, s->GetNbDstPorts());
    EXPECT_EQ(in2, s->GetDstPort(0));
    EXPECT_EQ(in1, s->GetDstPort(1));
    EXPECT_EQ(s.get(), out->GetDstEdge());
    EXPECT_EQ(nullptr, out->GetSrcEdge());
    EXPECT_EQ(s.get(), in1->GetSrcEdge());

    // Connecting a port elsewhere leaves its old signal.
    Vyk_Edge_Ptr t = top->CreateEdge("t");
    ASSERT_TRUE(t->ConnectToPort(in2));
    EXPECT_EQ(1, s->GetNbDstPorts());
    EXPECT_EQ(in1, s->GetDstPort(0));

    // A port of another block's node is refused.
    Vyk_HierBlock* def = graph.CreateBlockDef("def");
    TestNode* foreign = AddTestNode(def, "f");
    EXPECT_FALSE(s->ConnectToPort(foreign->CreatePort("I", Vyk_Port::DIR_IN)));
}

TEST_F(NetlistCoreTest, BlockPortsDriveAndReadTheInnerSignalsReversed) {
    Vyk_Port* a = top->CreatePort("a", Vyk_Port::DIR_IN);
    Vyk_Port* y = top->CreatePort("y", Vyk_Port::DIR_OUT);
    Vyk_Edge_Ptr sa = top->CreateEdge("a");
    Vyk_Edge_Ptr sy = top->CreateEdge("y");
    sa->ConnectToPort(a);
    sy->ConnectToPort(y);
    EXPECT_EQ(a, sa->GetSrcPort());
    EXPECT_EQ(0, sa->GetNbDstPorts());
    EXPECT_EQ(y, sy->GetDstPort());
    EXPECT_EQ(Vyk_Port::DIR_OUT, y->GetDir());
    EXPECT_EQ(sy.get(), y->GetChildSignal());
}

TEST_F(NetlistCoreTest, NodeIterationSurvivesDeletionAndSeesNewNodesAtTheEnd) {
    for (const char* name : {"a", "b", "c", "d"}) AddTestNode(top, name);
    std::vector<std::string> seen;
    for (auto itr = top->GetNodeItr(); itr.More();) {
        Vyk_Node* node = itr.GetAndIncrement();
        seen.push_back(node->GetName());
        if (node->GetName() == "a") {
            top->DeleteNodeFromBlock(top->GetNodeByName("c"));  // ahead of the walk
            AddTestNode(top, "e");
        }
        if (node->GetName() == "b") top->DeleteNodeFromBlock(node);  // the node the walk stands on
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b", "d", "e"}), seen);
    EXPECT_EQ((std::vector<std::string>{"a", "d", "e"}), NodeNames(top));
}

// Deleting most of the block during a walk compacts the block's table under
// the walk, which must go on in creation order from where it stood.
TEST_F(NetlistCoreTest, NodeIterationSurvivesTheTableBeingCompacted) {
    std::vector<TestNode*> nodes;
    for (int i = 0; i < 200; ++i) nodes.push_back(AddTestNode(top, "n" + std::to_string(i)));
    std::vector<std::string> seen;
    for (auto itr = top->GetNodeItr(); itr.More();) {
        Vyk_Node* node = itr.GetAndIncrement();
        seen.push_back(node->GetName());
        if (node == nodes[10]) {
            for (int i = 11; i < 190; ++i) top->DeleteNodeFromBlock(nodes[static_cast<size_t>(i)]);
            top->DeleteNodeFromBlock(nodes[3]);  // behind the walk
            AddTestNode(top, "late");
        }
    }
    std::vector<std::string> expected;
    for (int i = 0; i <= 10; ++i) expected.push_back("n" + std::to_string(i));
    for (int i = 190; i < 200; ++i) expected.push_back("n" + std::to_string(i));
    expected.push_back("late");
    EXPECT_EQ(expected, seen);
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(expected, NodeNames(top));
}

TEST_F(NetlistCoreTest, DeletingANodeDisconnectsItsSignals) {
    TestNode* drv = AddTestNode(top, "drv");
    Vyk_Port* out = drv->CreatePort("O", Vyk_Port::DIR_OUT);
    Vyk_Edge_Ptr s = top->CreateEdge("s");
    s->ConnectToPort(out);
    const uint64_t id = drv->GetId();
    EXPECT_TRUE(top->DeleteNodeFromBlock(drv));
    EXPECT_EQ(0, s->GetNbSrcPorts());
    EXPECT_EQ(nullptr, top->GetNodeById(id));
}

TEST_F(NetlistCoreTest, ASignalHeldByAHandleOutlivesItsRemoval) {
    Vyk_Edge_Ptr held = top->CreateEdge("s", Vyk_HdlType::BitVector(4));
    TestNode* r = AddTestNode(top, "r");
    held->ConnectToPort(r->CreatePort("I", Vyk_Port::DIR_IN));
    EXPECT_TRUE(top->DeleteEdgeFromBlock(held.get()));
    EXPECT_FALSE(held->IsInBlock());
    EXPECT_EQ(0, held->GetNbDstPorts());
    EXPECT_EQ(4, held->GetHdlType().GetCardinalityStatic());
    EXPECT_EQ(nullptr, top->GetEdgeByName("s"));
    EXPECT_EQ(nullptr, r->GetInPort()->GetEdge());
}

TEST_F(NetlistCoreTest, JoinKeepsTheFirstSignalAndMovesEveryPort) {
    TestNode* d1 = AddTestNode(top, "d1");
    TestNode* d2 = AddTestNode(top, "d2");
    TestNode* r = AddTestNode(top, "r");
    Vyk_Edge_Ptr first = top->CreateEdge("first", Vyk_HdlType::BitVector(2));
    Vyk_Edge_Ptr second = top->CreateEdge("second", Vyk_HdlType::BitVector(2));
    first->AddPropertyString("KEEP", "true");
    first->ConnectToPort(d1->CreatePort("O", Vyk_Port::DIR_OUT));
    second->ConnectToPort(d2->CreatePort("O", Vyk_Port::DIR_OUT));
    second->ConnectToPort(r->CreatePort("I", Vyk_Port::DIR_IN));
    ASSERT_TRUE(first->ConnectToEdge(second.get()));
    EXPECT_EQ(2, first->GetNbSrcPorts());
    EXPECT_EQ(r->GetInPort(), first->GetDstPort());
    EXPECT_EQ(first.get(), r->GetInPort()->GetEdge());
    EXPECT_FALSE(second->IsInBlock());
    EXPECT_EQ(nullptr, top->GetEdgeByName("second"));
    EXPECT_NE(nullptr, first->GetProperty("KEEP"));
    EXPECT_TRUE(first->ConnectToEdge(first.get()));
    EXPECT_EQ(2, first->GetNbSrcPorts());
}

// A clock or reset read by tens of thousands of ports: moving or dropping
// them all must not scan the reader list once per port.
TEST_F(NetlistCoreTest, JoiningAndDisconnectingAWidelyReadSignalKeepOrderAndStayCheap) {
    const int count = 60000;
    TestNode* driver = AddTestNode(top, "drv");
    TestNode* both = AddTestNode(top, "both");
    Vyk_Edge_Ptr wide = top->CreateEdge("wide");
    Vyk_Edge_Ptr kept = top->CreateEdge("kept");
    wide->ConnectToPort(driver->CreatePort("O", Vyk_Port::DIR_OUT));
    Vyk_Port* inout = both->CreatePort("IO", Vyk_Port::DIR_INOUT);
    wide->ConnectToPort(inout);
    std::vector<Vyk_Port*> readers;
    for (int i = 0; i < count; ++i) {
        readers.push_back(AddTestNode(top, "r")->CreatePort("I", Vyk_Port::DIR_IN));
        wide->ConnectToPort(readers.back());
    }
    ASSERT_TRUE(kept->ConnectToEdge(wide.get()));
    ASSERT_EQ(2, kept->GetNbSrcPorts());
    ASSERT_EQ(count + 1, kept->GetNbDstPorts());
    EXPECT_EQ(inout, kept->GetDstPort(0));
    EXPECT_EQ(readers.front(), kept->GetDstPort(1));
    EXPECT_EQ(readers.back(), kept->GetDstPort(count));
    EXPECT_EQ(kept.get(), readers.back()->GetEdge());

    // The port that drives and reads leaves with the drivers.
    kept->DisconnectFromSources();
    EXPECT_EQ(0, kept->GetNbSrcPorts());
    ASSERT_EQ(count, kept->GetNbDstPorts());
    EXPECT_EQ(nullptr, inout->GetEdge());
    EXPECT_EQ(readers.front(), kept->GetDstPort(0));

    EXPECT_TRUE(top->DeleteEdgeFromBlock(kept.get()));
    EXPECT_EQ(0, kept->GetNbDstPorts());
    EXPECT_EQ(nullptr, readers.back()->GetEdge());
}

// Readers leave through their own position in the signal's list: a stale
// position after the list closed up, or a hole shown to a caller, would
// break the order or the count. A seeded walk of connects, disconnects,
// reconnects and node deletions is checked against a plain list after
// every step, half of the steps reading the list in between.
TEST_F(NetlistCoreTest, ReadersKeepConnectionOrderThroughAnyDepartures) {
    Vyk_Edge_Ptr s = top->CreateEdge("s");
    s->ConnectToPort(AddTestNode(top, "drv")->CreatePort("O", Vyk_Port::DIR_OUT));
    std::vector<Vyk_Port*> ports;
    for (int i = 0; i < 40; ++i) ports.push_back(AddTestNode(top, "r")->CreatePort("I", Vyk_Port::DIR_IN));
    std::vector<Vyk_Port*> model;
    auto expectModel = [&](int step) {
        ASSERT_EQ(static_cast<int>(model.size()), s->GetNbDstPorts()) << "step " << step;
        EXPECT_EQ(model, s->GetDstPorts()) << "step " << step;
        std::vector<Vyk_Port*> walked;
        for (auto itr = s->GetDstPortItr(); itr.More();) walked.push_back(itr.GetAndIncrement());
        EXPECT_EQ(model, walked) << "step " << step;
    };
    unsigned seed = 12345;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int step = 0; step < 3000; ++step) {
        Vyk_Port* port = ports[next(static_cast<unsigned>(ports.size()))];
        const auto at = std::find(model.begin(), model.end(), port);
        if (at == model.end()) {
            ASSERT_TRUE(s->ConnectToPort(port));
            model.push_back(port);
        } else if (next(4) == 0) {
            // The reader's node goes as a whole; a fresh reader takes its place.
            model.erase(at);
            std::replace(ports.begin(), ports.end(), port, AddTestNode(top, "r")->CreatePort("I", Vyk_Port::DIR_IN));
            ASSERT_TRUE(top->DeleteNodeFromBlock(port->GetNode()));
        } else {
            ASSERT_TRUE(s->DisconnectFromPort(port));
            model.erase(at);
        }
        if (next(2) == 0) {
            expectModel(step);
            if (::testing::Test::HasFailure()) return;
        }
    }
    // Every reader gone, then back in a new order.
    for (Vyk_Port* port : model) s->DisconnectFromPort(port);
    model.clear();
    expectModel(-1);
    EXPECT_EQ(nullptr, s->GetDstPort(0));
    for (auto it = ports.rbegin(); it != ports.rend(); ++it) {
        s->ConnectToPort(*it);
        model.push_back(*it);
    }
    expectModel(-2);
}

// The port list holds one port in place and moves to a block of its own
// from the second: a seeded walk crosses that line both ways many times,
// through every way the list grows and shrinks, against a plain vector.
TEST(SignalPortsTest, AgreesWithAVectorAcrossTheInPlaceBoundary) {
    std::vector<std::unique_ptr<TestNode>> owners;
    std::vector<Vyk_Port*> ports;
    for (int i = 0; i < 6; ++i) {
        owners.emplace_back(new TestNode("n" + std::to_string(i)));
        ports.push_back(owners.back()->CreatePort("I", Vyk_Port::DIR_IN));
    }
    Vyk_SignalPorts list;
    std::vector<Vyk_Port*> model;
    unsigned seed = 777;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int step = 0; step < 4000; ++step) {
        const unsigned action = next(8);
        if (action < 4 || model.empty()) {
            Vyk_Port* port = ports[next(static_cast<unsigned>(ports.size()))];
            list.push_back(port);
            model.push_back(port);
        } else if (action == 4) {
            const size_t at = next(static_cast<unsigned>(model.size()));
            list.erase(list.begin() + at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (action == 5) {
            list.pop_back();
            model.pop_back();
        } else if (action == 6) {
            const size_t count = next(static_cast<unsigned>(model.size()) + 1);
            list.truncate(count);
            model.resize(count);
        } else if (next(4) == 0) {
            list.clear();
            model.clear();
        }
        ASSERT_EQ(model, list) << "step " << step;
        ASSERT_EQ(model.empty(), list.empty());
        if (!model.empty()) {
            ASSERT_EQ(model.back(), list.back());
        }
        ASSERT_EQ(model, std::vector<Vyk_Port*>(list));
    }
}

// Names are found through the objects that carry them: a seeded walk of
// creations, renames and deletions (enough to grow the table several times
// and to empty runs of slots in between) is checked against a plain map.
TEST_F(NetlistCoreTest, NameLookupsAgreeWithAMapThroughRenamesAndDeletions) {
    std::map<std::string, Vyk_Node*> model;
    std::vector<Vyk_Node*> live;
    unsigned seed = 4242;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    auto randomName = [&] { return "m" + std::to_string(next(600)); };
    for (int step = 0; step < 6000; ++step) {
        const unsigned action = next(5);
        if (action < 2 || live.empty()) {
            Vyk_Node* node = AddTestNode(top, randomName());
            ASSERT_EQ(0u, model.count(node->GetName())) << "step " << step;
            model[node->GetName()] = node;
            live.push_back(node);
            continue;
        }
        const size_t at = next(static_cast<unsigned>(live.size()));
        Vyk_Node* node = live[at];
        if (action == 2) {
            const std::string name = randomName();
            const bool free = model.count(name) == 0;
            const std::string old = node->GetName();
            ASSERT_EQ(free || name == old, node->ChangeName(name)) << "step " << step;
            if (free) {
                model.erase(old);
                model[name] = node;
            }
        } else {
            model.erase(node->GetName());
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            ASSERT_TRUE(top->DeleteNodeFromBlock(node));
        }
        if (step % 50 == 0 || step == 5999) {
            ASSERT_EQ(model.size(), top->GetNbNodes());
            for (int i = 0; i < 600; ++i) {
                const std::string name = "m" + std::to_string(i);
                const auto found = model.find(name);
                ASSERT_EQ(found == model.end() ? nullptr : found->second, top->GetNodeByName(name))
                    << name << " at step " << step;
            }
            for (const auto& entry : model) ASSERT_EQ(entry.second, top->GetNodeByName(entry.first));
        }
    }
}

// A node whose several ports read one signal leaves it at once; a port that
// drives and reads leaves both lists.
TEST_F(NetlistCoreTest, ANodeWithSeveralPortsOnOneSignalLeavesItWhole) {
    Vyk_Edge_Ptr s = top->CreateEdge("s");
    TestNode* first = AddTestNode(top, "first");
    TestNode* many = AddTestNode(top, "many");
    TestNode* last = AddTestNode(top, "last");
    s->ConnectToPort(first->CreatePort("I", Vyk_Port::DIR_IN));
    for (int i = 0; i < 12; ++i) s->ConnectToPort(many->CreatePort("I" + std::to_string(i), Vyk_Port::DIR_IN));
    s->ConnectToPort(many->CreatePort("IO", Vyk_Port::DIR_INOUT));
    s->ConnectToPort(last->CreatePort("I", Vyk_Port::DIR_IN));
    ASSERT_EQ(15, s->GetNbDstPorts());
    ASSERT_EQ(1, s->GetNbSrcPorts());
    EXPECT_TRUE(top->DeleteNodeFromBlock(many));
    EXPECT_EQ((std::vector<Vyk_Port*>{first->GetInPort(), last->GetInPort()}), s->GetDstPorts());
    EXPECT_EQ(0, s->GetNbSrcPorts());
    // The survivors still leave by their (moved) positions.
    EXPECT_TRUE(s->DisconnectFromPort(last->GetInPort()));
    EXPECT_TRUE(s->DisconnectFromPort(first->GetInPort()));
    EXPECT_EQ(0, s->GetNbDstPorts());
    EXPECT_TRUE(s->GetDstPorts().empty());
}

// Inputs and outputs by rank and ports by name, on nodes below and above
// the size where the node starts keeping an index, through renames and
// deletions: both must answer what a walk over all ports answers.
TEST_F(NetlistCoreTest, PortsByDirectionAndNameAgreeWithTheFullList) {
    // Ports made in room reserved for them, partly or wholly, behave as
    // ports allocated one by one.
    for (int size : {3, 16, 17, 40, 300})
        for (int reserved : {0, size / 2, size}) {
            SCOPED_TRACE("ports: " + std::to_string(size) + ", reserved: " + std::to_string(reserved));
            TestNode* node = AddTestNode(top, "n");
            node->ReservePorts(static_cast<size_t>(reserved));
            const int dirs[] = {Vyk_Port::DIR_IN, Vyk_Port::DIR_OUT, Vyk_Port::DIR_IN, Vyk_Port::DIR_INOUT};
            for (int i = 0; i < size; ++i) ASSERT_NE(nullptr, node->CreatePort("p" + std::to_string(i), dirs[i % 4]));
            EXPECT_EQ(nullptr, node->CreatePort("p0", Vyk_Port::DIR_IN));
            ASSERT_TRUE(node->GetPort(1)->ChangeName("renamed"));
            EXPECT_FALSE(node->GetPort(2)->ChangeName("renamed"));
            ASSERT_TRUE(node->DeletePortFromNode(node->GetPort(0)));
            auto expectAgreement = [&]() {
                std::vector<Vyk_Port*> inputs, outputs, byRank, byItr;
                for (int i = 0; i < node->GetNbPorts(); ++i) {
                    Vyk_Port* port = node->GetPort(i);
                    if (port->GetDir() == Vyk_Port::DIR_IN) inputs.push_back(port);
                    if (port->GetDir() == Vyk_Port::DIR_OUT) outputs.push_back(port);
                    EXPECT_EQ(port, node->GetPortByName(port->GetName()));
                }
                ASSERT_EQ(static_cast<int>(inputs.size()), node->GetNbInPorts());
                ASSERT_EQ(static_cast<int>(outputs.size()), node->GetNbOutPorts());
                for (size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(inputs[i], node->GetInPort(static_cast<int>(i)));
                for (size_t i = 0; i < outputs.size(); ++i)
                    EXPECT_EQ(outputs[i], node->GetOutPort(static_cast<int>(i)));
                EXPECT_EQ(nullptr, node->GetInPort(static_cast<int>(inputs.size())));
                EXPECT_EQ(nullptr, node->GetOutPort(-1));
                EXPECT_EQ(inputs, node->GetInPortItr().Items());
                EXPECT_EQ(outputs, node->GetOutPortItr().Items());
            };
            expectAgreement();
            // Renames leave holes in the runs of the name table: every port
            // filed after one must still be found.
            for (int i = 3; i < size; i += 3)
                ASSERT_TRUE(node->GetPortByName("p" + std::to_string(i))->ChangeName("q" + std::to_string(i)));
            for (int i = 3; i < size; i += 3) EXPECT_EQ(nullptr, node->GetPortByName("p" + std::to_string(i)));
            expectAgreement();
            EXPECT_EQ(nullptr, node->GetPortByName("p0"));
            EXPECT_EQ(nullptr, node->GetPortByName("p1"));
            EXPECT_NE(nullptr, node->GetPortByName("renamed"));
            // A deleted port's name is free again, and the new port comes last.
            Vyk_Port* again = node->CreatePort("p0", Vyk_Port::DIR_IN);
            ASSERT_NE(nullptr, again);
            EXPECT_EQ(again, node->GetInPort(node->GetNbInPorts() - 1));
            expectAgreement();
        }
}

// Ports made in reserved room leave their signals when deleted one by one,
// with their node, or past the room; the sanitizer build also reports a use
// of a deleted one.
TEST_F(NetlistCoreTest, ReservedPortsLeaveTheirSignalsLikeAnyOther) {
    Vyk_Edge_Ptr shared = top->CreateEdge("shared");
    Vyk_Edge_Ptr out = top->CreateEdge("out");
    TestNode* node = AddTestNode(top, "n");
    node->ReservePorts(3);
    for (int i = 0; i < 5; ++i) shared->ConnectToPort(node->CreatePort("in" + std::to_string(i), Vyk_Port::DIR_IN));
    out->ConnectToPort(node->CreatePort("out", Vyk_Port::DIR_OUT));
    ASSERT_EQ(5, shared->GetNbDstPorts());
    // One inside the room, one past it.
    ASSERT_TRUE(node->DeletePortFromNode(node->GetPortByName("in1")));
    ASSERT_TRUE(node->DeletePortFromNode(node->GetPortByName("in4")));
    EXPECT_EQ(3, shared->GetNbDstPorts());
    std::vector<std::string> names;
    for (auto itr = node->GetPortItr(); itr.More();) names.push_back(itr.GetAndIncrement()->GetName());
    EXPECT_EQ((std::vector<std::string>{"in0", "in2", "in3", "out"}), names);
    // Reserving again once ports are made only makes slots.
    node->ReservePorts(64);
    for (int i = 0; i < 40; ++i) shared->ConnectToPort(node->CreatePort("more" + std::to_string(i), Vyk_Port::DIR_IN));
    EXPECT_EQ(43, shared->GetNbDstPorts());
    EXPECT_EQ("in3", node->GetPort(2)->GetName());
    top->DeleteNodeFromBlock(node);
    EXPECT_EQ(0, shared->GetNbDstPorts());
    EXPECT_EQ(0, out->GetNbSrcPorts());
}

// Ports of one name share one copy of it through their graph, which forgets
// the name with its last port; a rename takes the port off the shared copy
// without touching the others. A node outside any graph keeps its own.
TEST_F(NetlistCoreTest, PortNamesAreSharedAcrossTheGraph) {
    const size_t before = graph.PortNames().Size();
    TestNode* a = AddTestNode(top, "a");
    TestNode* b = AddTestNode(top, "b");
    Vyk_Port* aIn = a->CreatePort("in0", Vyk_Port::DIR_IN);
    Vyk_Port* bIn = b->CreatePort("in0", Vyk_Port::DIR_IN);
    EXPECT_EQ(&aIn->GetName(), &bIn->GetName());
    EXPECT_EQ(before + 1, graph.PortNames().Size());
    ASSERT_TRUE(bIn->ChangeName("in7"));
    EXPECT_EQ("in0", aIn->GetName());
    EXPECT_EQ("in7", bIn->GetName());
    EXPECT_EQ(bIn, b->GetPortByName("in7"));
    EXPECT_EQ(before + 2, graph.PortNames().Size());
    top->DeleteNodeFromBlock(a);
    EXPECT_EQ(before + 1, graph.PortNames().Size());
    b->DeletePortFromNode(bIn);
    EXPECT_EQ(before, graph.PortNames().Size());

    TestNode loose("loose");
    Vyk_Port* port = loose.CreatePort("in0", Vyk_Port::DIR_IN);
    ASSERT_TRUE(port->ChangeName("x"));
    EXPECT_EQ(port, loose.GetPortByName("x"));
    EXPECT_EQ(before, graph.PortNames().Size());
}

// An encoder-like node with tens of thousands of inputs on two shared
// signals, walked by rank, then registers rebuilt one by one on a clock
// they all read: each step must cost the same however many there are.
TEST_F(NetlistCoreTest, WideNodesAndWidelyReadSignalsStayLinear) {
    const int count = 12000;
    Vyk_Edge_Ptr a = top->CreateEdge("a");
    Vyk_Edge_Ptr b = top->CreateEdge("b");
    TestNode* wide = AddTestNode(top, "enc");
    for (int i = 0; i < count; ++i)
        (i % 3 ? a : b)->ConnectToPort(wide->CreatePort("I" + std::to_string(i), Vyk_Port::DIR_IN));
    long fromA = 0;
    for (int i = 0; i < wide->GetNbInPorts(); ++i) fromA += wide->GetInPort(i)->GetEdge() == a.get();
    EXPECT_EQ(count - count / 3, fromA);
    EXPECT_TRUE(top->DeleteNodeFromBlock(wide));
    EXPECT_EQ(0, a->GetNbDstPorts());

    Vyk_Edge_Ptr clock = top->CreateEdge("clk");
    std::vector<TestNode*> regs;
    for (int i = 0; i < count; ++i) {
        regs.push_back(AddTestNode(top, "reg"));
        clock->ConnectToPort(regs.back()->CreatePort("C", Vyk_Port::DIR_IN));
    }
    for (TestNode*& reg : regs) {
        TestNode* rebuilt = AddTestNode(top, "reg");
        clock->ConnectToPort(rebuilt->CreatePort("C", Vyk_Port::DIR_IN));
        top->DeleteNodeFromBlock(reg);
        reg = rebuilt;
    }
    ASSERT_EQ(count, clock->GetNbDstPorts());
    EXPECT_EQ(regs.front()->GetInPort(), clock->GetDstPort(0));
    EXPECT_EQ(regs.back()->GetInPort(), clock->GetDstPort(count - 1));
}

TEST_F(NetlistCoreTest, InstancesMirrorTheirDefinitionAndProtectIt) {
    Vyk_HierBlock* def = graph.CreateBlockDef("sub");
    def->CreatePort("a", Vyk_Port::DIR_IN)->SetHdlType(Vyk_HdlType::BitVector(3));
    def->CreatePort("y", Vyk_Port::DIR_OUT);
    Vyk_Inst* i1 = top->CreateBlockInst("u", def);
    Vyk_Inst* i2 = top->CreateBlockInst("u", def);
    ASSERT_NE(nullptr, i1);
    EXPECT_EQ("u_1", i2->GetName());
    EXPECT_EQ(2, def->GetNbInstanciatedBy());
    ASSERT_EQ(2, i1->GetNbPorts());
    EXPECT_EQ(def->GetPortByName("a"), i1->GetPortByName("a")->GetAssociation());
    EXPECT_EQ(3, i1->GetPortByName("a")->GetHdlType().GetCardinalityStatic());
    EXPECT_FALSE(graph.RemoveDefinition(def));
    top->DeleteNodeFromBlock(i1);
    top->DeleteNodeFromBlock(i2);
    EXPECT_EQ(0, def->GetNbInstanciatedBy());
    EXPECT_TRUE(graph.RemoveDefinition(def));
    EXPECT_EQ(0u, graph.GetNbDefinitions());
}

TEST_F(NetlistCoreTest, InstancesOfADefinitionStayInCreationOrderWhicheverLeaves) {
    Vyk_HierBlock* def = graph.CreateBlockDef("sub");
    Vyk_HierBlock* other = graph.CreateBlockDef("other");
    std::vector<Vyk_Inst*> made;
    for (int i = 0; i < 3; ++i) made.push_back(top->CreateBlockInst("u", def));
    made.push_back(other->CreateBlockInst("v", def));
    made.push_back(top->CreateBlockInst("u", def));
    EXPECT_EQ(made, def->GetInstanciatedBy());
    top->DeleteNodeFromBlock(made[1]);
    top->DeleteNodeFromBlock(made[0]);
    EXPECT_EQ((std::vector<Vyk_Inst*>{made[2], made[3], made[4]}), def->GetInstanciatedBy());
    EXPECT_EQ(nullptr, def->GetHierarchyHolder());
    top->DeleteNodeFromBlock(made[4]);
    top->DeleteNodeFromBlock(made[2]);
    EXPECT_EQ(made[3], def->GetHierarchyHolder());
    EXPECT_TRUE(graph.RemoveDefinition(other));  // takes its instance along
    EXPECT_EQ(0, def->GetNbInstanciatedBy());
    EXPECT_TRUE(def->GetInstanciatedBy().empty());
}

// A node's type is one of the codes of NodeType, and is given as one.
static_assert(std::is_same<decltype(std::declval<const Vyk_Node&>().GetNodeType()), Vyk_Node::NodeType>::value,
              "GetNodeType gives Vyk_Node::NodeType");

TEST_F(NetlistCoreTest, DefinitionsComeInCreationOrderWithoutTheTop) {
    graph.CreateBlockDef("b1");
    Vyk_Macro* m1 = graph.CreateBlockMacro("MComparator");
    Vyk_Macro* m2 = graph.CreateBlockMacro("MComparator");
    graph.CreateBlockDefUGate("LUT4");
    std::vector<std::string> names;
    for (auto itr = graph.GetDefinitionItr(); itr.More();) names.push_back(itr.GetAndIncrement()->GetName());
    EXPECT_EQ((std::vector<std::string>{"b1", "MComparator", "MComparator", "LUT4"}), names);
    EXPECT_NE(m1, m2);
    EXPECT_EQ(Vyk_Node::TYPE_MACRO, m1->GetNodeType());
    EXPECT_TRUE(top->IsNodeTopNode());
}

// A name finds the first definition of that name still there, whatever was
// renamed or removed since; forty thousand definitions each found by name
// cost linear time, not a scan per lookup.
TEST_F(NetlistCoreTest, DefinitionsAreFoundByNameAtOnce) {
    Vyk_Macro* first = graph.CreateBlockMacro("MAdd");
    Vyk_Macro* second = graph.CreateBlockMacro("MAdd");
    Vyk_HierBlock* sub = graph.CreateBlockDef("sub");
    EXPECT_EQ(first, graph.GetDefinitionByName("MAdd"));
    EXPECT_EQ(nullptr, graph.GetDefinitionByName(top->GetName()));  // the top is no definition
    EXPECT_EQ(nullptr, graph.GetDefinitionByName("madd"));
    EXPECT_TRUE(graph.RemoveDefinition(first));
    EXPECT_EQ(second, graph.GetDefinitionByName("MAdd"));
    EXPECT_TRUE(sub->ChangeName("inner"));
    EXPECT_EQ(nullptr, graph.GetDefinitionByName("sub"));
    EXPECT_EQ(sub, graph.GetDefinitionByName("inner"));
    EXPECT_TRUE(second->ChangeName("inner"));  // definitions may share a name: the older is found
    EXPECT_EQ(second, graph.GetDefinitionByName("inner"));
    EXPECT_EQ(nullptr, graph.GetDefinitionByName("MAdd"));
    top->DeleteNodeFromBlock(top->CreateBlockInst("u", second));
    EXPECT_EQ(1u, graph.RemoveUnusedMacros());
    EXPECT_EQ(sub, graph.GetDefinitionByName("inner"));
    EXPECT_TRUE(graph.RemoveDefinition(sub));
    EXPECT_EQ(nullptr, graph.GetDefinitionByName("inner"));

    const int count = 40000;
    for (int i = 0; i < count; ++i) graph.CreateBlockDef("cell" + std::to_string(i));
    int found = 0;
    for (int i = count - 1; i >= 0; --i) found += graph.GetDefinitionByName("cell" + std::to_string(i)) != nullptr;
    EXPECT_EQ(count, found);
}

// Macro blocks the inference made go with their last instance when the
// graph sweeps; kept ones, user blocks and blocks used again stay.
TEST_F(NetlistCoreTest, UnusedMacroBlocksGoWithTheirLastInstanceUnlessKept) {
    Vyk_Macro* twice = graph.CreateBlockMacro("FF");
    Vyk_Macro* once = graph.CreateBlockMacro("FF");
    Vyk_Macro* kept = graph.CreateBlockMacro("Madd");
    Vyk_Macro* again = graph.CreateBlockMacro("Mmux");
    Vyk_HierBlock* user = graph.CreateBlockDef("sub");
    kept->KeepWithoutInstances();
    for (Vyk_Node* def : std::vector<Vyk_Node*>{twice, once, kept, again, user})
        def->CreatePort("D", Vyk_Port::DIR_IN)->SetHdlType(Vyk_HdlType::BitVector(4));
    Vyk_Inst* first = top->CreateBlockInst("r", twice);
    top->CreateBlockInst("r", twice);
    Vyk_Inst* only = top->CreateBlockInst("s", once);
    Vyk_Inst* ofKept = top->CreateBlockInst("k", kept);
    Vyk_Inst* ofAgain = top->CreateBlockInst("m", again);
    Vyk_Inst* ofUser = top->CreateBlockInst("u", user);
    for (Vyk_Inst* inst : {first, only, ofKept, ofAgain, ofUser}) top->DeleteNodeFromBlock(inst);
    top->CreateBlockInst("m", again);  // instantiated again before the sweep

    EXPECT_EQ(5u, graph.GetNbDefinitions());  // nothing goes before the sweep
    EXPECT_EQ(1u, graph.RemoveUnusedMacros());
    std::vector<Vyk_Node*> left;
    for (auto itr = graph.GetDefinitionItr(); itr.More();) left.push_back(itr.GetAndIncrement());
    EXPECT_EQ((std::vector<Vyk_Node*>{twice, kept, again, user}), left);
    EXPECT_EQ(0u, graph.RemoveUnusedMacros());  // each loss is swept once

    // Removed with what it owns; a graph torn down with noted blocks is fine.
    top->DeleteNodeFromBlock(twice->GetInstanciatedBy().front());
    EXPECT_EQ(1u, graph.RemoveUnusedMacros());
    EXPECT_EQ(3u, graph.GetNbDefinitions());
    top->DeleteNodeFromBlock(again->GetInstanciatedBy().front());
}

// Ports of one type share one record; whichever way a holder reaches its
// record to change it, it changes alone.
// A bit port's bus record is kept by its node, not on the pin: it stays no
// user object of the port, and a port that leaves takes its entry along,
// so a later port at its address or of its name starts with none.
TEST_F(NetlistCoreTest, BitPortsFindTheirBusRecordThroughTheirNode) {
    TestNode* node = AddTestNode(top, "n");
    auto* bus = new Vyk_BusInfo("d", 1, 0);
    node->AddPortBusInfo(bus);
    Vyk_Port* high = node->CreatePort("d<1>", Vyk_Port::DIR_IN);
    Vyk_Port* low = node->CreatePort("d<0>", Vyk_Port::DIR_IN);
    Vyk_Port* other = node->CreatePort("e", Vyk_Port::DIR_IN);
    high->SetBusInfo(bus);
    low->SetBusInfo(bus);
    EXPECT_EQ(bus, high->GetBusInfo());
    EXPECT_EQ(bus, low->GetBusInfo());
    EXPECT_EQ(nullptr, other->GetBusInfo());
    EXPECT_EQ(0u, high->GetNbObj());
    low->SetBusInfo(nullptr);
    EXPECT_EQ(nullptr, low->GetBusInfo());
    EXPECT_EQ(bus, high->GetBusInfo());
    ASSERT_TRUE(node->DeletePortFromNode(high));
    Vyk_Port* again = node->CreatePort("d<1>", Vyk_Port::DIR_IN);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(nullptr, again->GetBusInfo());
    // Another node's table is its own.
    TestNode* second = AddTestNode(top, "m");
    EXPECT_EQ(nullptr, second->CreatePort("d<1>", Vyk_Port::DIR_IN)->GetBusInfo());
}

TEST_F(NetlistCoreTest, ASharedTypeRecordChangesThroughOneHolderOnly) {
    const Vyk_HdlType byte = Vyk_HdlType::BitVector(8), nibble = Vyk_HdlType::BitVector(4);
    using Change = void (*)(Vyk_Port*);
    const std::vector<std::pair<const char*, Change>> changes = {
        {"SetHdlType", [](Vyk_Port* p) { p->SetHdlType(Vyk_HdlType::BitVector(4)); }},
        {"GetHdlInfo SetType", [](Vyk_Port* p) { p->GetHdlInfo()->SetType(Vyk_HdlType::BitVector(4)); }},
        {"GetHdlInfo SetKind", [](Vyk_Port* p) { p->GetHdlInfo()->SetKind(Vyk_HdlInfo::KIND_NAMED); }},
        {"GetObj SetDefaultValue",
         [](Vyk_Port* p) {
             p->GetObjAs<Vyk_HdlInfo>(Vyk_HdlInfo::OBJ_ID)
                 ->SetDefaultValue(Vyk_HdlConst("00000000", Vyk_HdlType::BitVector(8)));
         }},
        {"DetachObj",
         [](Vyk_Port* p) {
             std::unique_ptr<Vyk_UserObj> record(p->DetachObj(Vyk_HdlInfo::OBJ_ID));
             static_cast<Vyk_HdlInfo*>(record.get())->SetType(Vyk_HdlType::BitVector(4));
         }},
        {"RemoveObj", [](Vyk_Port* p) { p->RemoveObj(Vyk_HdlInfo::OBJ_ID); }},
    };
    for (const auto& change : changes) {
        Vyk_Graph own;
        Vyk_HierBlock* block = own.CreateBlockTop("top");
        Vyk_Macro* macro = own.CreateBlockMacro("Madd");
        macro->CreatePort("A", Vyk_Port::DIR_IN)->SetHdlType(byte);
        macro->CreatePort("B", Vyk_Port::DIR_IN)->SetHdlType(byte);
        Vyk_Inst* u = block->CreateBlockInst("u", macro);
        Vyk_Inst* v = block->CreateBlockInst("v", macro);
        std::vector<Vyk_Port*> holders = {macro->GetPortByName("A"), macro->GetPortByName("B"), u->GetPortByName("A"),
                                          v->GetPortByName("A"), v->GetPortByName("B")};
        for (Vyk_Port* holder : holders)
            ASSERT_EQ(holders[0]->PeekObj(Vyk_HdlInfo::OBJ_ID), holder->PeekObj(Vyk_HdlInfo::OBJ_ID)) << change.first;

        change.second(u->GetPortByName("A"));
        for (Vyk_Port* holder : holders) {
            if (holder == u->GetPortByName("A")) continue;
            const Vyk_HdlInfo* record = dynamic_cast<const Vyk_HdlInfo*>(holder->PeekObj(Vyk_HdlInfo::OBJ_ID));
            ASSERT_NE(nullptr, record) << change.first;
            EXPECT_EQ(byte, record->GetType()) << change.first;
            EXPECT_EQ(Vyk_HdlInfo::KIND_GENERATED, record->GetKind()) << change.first;
            EXPECT_FALSE(record->HasDefaultValue()) << change.first;
        }
        if (std::string(change.first) == "SetHdlType") {
            EXPECT_EQ(nibble, u->GetPortByName("A")->GetHdlType());
        }
        // The holders go in any order (ASan checks the shared record is
        // deleted once, by the last).
        block->DeleteNodeFromBlock(v);
    }
}

// A copied container shares the record until one side asks to change it.
TEST(UserObjTest, CopiesShareTheTypeRecordUntilOneChangesIt) {
    Vyk_UserObjContainer original;
    original.AttachObj(new Vyk_HdlInfo(Vyk_HdlType::BitVector(3)), Vyk_HdlInfo::OBJ_ID);
    Vyk_UserObjContainer copy(original);
    EXPECT_EQ(original.PeekObj("hdl"), copy.PeekObj("hdl"));
    copy.GetObjAs<Vyk_HdlInfo>("hdl")->SetType(Vyk_HdlType::Bit());
    EXPECT_NE(original.PeekObj("hdl"), copy.PeekObj("hdl"));
    EXPECT_EQ(3, original.GetObjAs<Vyk_HdlInfo>("hdl")->GetType().GetCardinalityStatic());
    Vyk_UserObjContainer other;
    EXPECT_FALSE(other.ShareObj("hdl", Vyk_UserObjContainer()));
    EXPECT_TRUE(other.ShareObj("hdl", original));
    original = Vyk_UserObjContainer();  // the sharer keeps the record alive
    EXPECT_EQ(3, dynamic_cast<const Vyk_HdlInfo*>(other.PeekObj("hdl"))->GetType().GetCardinalityStatic());
}

TEST_F(NetlistCoreTest, SupplyNodesAreCreatedOnceWithTheirSignal) {
    EXPECT_EQ(nullptr, top->GetGnd(false));
    Vyk_Gnd* gnd = top->GetGnd(true);
    ASSERT_NE(nullptr, gnd);
    EXPECT_EQ(gnd, top->GetGnd(true));
    ASSERT_NE(nullptr, gnd->GetOutPort()->GetEdge());
    EXPECT_EQ(Vyk_Node::TYPE_GROUND, gnd->GetNodeType());
    EXPECT_EQ(Vyk_Node::TYPE_POWER, top->GetVcc(true)->GetNodeType());
}

TEST_F(NetlistCoreTest, PropertiesInheritFromWhatEnclosesThem) {
    Vyk_HierBlock* def = graph.CreateBlockDef("sub");
    TestNode* n = AddTestNode(def, "n");
    Vyk_Port* p = n->CreatePort("I", Vyk_Port::DIR_IN);
    Vyk_Edge_Ptr s = def->CreateEdge("s");
    def->AddPropertyString("KEEP", "yes");
    top->AddPropertyString("ram_style", "block");
    EXPECT_EQ(nullptr, s->GetProperty("KEEP", 0));
    EXPECT_NE(nullptr, s->GetProperty("keep", 1));  // names match regardless of case
    EXPECT_NE(nullptr, p->GetProperty("KEEP", 1));
    // Mode 2 climbs through the single instance of a definition.
    EXPECT_EQ(nullptr, n->GetProperty("ram_style", 1));
    top->CreateBlockInst("u", def);
    ASSERT_NE(nullptr, n->GetProperty("ram_style", 2));
    EXPECT_EQ("block", n->GetProperty("ram_style", 2)->GetValue());
    top->CreateBlockInst("u2", def);
    EXPECT_EQ(nullptr, n->GetProperty("ram_style", 2));
}

// What a hierarchy look-up found is remembered per block: every change
// above a block (a property of a block or of its instance, an instance made
// or deleted) shows in the next look-up from below.
TEST_F(NetlistCoreTest, HierarchyLookupsSeeEveryChangeAboveThem) {
    Vyk_HierBlock* mid = graph.CreateBlockDef("mid");
    Vyk_HierBlock* leaf = graph.CreateBlockDef("leaf");
    Vyk_Inst* midInst = top->CreateBlockInst("u1", mid);
    Vyk_Inst* leafInst = mid->CreateBlockInst("u2", leaf);
    TestNode* n = AddTestNode(leaf, "n");
    Vyk_Port* pin = n->CreatePort("I", Vyk_Port::DIR_IN);
    Vyk_Edge_Ptr s = leaf->CreateEdge("s");
    auto found = [&]() -> std::string {
        const Vyk_Property* fromNode = n->GetProperty("ram_style", 2);
        // A port, a signal and the block itself climb the same hierarchy.
        EXPECT_EQ(fromNode, pin->GetProperty("ram_style", 2));
        EXPECT_EQ(fromNode, s->GetProperty("ram_style", 2));
        EXPECT_EQ(fromNode, leaf->GetProperty("ram_style", 2));
        return fromNode ? fromNode->GetValue() : "-";
    };
    Vyk_Inst* second = nullptr;
    const struct Step {
        const char* what;
        std::function<void()> change;
        const char* expected;
    } steps[] = {
        {"nothing set", [] {}, "-"},
        {"on the top", [&] { top->AddPropertyString("ram_style", "top"); }, "top"},
        {"replaced on the top", [&] { top->AddPropertyString("RAM_STYLE", "top2"); }, "top2"},
        {"on the instance of mid", [&] { midInst->AddPropertyString("ram_style", "u1"); }, "u1"},
        {"on mid", [&] { mid->AddPropertyString("ram_style", "mid"); }, "mid"},
        {"removed from mid", [&] { mid->RemoveProperty("ram_style"); }, "u1"},
        {"all removed from the instance", [&] { midInst->RemoveAllProperties(); }, "top2"},
        {"mid instantiated twice", [&] { second = top->CreateBlockInst("u3", mid); }, "-"},
        {"the second instance deleted", [&] { top->DeleteNodeFromBlock(second); }, "top2"},
        {"on the instance of leaf", [&] { leafInst->AddPropertyString("ram_style", "u2"); }, "u2"},
        {"leaf no longer instantiated", [&] { mid->DeleteNodeFromBlock(leafInst); }, "-"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(step.expected, found()) << step.what;
    }
}

// A property on the top reaches a node however deep the hierarchy, and a
// look-up from every level costs no walk to the top each.
TEST_F(NetlistCoreTest, PropertiesInheritDownAHierarchyAHundredThousandDeep) {
    const int depth = 100000;
    top->AddPropertyString("async_to_sync", "yes");
    std::vector<Vyk_HierBlock*> blocks{top};
    for (int i = 1; i <= depth; ++i) {
        blocks.push_back(graph.CreateBlockDef("b" + std::to_string(i)));
        blocks[i - 1]->CreateBlockInst("u", blocks[i]);
    }
    TestNode* bottom = AddTestNode(blocks.back(), "n");
    const Vyk_Property* found = bottom->GetProperty("async_to_sync", 2);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("yes", found->GetValue());
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        ASSERT_EQ(found, (*it)->GetProperty("async_to_sync", 2)) << (*it)->GetName();
    blocks[depth / 2]->AddPropertyString("async_to_sync", "no");
    EXPECT_EQ("no", bottom->GetProperty("async_to_sync", 2)->GetValue());
    EXPECT_EQ("yes", blocks[depth / 2 - 1]->GetProperty("async_to_sync", 2)->GetValue());
}

// Two blocks that instantiate each other: the look-up ends, finding what
// the loop holds and nothing else.
TEST_F(NetlistCoreTest, AHierarchyThatLoopsEndsTheLookup) {
    Vyk_HierBlock* a = graph.CreateBlockDef("a");
    Vyk_HierBlock* b = graph.CreateBlockDef("b");
    a->CreateBlockInst("ub", b);
    Vyk_Inst* ua = b->CreateBlockInst("ua", a);
    TestNode* n = AddTestNode(a, "n");
    EXPECT_EQ(nullptr, n->GetProperty("KEEP", 2));
    EXPECT_EQ(nullptr, b->GetProperty("KEEP", 2));
    ua->AddPropertyString("KEEP", "yes");
    ASSERT_NE(nullptr, n->GetProperty("KEEP", 2));
    EXPECT_EQ("yes", b->GetProperty("KEEP", 2)->GetValue());
}

TEST(PropertyTest, TrueOrBoolOnATable) {
    struct Case {
        Vyk_Property prop;
        bool expected;
    } cases[] = {
        {Vyk_Property("KEEP", "true"), true},
        {Vyk_Property("KEEP", "YES"), true},
        {Vyk_Property("KEEP", "1"), true},
        {Vyk_Property("KEEP", "false"), false},
        {Vyk_Property("KEEP", "no"), false},
        {Vyk_Property("KEEP", "soft"), false},
        {Vyk_Property::MakeBool("KEEP", true), true},
        {Vyk_Property::MakeBool("KEEP", false), false},
        {Vyk_Property::MakeInt32("KEEP", 2), true},
        {Vyk_Property::MakeInt32("KEEP", 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Vyk_PropertyHelper::IsPropTrueOrBool(&c.prop)) << c.prop.GetValue();
    EXPECT_FALSE(Vyk_PropertyHelper::IsPropTrueOrBool(nullptr));
}

TEST(PropertyTest, AddingAnExistingNameReplacesItInPlace) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    top->AddPropertyString("a", "1");
    top->AddPropertyInt32("b", 7);
    top->AddPropertyString("A", "2");
    ASSERT_EQ(2u, top->GetNbProperties());
    EXPECT_EQ("2", top->GetPropertyAt(0)->GetValue());
    EXPECT_EQ(Vyk_Property::INT32, top->GetPropertyAt(1)->GetValueType());
    EXPECT_EQ(7, top->GetPropertyAt(1)->GetPropertyInt32());
    EXPECT_TRUE(top->RemoveProperty("B"));
    EXPECT_FALSE(top->RemoveProperty("B"));
}

// A value object several holders share: a later add or remove on one holder
// never shows on another.
TEST(PropertyTest, ASharedValueChangesOnlyWhereItIsReplaced) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    Vyk_Edge_Ptr first = top->CreateEdge("first");
    Vyk_Edge_Ptr second = top->CreateEdge("second");
    const auto shared = std::make_shared<Vyk_Property>("decoder_extract", "yes");
    first->AddPropertyString("keep", "soft");
    EXPECT_EQ(shared.get(), first->AddSharedProperty(shared));
    EXPECT_EQ(shared.get(), second->AddSharedProperty(shared));
    EXPECT_EQ(shared.get(), second->GetProperty("DECODER_EXTRACT"));
    ASSERT_EQ(2u, first->GetNbProperties());
    EXPECT_EQ("keep", first->GetPropertyAt(0)->GetName());

    first->AddPropertyString("decoder_extract", "no");
    EXPECT_EQ("no", first->GetOwnProperty("decoder_extract")->GetValue());
    EXPECT_EQ("yes", second->GetOwnProperty("decoder_extract")->GetValue());
    EXPECT_EQ("yes", shared->GetValue());
    EXPECT_EQ("keep", first->GetPropertyAt(0)->GetName());

    EXPECT_TRUE(second->RemoveProperty("decoder_extract"));
    EXPECT_EQ("yes", shared->GetValue());
    EXPECT_EQ(nullptr, second->AddSharedProperty(nullptr));
}

TEST(UserObjTest, AttachReplaceDetach) {
    Vyk_UserObjContainer c;
    EXPECT_TRUE(c.AttachObj(new Vyk_HdlInfo(Vyk_HdlType::Bit()), Vyk_HdlInfo::OBJ_ID, true));
    EXPECT_FALSE(c.AttachObj(new Vyk_HdlInfo(Vyk_HdlType::Boolean()), Vyk_HdlInfo::OBJ_ID, false));
    EXPECT_EQ(Vyk_HdlType::BIT, c.GetObjAs<Vyk_HdlInfo>(Vyk_HdlInfo::OBJ_ID)->GetType().GetType());
    EXPECT_TRUE(c.AttachObj(Vyk_SourceInfo::OBJ_ID, new Vyk_SourceInfo::Pointer("a.vhd", 12), true));
    EXPECT_EQ(nullptr, c.GetObjAs<Vyk_HdlInfo>(Vyk_SourceInfo::OBJ_ID));
    Vyk_UserObjContainer copy(c);
    EXPECT_EQ(12, copy.GetObjAs<Vyk_SourceInfo::Pointer>(Vyk_SourceInfo::OBJ_ID)->GetLine());
    EXPECT_TRUE(c.RemoveObj(Vyk_HdlInfo::OBJ_ID));
    EXPECT_EQ(nullptr, c.GetObj(Vyk_HdlInfo::OBJ_ID));
    EXPECT_NE(nullptr, copy.GetObj(Vyk_HdlInfo::OBJ_ID));
}

// The type record and the source sit in slots of their own; every key must
// still behave alike, whoever holds the key's text.
TEST(UserObjTest, SlotKeysAndListKeysBehaveAlike) {
    struct Other : Vyk_UserObj {
        explicit Other(int v) : value(v) {}
        Vyk_UserObj* Clone() const override { return new Other(value); }
        int value;
    };
    Vyk_UserObjContainer c;
    EXPECT_EQ(0u, c.GetNbObj());
    EXPECT_TRUE(c.GetObjKeys().empty());
    EXPECT_TRUE(c.AttachObj(new Other(1), "other", true));
    // Keys given as texts of their own (a copy's c_str) reach the slots.
    const std::string hdlKey = Vyk_HdlInfo::OBJ_ID, srcKey = Vyk_SourceInfo::OBJ_ID;
    EXPECT_TRUE(c.AttachObj(new Vyk_HdlInfo(Vyk_HdlType::Bit()), hdlKey.c_str(), true));
    EXPECT_TRUE(c.AttachObj(new Vyk_SourceInfo::Pointer("a.vhd", 3), srcKey.c_str(), true));
    EXPECT_EQ(Vyk_HdlType::BIT, c.GetObjAs<Vyk_HdlInfo>(Vyk_HdlInfo::OBJ_ID)->GetType().GetType());
    EXPECT_EQ(3, c.GetObjAs<Vyk_SourceInfo::Pointer>("src")->GetLine());
    EXPECT_EQ(1, c.GetObjAs<Other>(std::string("other").c_str())->value);
    EXPECT_EQ((std::vector<std::string>{"hdl", "src", "other"}), c.GetObjKeys());
    EXPECT_EQ(3u, c.GetNbObj());

    // Attaching the object already attached, without replacing, keeps it.
    for (const char* key : {"hdl", "other"}) {
        Vyk_UserObj* attached = c.GetObj(key);
        EXPECT_FALSE(c.AttachObj(attached, key, false)) << key;
        EXPECT_EQ(attached, c.GetObj(key)) << key;
        EXPECT_TRUE(c.AttachObj(attached, key, true)) << key;
        EXPECT_EQ(attached, c.GetObj(key)) << key;
    }

    Vyk_UserObjContainer copy;
    copy = c;
    EXPECT_EQ(c.GetObjKeys(), copy.GetObjKeys());
    EXPECT_NE(c.GetObj("hdl"), copy.GetObj("hdl"));
    std::unique_ptr<Vyk_UserObj> detached(c.DetachObj("other"));
    ASSERT_NE(nullptr, detached);
    EXPECT_EQ(nullptr, c.GetObj("other"));
    EXPECT_EQ(3, c.GetObjAs<Vyk_SourceInfo::Pointer>("src")->GetLine());
    EXPECT_FALSE(c.RemoveObj("other"));
    EXPECT_TRUE(c.RemoveObj("src"));
    EXPECT_EQ((std::vector<std::string>{"hdl"}), c.GetObjKeys());
    EXPECT_EQ(1, copy.GetObjAs<Other>("other")->value);
    EXPECT_EQ(nullptr, c.GetObj(nullptr));
}

// The source stays whether it came before or after other keys, and
// through their coming and going.
TEST(UserObjTest, SourceSurvivesOtherKeysComingAndGoing) {
    Vyk_UserObjContainer c;
    EXPECT_TRUE(c.AttachObj(new Vyk_SourceInfo::Pointer("a.vhd", 7), Vyk_SourceInfo::OBJ_ID, true));
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(c.AttachObj(new Vyk_SourceInfo::Pointer("b.vhd", round), "first", true));
        EXPECT_TRUE(c.AttachObj(new Vyk_SourceInfo::Pointer("c.vhd", round), "second", true));
        EXPECT_EQ(7, c.GetObjAs<Vyk_SourceInfo::Pointer>("src")->GetLine());
        EXPECT_EQ((std::vector<std::string>{"src", "first", "second"}), c.GetObjKeys());
        Vyk_UserObjContainer copy(c);
        EXPECT_TRUE(c.RemoveObj("first"));
        EXPECT_TRUE(c.RemoveObj("second"));
        EXPECT_EQ(7, c.GetObjAs<Vyk_SourceInfo::Pointer>("src")->GetLine());
        EXPECT_EQ(1u, c.GetNbObj());
        EXPECT_EQ(round, copy.GetObjAs<Vyk_SourceInfo::Pointer>("second")->GetLine());
        EXPECT_EQ(7, copy.GetObjAs<Vyk_SourceInfo::Pointer>("src")->GetLine());
    }
    // Replacing the source while other keys are there.
    EXPECT_TRUE(c.AttachObj(new Vyk_SourceInfo::Pointer("b.vhd", 1), "first", true));
    EXPECT_TRUE(c.AttachObj(new Vyk_SourceInfo::Pointer("d.vhd", 9), Vyk_SourceInfo::OBJ_ID, true));
    std::unique_ptr<Vyk_UserObj> source(c.DetachObj(Vyk_SourceInfo::OBJ_ID));
    EXPECT_EQ(9, static_cast<Vyk_SourceInfo::Pointer*>(source.get())->GetLine());
    EXPECT_EQ((std::vector<std::string>{"first"}), c.GetObjKeys());
}

// A design holds millions of pins, signals and nodes: each must keep to
// the heap block its fields were packed for (on 64-bit hosts).
TEST(NetlistFootprintTest, PinsSignalsAndNodesKeepTheirSize) {
    if (sizeof(void*) != 8) GTEST_SKIP();
    // A port shares its name; an operator's ports fill one block without
    // a heap header each.
    EXPECT_LE(sizeof(Vyk_Port), 48u);
    EXPECT_LE(sizeof(Vyk_Edge), 128u);
    EXPECT_LE(sizeof(Vyk_Node), 104u);
    EXPECT_LE(sizeof(Vyk_MacroPort), 72u);
    EXPECT_LE(sizeof(Vyk_MacroBitPortWithPol), 72u);
}

// Arrays of plain bits keep no element record; the element still reads
// back, and an array of other elements still differs.
TEST(HdlTypeTest, ElementsOfArrays) {
    const Vyk_HdlType bits = Vyk_HdlType::BitVector(4);
    const Vyk_HdlType explicitBits(Vyk_HdlType::DESCENDING, 3, 0, Vyk_HdlType::NO_SIGN, Vyk_HdlType::Bit());
    const Vyk_HdlType signedBits(Vyk_HdlType::DESCENDING, 3, 0, Vyk_HdlType::NO_SIGN,
                                 Vyk_HdlType::Bit().WithSign(Vyk_HdlType::SIGNED));
    const Vyk_HdlType booleans(Vyk_HdlType::DESCENDING, 3, 0, Vyk_HdlType::NO_SIGN, Vyk_HdlType::Boolean());
    EXPECT_EQ(Vyk_HdlType::Bit(), bits.GetElementType());
    EXPECT_EQ(bits, explicitBits);
    EXPECT_NE(bits, signedBits);
    EXPECT_NE(bits, booleans);
    EXPECT_EQ(Vyk_HdlType::SIGNED, signedBits.GetElementType().GetSign());
    EXPECT_EQ(Vyk_HdlType::BOOLEAN, booleans.GetElementType().GetType());
    EXPECT_EQ("array(3 downto 0) of boolean", booleans.ToString());
    for (const Vyk_HdlType& type : {bits, signedBits, booleans}) {
        EXPECT_EQ(1, type.GetNbDimensions()) << type.ToString();
        EXPECT_EQ(4, type.GetCardinalityStatic()) << type.ToString();
    }
    EXPECT_EQ(Vyk_HdlType(), Vyk_HdlType::Bit().GetElementType());
}

TEST(HdlTypeTest, ShapesAndIndexes) {
    const Vyk_HdlType down(Vyk_HdlType::DESCENDING, 7, 0, Vyk_HdlType::UNSIGNED);
    const Vyk_HdlType up(Vyk_HdlType::ASCENDING, 0, 7);
    const Vyk_HdlType mem(Vyk_HdlType::ASCENDING, 0, 15, Vyk_HdlType::NO_SIGN, Vyk_HdlType::BitVector(8));
    EXPECT_EQ(8, down.GetCardinalityStatic());
    EXPECT_EQ(128, mem.GetCardinalityStatic());
    EXPECT_EQ(16, mem.GetArrayNbElemStatic());
    EXPECT_EQ(2, mem.GetNbDimensions());
    EXPECT_EQ(0, Vyk_HdlType(Vyk_HdlType::ASCENDING, 3, 2).GetArrayNbElemStatic());
    // Bit 7 of "7 downto 0" is the leftmost, like bit 0 of "0 to 7".
    EXPECT_EQ(0, Vyk_HdlType_Utility::ConvertIndexWithType(7, down, up));
    EXPECT_EQ(7, Vyk_HdlType_Utility::ConvertIndexWithType(0, down, up));
    EXPECT_EQ(-1, Vyk_HdlType_Utility::ConvertIndexWithType(8, down, up));
    // A range through 0: the bit at -1 is found, and told from none.
    const Vyk_HdlType offset(Vyk_HdlType::DESCENDING, 5, -2, Vyk_HdlType::SIGNED);
    long converted = 42;
    EXPECT_TRUE(Vyk_HdlType_Utility::ConvertIndexWithType(6, up, offset, converted));
    EXPECT_EQ(-1, converted);
    EXPECT_TRUE(Vyk_HdlType_Utility::ConvertIndexWithType(-2, offset, up, converted));
    EXPECT_EQ(7, converted);
    EXPECT_FALSE(Vyk_HdlType_Utility::ConvertIndexWithType(-3, offset, up, converted));
    EXPECT_EQ(7, converted);
    EXPECT_TRUE(down.IsCompatibleWith(up, false, false));
    EXPECT_FALSE(down.IsCompatibleWith(up, true, false));
    EXPECT_TRUE(Vyk_HdlType::Bit().IsCompatibleWith(Vyk_HdlType::Boolean(), false, true));
    EXPECT_FALSE(down.IsCompatibleWith(Vyk_HdlType::BitVector(4)));
    EXPECT_EQ("unsigned(7 downto 0)", down.ToString());
}

TEST(HdlConstTest, TextIntegersAndElements) {
    const Vyk_HdlType s4 = Vyk_HdlType::BitVector(4, Vyk_HdlType::SIGNED);
    EXPECT_EQ("1101", Vyk_HdlConst::FromInteger(-3, s4).GetVectorValue());
    EXPECT_EQ(-3, Vyk_HdlConst::FromInteger(-3, s4).ExtractInteger());
    EXPECT_EQ(13, Vyk_HdlConst("1101", Vyk_HdlType::BitVector(4)).ExtractInteger());
    EXPECT_EQ("0011", Vyk_HdlConst("11", Vyk_HdlType::BitVector(4)).GetVectorValue());
    EXPECT_EQ(
        "1111101",
        Vyk_HdlConst_Utility::ConvertToType(Vyk_HdlConst::FromInteger(-3, s4), Vyk_HdlType::BitVector(7)).GetText());
    bool ok = true;
    Vyk_HdlConst("1X", Vyk_HdlType::BitVector(2)).ExtractInteger(&ok);
    EXPECT_FALSE(ok);
    const Vyk_HdlType mem(Vyk_HdlType::ASCENDING, 0, 2, Vyk_HdlType::NO_SIGN, Vyk_HdlType::BitVector(2));
    const Vyk_HdlConst rom("000110", mem);
    EXPECT_EQ("01", rom.GetArrayValueByIndex(1).GetVectorValue());
    EXPECT_EQ("10", rom.GetArrayValueByIndex(2).GetVectorValue());
    EXPECT_TRUE(rom.GetArrayValueByIndex(3).IsNull());
    EXPECT_EQ('1', Vyk_HdlConst(1, "1").GetBitValue());
    EXPECT_EQ(Vyk_HdlType::BIT, Vyk_HdlConst(1, "1").GetType().GetType());
}

// Property marks go along with a copy of properties: a signal's flags (so
// a bus kept by the flag alone has kept bits), a port's in/out mark; they
// are added, never cleared. The walk marks stay with their object.
TEST(PropertyMarks, CopyTheFlagsOfSignalsAndTheInOutMarkOfPorts) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    Vyk_Edge* bus = top->CreateEdge("bus").get();
    Vyk_Edge* bit = top->CreateEdge("bit").get();
    bus->SetFlag(Vyk_Edge::FLAG_KEEP | 4);
    bus->SetMark(1);
    bit->SetFlag(Vyk_Edge::FLAG_INTERNAL);
    Vyk_MarkPropertyVisitor::CopyPropertyMarks(bit, bus);
    EXPECT_EQ(bit->GetFlags(), unsigned(Vyk_Edge::FLAG_KEEP | Vyk_Edge::FLAG_INTERNAL | 4));
    EXPECT_EQ(bit->GetMarks(), 0u);

    Vyk_Port* pad = top->CreatePort("pad", Vyk_Port::DIR_INOUT);
    Vyk_Port* padBit = top->CreatePort("pad<0>", Vyk_Port::DIR_INOUT);
    Vyk_Port* in = top->CreatePort("in", Vyk_Port::DIR_IN);
    pad->SetInOut(true);
    pad->SetMark(1);
    Vyk_MarkPropertyVisitor::CopyPropertyMarks(padBit, pad);
    EXPECT_TRUE(padBit->IsInOut());
    EXPECT_EQ(padBit->GetMarks(), 0u);
    Vyk_MarkPropertyVisitor::CopyPropertyMarks(padBit, in);
    EXPECT_TRUE(padBit->IsInOut());
    Vyk_MarkPropertyVisitor::CopyPropertyMarks(static_cast<Vyk_Edge*>(nullptr), bus);
}

}  // namespace
