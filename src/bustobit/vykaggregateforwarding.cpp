/*
 * Pushes a bitwise AND or OR through a wide, mostly constant concatenation. PrepareBlock collects
 * each qualifying concatenation with its only reader, and Distribute builds one narrow gate per
 * concatenated input and joins the new concatenation to the reader's old result signal. The block
 * is then cleaned and searched again, since a rebuilt concatenation may itself feed another gate.
 */
#include "bustobit/vykaggregateforwarding.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyksoledriver.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"

#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

// Read at the first concatenation of a conversion.
Vyk_RunParam g_threshold(Vyk_RunMoment::CONVERSION, Vyk_Param::MIN_AGGREGATE_BUS_SIZE_FOR_FORWARDING);

int ForwardingThreshold() { return g_threshold.Value(); }

// The node type is tested before the cast, so a null node or one that is no HDL operator simply
// answers false.
bool IsKind(const Vyk_Node* node, Op::Kind kind) {
    return node && node->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR &&
           static_cast<const Op::Base*>(node)->GetOperatorKind() == kind;
}

// A one-dimensional vector of bits: the positions of the rebuild count
// bits, which only such a type indexes one by one.
bool IsBitVector(const Vyk_HdlType& type) {
    return type.GetType() == Vyk_HdlType::ARRAY && type.GetNbDimensions() == 1;
}

// The part of another input of the reader that meets the concatenated
// input at positions first..last of the reader's type.
Vyk_Edge_Ptr PartOf(const Vyk_Edge_Ptr& input, long first, long last, const Vyk_HdlType& readerType) {
    const Vyk_HdlType& own = input->GetHdlType();
    // The reader's index is converted because this input may number its bits differently from the
    // reader's type.
    const long left = Vyk_HdlType_Utility::ConvertIndexWithType(first, readerType, own);
    if (first == last) return Op::Index::Create(input, left, input->GetSourceInfo(), false, false);
    const long right = Vyk_HdlType_Utility::ConvertIndexWithType(last, readerType, own);
    return Op::Slice::Create(input, left, right, input->GetSourceInfo(), false);
}

// Counts reading ports, not nodes: a gate that takes the concatenation on two of its inputs gives
// null, as does an output without a signal.
Vyk_Node* SoleReader(const Vyk_Node* aggregate) {
    const Vyk_Port* out = aggregate->GetOutPort(0);
    const Vyk_Edge* edge = out ? out->GetSignal() : nullptr;
    return edge && edge->GetNbDstPorts() == 1 ? edge->GetDstPort(0)->GetNode() : nullptr;
}

}  // namespace

// The node must already be known to be an HDL operator, because the cast is unchecked;
// PrepareBlock tests the kind first.
bool Vyk_AggregateForwarding::IsForwardableAggregate(const Vyk_Node* aggregate) {
    const auto* op = static_cast<const Op::Base*>(aggregate);
    const long width = op->GetOutputType().GetCardinalityStatic();
    if (width < ForwardingThreshold()) return false;
    long constantBits = 0;
    for (int i = 0; i < op->GetNbInputPorts(); ++i) {
        const Vyk_Edge* input = op->GetInputPort(i)->GetSignal();
        const Vyk_Node* driver = Vyk_SoleDriver(input);
        if (!driver) return false;
        const Vyk_HdlType type = input->GetHdlType();
        // Only constants of array type add to the count; a single constant bit of scalar type does
        // not.
        if (IsKind(driver, Op::KIND_CONST) && type.GetType() == Vyk_HdlType::ARRAY)
            constantBits += type.GetCardinalityStatic();
    }
    // Exactly half is not enough: of 24 bits, 12 constant ones give 0.5 and are refused, while 13
    // pass.
    return static_cast<float>(constantBits) / static_cast<float>(width) > 0.5f;
}

bool Vyk_AggregateForwarding::Distribute(Vyk_Node* aggregate, Vyk_Node* reader) {
    auto* concat = static_cast<Op::Base*>(aggregate);
    auto* gate = static_cast<Op::Base*>(reader);
    const Vyk_Edge_Ptr joined = concat->GetOutput();
    const Vyk_Edge_Ptr result = gate->GetOutput();
    // All the refusals come before the first node is created, so answering false leaves the
    // netlist as it was.
    if (!result || !result->GetHdlInfo()) return false;
    const Vyk_HdlType type = result->GetHdlType();
    std::vector<Vyk_Edge_Ptr> others = gate->GetInputEdges();
    for (const Vyk_Edge_Ptr& input : others)
        if (!input || !IsBitVector(input->GetHdlType())) return false;
    if (!IsBitVector(type)) return false;
    long position = 0;
    std::vector<Vyk_Edge_Ptr> parts;
    for (const Vyk_Edge_Ptr& segment : concat->GetInputEdges()) {
        // Every bit of the segment counts, an integer's too.
        const long span = Vyk_HdlType::WidthOf(segment);
        // Positions run on across the segments: inputs of 3 and 5 bits cover positions 0 to 2 and
        // 3 to 7, which the result type turns into its own indices.
        const long first = type.GetIndexAtPosition(position);
        const long last = type.GetIndexAtPosition(position + span - 1);
        std::vector<Vyk_Edge_Ptr> operands;
        for (const Vyk_Edge_Ptr& input : others)
            operands.push_back(input == joined ? segment : PartOf(input, first, last, type));
        // Anything but an AND is rebuilt as an OR, so callers must pass only these two kinds, as
        // PrepareBlock does.
        const bool isAnd = gate->GetOperatorKind() == Op::KIND_ANDN;
        parts.push_back(isAnd ? Op::AndN::Create(operands, joined->GetSourceInfo(), false)
                              : Op::OrN::Create(operands, joined->GetSourceInfo(), false));
        position += span;
    }
    const Vyk_Edge_Ptr rebuilt = Op::Aggregate::Create(parts, concat->GetOutputType(), joined->GetSourceInfo(), false);
    // The old gate lets go of the result signal before the rebuilt concatenation is joined to it;
    // otherwise both would drive it.
    result->DisconnectFromPort(gate->GetOutputPort());
    Vyk_Edge_Utility::JoinCopy(rebuilt, result, false, gate);
    return true;
}

void Vyk_AggregateForwarding::PrepareBlock(Vyk_HierBlock* block) {
    for (;;) {
        // Collected first and rebuilt afterwards, because Distribute creates nodes and the
        // iterator is still walking the block here.
        std::vector<std::pair<Vyk_Node*, Vyk_Node*>> candidates;
        for (auto it = block->GetNodeItr(); it.More();) {
            Vyk_Node* node = it.GetAndIncrement();
            if (!IsKind(node, Op::KIND_AGGREGATE)) continue;
            Vyk_Node* reader = SoleReader(node);
            if (reader && IsForwardableAggregate(node)) candidates.emplace_back(node, reader);
        }
        bool rebuilt = false;
        // Distribute stands left of the || so that it runs for every AND or OR candidate, even
        // after an earlier one has succeeded.
        for (const auto& candidate : candidates)
            if (IsKind(candidate.second, Op::KIND_ANDN) || IsKind(candidate.second, Op::KIND_ORN))
                rebuilt = Distribute(candidate.first, candidate.second) || rebuilt;
        if (!rebuilt) return;
        Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
        block->Accept(&cleaner);
    }
}
