#include "inference/vykarithunaryabsorption.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "patterns/vykpatternnodes.h"

namespace Op = Vyk_HdlOperator;

namespace {

// The negation is taken at the unary minus's width; swapping it into the
// operation moves it to the result's width, which gives the same value only
// when the unary minus is at least as wide as the result.
bool NegationCoversResult(Vyk_Node* minus1, const Vyk_Edge_Ptr& result) {
    auto* op = dynamic_cast<Op::Base*>(minus1);
    return !op || Vyk_HdlType::WidthOf(op->GetOutput()) >= Vyk_HdlType::WidthOf(result);
}

// The new operation reads the operands as the operators it replaces read
// them: by their input ports' types, which may say another sign than the
// signals' own.
Vyk_Edge_Ptr InputOf(Vyk_Node* minus1) {
    auto* op = dynamic_cast<Op::Unary*>(minus1);
    return op ? Vyk_Edge_Utility::AsReadBy(op->GetInPort(0)) : Vyk_Edge_Ptr();
}

}  // namespace

Vyk_ArithUnaryAbsorption::Vyk_ArithUnaryAbsorption(Operator op)
    : Vyk_PatternRootExpander("AdderUnaryAbsorption"),
      m_minus1A(nullptr),
      m_minus1B(nullptr),
      m_root(nullptr),
      m_negA(false),
      m_negB(op != ON_ADDER),
      m_onAdder(op == ON_ADDER) {
    if (m_onAdder) m_root = SetPatternRoot(std::make_unique<Vyk_ModularHdlOp<Op::Plus2>>(false, "_Plus"));
    else m_root = SetPatternRoot(std::make_unique<Vyk_ModularHdlOp<Op::Minus2>>(false, "_Minus"));
    m_minus1A = new Vyk_ModularHdlOp<Op::Minus1>(true, "_Minus1A");
    m_minus1B = new Vyk_ModularHdlOp<Op::Minus1>(true, "_Minus1B");
    m_root->AddChild(Vyk_PatternBus("in0", false), m_minus1A);
    m_root->AddChild(Vyk_PatternBus("in1", false), m_minus1B);
    m_root->SetExpander(this);
    DbgCreate();
}

Vyk_ArithUnaryAbsorption::~Vyk_ArithUnaryAbsorption() = default;

Vyk_PatternTreeAbst* Vyk_ArithUnaryAbsorption::InitPatternExpander(Vyk_Node* node) {
    m_negA = false;
    m_negB = !m_onAdder;
    return Vyk_PatternExpander::InitPatternExpander(node);
}

Vyk_PatternErrorCode Vyk_ArithUnaryAbsorption::IsOk() {
    DbgIsOk();
    auto* op = dynamic_cast<Op::Binary*>(m_root->GetNode());
    if (!op) return Vyk_PatternErrorCode(false, "");
    Vyk_Node* minusA = m_minus1A->GetNode();
    Vyk_Node* minusB = m_minus1B->GetNode();
    if (!minusA && !minusB) return Vyk_PatternErrorCode(false, "No unary minus input on adder/subtractor");
    if (minusA && !minusB && dynamic_cast<Op::Minus2*>(op))
        return Vyk_PatternErrorCode(false, "Can not simplify (-A) -B");
    const Vyk_Edge_Ptr y = op->GetOutput();
    if (!y || !NegationCoversResult(minusA, y) || !NegationCoversResult(minusB, y))
        return Vyk_PatternErrorCode(false, "Unary minus narrower than the result");
    return Vyk_PatternErrorCode(true, "");
}

bool Vyk_ArithUnaryAbsorption::Generate() {
    auto* op = dynamic_cast<Op::Binary*>(m_root->GetNode());
    if (!op) return false;
    const Vyk_Edge_Ptr y = op->GetOutput();
    if (!op->GetLeft() || !op->GetRight() || !y) return false;
    const Vyk_SourceInfo::Pointer src = y.GetSourceInfo();
    Vyk_Node* minusA = m_minus1A->GetNode();
    Vyk_Node* minusB = m_minus1B->GetNode();
    if (minusA) m_negA = !m_negA;
    if (minusB) m_negB = !m_negB;
    const Vyk_Edge_Ptr a = minusA ? InputOf(minusA) : Vyk_Edge_Utility::AsReadBy(op->GetLeftPort());
    const Vyk_Edge_Ptr b = minusB ? InputOf(minusB) : Vyk_Edge_Utility::AsReadBy(op->GetRightPort());
    if (!a || !b) return false;
    // The new operation has the result's own type, so that it joins the
    // result whatever its operands' widths.
    const Vyk_HdlType type = Op::Base::TypeOf(y);
    Vyk_Edge_Ptr result;
    if (!m_negA && !m_negB) result = Op::Plus2::Create(a, b, type, src, false);
    else if (!m_negA && m_negB) result = Op::Minus2::Create(a, b, type, src, false);
    else if (m_negA && !m_negB) result = Op::Minus2::Create(b, a, type, src, false);
    else result = Op::Minus2::Create(Vyk_Edge_Utility::AsReadBy(op->GetLeftPort()), b, type, src, false);
    if (!result || !Vyk_Edge_Utility::JoinCopy(result, y, false, op)) return false;
    y->DisconnectFromPort(op->GetOutputPort());
    return true;
}
