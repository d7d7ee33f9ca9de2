// The work meter is what the growth checks hold the inference to: a walk
// over n nodes must count about n steps, and a walk that asks a question
// of n objects at each of n nodes about n squared, or a quadratic fault
// would pass as linear.

#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class TestNode : public Vyk_Node {
public:
    explicit TestNode(const std::string& name) : Vyk_Node(name) {}
    NodeType GetNodeType() const override { return TYPE_GATE; }
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitNode(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "test"; }
};

// One signal driven by a node and read by `readers` nodes, each of which
// drives a signal of its own.
class Fan {
public:
    explicit Fan(int readers) : m_top(m_graph.CreateBlockTop("top")) {
        Vyk_Edge_Ptr shared = m_top->CreateEdge("shared");
        shared->ConnectToPort(AddNode("driver")->CreatePort("O", Vyk_Port::DIR_OUT));
        for (int i = 0; i < readers; ++i) {
            Vyk_Node* reader = AddNode("r" + std::to_string(i));
            shared->ConnectToPort(reader->CreatePort("I", Vyk_Port::DIR_IN));
            m_top->CreateEdge("o" + std::to_string(i))->ConnectToPort(reader->CreatePort("O", Vyk_Port::DIR_OUT));
        }
    }

    Vyk_Graph& Graph() { return m_graph; }
    Vyk_HierBlock* Top() { return m_top; }

    // The steps the walk counted.
    uint64_t StepsOf(const std::function<void(Vyk_HierBlock*)>& walk) {
        const uint64_t before = m_graph.GetWork().Steps();
        walk(m_top);
        return m_graph.GetWork().Steps() - before;
    }

private:
    Vyk_Node* AddNode(const std::string& name) { return m_top->AddNode(std::unique_ptr<Vyk_Node>(new TestNode(name))); }

    Vyk_Graph m_graph;
    Vyk_HierBlock* m_top;
};

void EveryNode(Vyk_HierBlock* block, const std::function<void(Vyk_Node*)>& visit) {
    for (auto it = block->GetNodeItr(); it.More();) visit(it.GetAndIncrement());
}

TEST(WorkMeter, AWalkOfTheBlockCountsOneStepPerNode) {
    for (const int readers : {10, 1000}) {
        Fan fan(readers);
        EXPECT_EQ(fan.StepsOf([](Vyk_HierBlock* top) { EveryNode(top, [](Vyk_Node*) {}); }),
                  static_cast<uint64_t>(readers + 1));
    }
}

// Each walk at n readers and at 2n: the linear ones count at least a step
// per reader and at most 2.3 times as much at 2n, the quadratic ones at
// least n squared and more than 3.5 times as much.
TEST(WorkMeter, LinearWalksDoubleAndQuadraticOnesQuadruple) {
    const struct {
        const char* what;
        bool quadratic;
        std::function<void(Vyk_HierBlock*)> walk;
    } walks[] = {
        {"each node's ports and its output's readers", false,
         [](Vyk_HierBlock* top) {
             EveryNode(top, [](Vyk_Node* node) {
                 for (auto ports = node->GetPortItr(); ports.More();) ports.GetAndIncrement();
                 if (Vyk_Port* out = node->GetOutPortByName("O")) (void)out->GetEdge()->GetDstPorts();
             });
         }},
        {"each reader found by name", false,
         [](Vyk_HierBlock* top) {
             for (int i = 0; top->GetNodeByName("r" + std::to_string(i)); ++i) {
             }
         }},
        {"the shared signal's readers, asked at each reader", true,
         [](Vyk_HierBlock* top) {
             EveryNode(top, [](Vyk_Node* node) {
                 if (Vyk_Port* in = node->GetInPortByName("I")) (void)in->GetEdge()->GetDstPorts();
             });
         }},
        {"the shared signal's readers one by one, at each reader", true,
         [](Vyk_HierBlock* top) {
             const Vyk_Edge* shared = top->GetEdgeByName("shared");
             EveryNode(top, [shared](Vyk_Node*) {
                 for (int i = 0; i < shared->GetNbDstPorts(); ++i) shared->GetDstPort(i);
             });
         }},
        {"a scan of the block for each node", true,
         [](Vyk_HierBlock* top) { EveryNode(top, [top](Vyk_Node*) { EveryNode(top, [](Vyk_Node*) {}); }); }},
    };
    const int n = 200;
    for (const auto& w : walks) {
        Fan once(n), twice(2 * n);
        const uint64_t small = once.StepsOf(w.walk), large = twice.StepsOf(w.walk);
        EXPECT_GE(small, static_cast<uint64_t>(w.quadratic ? n * n : n)) << w.what;
        if (w.quadratic) EXPECT_GT(large * 10, small * 35) << w.what << ": " << small << " then " << large;
        else EXPECT_LE(large * 10, small * 23) << w.what << ": " << small << " then " << large;
    }
}

// Making the fan, and taking it apart again, are work too: a node, signal,
// port or connection made or undone is a step, and so is every port a
// signal lets go at once.
TEST(WorkMeter, MakingAndRemovingCountsLinearly) {
    uint64_t made[2] = {}, removed[2] = {};
    for (int size = 0; size < 2; ++size) {
        const int readers = 300 << size;
        Fan fan(readers);
        made[size] = fan.Graph().GetWork().Steps();
        EXPECT_GE(made[size], static_cast<uint64_t>(5 * readers));
        removed[size] = fan.StepsOf([](Vyk_HierBlock* top) {
            top->DeleteEdgeFromBlock(top->GetEdgeByName("shared"));
            EveryNode(top, [top](Vyk_Node* node) { top->DeleteNodeFromBlock(node); });
        });
        EXPECT_GE(removed[size], static_cast<uint64_t>(2 * readers));
    }
    EXPECT_LE(made[1] * 10, made[0] * 23) << made[0] << " then " << made[1];
    EXPECT_LE(removed[1] * 10, removed[0] * 23) << removed[0] << " then " << removed[1];
}

// Every block and definition of a graph counts into the graph's meter, and
// a graph's work shows in no other graph.
TEST(WorkMeter, DefinitionsCountIntoTheirGraphAlone) {
    Fan fan(10), other(10);
    const uint64_t otherSteps = other.Graph().GetWork().Steps();
    Vyk_Macro* macro = fan.Graph().CreateBlockMacro("M");
    Vyk_HierBlock* block = fan.Graph().CreateBlockDef("B");
    const uint64_t before = fan.Graph().GetWork().Steps();
    for (int i = 0; i < 50; ++i) {
        macro->CreatePort("p" + std::to_string(i), Vyk_Port::DIR_IN);
        block->CreateEdge("s" + std::to_string(i));
    }
    EXPECT_GE(fan.Graph().GetWork().Steps() - before, 100u);
    EXPECT_EQ(other.Graph().GetWork().Steps(), otherSteps);
}

}  // namespace
