/*
 * Every expander here follows the same path: the constructor sets a one-node pattern, IsOk accepts
 * as soon as that node is bound, and Generate asks the subclass for operands and direction and
 * hands them to Vyk_AddSubInstanceGen::Replace. The subclasses differ only in the operator they
 * match, the direction they give and how GetOperands fills A, B and the output. The unary minus
 * joins this path by making up the operand it lacks. GetOperands reads the node bound to m_root,
 * so it may run only after a match.
 */
#include "inference/vykbasicinfaddsub.h"

#include "patterns/vykpatternnodes.h"
#include "utility/macrogen/vykaddsubinstancegen.h"

namespace Op = Vyk_HdlOperator;

Vyk_BasicInfAddSubPatternExpander::Vyk_BasicInfAddSubPatternExpander()
    : Vyk_PatternRootExpander("BasicAddSubInference") {}

Vyk_BasicInfAddSubPatternExpander::~Vyk_BasicInfAddSubPatternExpander() = default;

Vyk_PatternErrorCode Vyk_BasicInfAddSubPatternExpander::IsOk() {
    return Vyk_PatternErrorCode(m_root && m_root->GetNode(), "");
}

bool Vyk_BasicInfAddSubPatternExpander::Generate() {
    auto* op = dynamic_cast<Op::Base*>(m_root ? m_root->GetNode() : nullptr);
    if (!op) return false;
    Vyk_Edge_Ptr a, b, output;
    GetOperands(a, b, output);
    return Vyk_AddSubInstanceGen::Replace(op, a, b, output, GetAddSubKind());
}

// --- Adder ---------------------------------------------------------------

Vyk_BasicInfAddPatternExpander::Vyk_BasicInfAddPatternExpander() {
    SetName("BasicAddInference");
    // Called here and not in the base constructor, where BuildPattern is still pure virtual. The
    // qualified name fixes the call to this class's version.
    Vyk_BasicInfAddPatternExpander::BuildPattern();
}
Vyk_BasicInfAddPatternExpander::~Vyk_BasicInfAddPatternExpander() = default;

void Vyk_BasicInfAddPatternExpander::BuildPattern() {
    m_root = SetPatternRoot(std::make_unique<Vyk_ModularHdlOp<Op::Plus2>>(false, "_Plus"));
}

void Vyk_BasicInfAddPatternExpander::GetOperands(Vyk_Edge_Ptr& a, Vyk_Edge_Ptr& b, Vyk_Edge_Ptr& output) {
    auto* op = dynamic_cast<Op::Binary*>(m_root->GetNode());
    if (!op) return;
    a = op->GetLeft();
    b = op->GetRight();
    output = op->GetOutput();
}

// --- Subtractor ------------------------------------------------------------

Vyk_BasicInfSubPatternExpander::Vyk_BasicInfSubPatternExpander() {
    SetName("BasicSubInference");
    Vyk_BasicInfSubPatternExpander::BuildPattern();
}
Vyk_BasicInfSubPatternExpander::~Vyk_BasicInfSubPatternExpander() = default;

void Vyk_BasicInfSubPatternExpander::BuildPattern() {
    m_root = SetPatternRoot(std::make_unique<Vyk_ModularHdlOp<Op::Minus2>>(false, "_Minus"));
}

void Vyk_BasicInfSubPatternExpander::GetOperands(Vyk_Edge_Ptr& a, Vyk_Edge_Ptr& b, Vyk_Edge_Ptr& output) {
    auto* op = dynamic_cast<Op::Binary*>(m_root->GetNode());
    if (!op) return;
    a = op->GetLeft();
    b = op->GetRight();
    output = op->GetOutput();
}

// --- Unary minus -------------------------------------------------------------

Vyk_BasicInfUnaryMinusPatternExpander::Vyk_BasicInfUnaryMinusPatternExpander() {
    SetName("BasicUnaryMinusInference");
    Vyk_BasicInfUnaryMinusPatternExpander::BuildPattern();
}
Vyk_BasicInfUnaryMinusPatternExpander::~Vyk_BasicInfUnaryMinusPatternExpander() = default;

void Vyk_BasicInfUnaryMinusPatternExpander::BuildPattern() {
    m_root = SetPatternRoot(std::make_unique<Vyk_ModularHdlOp<Op::Minus1>>(false, "_UnaryMinus"));
}

// The input goes to B, not A, because the macro subtracts B from A and -x is 0 - x. With no input,
// the three references stay as they came.
void Vyk_BasicInfUnaryMinusPatternExpander::GetOperands(Vyk_Edge_Ptr& a, Vyk_Edge_Ptr& b, Vyk_Edge_Ptr& output) {
    auto* op = dynamic_cast<Op::Unary*>(m_root->GetNode());
    if (!op || !op->GetInput()) return;
    b = op->GetInput();
    output = op->GetOutput();
    const long width = Vyk_HdlType::WidthOf(b);
    const std::string zeros(width > 0 ? static_cast<size_t>(width) : 0, '0');
    // A one-bit constant for a one-bit input, else a vector as wide as it.
    const int kind = width > 1 ? Vyk_HdlType::ARRAY : Vyk_HdlType::BIT;
    // An 8-bit input gives an array constant "00000000", a one-bit input the single bit "0". A
    // width of zero or less also falls back to the single "0", so the constant is never empty.
    a = Op::Const::Create(Vyk_HdlConst(kind, width > 0 ? zeros : std::string("0")), b.GetSourceInfo(), op->GetBlock());
}
