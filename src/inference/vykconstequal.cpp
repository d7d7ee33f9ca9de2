#include "inference/vykconstequal.h"
#include "patterns/vykedgehelpers.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "patterns/vykpatternnodes.h"
#include "util/vykbitvector.h"

#include <cassert>
#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

std::string TextOf(const Vyk_HdlConst& value) {
    return value.HasVectorValue() ? value.GetVectorValue() : std::string(1, value.GetBitValue());
}

// The number of elements the loop reads of the constant: one per element of
// an array constant, one for a one-bit scalar (which serves every bit). A
// constant of any other type (an integer) has no elements the loop could
// pair with the compared bits: -1.
long ElementCount(const Vyk_HdlConst& value) {
    const Vyk_HdlType& type = value.GetType();
    if (type.GetType() == Vyk_HdlType::ARRAY) return type.GetArrayNbElemStatic();
    return TextOf(value).size() == 1 ? 1 : -1;
}

Vyk_HdlConst ElementOf(const Vyk_HdlConst& value, long i) {
    const Vyk_HdlType& type = value.GetType();
    if (type.GetType() != Vyk_HdlType::ARRAY) return value;
    return value.GetArrayValueByIndex(type.GetIndexAtPosition(i));
}

// The operator of the given id in the block when it is still an Op_t
// reading input and alone driving its output; null otherwise.
template <class Op_t>
Op_t* LiveOperator(const Vyk_HierBlock* block, uint64_t id, const Vyk_Edge_Ptr& input) {
    if (!block || id == 0) return nullptr;
    auto* op = dynamic_cast<Op_t*>(block->GetNodeById(id));
    if (!op || op->GetInputEdge(0) != input) return nullptr;
    const Vyk_Edge_Ptr out = op->GetOutput();
    return out && Vyk_SoleDriver<Op::Base>(out.get()) == op ? op : nullptr;
}

// The id of the operator that alone drives the signal when it is an Op_t
// reading input; 0 otherwise.
template <class Op_t>
uint64_t IdOfDriver(const Vyk_Edge_Ptr& edge, const Vyk_Edge_Ptr& input) {
    auto* op = Vyk_SoleDriver<Op_t>(edge.get());
    return op && op->GetInputEdge(0) == input ? op->GetId() : 0;
}

// A compare the rewrite replaced drives nothing but still reads its
// operands: left to the cleaning at the end of the step, every replaced
// compare of a large block would be held beside the AND that took its
// place. It goes at once, unless the user asked to keep it.
void DropReplacedCompare(Op::Binary* equal) {
    Vyk_HierBlock* block = equal->GetBlock();
    if (!block || equal->GetOutputPort()->GetEdge()) return;
    if (Vyk_Prop::KEEP.IsSet(equal, Vyk_PropertyHelper::INHERIT_NONE)) return;
    block->DeleteNodeFromBlock(equal);
}

// Reads the record without taking a copy of one the signal shares.
bool IsOfKind(const Vyk_Edge_Ptr& edge, Vyk_HdlInfo::SignalKind kind) {
    const auto* info = edge ? dynamic_cast<const Vyk_HdlInfo*>(edge->PeekObj(Vyk_HdlInfo::OBJ_ID)) : nullptr;
    return info && info->GetKind() == kind;
}

}  // namespace

Vyk_ConstEqualOptimizer::Vyk_ConstEqualOptimizer(ConstantInput input, Constants constants)
    : Vyk_PatternRootExpander("UndefinedName"),
      m_root(nullptr),
      m_const(nullptr),
      constOnIn1(input == CONSTANT_ON_IN1 ? 1 : 0),
      onlyWithDontCare(constants == ONLY_WITH_DONT_CARE) {
    SetName("ConstEqualOpt");
    BuildPattern();
}

Vyk_ConstEqualOptimizer::~Vyk_ConstEqualOptimizer() = default;

Vyk_ConstEqualOptimizer::SignalBits& Vyk_ConstEqualOptimizer::KnownBitsOf(const Vyk_Edge_Ptr& compared) {
    const Vyk_HierBlock* block = compared->GetBlock();
    if (block != m_knownBlock) {
        m_known.clear();
        m_knownBlock = block;
    }
    return m_known[compared.get()];
}

std::vector<Vyk_Edge_Ptr> Vyk_ConstEqualOptimizer::SharedSplit(const Vyk_Edge_Ptr& compared, SignalBits& known) {
    const Vyk_HdlType type = Op::Base::TypeOf(compared);
    const Vyk_HierBlock* block = compared->GetBlock();
    std::vector<Vyk_Edge_Ptr> bits;
    for (size_t position = 0; position < known.bits.size(); ++position) {
        const Op::Index* index = LiveOperator<Op::Index>(block, known.bits[position], compared);
        if (!index || index->GetIndex() != type.GetIndexAtPosition(static_cast<long>(position))) break;
        bits.push_back(index->GetOutput());
    }
    if (!bits.empty() && bits.size() == known.bits.size()) return bits;
    bits = Vyk_Edge_Utility::Split(compared, type.GetNbDimensions(), false);
    known.bits.clear();
    for (const Vyk_Edge_Ptr& bit : bits) known.bits.push_back(IdOfDriver<Op::Index>(bit, compared));
    known.inverses.assign(bits.size(), 0);
    return bits;
}

Vyk_Edge_Ptr Vyk_ConstEqualOptimizer::InverseOf(const Vyk_Edge_Ptr& bit, size_t position, SignalBits& known,
                                                const Vyk_SourceInfo::Pointer& src) {
    uint64_t& id = known.inverses[position];
    if (const Op::Not* known = LiveOperator<Op::Not>(bit->GetBlock(), id, bit)) return known->GetOutput();
    Vyk_Edge_Ptr inverse = Op::Not::Create(bit, src, false);
    id = IdOfDriver<Op::Not>(inverse, bit);
    return inverse;
}

void Vyk_ConstEqualOptimizer::BuildPattern() {
    m_root = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Equal>>(false, "Equal"));
    m_const = new Vyk_AnaPatternNode<Op::Const>(false, "Const");
    m_root->AddChild(Vyk_PatternBus(constOnIn1 ? "in1" : "in0", false), m_const);
}

Vyk_PatternErrorCode Vyk_ConstEqualOptimizer::IsOk() {
    auto* equal = dynamic_cast<Op::Binary*>(m_root->GetNode());
    auto* constant = dynamic_cast<Op::Const*>(m_const->GetNode());
    if (!equal || !constant) return Vyk_PatternErrorCode(false, "");
    const Vyk_HdlConst value = constant->GetConst();
    if (onlyWithDontCare && TextOf(value).find('X') == std::string::npos) return Vyk_PatternErrorCode(false, "");
    // The bits of the compared signal pair with the constant's elements one
    // to one; a comparison of operands of other widths (which the
    // comparator extends) is left as it is.
    const Vyk_Edge_Ptr compared = constOnIn1 ? equal->GetLeft() : equal->GetRight();
    if (!compared || !equal->GetOutput()) return Vyk_PatternErrorCode(false, "");
    const long bits = Vyk_HdlType::WidthOf(compared);
    const long elements = ElementCount(value);
    if (elements != bits && !(elements == 1 && bits == 1)) return Vyk_PatternErrorCode(false, "");
    return Vyk_PatternErrorCode(true, "");
}

bool Vyk_ConstEqualOptimizer::Generate() {
    auto* equal = dynamic_cast<Op::Binary*>(m_root->GetNode());
    auto* constant = dynamic_cast<Op::Const*>(m_const->GetNode());
    if (!equal || !constant) return false;
    const Vyk_HdlConst value = constant->GetConst();
    const Vyk_Edge_Ptr compared = constOnIn1 ? equal->GetLeft() : equal->GetRight();
    const Vyk_Edge_Ptr output = equal->GetOutput();
    if (!compared || !output) return false;

    SignalBits& known = KnownBitsOf(compared);
    const std::vector<Vyk_Edge_Ptr> bits = SharedSplit(compared, known);
    // IsOk took only a constant with one element per compared bit.
    assert(static_cast<long>(bits.size()) == ElementCount(value));
    const Vyk_SourceInfo::Pointer src = output.GetSourceInfo();
    std::vector<Vyk_Edge_Ptr> terms;
    for (size_t i = 0; i < bits.size(); ++i) {
        const char bit = ElementOf(value, static_cast<long>(i)).GetBitValue();
        if (bit == '1') terms.push_back(bits[i]);
        else if (bit == '0') terms.push_back(InverseOf(bits[i], i, known, src));
        else if (bit != 'X') return false;
    }
    Vyk_Edge_Ptr result;
    if (terms.empty()) {
        Vyk_BitVector one(1);
        one.Resize(1);
        result = Op::Const::Create(Vyk_HdlConst(one, Op::Base::TypeOf(output)), src, output->GetParentBlock());
    } else if (terms.size() == 1) {
        result = terms.front();
    } else {
        result = Op::AndN::Create(terms, src, false);
    }
    if (!result) return false;
    result = Vyk_Edge_Utility::ConvertToType(result, Op::Base::TypeOf(output), false, Vyk_HdlType::NO_SIGN);
    // A bit of a one-bit signal is the signal itself, which the join could
    // take out of the block: a kept one is read through a buffer.
    if (result == compared && Vyk_EdgeIsKept(compared)) result = Op::Buffer::Create(compared, src, false);
    output->DisconnectFromPort(equal->GetOutputPort());
    const bool resultSurvives =
        IsOfKind(output, Vyk_HdlInfo::KIND_GENERATED) && IsOfKind(result, Vyk_HdlInfo::KIND_NAMED);
    if (!Vyk_Edge_Utility::JoinCopy(result, output, resultSurvives, equal)) {
        output->ConnectToPort(equal->GetOutputPort());
        return false;
    }
    DropReplacedCompare(equal);
    return true;
}
