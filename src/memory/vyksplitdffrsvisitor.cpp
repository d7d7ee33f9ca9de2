#include "memory/vyksplitdffrsvisitor.h"

#include "bustobit/vykbusindexiterator.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperties.h"
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"
#include "util/vykrunvalue.h"
#include "utility/macrogen/vykregisterutil.h"

#include <boost/bind/bind.hpp>

#include <cassert>
#include <cstdio>
#include <vector>

namespace {

Vyk_RunValue<int> s_nameCounter(Vyk_RunMoment::FLOW_RUN, 0);

// The type whose positions the bits follow: an integer counts as the bit
// vector of its width, so that every bit gets a position.
Vyk_HdlType BitLayoutOf(const Vyk_HdlType& type) {
    if (type.GetType() == Vyk_HdlType::INTEGER) return Vyk_HdlType::BitVector(type.GetCardinalityStatic());
    return type;
}

// The bit of a control: one signal for every bit when the control is one
// bit wide, else the bit itself.
Vyk_Edge_Ptr BitOf(const std::vector<Vyk_Edge_Ptr>& bits, size_t i) {
    if (bits.size() == 1) return bits[0];
    return i < bits.size() ? bits[i] : Vyk_Edge_Ptr();
}

// An initial value must be '0' or '1'; any other character, or an INIT
// text too short for the register, leaves the bit without one. That is a
// developer's trace, not a message to the user: a register's INIT may hold
// unknown bits, and the bit then simply has no initial value.
std::string BitInit(const std::string& init, size_t i, const std::string& name) {
    if (i < init.size()) {
        if (init[i] == '0' || init[i] == '1') return std::string(1, init[i]);
        Port_MsgManData::debugStub(Port::FormatShown("FF %s has init (%c) for index %d. I can't deal with\n",
                                                     name.c_str(), init[i], static_cast<int>(i))
                                       .c_str());
        return "";
    }
    if (!init.empty()) {
        Port_MsgManData::debugStub(
            Port::FormatShown(
                "FF %s has init (%s), and we are trying to take index %d from that! There is a mistake somewhere !\n",
                name.c_str(), init.c_str(), static_cast<int>(i))
                .c_str());
    }
    return "";
}

// A new one-bit output signal under the bit name. When a signal of that
// name exists, it gives the name up to the new one and takes the name the
// new one was given.
Vyk_Edge_Ptr CreateBitOutput(Vyk_HierBlock* block, const std::string& bitName, const Vyk_Edge* original) {
    Vyk_Edge_Ptr bit = block->CreateEdge(bitName);
    auto* info = new Vyk_HdlInfo(Vyk_HdlType::Bit(), Vyk_HdlInfo::KIND_INTERNAL);
    bit->AttachObj(info, Vyk_HdlInfo::OBJ_ID, true);
    const Vyk_SourceInfo::Pointer src = original ? original->GetSourceInfo() : Vyk_SourceInfo::Pointer();
    if (src) bit->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID, true);
    if (bit->GetName() == bitName) return bit;
    Vyk_Edge* holder = block->GetEdgeByName(bitName);
    const std::string given = bit->GetName();
    bit->ChangeName(block->MakeUniqueEdgeName("dummy"), true);
    if (holder) holder->ChangeName(given, true);
    bit->ChangeName(bitName, true);
    info->SetKind(Vyk_HdlInfo::KIND_NAMED);
    if (holder && holder->GetHdlInfo()) holder->GetHdlInfo()->SetKind(Vyk_HdlInfo::KIND_GENERATED);
    return bit;
}

std::string InstanceName(const std::string& base, const Vyk_BusIndexIterator& it, bool vector) {
    if (!vector) return base;
    std::string name = base;
    for (unsigned d = 0; d < it.GetNbDimensions(); ++d) name += "_" + std::to_string(it.GetIndex(d));
    return name;
}

// The bits join under the type of the signal they replace: its readers
// index it by its own bounds, and the port's may differ (the data's).
Vyk_HdlType JoinedType(const Vyk_HdlType& portType, const Vyk_Edge* output) {
    const Vyk_HdlType own = output->GetHdlType();
    if (own.IsNull() || BitLayoutOf(own).GetType() != Vyk_HdlType::ARRAY) return portType;
    if (BitLayoutOf(own).GetCardinalityStatic() != BitLayoutOf(portType).GetCardinalityStatic()) return portType;
    return own;
}

}  // namespace

Vyk_SplitDffrsVisitor::Vyk_SplitDffrsVisitor() {
    SetName("Async Register split");
    m_checker.sigDffrs.connect(boost::bind(&Vyk_SplitDffrsVisitor::AcceptDffrs, this, boost::placeholders::_1));
}

Vyk_SplitDffrsVisitor::~Vyk_SplitDffrsVisitor() = default;

bool Vyk_SplitDffrsVisitor::AcceptDffrs(Vyk_HdlOperator::Dffrs*) { return true; }

std::string Vyk_SplitDffrsVisitor::InitValueText(const Vyk_Edge* signal) {
    return VykRegisterUtil::InitValueText(signal);
}

Vyk_Edge_Ptr Vyk_SplitDffrsVisitor::ControlBitOrNone(const Vyk_Edge_Ptr& bit) {
    auto* constant = Vyk_SoleDriver<Vyk_HdlOperator::Const>(bit.get());
    if (!constant) return bit;
    const Vyk_HdlConst& value = constant->GetConst();
    if (value.GetVectorValue() == "0") return Vyk_Edge_Ptr();
    return bit;
}

Vyk_RuleResult Vyk_SplitDffrsVisitor::VisitDffrs(Vyk_HdlOperator::Dffrs* n) {
    Vyk_HierBlock* block = n->GetBlock();
    Vyk_Port* outPort = n->GetOutputPort();
    Vyk_Edge_Ptr o = outPort ? outPort->GetEdge() : nullptr;
    if (!block || !o) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_HdlType type = outPort->GetHdlType().IsNull() ? o->GetHdlType() : outPort->GetHdlType();
    const Vyk_HdlType layout = BitLayoutOf(type);
    const bool vector = layout.GetType() == Vyk_HdlType::ARRAY;
    const std::string init = InitValueText(o.get());

    // Single bits whatever the nesting of the type, so that the lists
    // follow the bit positions of the iterator.
    const int levels = layout.GetNbDimensions() > 1 ? layout.GetNbDimensions() : 1;
    const std::vector<Vyk_Edge_Ptr> data = Vyk_Edge_Utility::Split(n->GetData(), levels, true);
    const std::vector<Vyk_Edge_Ptr> resets = Vyk_Edge_Utility::Split(n->GetReset(), levels, true);
    const std::vector<Vyk_Edge_Ptr> sets = Vyk_Edge_Utility::Split(n->GetSet(), levels, true);
    const size_t nbBits = static_cast<size_t>(layout.GetCardinalityStatic() > 0 ? layout.GetCardinalityStatic() : 1);
    if (data.size() != nbBits) return Vyk_RuleResult::NOT_APPLIED;
    // Dffrs::Create takes a control of one bit or of the data's width, and
    // joins keep widths: no bit of the register goes without its control.
    assert(resets.size() <= 1 || resets.size() == nbBits);
    assert(sets.size() <= 1 || sets.size() == nbBits);

    const std::string former = VykRegisterUtil::RenameAside(n, "splitfake%d", s_nameCounter);
    const std::string base = VykRegisterUtil::InstanceNameOf(former);
    Vyk_Polarity clockPolarity = Vyk_MacroBas::POL_HIGH;
    const Vyk_Edge_Ptr clock = VykRegisterUtil::SkipInverterChain(n->GetClock(), clockPolarity);

    std::vector<Vyk_Edge_Ptr> outputs;
    size_t i = 0;
    for (Vyk_BusIndexIterator it(layout); it.IsValid() && i < nbBits; it.Next(), ++i) {
        const int index = vector ? static_cast<int>(it.GetIndex(0)) : 0;
        const std::string bitName = base + it.GetIndexSuffix().str();
        Vyk_MacroInstanceGen::RegisterSpec spec;
        spec.typeName = "FF_" + bitName;
        spec.bounds = Vyk_HdlRange::Between(index, index);
        spec.init = BitInit(init, i, base);
        spec.polClock = clockPolarity;
        spec.reset = ControlBitOrNone(BitOf(resets, i));
        spec.set = ControlBitOrNone(BitOf(sets, i));
        if (spec.reset) spec.polReset = Vyk_MacroBas::POL_HIGH;
        if (spec.set) spec.polSet = Vyk_MacroBas::POL_HIGH;
        spec.asyncControls = spec.reset || spec.set;
        spec.data = data[i];
        spec.clock = clock;
        spec.instanceName = InstanceName(base, it, vector);
        // The bit's output carries the register's source.
        spec.source = o->GetSourceInfo();
        Vyk_MacroInstanceGen gen = Vyk_MacroInstanceGen::InBlock(block);
        gen.CreateRegister(spec);
        // The bit's output is made once its register exists, as the names
        // and numbering of the block expect.
        Vyk_Edge_Ptr q = CreateBitOutput(block, bitName, o.get());
        outputs.push_back(q);
        gen.ConnectRegisterOutput(q);
        gen.ReportRegister(q, 1);
    }

    o->RemoveProperty(Vyk_Prop::INIT);
    n->DisconnectNodeWithoutDelete();
    if (!vector || outputs.size() == 1) {
        Vyk_Edge_Utility::JoinCopy(outputs[0], o, false);
    } else {
        Vyk_Edge_Ptr joined =
            Vyk_HdlOperator::Aggregate::Create(outputs, JoinedType(type, o.get()), o->GetSourceInfo(), false);
        Vyk_Edge_Utility::JoinCopy(joined, o, false);
    }
    return Vyk_RuleResult::APPLIED;
}
