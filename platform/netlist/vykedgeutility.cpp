#include "netlist/vykedgeutility.h"

#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykownportjoints.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vyksoledriver.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

namespace {
using Vyk_HdlOperator::Base;

bool IsArrayLike(const Vyk_HdlType& type) {
    return type.GetType() == Vyk_HdlType::ARRAY || type.GetType() == Vyk_HdlType::INTEGER;
}

// A scalar, or an array whose elements are scalars.
bool IsFlat(const Vyk_HdlType& type) { return !IsArrayLike(type) || type.GetElementType().IsScalar(); }

// Gives a new signal the name asked for, or a numbered variant of it.
void Rename(const Vyk_Edge_Ptr& edge, const std::string& name) {
    if (edge && edge->GetBlock()) edge->ChangeName(edge->GetBlock()->MakeUniqueEdgeName(name), true);
}

std::string ElementName(const Vyk_Edge_Ptr& edge, long index) {
    return edge->GetName() + Vyk_BusInfo::GetLeftDelim() + std::to_string(index) + Vyk_BusInfo::GetRightDelim();
}

Vyk_HdlInfo::SignalKind KindOf(const Vyk_Edge* edge) {
    const Vyk_HdlInfo* info = edge->GetHdlInfo();
    return info ? info->GetKind() : Vyk_HdlInfo::KIND_GENERATED;
}

bool IsDrivenByStorage(const Vyk_Edge* edge) {
    for (const Vyk_Port* port : edge->GetSrcPorts()) {
        const Vyk_Node* node = port->GetNode();
        if (dynamic_cast<const Vyk_HdlOperator::Dffrs*>(node) || dynamic_cast<const Vyk_HdlOperator::Latchrs*>(node))
            return true;
    }
    return false;
}

// A register or latch starts from its output signal's initial value. When
// that signal is absorbed by a join, the survivor now carries the storage
// element's output and must start from the same value, or the element starts
// unknown.
struct StorageStart {
    std::shared_ptr<const Vyk_HdlConst> value;
    std::string initProperty;
};

StorageStart StorageStartOf(const Vyk_Edge* absorbed) {
    StorageStart start;
    if (!IsDrivenByStorage(absorbed)) return start;
    const auto* info = dynamic_cast<const Vyk_HdlInfo*>(absorbed->PeekObj(Vyk_HdlInfo::OBJ_ID));
    if (info && info->HasDefaultValue()) start.value = std::make_shared<const Vyk_HdlConst>(info->GetDefaultValue());
    start.initProperty = Vyk_Prop::INIT.Text(absorbed);
    return start;
}

void GiveStorageStart(Vyk_Edge* survivor, const StorageStart& start) {
    if (start.value) {
        if (Vyk_HdlInfo* info = survivor->GetHdlInfo())
            info->SetDefaultValue(Vyk_HdlConst(start.value->GetText(), info->GetType()));
    }
    if (!start.initProperty.empty() && !Vyk_Prop::INIT.IsSet(survivor))
        survivor->AddPropertyString(Vyk_Prop::INIT, start.initProperty, Vyk_Property::FOR_NETLIST);
}

// The splitting of one signal, remembering whether every creation worked.
class Splitter {
public:
    explicit Splitter(bool lookThrough) : m_lookThrough(lookThrough) {}

    bool Run(const Vyk_Edge_Ptr& edge, const Vyk_HdlType& type, int levels, std::vector<Vyk_Edge_Ptr>& bits) {
        const Vyk_HdlType elementType = type.GetElementType();
        for (long position = 0; position < type.GetArrayNbElemStatic(); ++position) {
            Vyk_Edge_Ptr element = ElementAt(edge, type, position);
            if (!element) return false;
            if (levels > 1 && IsArrayLike(elementType)) {
                if (!Run(element, elementType, levels - 1, bits)) return false;
            } else {
                bits.push_back(element);
            }
        }
        return true;
    }

private:
    // Looking through, the element a constant or concatenation driving the
    // signal shows is taken; concatenations of concatenations are followed
    // in a loop, as such a chain can be as long as the design (and stop
    // where they close a loop). Otherwise the element is indexed out of the
    // last signal reached.
    Vyk_Edge_Ptr ElementAt(const Vyk_Edge_Ptr& start, const Vyk_HdlType& startType, long startPosition) {
        Vyk_Edge_Ptr edge = start;
        Vyk_HdlType type = startType;
        long position = startPosition;
        std::unordered_set<const Base*> passed;
        while (m_lookThrough) {
            const Base* driver = Vyk_SoleDriver<Base>(edge.get());
            if (const auto* constant = dynamic_cast<const Vyk_HdlOperator::Const*>(driver)) {
                if (Vyk_Edge_Ptr bit = ConstElement(edge, type, position, constant->GetConst())) return bit;
                break;
            }
            const auto* aggregate = dynamic_cast<const Vyk_HdlOperator::Aggregate*>(driver);
            if (!aggregate || !type.GetElementType().IsScalar() || !passed.insert(aggregate).second) break;
            const Vyk_HdlType outputType = aggregate->GetOutputType();
            if (outputType.GetCardinalityStatic() != type.GetCardinalityStatic() ||
                !outputType.GetElementType().IsScalar())
                break;
            long sourcePosition = 0;
            const int input = aggregate->GetInputAtPosition(position, sourcePosition);
            const Vyk_Edge_Ptr source = input < 0 ? Vyk_Edge_Ptr() : aggregate->GetInput(input);
            if (!source) break;
            const Vyk_HdlType sourceType = source->GetHdlType();
            if (!IsArrayLike(sourceType)) return source;
            const Vyk_HdlType portType = aggregate->GetInputPort(input)->GetHdlType();
            if (!portType.IsNull() && (!IsArrayLike(portType) || !portType.GetElementType().IsScalar() ||
                                       portType.GetCardinalityStatic() != sourceType.GetCardinalityStatic()))
                break;
            edge = source;
            type = sourceType;
            position = sourcePosition;
        }
        const long index = type.GetIndexAtPosition(position);
        Vyk_Edge_Ptr element = Vyk_HdlOperator::Index::Create(edge, index, edge->GetSourceInfo(), false, false);
        Rename(element, ElementName(edge, index));
        return element;
    }

    static Vyk_Edge_Ptr ConstElement(const Vyk_Edge_Ptr& edge, const Vyk_HdlType& type, long position,
                                     const Vyk_HdlConst& value) {
        const Vyk_HdlType elementType = type.GetElementType();
        const long width = elementType.GetCardinalityStatic();
        const std::string& text = value.GetText();
        const size_t from = static_cast<size_t>(position * width);
        if (width <= 0 || from + static_cast<size_t>(width) > text.size()) return Vyk_Edge_Ptr();
        const Vyk_HdlConst element(text.substr(from, static_cast<size_t>(width)), elementType);
        Vyk_Edge_Ptr bit = Vyk_HdlOperator::Const::Create(element, edge->GetSourceInfo(), edge->GetBlock());
        Rename(bit, ElementName(edge, type.GetIndexAtPosition(position)));
        return bit;
    }

    bool m_lookThrough;
};

// The elements at the positions first..last from the left bound.
Vyk_Edge_Ptr SliceOfPositions(const Vyk_Edge_Ptr& edge, long first, long last, bool flag) {
    return Vyk_HdlOperator::Slice::CreateOfPositions(edge, first, last, edge->GetSourceInfo(), flag);
}

Vyk_Edge_Ptr Narrow(const Vyk_Edge_Ptr& edge, const Vyk_HdlType& from, const Vyk_HdlType& to, bool flag,
                    Vyk_HdlType::Sign sign) {
    const long fromWidth = from.GetCardinalityStatic();
    const long toWidth = to.GetCardinalityStatic();
    if (to.IsScalar())
        return Vyk_HdlOperator::Index::Create(edge, from.GetIndexAtPosition(fromWidth - 1), edge->GetSourceInfo(), flag,
                                              false);
    Vyk_Edge_Ptr low = SliceOfPositions(edge, fromWidth - toWidth, fromWidth - 1, flag);
    return low ? Vyk_Edge_Utility::ConvertToType(low, to, flag, sign) : low;
}

bool ExtendsWithSign(const Vyk_HdlType& from, Vyk_HdlType::Sign sign) {
    if (sign == Vyk_HdlType::SIGNED) return true;
    if (sign == Vyk_HdlType::UNSIGNED) return false;
    return from.GetSign() == Vyk_HdlType::SIGNED;
}

Vyk_Edge_Ptr Widen(const Vyk_Edge_Ptr& edge, const Vyk_HdlType& from, const Vyk_HdlType& to, bool flag,
                   Vyk_HdlType::Sign sign) {
    const long extra = to.GetCardinalityStatic() - from.GetCardinalityStatic();
    std::vector<Vyk_Edge_Ptr> inputs;
    if (ExtendsWithSign(from, sign)) {
        Vyk_Edge_Ptr leftmost = IsArrayLike(from) ? Vyk_HdlOperator::Index::Create(edge, from.GetIndexAtPosition(0),
                                                                                   edge->GetSourceInfo(), flag, false)
                                                  : edge;
        if (!leftmost) return Vyk_Edge_Ptr();
        inputs.assign(static_cast<size_t>(extra), leftmost);
    } else {
        const Vyk_HdlType zerosType = extra == 1 ? Vyk_HdlType::Bit() : Vyk_HdlType::BitVector(extra);
        Vyk_Edge_Ptr zeros =
            Vyk_HdlOperator::Const::Create(Vyk_HdlConst::CreateGnd(zerosType), edge->GetSourceInfo(), edge->GetBlock());
        if (!zeros) return Vyk_Edge_Ptr();
        inputs.push_back(zeros);
    }
    inputs.push_back(edge);
    return Vyk_HdlOperator::Aggregate::Create(inputs, to, edge->GetSourceInfo(), flag);
}

// Pieces of elementsPerPiece elements of the outer dimension.
std::vector<Vyk_Edge_Ptr> SliceIntoPieces(const Vyk_Edge_Ptr& edge, const Vyk_HdlType& type, long elementsPerPiece) {
    std::vector<Vyk_Edge_Ptr> pieces;
    const long count = type.GetArrayNbElemStatic();
    for (long first = 0; first < count; first += elementsPerPiece) {
        const long last = std::min(first + elementsPerPiece, count) - 1;
        Vyk_Edge_Ptr piece = SliceOfPositions(edge, first, last, false);
        if (!piece) return {};
        pieces.push_back(piece);
    }
    return pieces;
}
// The ports of node that read (reading) or drive the signal; the node's own
// ports are few, so this stays linear where the signal has many readers.
size_t PortsOfNodeOn(const Vyk_Node* node, const Vyk_Edge* signal, bool reading) {
    if (!node) return 0;
    size_t count = 0;
    for (Vyk_SnapshotItr<Vyk_Port*> it = node->GetPortItr(); it.More();) {
        const Vyk_Port* port = it.GetAndIncrement();
        if (port->GetSignal() == signal && (reading ? port->ReadsEdge() : port->DrivesEdge())) ++count;
    }
    return count;
}

// Up to this many own ports of a signal are looked at one by one; beyond,
// the block's kept answers are asked (Vyk_OwnPortJoints), which a change
// around the block's instances makes it ask of every port again.
constexpr uint32_t kOwnPortsLookedAt = 8;

// Whether one of the block's own ports among the signal's readers
// (amongReaders: what an instance's pin drives outside) or drivers joins it
// with more at an instance. There are `count` of them: a few are looked for
// among the block's ports or the signal's, whichever are fewer, and the
// look stops at the last one.
bool OwnPortsJoinMore(const Vyk_Edge* signal, uint32_t count, bool amongReaders) {
    if (count > kOwnPortsLookedAt) return signal->OwnPortsJoinMore(amongReaders);
    const Vyk_HierBlock* block = signal->GetBlock();
    const size_t side = static_cast<size_t>(amongReaders ? signal->GetNbDstPorts() : signal->GetNbSrcPorts());
    auto joinsMore = [&](const Vyk_Port* port) {
        if (port->GetNode() != block || port->GetSignal() != signal) return false;
        if (!(amongReaders ? port->IsAmongReaders() : port->IsAmongDrivers())) return false;
        --count;
        return Vyk_OwnPortJoints::InstancesJoinMore(port, block, !amongReaders);
    };
    if (static_cast<size_t>(block->GetNbPorts()) < side) {
        for (Vyk_SnapshotItr<Vyk_Port*> it = block->GetPortItr(); it.More() && count > 0;)
            if (joinsMore(it.GetAndIncrement())) return true;
        return false;
    }
    for (const Vyk_Port* port : amongReaders ? signal->GetDstPorts() : signal->GetSrcPorts()) {
        if (count == 0) break;
        if (joinsMore(port)) return true;
    }
    return false;
}

// Told by the signal's counted joints (Vyk_Edge::GetJointCounts), not by a
// walk of its ports: a net read by every instance of a block is asked once
// per join.
bool IsReadBeyond(const Vyk_Edge* signal, const Vyk_Node* bypassed) {
    if (static_cast<size_t>(signal->GetNbDstPorts()) > PortsOfNodeOn(bypassed, signal, true)) return true;
    const Vyk_SignalJoints::Counts joints = signal->GetJointCounts();
    if (joints.instancePinDrivers > 0) return true;
    return joints.ownPortDrivers > 0 && Vyk_OwnPortJoints::IsLowerBlock(signal->GetBlock()) &&
           OwnPortsJoinMore(signal, joints.ownPortDrivers, false);
}

bool IsDrivenBeyond(const Vyk_Edge* signal, const Vyk_Node* bypassed) {
    if (static_cast<size_t>(signal->GetNbSrcPorts()) > PortsOfNodeOn(bypassed, signal, false)) return true;
    const Vyk_SignalJoints::Counts joints = signal->GetJointCounts();
    if (joints.instancePinReaders > 0) return true;
    return joints.ownPortReaders > 0 && Vyk_OwnPortJoints::IsLowerBlock(signal->GetBlock()) &&
           OwnPortsJoinMore(signal, joints.ownPortReaders, true);
}
}  // namespace

bool Vyk_Edge_Utility::JoinKeepsReads(const Vyk_Edge_Ptr& source, const Vyk_Edge_Ptr& copy, const Vyk_Node* bypassed) {
    if (!source || !copy) return false;
    if (source == copy) return true;
    return !HasReaderBeyond(source, bypassed) || !HasDriverBeyond(copy, bypassed);
}

bool Vyk_Edge_Utility::HasDriverBeyond(const Vyk_Edge_Ptr& signal, const Vyk_Node* except) {
    return signal && IsDrivenBeyond(signal.get(), except);
}

bool Vyk_Edge_Utility::HasReaderBeyond(const Vyk_Edge_Ptr& signal, const Vyk_Node* except) {
    return signal && IsReadBeyond(signal.get(), except);
}

bool Vyk_Edge_Utility::JoinCopy(const Vyk_Edge_Ptr& source, const Vyk_Edge_Ptr& copy, bool sourceSurvives,
                                const Vyk_Node* bypassed) {
    if (!source || !copy) return false;
    if (!JoinKeepsReads(source, copy, bypassed)) return DriveThroughBuffer(source, copy);
    return sourceSurvives ? ConnectEdgeToEdge(source, copy) : ConnectEdgeToEdge(copy, source);
}

// Copy keeps its drivers and readers; the new buffer is one more driver.
bool Vyk_Edge_Utility::DriveThroughBuffer(const Vyk_Edge_Ptr& source, const Vyk_Edge_Ptr& copy) {
    if (!source->GetBlock() || source->GetBlock() != copy->GetBlock()) return false;
    if (Vyk_HdlType::WidthOf(source) != Vyk_HdlType::WidthOf(copy)) return false;
    const Vyk_SourceInfo::Pointer src = copy->GetSourceInfo();
    const Vyk_Edge_Ptr buffered = ReadAlike(source, copy)
                                      ? Vyk_HdlOperator::Buffer::Create(source, src, false)
                                      : Vyk_HdlOperator::Conv_Buffer::Create(source, Base::TypeOf(copy), src, false);
    if (!buffered) return false;
    if (copy->ConnectToEdge(buffered.get())) return true;
    if (Vyk_Port* driver = buffered->GetSrcPort()) copy->GetBlock()->DeleteNodeFromBlock(driver->GetNode());
    return false;
}

bool Vyk_Edge_Utility::ReadAlike(const Vyk_Edge_Ptr& first, const Vyk_Edge_Ptr& second) {
    if (!first || !second) return false;
    return Base::TypeOf(first).ReadsAlike(Base::TypeOf(second));
}

Vyk_HdlType Vyk_Edge_Utility::TypeReadBy(const Vyk_Port* port) {
    if (!port) return Vyk_HdlType();
    const Vyk_HdlType own = port->GetHdlType();
    return own.IsNull() ? Base::TypeOf(Vyk_Edge_Ptr(port->GetSignal())) : own;
}

Vyk_Edge_Ptr Vyk_Edge_Utility::AsReadBy(const Vyk_Port* port) {
    const Vyk_Edge_Ptr signal(port ? port->GetSignal() : nullptr);
    if (!signal) return signal;
    const Vyk_HdlType read = TypeReadBy(port);
    if (read.ReadsAlike(Base::TypeOf(signal))) return signal;
    return Vyk_HdlOperator::Conv_Buffer::Create(signal, read, signal->GetSourceInfo(), false);
}

bool Vyk_Edge_Utility::ConnectEdgeToEdge(Vyk_Edge_Ptr first, Vyk_Edge_Ptr second) {
    if (!first || !second) return false;
    if (first == second) return true;
    const StorageStart start = StorageStartOf(second.get());
    const bool joined =
        JoinNeedsConversion(first, second) ? JoinThroughConversion(first, second) : first->ConnectToEdge(second.get());
    // The survivor stays in the block with every port second had; second
    // keeps none, whichever way the join went.
    assert(!joined ||
           (first->GetBlock() && !second->GetBlock() && second->GetNbSrcPorts() == 0 && second->GetNbDstPorts() == 0));
    if (joined) GiveStorageStart(first.get(), start);
    return joined;
}

bool Vyk_Edge_Utility::JoinNeedsConversion(const Vyk_Edge_Ptr& first, const Vyk_Edge_Ptr& second) {
    if (!first->GetBlock() || first->GetBlock() != second->GetBlock()) return false;
    if (Vyk_HdlType::WidthOf(first) != Vyk_HdlType::WidthOf(second)) return false;
    return second->GetNbDstPorts() > 0 && !ReadAlike(first, second);
}

// The readers of second keep reading second's type: a Conv_Buffer of that
// type reads first and drives them as second, under its name, kind and
// properties once second has left (a user's property on the signal stays
// on the signal of that name); second's drivers drive first.
bool Vyk_Edge_Utility::JoinThroughConversion(const Vyk_Edge_Ptr& first, const Vyk_Edge_Ptr& second) {
    const Vyk_Edge_Ptr converted =
        Vyk_HdlOperator::Conv_Buffer::Create(first, Base::TypeOf(second), second->GetSourceInfo(), false);
    if (!converted) return false;
    const std::vector<Vyk_Port*> drivers(second->GetSrcPorts());
    for (Vyk_Port* driver : drivers) first->ConnectToPort(driver);
    const std::string name = second->GetName();
    Vyk_PropertyHelper::CopyProperties(converted.get(), second.get());
    const Vyk_HdlInfo* secondInfo = second->GetHdlInfo();
    Vyk_HdlInfo* convertedInfo = converted->GetHdlInfo();
    if (secondInfo && convertedInfo) convertedInfo->SetKind(secondInfo->GetKind());
    if (!converted->ConnectToEdge(second.get())) return false;
    converted->ChangeName(name, true);
    return true;
}

std::vector<Vyk_Edge_Ptr> Vyk_Edge_Utility::Split(const Vyk_Edge_Ptr& edge, int levels, bool lookThrough) {
    if (!edge || !edge->GetBlock()) return {};
    const Vyk_HdlType type = edge->GetHdlType();
    if (!IsArrayLike(type)) return {edge};
    std::vector<Vyk_Edge_Ptr> bits;
    Splitter splitter(lookThrough);
    if (!splitter.Run(edge, type, levels < 1 ? 1 : levels, bits)) return {};
    return bits;
}

std::vector<Vyk_Edge_Ptr> Vyk_Edge_Utility::GetSubEdges(const Vyk_Edge_Ptr& edge, long width) {
    if (!edge || !edge->GetBlock() || width < 1) return {};
    const Vyk_HdlType type = edge->GetHdlType();
    if (type.GetCardinalityStatic() <= width || !IsArrayLike(type)) return {edge};
    const long elementWidth = type.GetElementType().GetCardinalityStatic();
    if (elementWidth < 1 || width % elementWidth != 0) return {};
    return SliceIntoPieces(edge, type, width / elementWidth);
}

std::vector<Vyk_Edge_Ptr> Vyk_Edge_Utility::SplitArray(const Vyk_Edge_Ptr& edge, long width) {
    return GetSubEdges(edge, width);
}

Vyk_Edge_Ptr Vyk_Edge_Utility::ConvertToType(const Vyk_Edge_Ptr& edge, const Vyk_HdlType& type, bool flag,
                                             Vyk_HdlType::Sign sign, const Vyk_HdlOperator::OpSet&) {
    if (!edge || !edge->GetBlock() || type.IsNull()) return edge;
    const Vyk_HdlType from = edge->GetHdlType();
    const long fromWidth = from.GetCardinalityStatic();
    const long toWidth = type.GetCardinalityStatic();
    if (fromWidth <= 0 || toWidth <= 0) return edge;
    if (fromWidth == toWidth) {
        if (from.IsCompatibleWith(type)) return edge;
        return Vyk_HdlOperator::Conv_Buffer::Create(edge, type, edge->GetSourceInfo(), flag);
    }
    if (!IsFlat(from) || !IsFlat(type))
        return Vyk_HdlOperator::Conv_Buffer::Create(edge, type, edge->GetSourceInfo(), flag);
    const Vyk_Edge_Ptr converted =
        toWidth < fromWidth ? Narrow(edge, from, type, flag, sign) : Widen(edge, from, type, flag, sign);
    // Callers put the result where the type's width is read.
    assert(!converted || Vyk_HdlType::WidthOf(converted) == toWidth);
    return converted;
}

bool Vyk_Edge_Utility::IsConstExpression(const Vyk_Edge_Ptr& edge, Vyk_HdlConst& value, bool follow,
                                         const Vyk_HdlOperator::OpSet& visited, int mode) {
    if (!edge) return false;
    Vyk_HdlOperator::OpSet path(visited);
    return Base::EvaluateSignal(edge.get(), value, path, follow, mode);
}

Vyk_Edge_Ptr Vyk_Edge_Utility::CreateInternalEdge(const std::string& name, const Vyk_HdlInfo& info,
                                                  const Vyk_SourceInfo::Pointer& src) const {
    if (!m_block) return Vyk_Edge_Ptr();
    Vyk_Edge_Ptr edge = m_block->CreateEdge(name);
    edge->AttachObj(info.Clone(), Vyk_HdlInfo::OBJ_ID, true);
    if (!src.IsNull()) edge->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID, true);
    edge->SetFlag(Vyk_Edge::FLAG_INTERNAL);
    return edge;
}

bool VykConnectEdgeToEdgeSafe(Vyk_Edge*& a, Vyk_Edge*& b, bool keepFirst) {
    if (!a || !b || a == b) {
        if (!a) a = b;
        if (!b) b = a;
        return a != nullptr;
    }
    const bool secondSurvives =
        !keepFirst && KindOf(b) == Vyk_HdlInfo::KIND_NAMED && KindOf(a) != Vyk_HdlInfo::KIND_NAMED;
    Vyk_Edge* survivor = secondSurvives ? b : a;
    Vyk_Edge* absorbed = secondSurvives ? a : b;
    if (!Vyk_Edge_Utility::ConnectEdgeToEdge(survivor, absorbed)) return false;
    a = survivor;
    b = survivor;
    return true;
}
