/*
 * Replaces a reduction XOR by an MXor instance that takes over the operator's name and both its
 * signals. IsOk checks the operator, its input and its output, and Generate relies on that without
 * testing again, so it must run only after IsOk accepted the match.
 */
#include "inference/vykunaryxorexpander.h"

#include "macro/vykmacroxor.h"
#include "utility/macrogen/vykmacroinstancegen.h"

namespace Op = Vyk_HdlOperator;

Vyk_UnaryXorExpander::Vyk_UnaryXorExpander()
    : Vyk_PatternRootExpander("UndefinedName"),
      m_xor(SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Xor1>>(false, "Xor1"))) {
    SetName("UnaryXorInference");
    m_xor->SetExpander(this);
}

Vyk_UnaryXorExpander::~Vyk_UnaryXorExpander() = default;

Vyk_PatternErrorCode Vyk_UnaryXorExpander::IsOk() {
    auto* op = dynamic_cast<Op::Xor1*>(m_xor->GetInstance());
    // An open input or output leaves nothing to build the macro on.
    return Vyk_PatternErrorCode(op && op->GetInput() && op->GetOutput(), "");
}

bool Vyk_UnaryXorExpander::Generate() {
    auto* op = dynamic_cast<Op::Xor1*>(m_xor->GetInstance());
    const Vyk_Edge_Ptr input = op->GetInput();
    const Vyk_Edge_Ptr output = op->GetOutput();
    const int n = static_cast<int>(Vyk_HdlType::WidthOf(input));

    Vyk_MacroInstanceGen gen(op);
    gen.CreateMacro("MXor");
    // The operand count is the input's width and the operand width is 1: an eight-bit input gives
    // eight one-bit operands.
    auto* macro = gen.Bind(std::make_unique<Vyk_MacroXor>(n, 1, gen.GetMacro()), /*portsFirst=*/true);
    gen.CreateInstanceInPlaceOf(op);
    gen.ConnectInPort(macro->GetMacroPort(Vyk_MacroXor::PORT_IN)->GetName(), input);
    gen.ConnectOutPort(macro->GetMacroPort(Vyk_MacroXor::PORT_OUT)->GetName(), output);
    // Releases the old driver, leaving the instance to drive output.
    output->DisconnectFromPort(op->GetOutputPort());
    gen.CarrySourceInfo(output);
    return true;
}
