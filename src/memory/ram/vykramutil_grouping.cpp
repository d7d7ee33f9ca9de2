// Ports that differ only in a constant low address part: a front end
// writes a word one lane at a time (mem[a][8k+7:8k] under its own enable
// wen[k]) as one write per lane, addressed by the word address followed by
// the lane number. Together the lanes are one port of the whole word, with
// one write enable per lane when their enables differ.
//
// In this netlist address a of a w-bit element is the a-th w-bit word from
// the memory's left bound, so lane c of word x (address x followed by c)
// is the c-th w-bit piece from the left of that word. Only a group that
// holds every lane, 0 to 2^k - 1 for a k-bit lane number, is one word.
#include "memory/ram/vykramutil.h"

#include "memory/ram/vykramutil_ramport.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kSource = "memory/ram/vykramutil_grouping";
// Lane numbers wider than this are no lanes of one word.
const size_t kMaxLaneBits = 12;

Port::Message GroupingMessage(int line) { return Port::Message("Vyk", kSource, line, ""); }

Vyk_Edge* SignalOnPin(const Vyk_RamPort& port, const char* pin) {
    const Vyk_Port* p = port.node ? port.node->GetInPortByName(pin) : nullptr;
    return p ? p->GetSignal() : nullptr;
}

// q may stand in p's group: a word address that reads the same bits, the
// same controls, a lane number as wide and data as wide. A lane written
// "if (wen[k])", whose enable "wen[k] ? '1' : '0'" the record keeps as the
// RAM enable wen[k] before the write enable '1', is a lane under its own
// write enable wen[k] and no RAM enable (its conditions).
bool SameWordPort(const Vyk_RamPort& p, const Vyk_RamPort& q) {
    if (q.IsDone() || q.isWrite != p.isWrite || !q.varAddress || !ReadsSameBits(q.varAddress, p.varAddress))
        return false;
    if (q.constAddress.size() != p.constAddress.size() || q.dataWidth != p.dataWidth) return false;
    if (q.clock != p.clock || q.clockPolarity != p.clockPolarity) return false;
    if (!p.isWrite)
        return q.enable == p.enable && q.enablePolarity == p.enablePolarity &&
               SignalOnPin(p, "enable") == SignalOnPin(q, "enable");
    const Vyk_RamPort::Conditions a = p.GetConditions(), b = q.GetConditions();
    return a.enable == b.enable && a.enablePolarity == b.enablePolarity;
}

// The lanes sorted by number, when they are exactly lanes 0 to 2^k - 1.
bool SortCompleteLanes(Vyk_RAMUtil::LaneList& lanes, int report) {
    for (auto& lane : lanes)
        if (!Vyk_RAMUtil::ParseBinaryUnsigned(lane.first, lane.second->constAddress, report)) return false;
    std::sort(lanes.begin(), lanes.end(),
              [](const std::pair<uint32_t, Vyk_RamPort*>& a, const std::pair<uint32_t, Vyk_RamPort*>& b) {
                  return a.first < b.first;
              });
    const size_t bits = lanes.front().second->constAddress.size();
    if (bits == 0 || bits > kMaxLaneBits || lanes.size() != (size_t(1) << bits)) return false;
    for (size_t k = 0; k < lanes.size(); ++k)
        if (lanes[k].first != k) return false;
    return true;
}

}  // namespace

void Vyk_RAMUtil::SortAndGroupPorts(PortList& ports) {
    for (size_t i = 0; i < ports.size(); ++i) {
        Vyk_RamPort* p = ports[i];
        if (p->IsDone() || !p->HasConstAddress() || !p->varAddress || p->dataWidth <= 0) continue;
        LaneList lanes{{0, p}};
        for (size_t j = i + 1; j < ports.size(); ++j)
            if (SameWordPort(*p, *ports[j])) lanes.emplace_back(0, ports[j]);
        if (lanes.size() < 2 || !SortCompleteLanes(lanes, m_debugLevel)) continue;
        if (p->isWrite ? !GroupWriteLanes(*p, ports, lanes) : !GroupReadLanes(*p, lanes)) continue;
        for (size_t k = 0; k < lanes.size(); ++k) {
            Vyk_RamPort* lane = lanes[k].second;
            if (lane == p) continue;
            ports.erase(std::find(ports.begin(), ports.end(), lane));
            delete lane;
        }
    }
}

// The group's record is the first lane's, whose node stays the element it
// names; the elements keep their inputs, as the macro built takes the data
// and the write enables from the records.
bool Vyk_RAMUtil::GroupWriteLanes(Vyk_RamPort& first, const PortList& ports, const LaneList& lanes) {
    Vyk_RamPort* p = &first;
    const Vyk_RamPort::Conditions group = p->GetConditions();
    bool oneWriteEnable = true;
    for (const auto& lane : lanes) {
        const Vyk_RamPort::Conditions own = lane.second->GetConditions();
        if (!own.writeEnable || !lane.second->data) return false;
        oneWriteEnable = oneWriteEnable && own.writeEnable == group.writeEnable &&
                         own.writeEnablePolarity == group.writeEnablePolarity;
    }
    // The group takes its first lane's place.
    PortList members;
    for (const auto& lane : lanes) members.push_back(lane.second);
    if (!KeepsWriteOrder(ports, members)) return false;
    const int total = p->dataWidth * static_cast<int>(lanes.size());
    std::vector<Vyk_Edge_Ptr> data, enables;
    for (const auto& lane : lanes) {
        data.push_back(lane.second->data);
        const Vyk_RamPort::Conditions own = lane.second->GetConditions();
        const Vyk_Edge_Ptr& we = own.writeEnable;
        enables.push_back(own.writeEnablePolarity == group.writeEnablePolarity
                              ? we
                              : KeepGroupNode(Op::Not::Create(we, we->GetSourceInfo())));
    }
    // Lanes under write enables of their own write under those alone: the
    // group's RAM enable is the one they share.
    if (!oneWriteEnable) p->SetConditions(group);
    p->data = KeepGroupNode(Op::Aggregate::Create(data, Vyk_HdlType::BitVector(total), p->data->GetSourceInfo()));
    if (!oneWriteEnable) {
        const long count = static_cast<long>(lanes.size());
        p->writeEnable = KeepGroupNode(
            Op::Aggregate::Create(enables, Vyk_HdlType::BitVector(count), p->writeEnable->GetSourceInfo()));
        p->writeEnableWidth = static_cast<int>(count);
    }
    TakeGroup(*p, static_cast<int>(lanes.size()), total);
    if (m_debugLevel >= 1)
        GroupingMessage(__LINE__).Status("   Grouped %d writes of node %s into one %d-bit write%s\n",
                                         static_cast<int>(lanes.size()), p->node->GetName().c_str(), total,
                                         oneWriteEnable ? "" : " with byte-write enables");
    return true;
}

// Reads of every lane of a word become one read of the word, each lane's
// data a slice of it; the old reads leave the memory at once, so the
// graph computes the same whatever is built afterwards.
bool Vyk_RAMUtil::GroupReadLanes(Vyk_RamPort& record, const LaneList& lanes) {
    Vyk_RamPort* p = &record;
    const int width = p->dataWidth;
    const int total = width * static_cast<int>(lanes.size());
    auto* first = dynamic_cast<Op::MemoryRead*>(p->node);
    if (!first || total != m_dataWidth || !m_memoryEdge) return false;
    Vyk_Edge_Ptr enable(SignalOnPin(*p, "enable"));
    if (!enable) enable = Op::Const::Create(Vyk_HdlConst("1", Vyk_HdlType::Bit()), first->GetSourceInfo(), m_block);
    const Vyk_SourceInfo::Pointer src = p->data->GetSourceInfo();
    const Vyk_Edge_Ptr word =
        Op::MemoryRead::Create(Vyk_Edge_Ptr(m_memoryEdge), p->varAddress, enable, Vyk_HdlType::BitVector(total), src);
    auto* read = Vyk_SoleDriver<Op::MemoryRead>(word);
    if (!read) return false;
    for (size_t i = 0; i < first->GetNbProperties(); ++i) read->AddProperty(*first->GetPropertyAt(i));
    read->SetProcessId(first->GetProcessId());
    read->SetGroupId(first->GetGroupId());
    read->SetStatementOrder(first->GetStatementOrder());
    MarkRamCovered(read);
    for (size_t k = 0; k < lanes.size(); ++k) {
        const long left = total - 1 - static_cast<long>(k) * width;
        const Vyk_Edge_Ptr lane = Op::Slice::Create(word, left, left - width + 1, src);
        Vyk_RamPort* member = lanes[k].second;
        const Vyk_Edge_Ptr oldData = member->data;
        member->node->DisconnectNodeWithoutDelete();
        Vyk_Edge_Utility::JoinCopy(lane, oldData, false);
    }
    p->node = read;
    p->data = word;
    TakeGroup(*p, static_cast<int>(lanes.size()), total);
    return true;
}

void Vyk_RAMUtil::TakeGroup(Vyk_RamPort& port, int size, int width) {
    port.address = port.varAddress;
    port.constAddress.clear();
    port.groupSize = size;
    port.dataWidth = width;
    port.addressWidth = port.address ? static_cast<int>(port.address->GetHdlType().GetCardinalityStatic()) : 0;
}

Vyk_Edge_Ptr Vyk_RAMUtil::KeepGroupNode(const Vyk_Edge_Ptr& output) {
    if (const Vyk_Node* driver = Vyk_SoleDriver(output)) m_groupNodes.push_back(driver->GetId());
    return output;
}

// The analysis groups ports again each time it runs: what an earlier run
// built and no macro came to read goes again.
void Vyk_RAMUtil::ReleaseGroupNodes() {
    if (!m_block) {
        m_groupNodes.clear();
        return;
    }
    for (auto id = m_groupNodes.rbegin(); id != m_groupNodes.rend(); ++id) {
        Vyk_Node* node = m_block->GetNodeById(*id);
        auto* op = dynamic_cast<Op::Base*>(node);
        if (!op) continue;
        const Vyk_Edge_Ptr out = op->GetOutput();
        if (out && out->GetNbDstPorts() != 0) continue;
        m_block->DeleteNodeFromBlock(node);
    }
    m_groupNodes.clear();
}
