#include "inference/vykarithsimplification.h"
#include "patterns/vykedgehelpers.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"

namespace Op = Vyk_HdlOperator;

Vyk_ArithSimplificationExpander::Vyk_ArithSimplificationExpander(const Port::StringBase<char>& name)
    : Vyk_PatternRootExpander(name) {}

Vyk_ArithSimplificationExpander::~Vyk_ArithSimplificationExpander() = default;

void Vyk_ArithSimplificationExpander::AddZeroOperandPatterns() {
    m_root = SetPatternRoot(BuildPattern());
    auto* zeroA = new Vyk_ModularHdlOp<Op::Const>(true, "_zeroA");
    zeroA->AppendCheck(new Vyk_ConstIs0Check);
    auto* zeroB = new Vyk_ModularHdlOp<Op::Const>(true, "_zeroB");
    zeroB->AppendCheck(new Vyk_ConstIs0Check);
    m_zeroA = zeroA;
    m_zeroB = zeroB;
    m_root->AddChild(Vyk_PatternBus("in0", false), m_zeroA);
    m_root->AddChild(Vyk_PatternBus("in1", false), m_zeroB);
    m_root->SetExpander(this);
    DbgCreate();
}

Vyk_PatternErrorCode Vyk_ArithSimplificationExpander::IsOk() {
    DbgIsOk();
    if (!m_root->GetNode()) return Vyk_PatternErrorCode(false, "");
    if (m_zeroA->GetNode() || m_zeroB->GetNode()) return Vyk_PatternErrorCode(true, "");
    return Vyk_PatternErrorCode(false, "No zero const found");
}

namespace {
// The operator extends an operand by the sign its port reads it by, which
// need not be the sign of the signal's own type.
Vyk_HdlType::Sign SignReadBy(const Vyk_Port* port) {
    return Vyk_Edge_Utility::TypeReadBy(port).GetSign() == Vyk_HdlType::SIGNED ? Vyk_HdlType::SIGNED
                                                                               : Vyk_HdlType::UNSIGNED;
}
}  // namespace

bool Vyk_ArithSimplificationExpander::ReplaceOutput(Op::Base* op, const Vyk_Port* operand) {
    return ReplaceOutput(op, Vyk_Edge_Ptr(operand ? operand->GetSignal() : nullptr), SignReadBy(operand));
}

bool Vyk_ArithSimplificationExpander::ReplaceOutput(Op::Base* op, const Vyk_Edge_Ptr& value, Vyk_HdlType::Sign sign) {
    const Vyk_Edge_Ptr output = op->GetOutput();
    if (!output || !value) return false;
    Vyk_Edge_Ptr fitted = Vyk_Edge_Utility::ConvertToType(value, Op::Base::TypeOf(output), false, sign);
    // The join takes the joined signal out of the block: a kept operand
    // stays, read through a buffer.
    if (fitted == value && Vyk_EdgeIsKept(value)) fitted = Op::Buffer::Create(value, output.GetSourceInfo(), false);
    // Joined first, detached after: a refused join leaves the operator
    // driving its output.
    if (!Vyk_Edge_Utility::JoinCopy(fitted, output, false, op)) return false;
    output->DisconnectFromPort(op->GetOutputPort());
    return true;
}

// --- Adder ---------------------------------------------------------------

Vyk_AdderSimplificationExpander::Vyk_AdderSimplificationExpander()
    : Vyk_ArithSimplificationExpander("AdderZeroSimplification") {
    AddZeroOperandPatterns();
}
Vyk_AdderSimplificationExpander::~Vyk_AdderSimplificationExpander() = default;

std::unique_ptr<Vyk_PatternTree> Vyk_AdderSimplificationExpander::BuildPattern() {
    return std::make_unique<Vyk_ModularHdlOp<Op::Plus2>>(false, "_Plus");
}

bool Vyk_AdderSimplificationExpander::Generate() {
    DbgGenerate();
    auto* op = dynamic_cast<Op::Binary*>(m_root->GetNode());
    if (!op) return false;
    return ReplaceOutput(op, m_zeroA->GetNode() ? op->GetRightPort() : op->GetLeftPort());
}

// --- Subtractor ------------------------------------------------------------

Vyk_SubtractorSimplificationExpander::Vyk_SubtractorSimplificationExpander()
    : Vyk_ArithSimplificationExpander("SubtractorZeroSimplification") {
    AddZeroOperandPatterns();
}
Vyk_SubtractorSimplificationExpander::~Vyk_SubtractorSimplificationExpander() = default;

std::unique_ptr<Vyk_PatternTree> Vyk_SubtractorSimplificationExpander::BuildPattern() {
    return std::make_unique<Vyk_ModularHdlOp<Op::Minus2>>(false, "_Minus");
}

bool Vyk_SubtractorSimplificationExpander::Generate() {
    DbgGenerate();
    auto* op = dynamic_cast<Op::Binary*>(m_root->GetNode());
    if (!op) return false;
    if (!m_zeroA->GetNode()) return ReplaceOutput(op, op->GetLeftPort());
    // 0 - B: the negation is taken at the output's width, B extended first
    // as the subtractor would.
    const Vyk_Edge_Ptr output = op->GetOutput();
    const Vyk_Edge_Ptr right = op->GetRight();
    if (!output || !right) return false;
    const Vyk_Edge_Ptr fitted =
        Vyk_Edge_Utility::ConvertToType(right, Op::Base::TypeOf(output), false, SignReadBy(op->GetRightPort()));
    // The negation is as wide as the output: no extension left to read.
    return ReplaceOutput(op, Op::Minus1::Create(fitted, output.GetSourceInfo(), false), Vyk_HdlType::UNSIGNED);
}
