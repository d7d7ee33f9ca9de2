/*
 * Picks the converter that suits a node and runs it. The node type decides first; for HDL
 * operators, the operator kind decides after a check that the kind has a bit-level form. That
 * check is a separate static method, so a design can be examined in full before any of it is
 * converted.
 */
#include "bustobit/vykconverterselector.h"

#include "netlist/vykhdloperator.h"
#include "port/vykmsg.h"

namespace {

namespace Op = Vyk_HdlOperator;

const char* const kSource = "bustobit/vykbustobit";
const char* const kRevision = "$Revision: 1.5.44.1 $";

}  // namespace

// The block and instance converters receive this selector while it is still being built, so their
// constructors may keep the pointer but must not select through it.
Vyk_NodeConverterSelector::Vyk_NodeConverterSelector(Vyk_Graph* destination)
    : m_block(this, destination),
      m_inst(this),
      m_index(&m_bitHandlers),
      m_concat(&m_bitHandlers),
      m_not(&m_bitHandlers),
      m_buffer(&m_bitHandlers),
      m_convBuffer(&m_bitHandlers),
      m_slice(&m_bitHandlers),
      m_macro(destination),
      m_gate(destination) {}

// Nodes that are not operators pass here whatever their type, so a caller that wants to refuse
// unsupported types must test the type as well.
bool Vyk_NodeConverterSelector::HasBitLevelForm(const Vyk_Node* node) {
    if (node->GetNodeType() != Vyk_Node::TYPE_HDLOPERATOR) return true;
    const auto* op = static_cast<const Op::Base*>(node);
    switch (op->GetOperatorKind()) {
    case Op::KIND_CONST: {
        const Vyk_HdlConst value = static_cast<const Op::Const*>(op)->GetConst();
        return value.HasVectorValue() || value.GetType().GetType() == Vyk_HdlType::BIT;
    }
    case Op::KIND_INDEX:
    case Op::KIND_SLICE:
    case Op::KIND_BUFFER:
    case Op::KIND_CONV_BUFFER:
    case Op::KIND_AND1:
    case Op::KIND_ANDN:
    case Op::KIND_OR1:
    case Op::KIND_ORN:
    case Op::KIND_NOT:
    case Op::KIND_AGGREGATE: return true;
    default: return false;
    }
}

Vyk_NodeConverter* Vyk_NodeConverterSelector::SelectConverter(Vyk_Node* node) {
    switch (node->GetNodeType()) {
    case Vyk_Node::TYPE_HIERBLOCK: return &m_block;
    case Vyk_Node::TYPE_UGATE: return &m_gate;
    case Vyk_Node::TYPE_MACRO: return &m_macro;
    case Vyk_Node::TYPE_INST: return &m_inst;
    case Vyk_Node::TYPE_GROUND:
    case Vyk_Node::TYPE_POWER: return &m_supply;
    case Vyk_Node::TYPE_EQUATION: return &m_equation;
    case Vyk_Node::TYPE_HDLOPERATOR: break;
    default:
        Port::Message("Vyk", kSource, __LINE__, kRevision)
            .Fatal(1, "Node type is not supported : %s %s\n", node->GetName().c_str(), "UNKNOWNTYPE");
    }
    // This check must precede the switch below, whose default then means aggregates only. A kind
    // added to HasBitLevelForm without a case of its own would silently be handled as an
    // aggregate.
    if (!HasBitLevelForm(node)) return nullptr;
    switch (static_cast<Op::Base*>(node)->GetOperatorKind()) {
    case Op::KIND_CONST: return &m_const;
    case Op::KIND_INDEX: return &m_index;
    case Op::KIND_SLICE: return &m_slice;
    case Op::KIND_BUFFER: return &m_buffer;
    case Op::KIND_CONV_BUFFER: return &m_convBuffer;
    case Op::KIND_AND1: return &m_and1;
    case Op::KIND_ANDN: return &m_andN;
    case Op::KIND_OR1: return &m_or1;
    case Op::KIND_ORN: return &m_orN;
    case Op::KIND_NOT: return &m_not;
    default: return &m_concat;
    }
}

// The mark is set but not tested here: calling this twice converts the node twice, so callers
// check for an existing conversion first.
bool Vyk_NodeConverterSelector::ConvertNode(Vyk_Node* node) {
    Vyk_NodeConverter* converter = SelectConverter(node);
    if (!converter) return false;
    converter->Convert(node);
    node->SetFlags(CONVERTED_MARK);
    return true;
}
