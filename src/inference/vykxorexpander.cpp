/*
 * Turns an XOR of several operands into one MXor instance fed by their concatenation. IsOk refuses
 * on the output's settings and on the total width; Generate checks the operands, joins them,
 * builds the macro and moves the output signal from the operator to the instance.
 */
#include "inference/vykxorexpander.h"

#include "macro/vykmacroxor.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "utility/macrogen/vykmacroinstancegen.h"

#include <vector>

namespace {

const char* const kMacroType = "MXor";

// The output's own setting refuses, not its block's.
bool Refuses(const Vyk_Edge* output, const Vyk_PropertyDecl& declared) {
    return declared.IsOn(output, Vyk_PropertyHelper::INHERIT_NONE);
}

// The new record is handed to the port; a port that was not found is skipped.
void AttachType(Vyk_Port* port, const Vyk_HdlType& type) {
    if (port) port->AttachObj(new Vyk_HdlInfo(type), Vyk_HdlInfo::OBJ_ID, true);
}

}  // namespace

template <class Op>
Vyk_XorExpander<Op>::Vyk_XorExpander() : Vyk_PatternRootExpander("XorInference") {
    m_root = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op>>(false, "Xor"));
    m_root->SetExpander(this);
}

template <class Op>
Vyk_XorExpander<Op>::~Vyk_XorExpander() = default;

template <class Op>
Vyk_PatternErrorCode Vyk_XorExpander<Op>::IsOk() {
    auto* op = dynamic_cast<Op*>(m_root->GetNode());
    if (!op) return Vyk_PatternErrorCode(false, "");
    const Vyk_Edge_Ptr output = op->GetOutput();
    if (!output) return Vyk_PatternErrorCode(false, "");
    if (Refuses(output.get(), Vyk_Prop::DO_NOT_INFER) || Refuses(output.get(), Vyk_Prop::LUT_MAP))
        return Vyk_PatternErrorCode(false, "");
    // The macro takes the operands side by side on one port; past the
    // widest type the XOR is left to the lowering, operand by operand.
    long bits = 0;
    // The limit applies to the sum, since the operands share one port: four operands of 8 bits
    // count as 32.
    for (const Vyk_Edge_Ptr& input : op->GetInputEdges()) bits += Vyk_HdlType::WidthOf(input);
    if (bits > Vyk_HdlType::kMaxBits)
        return Vyk_PatternErrorCode(false, "The operands together are wider than a port may be");
    return Vyk_PatternErrorCode(true, "");
}

template <class Op>
bool Vyk_XorExpander<Op>::Generate() {
    auto* op = dynamic_cast<Op*>(m_root->GetNode());
    const Vyk_Edge_Ptr output = op ? op->GetOutput() : Vyk_Edge_Ptr();
    if (!output || !op->GetBlock()) return false;
    const std::vector<Vyk_Edge_Ptr> inputs = op->GetInputEdges();
    for (const Vyk_Edge_Ptr& input : inputs)
        if (!input) return false;
    // Stops here because the operand count is a divisor below.
    if (inputs.empty()) return false;

    const Vyk_HdlType concatType = Vyk_HdlType_Utility::Create1DArrayType(inputs);
    const Vyk_Edge_Ptr concat = Vyk_HdlOperator::Aggregate::Create(inputs, concatType, output.GetSourceInfo());
    if (!concat) return false;
    const int count = static_cast<int>(inputs.size());
    // Takes the operands as equally wide: three operands of 4 bits make 12 bits, and 12 / 3 = 4.
    const int width = static_cast<int>(concatType.GetCardinalityStatic() / count);

    Vyk_MacroInstanceGen gen(op);
    if (!gen.CreateMacro(kMacroType)) return false;
    auto* macro = gen.Bind(std::make_unique<Vyk_MacroXor>(count, width, gen.GetMacro()), /*portsFirst=*/true);

    // Named after the output, so "y" gives "Mxor_y"; the operator keeps its own name and needs no
    // rename.
    Vyk_Inst* inst = gen.CreateInstance(Vyk_MacroInstanceGen::InstanceName("Mxor_", output));
    const std::string data = macro->GetMacroPort(Vyk_MacroXor::PORT_IN)->GetName();
    const std::string result = macro->GetMacroPort(Vyk_MacroXor::PORT_OUT)->GetName();
    // Gives the ports the exact types of the signals they are about to receive.
    AttachType(inst->GetInPortByName(data), concatType);
    AttachType(inst->GetOutPortByName(result), Vyk_HdlOperator::Base::TypeOf(output));
    // Must come before the result is connected, so that output never has both the operator and the
    // macro as drivers.
    Vyk_MacroInstanceGen::DisconnectOutput(op, output);
    gen.ConnectInPort(data, concat);
    gen.ConnectOutPort(result, output);
    gen.CarrySourceInfo(output);
    return true;
}

// Any other operator type needs its own instantiation here, as the template's members are defined
// in this file.
template class Vyk_XorExpander<Vyk_HdlOperator::XorN>;
