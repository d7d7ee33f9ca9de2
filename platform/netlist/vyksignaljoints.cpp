/*
 * Counts, for each signal, the ports that may join it to a signal of another block, split by kind
 * of port and by driving or reading. Add and Remove must come in pairs with the same signal, kind
 * and flags, or the counts drift. Changes to the block's own ports are also passed to a helper,
 * once OwnPortsJoinMore has created it.
 */
#include "netlist/vyksignaljoints.h"

#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykownportjoints.h"
#include "netlist/vykport.h"

#include <cassert>

namespace {
void Step(uint32_t& count, bool up) {
    // The counts are unsigned, so one removal too many would wrap 0 round to 4294967295.
    assert(up || count > 0);
    count = up ? count + 1 : count - 1;
}

// A port that both drives and reads steps two counts, one on each side.
void Change(Vyk_SignalJoints::Counts& counts, Vyk_SignalJoints::Kind kind, bool drives, bool reads, bool up) {
    const bool pin = kind == Vyk_SignalJoints::INSTANCE_PIN;
    if (drives) Step(pin ? counts.instancePinDrivers : counts.ownPortDrivers, up);
    if (reads) Step(pin ? counts.instancePinReaders : counts.ownPortReaders, up);
}
}  // namespace

Vyk_SignalJoints::Kind Vyk_SignalJoints::KindOf(const Vyk_Port* port, const Vyk_HierBlock* block) {
    const Vyk_Node* node = port->GetNode();
    if (node == block) return OWN_PORT;
    // The node type must be checked before the cast below. An instance without a definition, or
    // whose definition is not a block, is no joint.
    if (node->GetNodeType() != Vyk_Node::TYPE_INST) return NOT_A_JOINT;
    const Vyk_Node* definition = static_cast<const Vyk_Inst*>(node)->GetDefinition();
    return definition && definition->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK ? INSTANCE_PIN : NOT_A_JOINT;
}

Vyk_SignalJoints::Vyk_SignalJoints() = default;

// Defined here, where Vyk_OwnPortJoints is a complete type, because the unique_ptr has to be able
// to delete it.
Vyk_SignalJoints::~Vyk_SignalJoints() = default;

void Vyk_SignalJoints::Add(const Vyk_Edge* signal, const Vyk_Port* port, Kind kind, bool drives, bool reads) {
    if (kind == NOT_A_JOINT || (!drives && !reads)) return;
    Change(m_bySignal[signal], kind, drives, reads, true);
    if (kind == OWN_PORT && m_ownPorts) m_ownPorts->Add(port, signal, drives, reads);
}

void Vyk_SignalJoints::Remove(const Vyk_Edge* signal, const Vyk_Port* port, Kind kind, bool drives, bool reads) {
    if (kind == NOT_A_JOINT || (!drives && !reads)) return;
    if (kind == OWN_PORT && m_ownPorts) m_ownPorts->Remove(port, signal, drives, reads);
    const auto it = m_bySignal.find(signal);
    assert(it != m_bySignal.end());
    if (it == m_bySignal.end()) return;
    Change(it->second, kind, drives, reads, false);
    // Dropping the entry at zero keeps the map to signals that have joints, which IsEmpty relies
    // on.
    if (it->second.IsEmpty()) m_bySignal.erase(it);
}

Vyk_SignalJoints::Counts Vyk_SignalJoints::Of(const Vyk_Edge* signal) const {
    // Uses find and not the index operator, so that asking about a signal leaves no empty entry
    // behind.
    const auto it = m_bySignal.find(signal);
    return it == m_bySignal.end() ? Counts() : it->second;
}

bool Vyk_SignalJoints::OwnPortsJoinMore(const Vyk_HierBlock* block, const Vyk_Edge* signal, bool amongReaders) {
    if (!m_ownPorts) m_ownPorts.reset(new Vyk_OwnPortJoints);
    return m_ownPorts->AnyJoinsMore(block, signal, amongReaders);
}

void Vyk_SignalJoints::ForgetOwnPortAnswers() {
    if (m_ownPorts) m_ownPorts->Forget();
}
