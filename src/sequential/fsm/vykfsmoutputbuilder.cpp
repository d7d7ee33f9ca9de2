/*
 * Adds outputs to a state machine for the signals that logic outside the next-state tree derives
 * from the state or the next state. AddReaderOutputs sends each reader port, by the class of its
 * node, to comparator, bit or bus handling. Comparators and bits end in AddStateDecodedOutput,
 * which tries the node on the code of each state; the bus path splits the signal and hands the
 * bits back to AddStateBitOutput. The machine's states must be recorded before BuildOutputs runs,
 * since the activations are worked out from them.
 */
#include "sequential/fsm/vykfsmoutputbuilder.h"

#include "macro/vykmacrofsm.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykport.h"
#include "sequential/fsm/vykfsmcondtree.h"
#include "sequential/fsm/vykfsmnodeclass.h"
#include "sequential/fsm/vykfsmstatecondition.h"
#include "sequential/fsm/vykfsmtrace.h"

#include <vector>

namespace Op = Vyk_HdlOperator;
using NodeClass = Vyk_FsmNodeClass;

// The next state that the register's "D" reads is the one the machine
// goes to only while no register control acts; with controls turned into
// inputs the readers of "D" keep the old logic.
void Vyk_FsmOutputBuilder::BuildOutputs() {
    AddReaderOutputs(m_candidate.StateSignal(), false);
    if (m_candidate.controlInputs.empty()) AddReaderOutputs(m_candidate.NextStateSignal(), true);
}

void Vyk_FsmOutputBuilder::AddReaderOutputs(Vyk_Edge* signal, bool isMealy) {
    if (!signal) return;
    // Collected first: the bus outputs reconnect readers.
    std::vector<Vyk_Port*> readers;
    for (Vyk_Port* port : signal->GetDstPorts()) {
        if (m_candidate.messages)
            FsmExtractorMessage(__LINE__).Status("...... Looking on port %s of edge %s ......\n",
                                                 port->GetName().c_str(), signal->GetName().c_str());
        // The candidate's own next-state port is skipped, as it must not turn into an output or be
        // rewired.
        if (port != m_candidate.NextStatePort()) readers.push_back(port);
    }
    for (Vyk_Port* port : readers) {
        Vyk_Node* node = port->GetNode();
        if (m_candidate.messages)
            FsmExtractorMessage(__LINE__).Status("...... Working on port %s of node %s ......\n",
                                                 port->GetName().c_str(), node ? node->GetName().c_str() : "");
        // Ports in internalPorts get no output. HasOutsideReader applies the same set one step
        // further on, to the readers of a comparator or an index.
        if (m_candidate.internalPorts.count(port)) continue;
        switch (NodeClass::Classify(node)) {
        case NodeClass::COMPARISON: AddComparatorOutput(node, isMealy); break;
        case NodeClass::INDEX: AddStateBitOutput(node, isMealy); break;
        // A port without a node classifies as OTHER and takes this way too.
        default: AddStateBusOutputs(port, isMealy); break;
        }
    }
}

void Vyk_FsmOutputBuilder::AddComparatorOutput(Vyk_Node* comparator, bool isMealy) {
    if (!HasOutsideReader(comparator)) return;
    const Vyk_Edge* ref = isMealy ? m_candidate.NextStateSignal() : m_candidate.StateSignal();
    int statePort = 0;
    Op::Const* constant = nullptr;
    if (!Vyk_FsmStateCondition::IsStateComparison(comparator, ref, statePort, constant)) {
        const auto* op = Op::KindCast<const Op::Binary>(comparator);
        // With the signal on both sides, the first visit takes input 0. Once that port reads
        // another signal, the visit for the second port finds the signal on the right alone and
        // takes input 1.
        const int side = op->GetRightPort()->GetEdge() == ref && op->GetLeftPort()->GetEdge() != ref ? 1 : 0;
        AddStateBusOutputs(op->GetInputPort(side), isMealy);
        return;
    }
    AddStateDecodedOutput(comparator, statePort, isMealy);
}

void Vyk_FsmOutputBuilder::AddStateBitOutput(Vyk_Node* index, bool isMealy) {
    if (!HasOutsideReader(index)) return;
    auto* bit = Op::KindCast<Op::Index>(index);
    const Vyk_Edge* base = bit->GetBase().get();
    // Only a bit taken straight from the state or the next state can be evaluated on a state code;
    // for another base the base port itself is treated as a bus.
    if (base && (base == m_candidate.StateSignal() || base == m_candidate.NextStateSignal())) {
        AddStateDecodedOutput(index, 0, isMealy);
        return;
    }
    AddStateBusOutputs(bit->GetBasePort(), isMealy);
}

// The activation is computed by the node on each state's code, which for
// an equality is the state of the constant's code, for a comparison the
// states on its side of the constant, and for a bit the states whose code
// has it set.
void Vyk_FsmOutputBuilder::AddStateDecodedOutput(Vyk_Node* node, int statePort, bool isMealy) {
    const Vyk_Edge_Ptr out = static_cast<Op::Base*>(node)->GetOutput();
    if (!out) return;
    const std::string name = m_candidate.PinName(out.get());
    // The name is the key: a second reader port, or the next-state pass, that leads to the same
    // signal must not add the output or its activations again.
    if (m_fsm->IsAlreadyAddedOutput(name)) return;
    m_fsm->AddOutput(name, isMealy);
    if (m_candidate.messages) FsmExtractorMessage(__LINE__).Status("   - Adding output %s .\n", name.c_str());
    // The condition is the constant 1 because the output depends on which state is active and on
    // nothing else.
    const Vyk_FctTreePtr always = Vyk_FsmCond::Const(1);
    std::vector<std::pair<int, std::string>> states;
    for (const auto& state : m_fsm->GetStates().GetRecords()) states.emplace_back(state->GetId(), state->GetCode());
    // With states coded 00, 01 and 10, a comparator for equality with 01 gives '1' for the second
    // state alone. Any result other than '1' leaves the state without an activation.
    for (const auto& state : states)
        if (Vyk_FsmStateCondition::ValueInState(node, statePort, state.second) == '1')
            m_fsm->AddOutputActivateCond(state.first, name, always.get());
}

// The reader gets the bus as an aggregate of its bits, each bit an Index
// that becomes an output.
void Vyk_FsmOutputBuilder::AddStateBusOutputs(Vyk_Port* port, bool isMealy) {
    Vyk_Edge_Ptr bus(port ? port->GetEdge() : nullptr);
    if (!bus) return;
    const Vyk_HdlType type = bus->GetHdlType();
    // A one-bit signal needs no split: it is the output itself, active in the state coded 1. When
    // there is no such state, the output is added without an activation.
    if (type.GetType() == Vyk_HdlType::BIT) {
        const std::string name = m_candidate.PinName(bus.get());
        if (m_fsm->IsAlreadyAddedOutput(name)) return;
        m_fsm->AddOutput(name, isMealy);
        if (m_candidate.messages) FsmExtractorMessage(__LINE__).Status("   - Adding output %s .\n", name.c_str());
        if (const FsmState* one = m_fsm->GetStates().FindFromCode("1")) {
            const Vyk_FctTreePtr always = Vyk_FsmCond::Const(1);
            m_fsm->AddOutputActivateCond(one->GetId(), name, always.get());
        }
        return;
    }
    const std::vector<Vyk_Edge_Ptr> bits = Vyk_Edge_Utility::Split(bus, 1, false);
    if (bits.empty()) return;
    const Vyk_Edge_Ptr joined = Op::Aggregate::Create(bits, type, bus->GetSourceInfo(), true);
    // The reader is moved only once both the bits and the joined signal exist, so a failure leaves
    // it connected to the old bus.
    if (!joined) return;
    bus->DisconnectFromPort(port);
    joined->ConnectToPort(port);
    // This comes after the aggregate is made, as its input ports are the readers that
    // HasOutsideReader finds on each Index. Bits with another kind of driver are passed over.
    for (const Vyk_Edge_Ptr& bit : bits)
        if (Vyk_Node* driver = Vyk_SoleDriver(bit.get()))
            if (NodeClass::Classify(driver) == NodeClass::INDEX) AddStateBitOutput(driver, isMealy);
}

// One reader port outside internalPorts is enough; an output signal that is missing or unread
// gives false.
bool Vyk_FsmOutputBuilder::HasOutsideReader(const Vyk_Node* node) const {
    const Vyk_Edge_Ptr out = static_cast<const Op::Base*>(node)->GetOutput();
    if (!out) return false;
    for (Vyk_Port* port : out->GetDstPorts())
        if (!m_candidate.internalPorts.count(port)) return true;
    return false;
}
