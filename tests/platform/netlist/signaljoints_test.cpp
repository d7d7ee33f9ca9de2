// Whether a net has drivers or readers beyond its block is answered from
// counts the signals keep (pins of instances of user blocks, ports of the
// block itself), not from a walk of their ports. The counts must follow every
// edit of the graph, and the answers must stay what a walk gives.
#include "netlist/vyksignaljoints.h"

#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A child block with an input, an output and an inout, instantiated twice in
// the top beside operators, and a grandchild inside it: pins of user-block
// instances on both sides of signals, own ports of a block below the top and
// of the top, and a black box (whose pins are no joint).
const char* const kHierarchy =
    "macro box\n  port in i : bit\n  port out q : bit\nend\n"
    "block leaf\n  port in a : bit\n  port out o : bit\n  op n Not (a) -> o\nend\n"
    "block mid\n  port in a : bit\n  port out o : bit\n  port inout io : bit\n  signal io : bit multidriven\n"
    "  op n Not (a) -> na\n  inst l leaf (a=na, o=lo)\n  op x AndN (lo, io) -> o\n"
    "  op t Tri (input=a, control=na) -> io\nend\n"
    "top block t\n  port in a : bit\n  port in b : bit\n  port out y : bit\n  port out z : bit\n"
    "  port inout p : bit\n  signal p : bit multidriven\n  inst u mid (a=a, o=k, io=p)\n  inst v mid (a=k, o=z, io=p)\n"
    "  inst bb box (i=a, q=m)\n  op g AndN (a, b, m) -> y\nend\n";

// What the counts should be, from a walk that asks each port what it is.
Vyk_SignalJoints::Counts Recount(const Vyk_Edge* signal) {
    Vyk_SignalJoints::Counts counts;
    auto kindOf = [signal](const Vyk_Port* port) {
        if (port->GetNode() == signal->GetBlock()) return Vyk_SignalJoints::OWN_PORT;
        const auto* inst = dynamic_cast<const Vyk_Inst*>(port->GetNode());
        const Vyk_Node* definition = inst ? inst->GetDefinition() : nullptr;
        return definition && dynamic_cast<const Vyk_HierBlock*>(definition) ? Vyk_SignalJoints::INSTANCE_PIN
                                                                            : Vyk_SignalJoints::NOT_A_JOINT;
    };
    for (const Vyk_Port* port : signal->GetSrcPorts()) {
        const Vyk_SignalJoints::Kind kind = kindOf(port);
        if (kind == Vyk_SignalJoints::INSTANCE_PIN) ++counts.instancePinDrivers;
        if (kind == Vyk_SignalJoints::OWN_PORT) ++counts.ownPortDrivers;
    }
    for (const Vyk_Port* port : signal->GetDstPorts()) {
        const Vyk_SignalJoints::Kind kind = kindOf(port);
        if (kind == Vyk_SignalJoints::INSTANCE_PIN) ++counts.instancePinReaders;
        if (kind == Vyk_SignalJoints::OWN_PORT) ++counts.ownPortReaders;
    }
    return counts;
}

// The rule as a walk of every port (see Vyk_Edge_Utility::JoinKeepsReads):
// a pin of a user-block instance joins the signal beyond the block; a port of
// a block below the top joins it with the signals on its pins, which bring
// their other ports.
bool IsPin(const Vyk_Port* port) {
    const auto* inst = dynamic_cast<const Vyk_Inst*>(port->GetNode());
    return inst && dynamic_cast<const Vyk_HierBlock*>(inst->GetDefinition());
}

bool IsLowerOwn(const Vyk_Port* port, const Vyk_HierBlock* block) {
    return port->GetNode() == block && block->GetGraph()->GetTopNode() != block;
}

bool OuterBrings(const Vyk_Port* own, const Vyk_HierBlock* block, bool reading) {
    const std::vector<Vyk_Inst*> instances = block->GetInstanciatedBy();
    if (instances.empty()) return true;
    for (const Vyk_Inst* inst : instances) {
        const Vyk_Port* pin = inst->GetPortByName(own->GetName());
        const Vyk_Edge* outer = pin ? pin->GetSignal() : nullptr;
        if (!outer) continue;
        for (const Vyk_Port* port : reading ? outer->GetDstPorts() : outer->GetSrcPorts())
            if (port != pin) return true;
        for (const Vyk_Port* port : reading ? outer->GetSrcPorts() : outer->GetDstPorts())
            if (port != pin && (IsPin(port) || IsLowerOwn(port, outer->GetBlock()))) return true;
    }
    return false;
}

bool WalkedDriverBeyond(const Vyk_Edge* signal, const Vyk_Node* except) {
    for (const Vyk_Port* port : signal->GetSrcPorts())
        if (port->GetNode() != except) return true;
    for (const Vyk_Port* port : signal->GetDstPorts())
        if (IsPin(port) || (IsLowerOwn(port, signal->GetBlock()) && OuterBrings(port, signal->GetBlock(), false)))
            return true;
    return false;
}

bool WalkedReaderBeyond(const Vyk_Edge* signal, const Vyk_Node* except) {
    for (const Vyk_Port* port : signal->GetDstPorts())
        if (port->GetNode() != except) return true;
    for (const Vyk_Port* port : signal->GetSrcPorts())
        if (IsPin(port) || (IsLowerOwn(port, signal->GetBlock()) && OuterBrings(port, signal->GetBlock(), true)))
            return true;
    return false;
}

std::vector<Vyk_HierBlock*> Blocks(Vyk_Graph& graph) {
    std::vector<Vyk_HierBlock*> blocks{graph.GetTopNode()};
    for (Vyk_SnapshotItr<Vyk_Node*> it = graph.GetDefinitionItr(); it.More();)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(it.GetAndIncrement())) blocks.push_back(block);
    return blocks;
}

std::vector<Vyk_Edge*> Signals(const Vyk_HierBlock* block) {
    std::vector<Vyk_Edge*> signals;
    for (Vyk_HierBlock::EdgeItr it = block->GetEdgeItr(); it.More();) signals.push_back(it.GetAndIncrement());
    return signals;
}

// Every port that may sit on a signal of the block: its nodes' and its own.
std::vector<Vyk_Port*> Ports(const Vyk_HierBlock* block) {
    std::vector<Vyk_Port*> ports;
    for (Vyk_SnapshotItr<Vyk_Port*> it = block->GetPortItr(); it.More();) ports.push_back(it.GetAndIncrement());
    for (Vyk_HierBlock::NodeItr nodes = block->GetNodeItr(); nodes.More();) {
        const Vyk_Node* node = nodes.GetAndIncrement();
        for (Vyk_SnapshotItr<Vyk_Port*> it = node->GetPortItr(); it.More();) ports.push_back(it.GetAndIncrement());
    }
    return ports;
}

void ExpectCountsAndAnswersAgree(Vyk_Graph& graph, const std::string& when) {
    SCOPED_TRACE(when);
    for (const Vyk_HierBlock* block : Blocks(graph)) {
        for (const Vyk_Edge* signal : Signals(block)) {
            SCOPED_TRACE(block->GetName() + "/" + signal->GetName());
            const Vyk_SignalJoints::Counts kept = signal->GetJointCounts();
            const Vyk_SignalJoints::Counts walked = Recount(signal);
            EXPECT_EQ(walked.instancePinDrivers, kept.instancePinDrivers);
            EXPECT_EQ(walked.instancePinReaders, kept.instancePinReaders);
            EXPECT_EQ(walked.ownPortDrivers, kept.ownPortDrivers);
            EXPECT_EQ(walked.ownPortReaders, kept.ownPortReaders);
            const Vyk_Edge_Ptr handle(const_cast<Vyk_Edge*>(signal));
            const Vyk_Node* driver = signal->GetNbSrcPorts() ? signal->GetSrcPort(0)->GetNode() : nullptr;
            EXPECT_EQ(WalkedDriverBeyond(signal, nullptr), Vyk_Edge_Utility::HasDriverBeyond(handle, nullptr));
            EXPECT_EQ(WalkedDriverBeyond(signal, driver), Vyk_Edge_Utility::HasDriverBeyond(handle, driver));
            EXPECT_EQ(WalkedReaderBeyond(signal, nullptr), Vyk_Edge_Utility::HasReaderBeyond(handle, nullptr));
            const Vyk_Node* reader = signal->GetNbDstPorts() ? signal->GetDstPort(0)->GetNode() : nullptr;
            EXPECT_EQ(WalkedReaderBeyond(signal, reader), Vyk_Edge_Utility::HasReaderBeyond(handle, reader));
        }
    }
}

// Random edits of every block (with renamed ports where asked), the counts
// and answers checked against a walk after each.
void EditAtRandom(Vyk_Graph& graph, unsigned seed, int steps, bool renames) {
    std::mt19937 random(seed);
    auto pick = [&random](size_t size) { return static_cast<size_t>(random() % size); };
    for (int step = 0; step < steps; ++step) {
        const std::vector<Vyk_HierBlock*> blocks = Blocks(graph);
        Vyk_HierBlock* block = blocks[pick(blocks.size())];
        const std::vector<Vyk_Edge*> signals = Signals(block);
        const std::vector<Vyk_Port*> ports = Ports(block);
        if (signals.empty() || ports.empty()) continue;
        Vyk_Edge* signal = signals[pick(signals.size())];
        Vyk_Port* port = ports[pick(ports.size())];
        std::string edit;
        switch (pick(renames ? 8 : 7)) {
        case 0:
        case 1:
            edit = "connect " + port->GetHierName() + " to " + signal->GetName();
            signal->ConnectToPort(port);
            break;
        case 2:
            edit = "disconnect " + port->GetHierName();
            if (port->GetSignal()) port->GetSignal()->DisconnectFromPort(port);
            break;
        case 3: {
            Vyk_Edge* other = signals[pick(signals.size())];
            edit = "join " + other->GetName() + " onto " + signal->GetName();
            signal->ConnectToEdge(other);
            break;
        }
        case 4:
            edit = "disconnect the drivers of " + signal->GetName();
            signal->DisconnectFromSources();
            break;
        case 5:
            edit = "a new signal on " + port->GetHierName();
            block->CreateEdge("")->ConnectToPort(port);
            break;
        case 6:
            edit = "delete " + signal->GetName();
            block->DeleteEdgeFromBlock(signal);
            break;
        default:
            edit = "rename " + port->GetHierName();
            port->ChangeName(port->GetName() + "r" + std::to_string(step));
            break;
        }
        ExpectCountsAndAnswersAgree(graph, "step " + std::to_string(step) + ": " + edit);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(SignalJoints, CountsFollowEveryEditAndAnswerAsAWalkDoes) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kHierarchy);
    ASSERT_TRUE(graph);
    ExpectCountsAndAnswersAgree(*graph, "as read");
    EditAtRandom(*graph, 7, 400, false);
}

// A block below the top whose one net reaches many of its own ports, past
// the few looked at one by one: whether they join the net with more is
// kept per port, and must follow edits inside the block (ports moving
// between signals), around its instances (other drivers and readers on the
// nets of their pins) and renamed ports. The block's outputs are buffers of
// one net, instantiated twice; the buffers go as the graph is read, so that
// the net reaches every output port. As many inputs feed a gate, so that
// joins gather them on one signal too.
std::unique_ptr<Vyk_Graph> ReadJoinedFans(int outputs) {
    std::string fans = "block fans\n  port in a : bit\n  port out w : bit\n";
    std::string pins = "a=a, w=%w";
    std::string gate = "  op m AndN (s";
    for (int i = 0; i < outputs; ++i) {
        const std::string index = std::to_string(i);
        fans += "  port out o" + index + " : bit\n  port in i" + index + " : bit\n";
        pins += ", o" + index + "=%" + index + ", i" + index + "=b";
        gate += ", i" + index;
    }
    fans += "  op n Not (a) -> s\n" + gate + ") -> w\n";
    for (int i = 0; i < outputs; ++i)
        fans += "  op b" + std::to_string(i) + " Buffer (s) -> o" + std::to_string(i) + "\n";
    fans += "end\n";
    std::string top = "top block t\n  port in a : bit\n  port in b : bit\n  port out y : bit\n";
    top += "  signal x3 : bit multidriven\n";
    for (const std::string side : {"x", "z"}) {
        std::string sidePins = pins;
        for (size_t at = sidePins.find('%'); at != std::string::npos; at = sidePins.find('%'))
            sidePins.replace(at, 1, side);
        top += "  inst u" + side + " fans (" + sidePins + ")\n";
    }
    top += "  op g AndN (x0, z1, b) -> y\n  op h Not (b) -> x3\nend\n";
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(fans + top);
    auto* block = graph ? dynamic_cast<Vyk_HierBlock*>(graph->GetDefinitionByName("fans")) : nullptr;
    if (!block) return nullptr;
    const Vyk_Edge_Ptr s(block->GetEdgeByName("s"));
    for (int i = 0; i < outputs; ++i) {
        const Vyk_Edge_Ptr output(block->GetEdgeByName("o" + std::to_string(i)));
        Vyk_Node* buffer = block->GetNodeByName("b" + std::to_string(i));
        if (!s || !output || !buffer || !block->DeleteNodeFromBlock(buffer) || !s->ConnectToEdge(output.get()))
            return nullptr;
    }
    return graph;
}

TEST(SignalJoints, ManyOwnPortsOnOneSignalFollowEveryEdit) {
    for (unsigned seed : {3u, 11u, 29u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::unique_ptr<Vyk_Graph> graph = ReadJoinedFans(24);
        ASSERT_TRUE(graph);
        ExpectCountsAndAnswersAgree(*graph, "one net on every output");
        EditAtRandom(*graph, seed, 300, true);
    }
}

// The kept answers of a net on many own ports turn with a driver that comes
// and goes on the net of one pin, and with a pin that no longer bears the
// port's name.
TEST(SignalJoints, KeptOwnPortAnswersTurnWithTheParent) {
    std::unique_ptr<Vyk_Graph> graph = ReadJoinedFans(12);
    ASSERT_TRUE(graph);
    auto* fans = dynamic_cast<Vyk_HierBlock*>(graph->GetDefinitionByName("fans"));
    const Vyk_Edge_Ptr s(fans->GetEdgeByName("s"));
    ASSERT_EQ(12u, s->GetJointCounts().ownPortReaders);
    Vyk_Node* inverter = fans->GetNodeByName("n");
    // x3 has a driver in the top besides the pin of ux's o3.
    EXPECT_TRUE(Vyk_Edge_Utility::HasDriverBeyond(s, inverter));
    Vyk_HierBlock* top = graph->GetTopNode();
    const Vyk_Edge_Ptr x3(top->GetEdgeByName("x3"));
    Vyk_Port* other = nullptr;
    for (Vyk_Port* port : x3->GetSrcPorts())
        if (port->GetNode() == top->GetNodeByName("h")) other = port;
    ASSERT_TRUE(other);
    x3->DisconnectFromPort(other);
    EXPECT_FALSE(Vyk_Edge_Utility::HasDriverBeyond(s, inverter));
    const Vyk_Edge_Ptr x5(top->GetEdgeByName("x5"));
    ASSERT_TRUE(x5->ConnectToPort(other));
    EXPECT_TRUE(Vyk_Edge_Utility::HasDriverBeyond(s, inverter));
    // The pin that meets the driver no longer answers to o5.
    ASSERT_TRUE(top->GetNodeByName("ux")->GetPortByName("o5")->ChangeName("p5"));
    EXPECT_FALSE(Vyk_Edge_Utility::HasDriverBeyond(s, inverter));
    // Every input on one signal, read by the gate alone inside: the nets of
    // their pins are read in the top.
    const Vyk_Edge_Ptr inputs(fans->GetEdgeByName("i0"));
    for (int i = 1; i < 12; ++i) ASSERT_TRUE(inputs->ConnectToEdge(fans->GetEdgeByName("i" + std::to_string(i))));
    ASSERT_EQ(12u, inputs->GetJointCounts().ownPortDrivers);
    EXPECT_TRUE(Vyk_Edge_Utility::HasReaderBeyond(inputs, fans->GetNodeByName("m")));
    ExpectCountsAndAnswersAgree(*graph, "after the edits");
}

// An instance or a node that goes takes its pins out of the counts.
TEST(SignalJoints, DeletedInstancesLeaveTheCounts) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kHierarchy);
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    const Vyk_Edge_Ptr a(top->GetEdgeByName("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(1u, a->GetJointCounts().instancePinReaders);
    EXPECT_EQ(1u, a->GetJointCounts().ownPortDrivers);
    EXPECT_TRUE(Vyk_Edge_Utility::HasDriverBeyond(a, nullptr));
    ASSERT_TRUE(top->DeleteNodeFromBlock(top->GetNodeByName("u")));
    ExpectCountsAndAnswersAgree(*graph, "after the instance u went");
    EXPECT_EQ(0u, a->GetJointCounts().instancePinReaders);
    // The top's own port drives a; nothing else does and nothing joins it.
    EXPECT_FALSE(Vyk_Edge_Utility::HasDriverBeyond(a, top));
    ASSERT_TRUE(top->DeleteNodeFromBlock(top->GetNodeByName("v")));
    ExpectCountsAndAnswersAgree(*graph, "after both instances went");
    // mid has no instance left: each of its ports may join it with anything.
    auto* mid = dynamic_cast<Vyk_HierBlock*>(graph->GetDefinitionByName("mid"));
    ASSERT_TRUE(mid);
    const Vyk_Edge_Ptr o(mid->GetEdgeByName("o"));
    ASSERT_TRUE(o);
    EXPECT_TRUE(Vyk_Edge_Utility::HasDriverBeyond(o, o->GetSrcPort(0)->GetNode()));
}

// A net read by a thousand instance pins is answered from its counts: the
// answer is the same when the pin that makes it true is the last to connect.
TEST(SignalJoints, ManyReadersOneJoint) {
    std::string text =
        "block leaf\n  port in a : bit\n  port out o : bit\n  op n Not (a) -> o\nend\n"
        "top block t\n  port in a : bit\n  port out y : bit\n";
    for (int i = 0; i < 1000; ++i) text += "  op n" + std::to_string(i) + " Not (a) -> w" + std::to_string(i) + "\n";
    text += "  op g AndN (a, w0) -> y\nend\n";
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    const Vyk_Edge_Ptr a(top->GetEdgeByName("a"));
    EXPECT_FALSE(Vyk_Edge_Utility::HasDriverBeyond(a, top));
    Vyk_Inst* inst = top->CreateBlockInst("u", graph->GetDefinitionByName("leaf"));
    ASSERT_TRUE(inst);
    ASSERT_TRUE(a->ConnectToPort(inst->GetPortByName("a")));
    EXPECT_TRUE(Vyk_Edge_Utility::HasDriverBeyond(a, top));
    EXPECT_EQ(1u, a->GetJointCounts().instancePinReaders);
    a->DisconnectFromPort(inst->GetPortByName("a"));
    EXPECT_FALSE(Vyk_Edge_Utility::HasDriverBeyond(a, top));
}

}  // namespace
