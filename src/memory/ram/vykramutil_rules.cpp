// The port combination rules of the RAM utility: shapes in which several
// memory elements stand for one RAM port. In test mode a rule only marks
// the ports it would absorb and flags the memory signal; in apply mode it
// rewrites the elements and their records.
#include "memory/ram/vykramutil.h"

#include "memory/ram/vykramutil_ramport.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "utility/memory/vykmemorywriteorder.h"
#include "utility/mux/vykselectorlogic.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kSource = "memory/ram/vykramutil_rules";

Port::Message RulesMessage(int line) { return Port::Message("Vyk", kSource, line, ""); }

const char* NameOf(const Vyk_Edge_Ptr& edge) { return edge ? edge->GetName().c_str() : ""; }
const char* NameOf(const Vyk_Node* node) { return node ? node->GetName().c_str() : ""; }

Vyk_Edge_Ptr ActiveHigh(const Vyk_Edge_Ptr& signal, Vyk_Polarity polarity) {
    if (polarity == Vyk_MacroBas::POL_HIGH || !signal) return signal;
    return Op::Not::Create(signal, signal->GetSourceInfo());
}

Vyk_Edge_Ptr ZeroWord(long width, const Vyk_Edge_Ptr& sourceOf, Vyk_HierBlock* target) {
    const Vyk_HdlConst zero(std::string(static_cast<size_t>(width > 0 ? width : 1), '0'),
                            Vyk_HdlType::BitVector(width > 0 ? width : 1));
    return Op::Const::Create(zero, sourceOf ? sourceOf->GetSourceInfo() : Vyk_SourceInfo::Pointer(), target);
}

Vyk_Edge_Ptr OneBit(Vyk_HierBlock* target, const Vyk_Edge_Ptr& sourceOf) {
    return Op::Const::Create(Vyk_HdlConst("1", Vyk_HdlType::Bit()),
                             sourceOf ? sourceOf->GetSourceInfo() : Vyk_SourceInfo::Pointer(), target);
}

// Moves a named input pin of a memory element from the signal it has to
// another one.
void MovePin(Vyk_Node* node, const char* pin, const Vyk_Edge_Ptr& to) {
    Vyk_Port* port = node ? node->GetInPortByName(pin) : nullptr;
    if (!port || !to) return;
    if (Vyk_Edge* from = port->GetSignal()) from->DisconnectFromPort(port);
    to->ConnectToPort(port);
}

void CutFromMemory(Vyk_RamPort& port, Vyk_Edge* memory) {
    Vyk_Node* node = port.node;
    for (int i = 0; node && i < node->GetNbPorts(); ++i) {
        Vyk_Port* pin = node->GetPort(i);
        if (pin->GetSignal() == memory) memory->DisconnectFromPort(pin);
    }
    port.ClearFlags(Vyk_RamPort::PortActive);
}

bool SameClock(const Vyk_RamPort& p, const Vyk_RamPort& q) {
    return p.clock == q.clock && p.clockPolarity == q.clockPolarity;
}

// The rules compare what makes a write write: "sel ? '1' : '0'", which the
// record keeps as RAM enable sel before the write enable '1', writes
// whenever sel is on, as a write under the write enable sel alone does.
bool SameEnable(const Vyk_RamPort& p, const Vyk_RamPort& q) {
    const Vyk_RamPort::Conditions a = p.GetConditions(), b = q.GetConditions();
    return a.enable == b.enable && a.enablePolarity == b.enablePolarity;
}

// A record that stands for a group of lanes names only the first lane's
// element, which the rules would rewrite alone: such records stay as they
// are.
bool Single(const Vyk_RamPort& port) { return port.groupSize == 1; }

// An open clock, address or write enable is any value at every step, and
// two open pins are two values: a write that leaves one open shares no
// control with another write, and no rule combines it. The record's clock
// and write enable are traced back through buffers, inverters and the
// split-off RAM enable, where an open input ends them too: the record is
// asked, not the element's pins.
bool ControlsConnected(const Vyk_RamPort& port) {
    return port.clock && port.address && port.GetConditions().writeEnable;
}

bool SameControls(const Vyk_RamPort& p, const Vyk_RamPort& q) {
    return Single(p) && Single(q) && ControlsConnected(p) && ControlsConnected(q) && SameClock(p, q) &&
           p.address == q.address && SameEnable(p, q);
}

bool InGroup(const Vyk_RAMUtil::PortList& group, const Vyk_RamPort* port) {
    return std::find(group.begin(), group.end(), port) != group.end();
}

// Where a record lands: a constant address, or one word address followed
// by a lane number. A write cut from the memory lands nowhere; one another
// rule means to absorb lands where that rule puts it, with an address it
// builds: nothing proves it apart.
Vyk_WriteSpot SpotOf(const Vyk_RamPort& port, bool member) {
    if (!member && !port.TestFlags(Vyk_RamPort::PortActive)) return Vyk_WriteSpot::Nowhere();
    if ((!member && port.TestFlags(Vyk_RamPort::PortAssigned)) || !port.HasConstAddress()) return Vyk_WriteSpot();
    const std::vector<Vyk_Edge_Ptr> parts =
        port.varAddress ? std::vector<Vyk_Edge_Ptr>{port.varAddress} : std::vector<Vyk_Edge_Ptr>();
    return Vyk_WriteSpot(parts, port.constAddress, port.dataWidth, port.addressWidth);
}

}  // namespace

bool Vyk_RAMUtil::KeepsWriteOrder(const PortList& writes, const PortList& group) {
    Vyk_MemoryWriteOrder order;
    for (const Vyk_RamPort* write : writes)
        if (write) order.Add(write->node, SpotOf(*write, InGroup(group, write)));
    Vyk_MemoryWriteOrder::Group nodes;
    for (const Vyk_RamPort* member : group) nodes.push_back(member->node);
    return order.MayMoveLast(nodes, Vyk_MemoryWriteOrder::Reach::ITS_LAST_MEMBER);
}

Vyk_Edge_Ptr Vyk_RAMUtil::BuildReadMux(const Vyk_Edge_Ptr& select, Vyk_Polarity polarity, const Vyk_Edge_Ptr& a,
                                       const Vyk_Edge_Ptr& b) {
    const std::vector<Vyk_Edge_Ptr> inputs =
        polarity == Vyk_MacroBas::POL_HIGH ? std::vector<Vyk_Edge_Ptr>{b, a} : std::vector<Vyk_Edge_Ptr>{a, b};
    const Vyk_Edge_Ptr out =
        Op::MuxCompact::Create({select}, inputs, a ? a->GetSourceInfo() : Vyk_SourceInfo::Pointer());
    if (m_debugLevel >= 2 && out) {
        const Vyk_Node* mux = Vyk_SoleDriver(out);
        RulesMessage(__LINE__).Status("      MUX Compact: %s . Sel=%s, in0=%s, in2=%s\n", NameOf(mux), NameOf(select),
                                      NameOf(a), NameOf(b));
    }
    return out;
}

Vyk_Edge_Ptr Vyk_RAMUtil::BuildWriteEnabledOr(const PortList& ports, int width, const std::string& part) {
    if (ports.empty()) return Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr zero = ZeroWord(width, ports.front()->address, m_block);
    std::vector<Vyk_Edge_Ptr> masked;
    for (const Vyk_RamPort* port : ports) {
        const Vyk_Edge_Ptr& value = part == "data" ? port->data : port->address;
        const Vyk_RamPort::Conditions conditions = port->GetConditions();
        masked.push_back(BuildReadMux(conditions.writeEnable, conditions.writeEnablePolarity, value, zero));
    }
    return Op::OrN::Create(masked, masked.front() ? masked.front()->GetSourceInfo() : Vyk_SourceInfo::Pointer());
}

namespace {

// The signal for a port's address pin once its recorded address becomes
// newAddress. The m_depth reduction records an address without the constant
// high part that every port shares; the pin still needs that part in
// front.
Vyk_Edge_Ptr AddressForPin(const Vyk_RamPort& port, const Vyk_Edge_Ptr& newAddress) {
    const Vyk_Port* pin = port.node ? port.node->GetInPortByName("address") : nullptr;
    Vyk_Edge* onPin = pin ? pin->GetSignal() : nullptr;
    if (!onPin || onPin == port.address.get()) return newAddress;
    const Op::Base* driver = Vyk_SoleDriver<Op::Base>(onPin);
    if (!driver || driver->GetOperatorKind() != Op::KIND_AGGREGATE || driver->GetNbInputPorts() != 2)
        return Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr high = driver->GetInputEdge(0);
    if (!high ||
        Vyk_HdlType::WidthOf(high) + Vyk_HdlType::WidthOf(newAddress) != onPin->GetHdlType().GetCardinalityStatic())
        return Vyk_Edge_Ptr();
    return Op::Aggregate::Create({high, newAddress}, onPin->GetHdlType(), newAddress->GetSourceInfo());
}

void MoveAddressPin(Vyk_RamPort& port, const Vyk_Edge_Ptr& newAddress) {
    const Vyk_Edge_Ptr forPin = AddressForPin(port, newAddress);
    if (forPin) MovePin(port.node, "address", forPin);
    port.address = newAddress;
}

// The combined write takes one address and one data: writes behind the
// reset that may write together (two words, or one word where the later
// decides) cannot share it. A front end that writes "else if (we2)" behind
// "else if (we1)" may leave 'X' on the branches where the other write is
// taken ("we1 ? 'X' : we2"); an 'X' is any value, so when the proof holds
// with such bits read as '0', those constants become '0' (unknowns gets
// them) and the writes are exclusive as they are then written.
bool MembersNeverWriteTogether(const std::vector<Vyk_RamPort*>& members, bool unknownAsZero,
                               std::vector<Vyk_Edge_Ptr>& unknowns) {
    if (members.size() < 2) return true;
    std::vector<std::pair<Vyk_Edge_Ptr, bool>> writes;
    for (const Vyk_RamPort* member : members) {
        const Vyk_RamPort::Conditions conditions = member->GetConditions();
        if (!conditions.writeEnable) return false;
        writes.emplace_back(conditions.writeEnable, conditions.writeEnablePolarity == Vyk_MacroBas::POL_HIGH);
    }
    Vyk_SelectorLogic logic;
    if (unknownAsZero) logic.ReadUnknownAsZero();
    if (!logic.NeverTwoAtOnce(writes)) return false;
    unknowns = logic.UnknownConstantsRead();
    return true;
}

// Each constant takes '0' for its 'X' bits, for every reader alike.
void PickZeroForUnknowns(const std::vector<Vyk_Edge_Ptr>& constants, Vyk_HierBlock* block) {
    for (const Vyk_Edge_Ptr& constant : constants) {
        const auto* driver = Vyk_SoleDriver<const Op::Const>(constant.get());
        if (!driver) continue;
        const Vyk_HdlConst value = driver->GetConst();
        std::string text = value.GetText();
        std::replace(text.begin(), text.end(), 'X', '0');
        std::replace(text.begin(), text.end(), 'x', '0');
        const Vyk_Edge_Ptr picked =
            Op::Const::Create(Vyk_HdlConst(text, value.GetType()), constant->GetSourceInfo(), block);
        if (!picked) continue;
        for (Vyk_Port* reader : std::vector<Vyk_Port*>(constant->GetDstPorts())) {
            constant->DisconnectFromPort(reader);
            picked->ConnectToPort(reader);
        }
    }
}

}  // namespace

// The writes behind a reset's inverse ("else if (we)") on its clock, and
// whether all of them share the reset's address.
Vyk_RAMUtil::PortList Vyk_RAMUtil::ResetMembers(const Vyk_RamPort& reset, bool& sameAddress) const {
    const Vyk_RamPort::Conditions resetConditions = reset.GetConditions();
    PortList members;
    sameAddress = true;
    for (Vyk_RamPort* port : m_writePorts) {
        if (port == &reset || port->IsDone() || !Single(*port) || !ControlsConnected(*port) ||
            port->clock != reset.clock)
            continue;
        const Vyk_RamPort::Conditions conditions = port->GetConditions();
        if (conditions.enable != resetConditions.writeEnable ||
            conditions.enablePolarity == resetConditions.writeEnablePolarity)
            continue;
        members.push_back(port);
        sameAddress = sameAddress && port->address == reset.address;
    }
    return members;
}

// The reset is a write under no RAM enable ("if (clear) fifo[0] <= d",
// whose enable "clear ? '1' : '0'" writes whenever clear is on); its
// members are the writes behind its condition's inverse ("else if (we)").
// The first write under no RAM enable whose members can join it is taken.
void Vyk_RAMUtil::CombineCommonResetWrites(bool apply) {
    Vyk_RamPort* reset = nullptr;
    PortList members;
    std::vector<Vyk_Edge_Ptr> unknowns;
    bool sameAddress = true;
    for (Vyk_RamPort* port : m_writePorts) {
        if (port->IsDone() || port->GetConditions().enable || !Single(*port) || !ControlsConnected(*port)) continue;
        members = ResetMembers(*port, sameAddress);
        if (members.empty()) continue;
        members.push_back(port);
        const bool ordered = KeepsWriteOrder(m_writePorts, members);
        members.pop_back();
        if (!ordered) continue;
        if (!MembersNeverWriteTogether(members, false, unknowns) && !MembersNeverWriteTogether(members, true, unknowns))
            continue;
        reset = port;
        break;
    }
    if (!reset) return;
    PickZeroForUnknowns(unknowns, m_block);
    const Vyk_RamPort::Conditions resetConditions = reset->GetConditions();
    const int count = static_cast<int>(members.size());
    if (!apply) {
        for (Vyk_RamPort* member : members) member->SetFlags(Vyk_RamPort::PortAssigned);
        m_memoryEdge->AddPropertyString(Vyk_Prop::MUX_WRT_RST, "");
        if (m_debugLevel >= 1)
            RulesMessage(__LINE__).Status("   Found to combine node %s with %d others because common reset\n",
                                          NameOf(reset->node), count);
        return;
    }
    if (m_debugLevel >= 1)
        RulesMessage(__LINE__).Status("   Combined node %s with %d others because common reset\n", NameOf(reset->node),
                                      count);
    const Vyk_Edge_Ptr resetSelect = resetConditions.writeEnable;
    const Vyk_Polarity resetPolarity = resetConditions.writeEnablePolarity;
    std::vector<Vyk_Edge_Ptr> enables{ActiveHigh(resetSelect, resetPolarity)};
    for (const Vyk_RamPort* member : members) {
        const Vyk_RamPort::Conditions conditions = member->GetConditions();
        enables.push_back(ActiveHigh(conditions.writeEnable, conditions.writeEnablePolarity));
    }
    const Vyk_Edge_Ptr anyWrite = Op::OrN::Create(enables, resetSelect->GetSourceInfo());
    MovePin(reset->node, "enable", anyWrite);
    reset->SetConditions({Vyk_Edge_Ptr(), Vyk_RamPort::POL_NONE, anyWrite, Vyk_MacroBas::POL_HIGH});

    const Vyk_Edge_Ptr otherData =
        count == 1 ? members.front()->data : BuildWriteEnabledOr(members, m_dataWidth, "data");
    const Vyk_Edge_Ptr data = BuildReadMux(resetSelect, resetPolarity, reset->data, otherData);
    MovePin(reset->node, "data", data);
    reset->data = data;
    if (!sameAddress) {
        const Vyk_Edge_Ptr otherAddress = BuildWriteEnabledOr(members, m_addressWidth, "addr");
        MoveAddressPin(*reset, BuildReadMux(resetSelect, resetPolarity, reset->address, otherAddress));
    }
    for (Vyk_RamPort* member : members) CutFromMemory(*member, m_memoryEdge);
}

bool Vyk_RAMUtil::CombineMultiplexedWrites(bool apply) {
    for (auto first = m_writePorts.begin(); first != m_writePorts.end(); ++first) {
        Vyk_RamPort& p = **first;
        if (p.IsDone()) continue;
        for (auto second = std::next(first); second != m_writePorts.end(); ++second) {
            Vyk_RamPort& q = **second;
            if (q.IsDone() || !SameControls(p, q)) continue;
            const Vyk_RamPort::Conditions a = p.GetConditions(), b = q.GetConditions();
            if (a.writeEnable != b.writeEnable) continue;
            if (a.writeEnablePolarity == b.writeEnablePolarity) return false;
            if (!KeepsWriteOrder(m_writePorts, {&p, &q})) continue;
            if (!apply) {
                q.SetFlags(Vyk_RamPort::PortAssigned);
                m_memoryEdge->AddPropertyString(Vyk_Prop::MUX_WRT, "");
                if (m_debugLevel >= 1)
                    RulesMessage(__LINE__).Status(
                        "   Found to combine node %s with node %s because multiplexed write\n", NameOf(p.node),
                        NameOf(q.node));
                return true;
            }
            if (m_debugLevel >= 1)
                RulesMessage(__LINE__).Status("   Combined node %s with node %s because multiplexed write\n",
                                              NameOf(p.node), NameOf(q.node));
            MergeMultiplexedWrite(p, q);
            return true;
        }
    }
    return false;
}

// One of the two writes writes whenever their common enable is on (their
// write enables are one signal of opposite polarities), so the combined
// write is enabled by that enable alone, or always without one; the data
// follows the write enable.
void Vyk_RAMUtil::MergeMultiplexedWrite(Vyk_RamPort& p, Vyk_RamPort& q) {
    const Vyk_RamPort::Conditions conditions = p.GetConditions();
    const Vyk_Edge_Ptr data = BuildReadMux(conditions.writeEnable, conditions.writeEnablePolarity, p.data, q.data);
    const Vyk_Edge_Ptr always = conditions.enable ? ActiveHigh(conditions.enable, conditions.enablePolarity)
                                                  : OneBit(m_block, conditions.writeEnable);
    MovePin(p.node, "enable", always);
    p.SetConditions({Vyk_Edge_Ptr(), Vyk_RamPort::POL_NONE, always, Vyk_MacroBas::POL_HIGH});
    MovePin(p.node, "data", data);
    p.data = data;
    CutFromMemory(q, m_memoryEdge);
}

namespace {

// The multiplexer that alone reads a read port's data, or null.
Op::MuxCompact* SoleMuxReader(const Vyk_RamPort& read) {
    if (!read.data || read.data->GetNbDstPorts() != 1) return nullptr;
    Vyk_Node* node = read.data->GetDstPort(0)->GetNode();
    if (!node || node->GetNodeType() != Vyk_Node::TYPE_HDLOPERATOR) return nullptr;
    Op::Base* op = static_cast<Op::Base*>(node);
    return op->GetOperatorKind() == Op::KIND_MUXCOMPACT ? static_cast<Op::MuxCompact*>(op) : nullptr;
}

bool ReadPinsConnected(const Vyk_RamPort& port) {
    const auto* read = dynamic_cast<const Op::MemoryRead*>(port.node);
    return read && read->ControlPinsConnected({"enable"});
}

Vyk_Edge* SignalOnPin(const Vyk_RamPort& port, const char* pin) {
    const Vyk_Port* p = port.node ? port.node->GetInPortByName(pin) : nullptr;
    return p ? p->GetSignal() : nullptr;
}

// The two reads can share one port only when the multiplexer chooses
// between exactly their two words with one selector: with more inputs or
// selectors an address multiplexer of two addresses on the first selector
// would read the wrong word. Their read enables must agree, since the
// combined read keeps only one. An open selector passes either word at any
// step, where an address it chose would read any word; an open address
// reads any word already. An open read enable is a pin of the combined
// read as it was of each.
bool MultiplexesExactly(const Op::MuxCompact& mux, const Vyk_RamPort& p, const Vyk_RamPort& q) {
    if (mux.GetNbSelectors() != 1 || mux.GetNbInputs() != 2 || !mux.ControlPinsConnected()) return false;
    if (!ReadPinsConnected(p) || !ReadPinsConnected(q)) return false;
    const Vyk_Edge_Ptr in0 = mux.GetMuxInput(0);
    const Vyk_Edge_Ptr in1 = mux.GetMuxInput(1);
    const bool pairs = (in0 == p.data && in1 == q.data) || (in0 == q.data && in1 == p.data);
    return pairs && SignalOnPin(p, "enable") == SignalOnPin(q, "enable") &&
           Vyk_HdlType::WidthOf(p.address) == Vyk_HdlType::WidthOf(q.address);
}

}  // namespace

bool Vyk_RAMUtil::CombineMultiplexedAddresses(bool apply) {
    for (auto first = m_readPorts.begin(); first != m_readPorts.end(); ++first) {
        Vyk_RamPort& p = **first;
        Op::MuxCompact* mux = p.IsDone() ? nullptr : SoleMuxReader(p);
        if (!mux) continue;
        for (auto second = std::next(first); second != m_readPorts.end(); ++second) {
            Vyk_RamPort& q = **second;
            if (q.IsDone() || SoleMuxReader(q) != mux || !MultiplexesExactly(*mux, p, q)) continue;
            if (!apply) {
                q.SetFlags(Vyk_RamPort::PortAssigned);
                m_memoryEdge->AddPropertyString(Vyk_Prop::MUX_ADDR, "");
                if (m_debugLevel >= 1)
                    RulesMessage(__LINE__).Status(
                        "   Found to combine node %s with node %s because multiplexed addresses\n", NameOf(p.node),
                        NameOf(q.node));
                return true;
            }
            if (m_debugLevel >= 1)
                RulesMessage(__LINE__).Status("   Combined node %s with node %s because multiplexed addresses\n",
                                              NameOf(p.node), NameOf(q.node));
            MergeMultiplexedRead(p, q, *mux);
            return true;
        }
    }
    return false;
}

void Vyk_RAMUtil::MergeMultiplexedRead(Vyk_RamPort& p, Vyk_RamPort& q, Op::MuxCompact& mux) {
    const bool pFirst = mux.GetMuxInput(0) == p.data;
    const std::vector<Vyk_Edge_Ptr> addresses =
        pFirst ? std::vector<Vyk_Edge_Ptr>{p.address, q.address} : std::vector<Vyk_Edge_Ptr>{q.address, p.address};
    const Vyk_Edge_Ptr address = Op::MuxCompact::Create({mux.GetSelector(0)}, addresses, p.address->GetSourceInfo());
    const Vyk_Node* made = Vyk_SoleDriver(address);
    if (m_debugLevel >= 2 && made)
        RulesMessage(__LINE__).Status("      MUX Compact: %s for combined multiplexed addresses\n", NameOf(made));
    MoveAddressPin(p, address);
    // The multiplexer lets go of its output, whose readers then join the
    // combined read's data.
    const Vyk_Edge_Ptr chosen = mux.GetOutput();
    if (chosen) {
        chosen->DisconnectFromPort(mux.GetOutputPort());
        Vyk_Edge_Utility::JoinCopy(p.data, chosen, true, &mux);
    }
    CutFromMemory(q, m_memoryEdge);
}

bool Vyk_RAMUtil::CombineSameAddressWrites(bool apply) {
    for (auto first = m_writePorts.begin(); first != m_writePorts.end(); ++first) {
        Vyk_RamPort& p = **first;
        if (p.IsDone()) continue;
        for (auto second = std::next(first); second != m_writePorts.end(); ++second) {
            Vyk_RamPort& q = **second;
            if (q.IsDone() || !SameControls(p, q) || p.GetConditions().writeEnable == q.GetConditions().writeEnable ||
                !KeepsWriteOrder(m_writePorts, {&p, &q}))
                continue;
            if (!apply) {
                q.SetFlags(Vyk_RamPort::PortAssigned);
                m_memoryEdge->AddPropertyString(Vyk_Prop::WRT_ADDR, "");
                if (m_debugLevel >= 1)
                    RulesMessage(__LINE__).Status(
                        "   Found to combine node %s with node %s because write to same address\n", NameOf(p.node),
                        NameOf(q.node));
                return true;
            }
            if (m_debugLevel >= 1)
                RulesMessage(__LINE__).Status("   Combined node %s with node %s because write to same address\n",
                                              NameOf(p.node), NameOf(q.node));
            MergeSameAddressWrite(p, q);
            return true;
        }
    }
    return false;
}

// Either write may write; when both do at once the later one (q, later
// among the memory's drivers) decides, as it did as a write of its own.
// The element keeps its RAM enable in front of the combined write enable.
void Vyk_RAMUtil::MergeSameAddressWrite(Vyk_RamPort& p, Vyk_RamPort& q) {
    const Vyk_RamPort::Conditions a = p.GetConditions(), b = q.GetConditions();
    const Vyk_Edge_Ptr either = Op::OrN::Create(
        {ActiveHigh(a.writeEnable, a.writeEnablePolarity), ActiveHigh(b.writeEnable, b.writeEnablePolarity)},
        a.writeEnable->GetSourceInfo());
    const Vyk_Edge_Ptr onPin =
        a.enable ? Op::AndN::Create({ActiveHigh(a.enable, a.enablePolarity), either}, either->GetSourceInfo()) : either;
    MovePin(p.node, "enable", onPin);
    const Vyk_Edge_Ptr data = BuildReadMux(b.writeEnable, b.writeEnablePolarity, q.data, p.data);
    MovePin(p.node, "data", data);
    p.data = data;
    p.SetConditions({a.enable, a.enablePolarity, either, Vyk_MacroBas::POL_HIGH});
    CutFromMemory(q, m_memoryEdge);
}
