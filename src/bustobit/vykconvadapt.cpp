/*
 * Carries what a bus knows about itself over to the single bits made from it, and later merges
 * equations joined by do-not-infer signals. As each bit is made, flags and properties are
 * transferred, the properties either whole or split so that a bit takes only its own share. Bus
 * records are then rebuilt on a converted block by looking its bits up under their indexed names.
 * The merge is meant for a completed block, because it tests the internal flag and the
 * do-not-infer property on signals that the earlier steps have already adapted.
 */
#include "bustobit/vykconvadapt.h"

#include "bustobit/vykbitobjects.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdlrange.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykmarkpropertyvisitor.h"
#include "netlist/vykproperties.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "util/vykrunvalue.h"
#include "util/vykutil.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kSource = "bustobit/vykconvadapt";
const char* const kRevision = "$Revision: 1.4 $";
const char* const kPerBitMarker = "_VYK_BITPROP_";
const char* const kNetNameForReg = "use_net_name_for_reg";

Port::Message AdaptMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

// The properties handled bit by bit: a name found anywhere in this text.
const std::string& PerBitList() {
    static const std::string list = "RLOC LOC use_net_name_for_reg";
    return list;
}

std::string Lower(std::string text) {
    // The parameter is unsigned char because tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Case is ignored and a fragment of the list is enough, so "loc" matches and so does "net_name".
// An empty name would be found in any text, and a lone "s" would be found inside "use", so both
// are ruled out first.
bool IsPerBitListName(const std::string& name) {
    return !name.empty() && !StrEqualNoCase(name, "s") && Lower(PerBitList()).find(Lower(name)) != std::string::npos;
}

// Field k of a list value; separators ',' and ' ', a run counting once.
bool ListField(const std::string& value, long k, std::string& field) {
    const char* const separators = ", ";
    // Each step jumps past one run of separators. For "X0Y0, X1Y0" and k = 1, the run starts at 4
    // and the next field at 6, which gives "X1Y0"; k = 2 finds no further separator and answers
    // false.
    size_t start = 0;
    for (long step = 0; step < k; ++step) {
        const size_t next = value.find_first_of(separators, start);
        if (next == std::string::npos) return false;
        start = value.find_first_not_of(separators, next);
        // After a trailing separator the next field exists but is empty: "A," has an empty field 1
        // and no field 2.
        if (start == std::string::npos) start = value.size();
    }
    const size_t end = value.find_first_of(separators, start);
    field = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

// The answer -1 stands for an unknown word and leads CreateDecodedProperty to its warning.
int ValueTypeCode(const std::string& name) {
    if (StrEqualNoCase(name, "property_integer")) return Vyk_Property::INT32;
    if (StrEqualNoCase(name, "property_float")) return Vyk_Property::FLOAT;
    if (StrEqualNoCase(name, "property_boolean")) return Vyk_Property::BOOL;
    if (StrEqualNoCase(name, "property_string")) return Vyk_Property::STRING;
    if (StrEqualNoCase(name, "property_uinteger")) return Vyk_Property::UINT32;
    return -1;
}

// Unlike an unknown value type, an unknown scope word is no error: it counts as FOR_VYK.
Vyk_Property::PropertyType ScopeCode(const std::string& name) {
    if (StrEqualNoCase(name, "property_for_rtl")) return Vyk_Property::FOR_RTL;
    if (StrEqualNoCase(name, "property_for_netlist")) return Vyk_Property::FOR_NETLIST;
    if (StrEqualNoCase(name, "property_for_analysis")) return Vyk_Property::FOR_ANALYSIS;
    return Vyk_Property::FOR_VYK;
}

// The index of the bit at that place in its innermost dimension (what its
// name's last index suffix holds); 0 when the type is no array.
long InnermostIndexAt(const Vyk_HdlType& layout, long position) {
    if (layout.GetType() != Vyk_HdlType::ARRAY) return 0;
    // Walks down to the last array dimension, then reduces the flat position to a place in it. In
    // an array of two 8-bit words, positions 2 and 10 both give place 2, hence the same index. The
    // lower bound of 1 keeps the remainder from dividing by zero when the dimension is empty.
    Vyk_HdlType inner = layout;
    while (inner.GetElementType().GetType() == Vyk_HdlType::ARRAY) inner = inner.GetElementType();
    return inner.GetIndexAtPosition(position % std::max<long>(1, inner.GetArrayNbElemStatic()));
}

// One bus object's properties onto one of its bits.
class PropertyTransfer {
public:
    // The two names are kept as references, possibly to temporaries of the call, so the object
    // must not outlive the expression that builds it. The callers therefore build it and run it in
    // one statement.
    PropertyTransfer(const Vyk_PropertyHolder& bus, const std::string& busName, const Vyk_HdlType& type,
                     Vyk_PropertyHolder& bit, const std::string& bitName, long position)
        : m_bus(bus),
          m_busName(busName),
          m_type(Vyk_BitLayoutOf(type)),
          m_bit(bit),
          m_bitName(bitName),
          m_position(position) {}

    void Run() {
        if (WholeCopy()) CopyWhole();
        else CopyPerBit();
    }

private:
    // Decides whether the bit stands for the entire object. That holds for a type that is no
    // array, and for a one-element array whose bit name lacks the index delimiters; a one-element
    // array whose bit is named like "p<0>" goes bit by bit.
    bool WholeCopy() const {
        if (m_type.GetType() != Vyk_HdlType::ARRAY) return true;
        const bool delimited = m_bitName.find(Vyk_BusInfo::GetLeftDelim()) != std::string::npos &&
                               m_bitName.find(Vyk_BusInfo::GetRightDelim()) != std::string::npos;
        return m_type.GetArrayNbElemStatic() == 1 && !delimited;
    }
    void CopyWhole() {
        for (size_t i = 0; i < m_bus.GetNbProperties(); ++i) {
            const Vyk_Property* prop = m_bus.GetPropertyAt(i);
            if (prop->GetPropertyType() == Vyk_Property::FOR_ANALYSIS) continue;
            // This property names the object it sits on, so the bit receives its own name instead
            // of the value held by the bus.
            if (prop->GetName() == kNetNameForReg)
                m_bit.AddPropertyString(kNetNameForReg, m_bitName, Vyk_Property::FOR_VYK);
            else m_bit.CopyProperty(prop);
        }
    }
    void CopyPerBit() {
        // Per-bit properties wait until the plain ones have been copied. They are picked out
        // before the scope is looked at, so the FOR_ANALYSIS exclusion applies to the plain ones
        // only.
        std::vector<const Vyk_Property*> deferred;
        for (size_t i = 0; i < m_bus.GetNbProperties(); ++i) {
            const Vyk_Property* prop = m_bus.GetPropertyAt(i);
            if (prop->GetName().rfind(kPerBitMarker, 0) == 0 || IsPerBitListName(prop->GetName()))
                deferred.push_back(prop);
            else if (prop->GetPropertyType() != Vyk_Property::FOR_ANALYSIS) m_bit.CopyProperty(prop);
        }
        // Two different positions are in use here: marker properties are matched by the index in
        // the innermost dimension, while list values are read by the flat position over all
        // dimensions.
        for (const Vyk_Property* prop : deferred) {
            if (prop->GetName() == kNetNameForReg)
                m_bit.AddPropertyString(kNetNameForReg, m_bitName, Vyk_Property::FOR_VYK);
            else if (prop->GetName().rfind(kPerBitMarker, 0) == 0)
                DecodePerBitProperty(*prop, InnermostIndexAt(m_type, m_position));
            else TakeListField(*prop, m_position);
        }
    }
    // Field k of the value goes to the bit at position k, under the same name but always with
    // netlist scope. With "A B C", position 1 receives "B"; position 3 has no field, so it gets a
    // warning and no property.
    void TakeListField(const Vyk_Property& prop, long position) {
        std::string field;
        if (ListField(prop.GetValue(), position, field)) {
            m_bit.AddPropertyString(prop.GetName(), field, Vyk_Property::FOR_NETLIST);
            return;
        }
        AdaptMessage(__LINE__).Warning("Property %s on signal <%s> is not of the expected size.\n",
                                       prop.GetName().c_str(), m_busName.c_str());
    }
    // "_VYK_BITPROP_<name><type><scope><index>": each field closed by one
    // character.
    void DecodePerBitProperty(const Vyk_Property& prop, long index) {
        // Cutting at each '<' turns "_VYK_BITPROP_<INIT><property_string><property_for_rtl><3>"
        // into the marker followed by "INIT>", "property_string>", "property_for_rtl>" and "3>".
        // Fewer than five pieces means that a part is absent, and the property is dropped with a
        // warning.
        std::vector<std::string> fields;
        std::string::size_type start = 0;
        for (;;) {
            const size_t next = prop.GetName().find('<', start);
            fields.push_back(
                prop.GetName().substr(start, next == std::string::npos ? std::string::npos : next - start));
            if (next == std::string::npos) break;
            start = next + 1;
        }
        if (fields.size() < 5) {
            AdaptMessage(__LINE__).Warning("Property %s on signal <%s> is not formatted as expected.\n",
                                           prop.GetName().c_str(), m_busName.c_str());
            return;
        }
        // Piece 0 is the marker itself; the others each lose their closing character.
        for (size_t f = 1; f < 5; ++f)
            if (!fields[f].empty()) fields[f].pop_back();
        // Every bit of the bus decodes the same property, and only those with this index keep it.
        // In the example above that is index 3, once for each word when the bus has several
        // dimensions.
        if (std::strtol(fields[4].c_str(), nullptr, 10) != index) return;
        CreateDecodedProperty(prop, fields[1], ValueTypeCode(fields[2]), ScopeCode(fields[3]));
    }
    void CreateDecodedProperty(const Vyk_Property& prop, const std::string& name, int valueType,
                               Vyk_Property::PropertyType scope) {
        switch (valueType) {
        case Vyk_Property::INT32: m_bit.AddPropertyInt32(name, prop.GetPropertyInt32(), scope); return;
        case Vyk_Property::FLOAT: return;  // what a floating-point bit property should make is not settled
        case Vyk_Property::BOOL: m_bit.AddPropertyBool(name, true, scope); return;
        case Vyk_Property::STRING: m_bit.AddPropertyString(name, prop.GetValue(), scope); return;
        case Vyk_Property::UINT32: m_bit.AddPropertyUInt32(name, prop.GetPropertyUInt32(), scope); return;
        default:
            AdaptMessage(__LINE__).Warning("Cannot retrieve type or scope for property %s on <%s>.\n",
                                           prop.GetName().c_str(), m_busName.c_str());
        }
    }

    const Vyk_PropertyHolder& m_bus;
    const std::string& m_busName;
    const Vyk_HdlType m_type;
    Vyk_PropertyHolder& m_bit;
    const std::string& m_bitName;
    const long m_position;
};

// The record of the bus, given to the bits of D of that name; added to
// D's records when one took it.
template <class Find, class Give, class Keep>
void MatchBus(const Vyk_BusInfo& bus, bool always, Find find, Give give, Keep keep) {
    // A single record is shared by all bits of the bus. Without "always", a bus whose two bounds
    // are equal gets none, so nothing is attached for it.
    std::unique_ptr<Vyk_BusInfo> record;
    if (always || bus.GetLeft() != bus.GetRight())
        record.reset(new Vyk_BusInfo(bus.GetName(), bus.GetLeft(), bus.GetRight()));
    bool used = false;
    // Running from the low to the high bound makes the direction irrelevant: a bus d declared 3 to
    // 0 or 0 to 3 looks for d<0> up to d<3>. Bits that do not exist are passed over.
    const Vyk_HdlRange bits = Vyk_HdlRange::Between(bus.GetLeft(), bus.GetRight());
    for (long j = bits.GetLow(); j <= bits.GetHigh(); ++j) {
        const std::string bitName =
            bus.GetName() + Vyk_BusInfo::GetLeftDelim() + std::to_string(j) + Vyk_BusInfo::GetRightDelim();
        if (!find(bitName)) continue;
        if (record) give(bitName, record.get());
        used = true;
    }
    // Ownership moves to the block only when at least one bit points to the record. Otherwise no
    // bit has seen it, and the unique_ptr deletes it.
    if (record && used) keep(record.release());
}

// The bit equations an equation reads through do-not-infer signals, which
// lose the property.
std::vector<Vyk_Eqn*> AbsorbedSons(Vyk_Eqn* eqn) {
    std::vector<Vyk_Eqn*> sons;
    for (auto it = eqn->GetInPortItr(); it.More();) {
        Vyk_Edge* input = it.GetAndIncrement()->GetSignal();
        // A signal with other readers must stay, since its driver cannot be folded into just one
        // of them.
        if (!input || input->GetNbDstPorts() != 1) continue;
        if (!Vyk_Prop::DO_NOT_INFER.IsSet(input)) continue;
        auto* son = Vyk_SoleDriver<Vyk_Eqn>(input);
        if (!son) continue;
        sons.push_back(son);
        input->RemoveProperty(Vyk_Prop::DO_NOT_INFER);
    }
    return sons;
}

// Shared by every block of a conversion; each name they make is tried
// until it is free, so a conversion may start them again at 0.
Vyk_RunValue<int> s_renameCounter(Vyk_RunMoment::CONVERSION, 0);
Vyk_RunValue<int> s_portCounter(Vyk_RunMoment::CONVERSION, 0);

}  // namespace

// The internal flag set here matters later too: RenameDoNotInfer starts a merge only from signals
// that carry it.
void Vyk_ConvertAdaptations::AdaptEdgeFlags(Vyk_Edge* bus, Vyk_Edge* bit) {
    const Vyk_HdlInfo* info = bus->GetHdlInfo();
    if (!info || info->GetKind() != Vyk_HdlInfo::KIND_NAMED) bit->SetFlag(Vyk_Edge::FLAG_INTERNAL);
    // Only a keep the design wrote as a text marks the bits; one the
    // analysis set for itself does not.
    std::string keep;
    if (Vyk_Prop::KEEP.TextValue(bus, &keep) && Vyk_Prop::KEEP.IsOn(bus) &&
        !Vyk_Prop::KEEP.IsSetFor(bus, Vyk_Property::FOR_ANALYSIS))
        bit->SetFlag(Vyk_Edge::FLAG_KEEP);
}

void Vyk_ConvertAdaptations::AdaptEdgeProperties(Vyk_Edge* bus, Vyk_Edge* bit, long position) {
    Vyk_MarkPropertyVisitor::CopyPropertyMarks(bit, bus);
    PropertyTransfer(*bus, bus->GetName(), bus->GetHdlType(), *bit, bit->GetName(), position).Run();
}

void Vyk_ConvertAdaptations::AdaptPortProperties(Vyk_Port* bus, Vyk_Port* bit, long position) {
    Vyk_MarkPropertyVisitor::CopyPropertyMarks(bit, bus);
    PropertyTransfer(*bus, bus->GetName(), bus->GetHdlType(), *bit, bit->GetName(), position).Run();
}

void Vyk_ConvertAdaptations::MatchBitPorts(Vyk_Node* source, Vyk_Node* converted) {
    auto* sourceBlock = dynamic_cast<Vyk_HierBlock*>(source);
    auto* block = dynamic_cast<Vyk_HierBlock*>(converted);
    // Only hierarchical blocks hold bus records, so a conversion of any other node ends here.
    if (!sourceBlock || !block) return;
    for (auto it = sourceBlock->GetEdgeBusItr(); it.More();)
        MatchBus(
            *it.GetAndIncrement(), false,
            [&](const std::string& name) { return block->GetEdgeByName(name) != nullptr; },
            [&](const std::string& name, Vyk_BusInfo* record) { block->GetEdgeByName(name)->SetBusInfo(record); },
            [&](Vyk_BusInfo* record) { block->AddEdgeBusInfo(record); });
    // Ports ask for a record even when both bounds are equal, whereas one-bit signal buses go
    // without.
    for (auto it = sourceBlock->GetPortBusItr(); it.More();)
        MatchBus(
            *it.GetAndIncrement(), true, [&](const std::string& name) { return block->GetPortByName(name) != nullptr; },
            [&](const std::string& name, Vyk_BusInfo* record) { block->GetPortByName(name)->SetBusInfo(record); },
            [&](Vyk_BusInfo* record) { block->AddPortBusInfo(record); });
}

void Vyk_ConvertAdaptations::RenameDoNotInfer(Vyk_Node* converted) {
    auto* block = dynamic_cast<Vyk_HierBlock*>(converted);
    if (!block) return;
    std::vector<Vyk_Edge*> edges;
    // The signals are gathered first because the loop below creates equations and reconnects
    // signals in the same block.
    for (auto it = block->GetEdgeItr(); it.More();) edges.push_back(it.GetAndIncrement());
    std::vector<Vyk_Eqn*> replaced;
    for (Vyk_Edge* edge : edges) {
        if (!Vyk_Prop::DO_NOT_INFER.IsSet(edge) || !edge->TestFlag(Vyk_Edge::FLAG_INTERNAL) ||
            edge->GetNbDstPorts() != 1)
            continue;
        // The test above leaves exactly one reader, so destination port 0 is the right one to
        // follow.
        auto* reader = dynamic_cast<Vyk_Eqn*>(edge->GetDstPort(0)->GetNode());
        Vyk_Edge* output = reader && reader->GetOutPort(0) ? reader->GetOutPort(0)->GetSignal() : nullptr;
        if (!output) continue;
        // All qualifying inputs of the reader are absorbed in one go. They lose the do-not-infer
        // property in doing so, which makes the loop skip them when it reaches them later.
        const std::vector<Vyk_Eqn*> sons = AbsorbedSons(reader);
        if (sons.empty()) continue;
        DomFctTree* merged = reader->CollapseWithSons(sons);
        // The old equation gives up its name so that the replacement can take it: "q" becomes
        // "q_b2b_old_0", or the next number that is accepted.
        const std::string name = reader->GetName();
        while (!reader->ChangeName(name + "_b2b_old_" + std::to_string(s_renameCounter), true)) ++s_renameCounter;
        Vyk_Eqn* replacement = block->CreateBlockEqn(name);
        Vyk_Eqn_Helper::CoverTreeAndCreatePorts(replacement, merged);
        // An input variable may bear the equation's name, which the output port is about to need.
        // The input port gives way and gets a numbered name.
        if (Vyk_Port* clash = replacement->GetPortByName(name)) {
            while (replacement->GetPortByName(name + "_" + std::to_string(s_portCounter))) ++s_portCounter;
            // The variable stays bound to the port object under its new name.
            clash->ChangeName(name + "_" + std::to_string(s_portCounter));
        }
        Vyk_Port* out = replacement->CreatePort(name, Vyk_Port::DIR_OUT);
        // The output signal leaves the old equation before it joins the new one, so it does not
        // have two drivers.
        output->DisconnectFromPort(reader->GetOutPort(0));
        output->ConnectToPort(out);
        replaced.push_back(reader);
    }
    // Deletion waits until the loop is over, so that no equation disappears while signals are
    // still being followed to their readers.
    for (Vyk_Eqn* eqn : replaced) block->DeleteNodeFromBlock(eqn);
}
