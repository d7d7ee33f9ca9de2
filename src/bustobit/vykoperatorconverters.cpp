/*
 * Turns bit-moving, inverting, constant and AND/OR operators into lists of single-bit ports. A
 * Convert first calls Begin, which sets the operator and target block the shared helpers read,
 * then fills the lists and attaches them to the operator's bus ports. The lists are positional: an
 * entry's place is the bit's place in the bus, and null marks a bit with no counterpart, so a
 * skipped bit must still take its place. Links are inverter equations for '!' and pass-through
 * pairs otherwise, while AND and OR build equations and report them to the listeners.
 */
#include "bustobit/vykoperatorconverters.h"

#include "bustobit/vykbitconstants.h"
#include "bustobit/vykbithandler.h"
#include "bustobit/vykblockconverter.h"
#include "bustobit/vykbusindexiterator.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdlrange.h"
#include "netlist/vykhierblock.h"

#include <algorithm>
#include <cassert>

namespace {

namespace Op = Vyk_HdlOperator;

Vyk_HdlType PortLayout(const Vyk_Port* port) { return Vyk_BitLayoutOf(port->GetHdlType()); }

}  // namespace

// --- Shared steps -------------------------------------------------------------

void Vyk_EqnConverter::Begin(Vyk_Node* source) {
    // The helpers work on these two members, so they must be set before any helper runs. The
    // counterpart is looked up on the source's block, which therefore has to be converted already.
    m_source = source;
    m_block = static_cast<Vyk_HierBlock*>(Vyk_BitDefObj::Get(source->GetBlock()));
}

std::string Vyk_EqnConverter::OutputSignalName() const {
    const Vyk_Port* out = m_source->GetOutPort(0);
    return out && out->GetSignal() ? out->GetSignal()->GetName() : m_source->GetName();
}

std::pair<Vyk_Port*, Vyk_Port*> Vyk_EqnConverter::PassThroughPair() {
    // A converter built without handlers must not reach this point; the constant, supply, AND and
    // OR converters stay clear of it.
    assert(m_handlers);
    return m_handlers->Of(m_block, m_source->GetBlock()).NewPair();
}

void Vyk_EqnConverter::AttachLinks(Vyk_Port* busPort, const Vyk_BitPortList& bits) const {
    if (m_opChar == '!') Vyk_BitPortObj::Attach(busPort, bits);
    else Vyk_BitPortObj::AttachWithoutBusRecord(busPort, bits);
}

std::pair<Vyk_Port*, Vyk_Port*> Vyk_EqnConverter::CreateBitLink(const std::string& inName, const std::string& outName) {
    // Pass-through pairs take no names, which is why callers that only pass bits through may hand
    // in empty strings.
    if (m_opChar != '!') return PassThroughPair();
    // The variable's port and the output port of the equation must not
    // share a name.
    const std::string variable = inName == outName ? inName + "_0" : inName;
    Vyk_Eqn* eqn = m_block->CreateBlockEqn(outName);
    Vyk_Port* out = eqn->CreatePort(outName, Vyk_Port::DIR_OUT);
    Vyk_Eqn_Helper::CoverTreeAndCreatePorts(eqn, FctTreeFromVar(variable)->Invert());
    Vyk_PropertyHelper::CopyProperties(eqn, m_source);
    // The helper created the input port from the tree, so it is fetched by the variable's final
    // name: with "a[3]" on both sides that is "a[3]_0", not inName.
    return std::make_pair(eqn->GetInPortByName(variable), out);
}

void Vyk_EqnConverter::CreateBitLinks(const Vyk_HdlType& type, const std::string& inBase, const std::string& outBase,
                                      Vyk_BitPortList& inBits, Vyk_BitPortList& outBits) {
    for (Vyk_BusIndexIterator it(Vyk_BitLayoutOf(type)); it.IsValid(); it.Next()) {
        const std::string suffix = it.GetIndexSuffix().str();
        const std::pair<Vyk_Port*, Vyk_Port*> link = CreateBitLink(inBase + suffix, outBase + suffix);
        inBits.push_back(link.first);
        outBits.push_back(link.second);
    }
}

void Vyk_EqnConverter::CreateSelectedBitLinks(const Vyk_HdlType& baseType, long low, long high,
                                              Vyk_BitPortList& baseBits, Vyk_BitPortList& outBits) {
    const Vyk_HdlType layout = Vyk_BitLayoutOf(baseType);
    const Vyk_HdlType element = layout.GetElementType();
    const size_t elementBits = static_cast<size_t>(Vyk_BitCountOf(element));
    for (Vyk_BusRange range(layout); range.InRange();) {
        const long index = static_cast<long>(range.Advance());
        // The base list covers the whole base, the output list just the selection. For four words
        // of eight bits with one word selected, baseBits gets 32 entries, 24 of them null, and
        // outBits gets 8.
        if (index < low || index > high) baseBits.insert(baseBits.end(), elementBits, nullptr);
        else CreateBitLinks(element, std::string(), std::string(), baseBits, outBits);
    }
}

Vyk_Eqn* Vyk_EqnConverter::CreateBitEquation(const std::vector<std::string>& variables, Vyk_BitPortList& ports,
                                             const std::string& name) {
    DomList* leaves = ListCreate();
    for (const std::string& variable : variables) ListAddElt(leaves, FctTreeFromVar(variable));
    Vyk_Eqn* eqn = m_block->CreateBlockEqn(name);
    eqn->CreatePort(name, Vyk_Port::DIR_OUT);
    Vyk_Eqn_Helper::CoverTreeAndCreatePorts(eqn, FctTreeFromOpAndListTree(m_opChar, leaves));
    Vyk_PropertyHelper::CopyProperties(eqn, m_source);
    // Lookup by name puts the ports in the order of the variables, whatever order the helper made
    // them in. Callers rely on entry k belonging to variable k.
    for (const std::string& variable : variables) ports.push_back(eqn->GetInPortByName(variable));
    return eqn;
}

// --- Structural operators -------------------------------------------------------

void Vyk_ConcatConverter::Convert(Vyk_Node* source) {
    Begin(source);
    Vyk_BitPortList outBits;
    for (int i = 0; i < source->GetNbInPorts(); ++i) {
        Vyk_Port* input = source->GetInPort(i);
        const Vyk_Edge* edge = input->GetSignal();
        // An input without a signal or a driver gets no links and no list of its own, but its
        // width is still reserved in the output. A driven 3-bit input followed by an undriven
        // 2-bit one gives three links and two nulls, so later inputs keep their places.
        if (!edge || edge->GetNbSrcPorts() == 0) {
            outBits.insert(outBits.end(), static_cast<size_t>(Vyk_BitCountOf(input->GetHdlType())), nullptr);
            continue;
        }
        Vyk_BitPortList inBits;
        CreateBitLinks(input->GetHdlType(), std::string(), std::string(), inBits, outBits);
        AttachLinks(input, inBits);
    }
    AttachLinks(source->GetOutPort(0), outBits);
}

void Vyk_ConstConverter::Convert(Vyk_Node* source) {
    Begin(source);
    const Vyk_HdlConst value = Op::KindCast<Op::Const>(source)->GetConst();
    // A single-bit value becomes a text of one character, so the loop below can index both forms
    // alike.
    const std::string text = value.HasVectorValue() ? value.GetVectorValue() : std::string(1, value.GetBitValue());
    Vyk_Port* out = source->GetOutPort(0);
    const Vyk_Edge* outEdge = out->GetSignal();
    const Vyk_HdlInfo* info = outEdge ? outEdge->GetHdlInfo() : nullptr;
    const bool named = info && info->GetKind() == Vyk_HdlInfo::KIND_NAMED;
    const bool own = Vyk_BitConstants::NeedsOwnDrivers(outEdge, source);
    const std::string base = Vyk_HierBlockConverter::BaseNameOf(OutputSignalName());
    Vyk_BitPortList bits;
    size_t k = 0;
    for (Vyk_BusIndexIterator it(PortLayout(out)); it.IsValid(); it.Next(), ++k) {
        // A Const's output port has its value's type: one character a bit.
        assert(k < text.size());
        // Where asserts are compiled out, a place beyond the end of the text reads as '0'.
        const char bit = k < text.size() ? text[k] : '0';
        // 'Z' drives nothing: as ground it would fight the other drivers of
        // a tristate bus and join every bit of the bus into one signal.
        if (bit == 'Z' || bit == 'z') {
            bits.push_back(nullptr);
            continue;
        }
        const std::string bitName = base + it.GetIndexSuffix().str();
        // Only '1' selects power; any other character that gets here selects ground. The value
        // "10Z" thus gives a power port, a ground port and a null.
        if (own) {
            bits.push_back(Vyk_BitConstants::CreateOwnDriver(m_block, bitName, bit == '1'));
            continue;
        }
        Vyk_Port* supply = Vyk_BitConstants::SupplyPort(m_block, bit == '1');
        Vyk_Edge* supplyEdge = supply->GetSignal();
        // The supply signal takes the bit's name only while it is flagged internal, so a supply
        // signal without that flag keeps the name it has.
        if (named && supplyEdge && supplyEdge->TestFlag(Vyk_Edge::FLAG_INTERNAL)) supplyEdge->ChangeName(bitName, true);
        bits.push_back(supply);
    }
    Vyk_BitPortObj::Attach(out, bits);
}

void Vyk_SupplyConverter::Convert(Vyk_Node* source) {
    Begin(source);
    // Any node type other than ground counts as power here.
    const bool one = source->GetNodeType() != Vyk_Node::TYPE_GROUND;
    const Vyk_Edge* outEdge = source->GetOutPort(0)->GetSignal();
    Vyk_BitPortObj::Attach(source->GetOutPort(0), Vyk_BitPortList{Vyk_BitConstants::ConstantBit(
                                                      m_block, outEdge, source, OutputSignalName(), one)});
}

void Vyk_UnaryConverter::Convert(Vyk_Node* source) {
    Begin(source);
    Vyk_Port* in = source->GetInPort(0);
    Vyk_Port* out = source->GetOutPort(0);
    const Vyk_HdlType inType = PortLayout(in);
    const Vyk_HdlType outType = PortLayout(out);
    // Equal widths are paired by position, so the index ranges may differ, as with 7..0 and 15..8.
    // Unequal widths need bits dropped or added first.
    if (Vyk_BitCountOf(inType) != Vyk_BitCountOf(outType)) return ConvertResized(inType, outType);
    Vyk_BitPortList inBits, outBits;
    CreateBitLinks(inType, in->GetName(), OutputSignalName(), inBits, outBits);
    AttachLinks(out, outBits);
    AttachLinks(in, inBits);
}

void Vyk_UnaryConverter::ConvertResized(const Vyk_HdlType& inType, const Vyk_HdlType& outType) {
    Vyk_Port* in = m_source->GetInPort(0);
    const size_t inWidth = static_cast<size_t>(Vyk_BitCountOf(inType));
    const size_t outWidth = static_cast<size_t>(Vyk_BitCountOf(outType));
    Vyk_BitPortList inBits, outBits;
    if (outWidth < inWidth) {
        // The cut bits are the leading ones: from 8 bits to 5, inBits starts with three nulls and
        // the loop below links the remaining five.
        inBits.assign(inWidth - outWidth, nullptr);
    } else if (inType.GetSign() != Vyk_HdlType::SIGNED) {
        const Vyk_Edge* outEdge = m_source->GetOutPort(0)->GetSignal();
        const std::string base = Vyk_HierBlockConverter::BaseNameOf(OutputSignalName());
        // The iterator walks only the leading places of the output, to name the zeros there. From
        // 4 bits to 6 it yields two constants, and the four links follow them.
        Vyk_BusIndexIterator it(outType);
        for (size_t k = 0; k < outWidth - inWidth; ++k, it.Next())
            outBits.push_back(
                Vyk_BitConstants::ConstantBit(m_block, outEdge, m_source, base + it.GetIndexSuffix().str(), false));
    } else {
        ExtendSign(outWidth - inWidth, inBits, outBits);
    }
    // Each branch above leaves inBits short by exactly the number of output bits still open. For a
    // signed 4 to 6, ExtendSign leaves one input and three output entries, and three more links
    // complete them to 4 and 6.
    while (inBits.size() < inWidth) {
        const std::pair<Vyk_Port*, Vyk_Port*> link = PassThroughPair();
        inBits.push_back(link.first);
        outBits.push_back(link.second);
    }
    Vyk_BitPortObj::AttachWithoutBusRecord(m_source->GetOutPort(0), outBits);
    Vyk_BitPortObj::AttachWithoutBusRecord(in, inBits);
}

void Vyk_UnaryConverter::ExtendSign(size_t extension, Vyk_BitPortList& inBits, Vyk_BitPortList& outBits) {
    // The extended bits are the sign bit's own signal, as wires are, so
    // that a released sign bit ('Z') is released on all of them.
    const std::pair<Vyk_Port*, Vyk_Port*> sign = PassThroughPair();
    inBits.push_back(sign.first);
    const Vyk_Edge* outEdge = m_source->GetOutPort(0)->GetSignal();
    // With no other driver on the output, one port can stand for several bits: it is listed once
    // for the sign bit's own place and once for each extended bit.
    if (!outEdge || outEdge->GetNbSrcPorts() <= 1) {
        outBits.assign(extension + 1, sign.second);
        return;
    }
    // Other drivers share the output: one signal for the extended bits
    // would join what they drive there, and with the input's sign bit.
    // Each place of the sign bit passes it on its own, as any wire onto a
    // signal with other drivers does (Vyk_BitHandler).
    Vyk_Edge_Ptr signEdge = m_block->CreateEdge(OutputSignalName() + "_sign");
    signEdge->SetFlag(Vyk_Edge::FLAG_INTERNAL);
    // The sign link drives this helper signal, and each pair made below reads it. An extension of
    // 2 takes four pairs in all: the sign link and three places, each with an output port of its
    // own.
    signEdge->ConnectToPort(sign.second);
    for (size_t k = 0; k <= extension; ++k) {
        const std::pair<Vyk_Port*, Vyk_Port*> place = PassThroughPair();
        signEdge->ConnectToPort(place.first);
        outBits.push_back(place.second);
    }
}

void Vyk_IndexConverter::Convert(Vyk_Node* source) {
    Begin(source);
    auto* op = Op::KindCast<Op::Index>(source);
    Vyk_BitPortList baseBits, outBits;
    // Low and high are the same index, so one element of the outer dimension is linked. When the
    // base is an array of words, that is a whole word and outBits gets all its bits.
    CreateSelectedBitLinks(op->GetBasePort()->GetHdlType(), op->GetIndex(), op->GetIndex(), baseBits, outBits);
    AttachLinks(op->GetBasePort(), baseBits);
    AttachLinks(op->GetOutputPort(), outBits);
}

void Vyk_SliceConverter::Convert(Vyk_Node* source) {
    Begin(source);
    auto* op = Op::KindCast<Op::Slice>(source);
    const Vyk_HdlRange piece = Vyk_HdlRange::Between(op->GetLeft(), op->GetRight());
    Vyk_BitPortList baseBits, outBits;
    // Only the bounds of the piece are passed on, so the output bits follow the base's own order,
    // not the order of left and right.
    CreateSelectedBitLinks(op->GetBasePort()->GetHdlType(), piece.GetLow(), piece.GetHigh(), baseBits, outBits);
    AttachLinks(op->GetBasePort(), baseBits);
    AttachLinks(op->GetOutputPort(), outBits);
}

// --- AND and OR -----------------------------------------------------------------

void Vyk_NaryConverter::Convert(Vyk_Node* source) {
    Begin(source);
    std::vector<std::string> variables;
    // The input port names serve as variables unchanged for each bit; there is no clash, because
    // each bit gets its own equation.
    for (int i = 0; i < source->GetNbInPorts(); ++i) variables.push_back(source->GetInPort(i)->GetName());
    std::vector<Vyk_BitPortList> inBits(variables.size());
    Vyk_BitPortList outBits;
    const std::string base = OutputSignalName();
    for (Vyk_BusIndexIterator it(PortLayout(source->GetOutPort(0))); it.IsValid(); it.Next()) {
        Vyk_BitPortList ports;
        Vyk_Eqn* eqn = CreateBitEquation(variables, ports, base + it.GetIndexSuffix().str());
        outBits.push_back(eqn->GetOutPort(0));
        // Turns the lists round: an equation returns one port per input, while each input port
        // needs one entry per bit. Three inputs of four bits make four equations of three
        // variables, and three lists of four entries.
        for (size_t k = 0; k < inBits.size(); ++k) inBits[k].push_back(ports[k]);
        // Fired once per bit, so listeners see the same source with several equations.
        FireNodeConverted(source, eqn);
    }
    Vyk_BitPortObj::Attach(source->GetOutPort(0), outBits);
    for (size_t k = 0; k < inBits.size(); ++k)
        Vyk_BitPortObj::Attach(source->GetInPort(static_cast<int>(k)), inBits[k]);
}

void Vyk_UnaryToOneConverter::Convert(Vyk_Node* source) {
    Begin(source);
    Vyk_Port* in = source->GetInPort(0);
    std::vector<std::string> variables;
    // All bits meet in one equation here, so the index suffix is needed to keep their variables
    // apart. An 8-bit input gives eight variables, and their ports come back in bit order, ready
    // to attach to the input.
    for (Vyk_BusIndexIterator it(PortLayout(in)); it.IsValid(); it.Next())
        variables.push_back(in->GetName() + it.GetIndexSuffix().str());
    Vyk_BitPortList inBits;
    Vyk_Eqn* eqn = CreateBitEquation(variables, inBits, source->GetOutPort(0)->GetName());
    Vyk_BitPortObj::Attach(source->GetOutPort(0), Vyk_BitPortList{eqn->GetOutPort(0)});
    Vyk_BitPortObj::Attach(in, inBits);
    // One equation stands for the whole operator, so listeners are told once, after both ports
    // have their lists.
    FireNodeConverted(source, eqn);
}
