/*
 * Answers whether a block's own ports tie a signal inside it to more drivers or readers outside,
 * at the block's instances. AnyJoinsMore compares the present surroundings with those of the last
 * Rebuild and, when they differ or no current answers are held, asks every connected port again
 * through AnswersOf and InstancesJoinMore. Otherwise it reads the sums per signal, which Add and
 * Remove keep in step between rebuilds through Count.
 */
#include "netlist/vykownportjoints.h"

#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vyksignaljoints.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace {
// Whether the signal on a pin of an instance of a user block brings readers
// (reading) or drivers other than the pin itself, or a port on the other side
// that joins it with a signal beyond its own block in turn.
bool OuterJoinsMore(const Vyk_Port* pin, const Vyk_Edge* outer, bool reading) {
    const bool pinDrives = pin->IsAmongDrivers();
    const bool pinReads = pin->IsAmongReaders();
    // The pin itself is taken out of the count: with reading set, three readers of which the pin
    // is one leave 2, and a lone reading pin leaves 0.
    const int sameSide = reading ? outer->GetNbDstPorts() - pinReads : outer->GetNbSrcPorts() - pinDrives;
    if (sameSide > 0) return true;
    const Vyk_SignalJoints::Counts joints = outer->GetJointCounts();
    const uint32_t pins = reading ? joints.instancePinDrivers - pinDrives : joints.instancePinReaders - pinReads;
    if (pins > 0) return true;
    // The outer block's own ports count only when that block is itself below the top. Its joint
    // counts decide, with no walk further up the hierarchy here.
    return Vyk_OwnPortJoints::IsLowerBlock(outer->GetBlock()) &&
           (reading ? joints.ownPortDrivers : joints.ownPortReaders) > 0;
}

void Step(uint32_t& count, bool up) {
    assert(up || count > 0);
    count = up ? count + 1 : count - 1;
}
}  // namespace

bool Vyk_OwnPortJoints::IsLowerBlock(const Vyk_HierBlock* block) {
    const Vyk_Graph* graph = block ? block->GetGraph() : nullptr;
    return graph && graph->GetTopNode() != block;
}

// The first instance that joins more settles it; an instance without a pin of that name, or with
// an unconnected one, adds nothing.
bool Vyk_OwnPortJoints::InstancesJoinMore(const Vyk_Port* own, const Vyk_HierBlock* block, bool reading) {
    const std::vector<Vyk_Inst*> instances = block->GetInstanciatedBy();
    if (instances.empty()) return true;
    for (const Vyk_Inst* instance : instances) {
        const Vyk_Port* pin = instance->GetPortByName(own->GetName());
        const Vyk_Edge* outer = pin ? pin->GetSignal() : nullptr;
        if (outer && OuterJoinsMore(pin, outer, reading)) return true;
    }
    return false;
}

bool Vyk_OwnPortJoints::Surroundings::operator==(const Surroundings& other) const {
    // Swapping one instance for another keeps their number, so the largest id is compared too:
    // with ids 3 and 7, deleting 3 and adding 8 still leaves two instances but moves the largest
    // from 7 to 8.
    return top == other.top && instances == other.instances && lastInstanceId == other.lastInstanceId &&
           lastWiringStamp == other.lastWiringStamp;
}

Vyk_OwnPortJoints::Surroundings Vyk_OwnPortJoints::SurroundingsOf(const Vyk_HierBlock* block) {
    Surroundings surroundings;
    const Vyk_Graph* graph = block->GetGraph();
    surroundings.top = graph ? graph->GetTopNode() : nullptr;
    for (const Vyk_Inst* instance : block->GetInstanciatedBy()) {
        ++surroundings.instances;
        surroundings.lastInstanceId = std::max(surroundings.lastInstanceId, instance->GetId());
        if (const Vyk_HierBlock* holder = instance->GetBlock())
            surroundings.lastWiringStamp = std::max(surroundings.lastWiringStamp, holder->GetWiringStamp());
    }
    return surroundings;
}

uint8_t Vyk_OwnPortJoints::AnswersOf(const Vyk_Port* port, const Vyk_HierBlock* block, bool drives, bool reads) {
    uint8_t answers = 0;
    // The sides cross over: a port that drives the signal inside can bring it readers from
    // outside, so the driver bit asks with reading true.
    if (drives && InstancesJoinMore(port, block, true)) answers |= AS_DRIVER;
    if (reads && InstancesJoinMore(port, block, false)) answers |= AS_READER;
    return answers;
}

void Vyk_OwnPortJoints::Count(const Vyk_Edge* signal, uint8_t answers, bool drives, bool reads, bool up) {
    const bool asDriver = drives && (answers & AS_DRIVER);
    const bool asReader = reads && (answers & AS_READER);
    if (!asDriver && !asReader) return;
    Joining& joining = m_bySignal[signal];
    if (asDriver) Step(joining.drivers, up);
    if (asReader) Step(joining.readers, up);
    // Erasing ends the life of the entry that joining refers to, so this has to stay the last
    // step.
    if (joining.drivers == 0 && joining.readers == 0) m_bySignal.erase(signal);
}

// While the answers are stale nothing is kept: the next question asks every
// port again.
void Vyk_OwnPortJoints::Add(const Vyk_Port* port, const Vyk_Edge* signal, bool drives, bool reads) {
    if (!m_current) return;
    // The cast is unchecked, so the port must be an own port of a block.
    const auto* block = static_cast<const Vyk_HierBlock*>(port->GetNode());
    const uint8_t answers = AnswersOf(port, block, drives, reads);
    m_answers[port] = answers;
    Count(signal, answers, drives, reads, true);
}

// Steps down by the answer stored when the port was counted, not by a fresh one: after a change
// outside, asking again could give another answer and leave the sums wrong.
void Vyk_OwnPortJoints::Remove(const Vyk_Port* port, const Vyk_Edge* signal, bool drives, bool reads) {
    if (!m_current) return;
    const auto it = m_answers.find(port);
    assert(it != m_answers.end());
    if (it == m_answers.end()) return;
    Count(signal, it->second, drives, reads, false);
}

void Vyk_OwnPortJoints::Rebuild(const Vyk_HierBlock* block) {
    m_answers.clear();
    m_bySignal.clear();
    for (Vyk_SnapshotItr<Vyk_Port*> it = block->GetPortItr(); it.More();) {
        const Vyk_Port* port = it.GetAndIncrement();
        const Vyk_Edge* signal = port->GetSignal();
        if (!signal || signal->GetBlock() != block) continue;
        const bool drives = port->IsAmongDrivers();
        const bool reads = port->IsAmongReaders();
        const uint8_t answers = AnswersOf(port, block, drives, reads);
        m_answers[port] = answers;
        Count(signal, answers, drives, reads, true);
    }
    m_current = true;
}

bool Vyk_OwnPortJoints::AnyJoinsMore(const Vyk_HierBlock* block, const Vyk_Edge* signal, bool amongReaders) {
    const Surroundings now = SurroundingsOf(block);
    if (!m_current || !(now == m_surroundings)) {
        m_surroundings = now;
        Rebuild(block);
    }
    const auto it = m_bySignal.find(signal);
    if (it == m_bySignal.end()) return false;
    return (amongReaders ? it->second.readers : it->second.drivers) > 0;
}
