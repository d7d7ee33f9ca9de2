/*
 * Flattens two chained XOR macros into one, which is allowed because XOR gives the same value
 * whatever the order and grouping of its operands. IsOk does all the checking: equal widths, a
 * size limit, and a first result that is exactly one operand in the concatenation read by the
 * second. Generate looks the same nodes up again without testing them, so it must follow an IsOk
 * that accepted the same match. It then builds a new concatenation and moves the second XOR's
 * output to the merged instance.
 */
#include "inference/vykcollapsexorexpander.h"

#include "macro/vykmacrobridge.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "utility/macrogen/vykmacroinstancegen.h"

namespace Op = Vyk_HdlOperator;

namespace {

// Gives null for a null node and for an instance whose macro is not an XOR.
Vyk_MacroXor* XorOf(Vyk_Node* node) {
    return node ? dynamic_cast<Vyk_MacroXor*>(Vyk_MacroBridge::GetExpansion(node)) : nullptr;
}

// Looks the pin up by the name the macro description gives it. An id other than PORT_IN is
// searched among the outputs.
Vyk_Edge_Ptr PortSignal(Vyk_Node* node, const Vyk_MacroXor& macro, int id) {
    Vyk_MacroPort* port = macro.GetMacroPort(id);
    if (!node || !port) return Vyk_Edge_Ptr();
    Vyk_Port* nodePort =
        id == Vyk_MacroXor::PORT_IN ? node->GetInPortByName(port->GetName()) : node->GetOutPortByName(port->GetName());
    return Vyk_MacroInstanceGen::SignalOn(nodePort);
}

}  // namespace

Vyk_CollapseXorExpander::Vyk_CollapseXorExpander() : Vyk_PatternRootExpander("UndefinedName") {
    SetName("CollapseXorInference");
    BuildPattern();
}

Vyk_CollapseXorExpander::~Vyk_CollapseXorExpander() = default;

// The pattern runs forward from the first XOR through the concatenation to the second, so the root
// is the XOR nearer the inputs.
void Vyk_CollapseXorExpander::BuildPattern() {
    m_first = SetPatternRoot(std::make_unique<Vyk_ModularMacro<Vyk_MacroXor>>(false, "Xor1"));
    m_concat = new Vyk_AnaPatternNode<Op::Aggregate>(false, "Concat");
    m_second = new Vyk_ModularMacro<Vyk_MacroXor>(false, "Xor2");
    m_first->AddChild(Vyk_PatternBus("Result", true), m_concat);
    m_concat->AddChild(Vyk_PatternBus("Out", true), m_second);
    m_first->SetExpander(this);
}

Vyk_PatternErrorCode Vyk_CollapseXorExpander::IsOk() {
    Vyk_Node* first = m_first->GetInstance();
    auto* concat = dynamic_cast<Op::Aggregate*>(m_concat->GetNode());
    Vyk_Node* second = m_second->GetInstance();
    if (!first || !concat || !second) return Vyk_PatternErrorCode(false, "");
    const Vyk_MacroXor* xor1 = XorOf(first);
    const Vyk_MacroXor* xor2 = XorOf(second);
    if (!xor1 || !xor2) return Vyk_PatternErrorCode(false, "");
    if (xor1->GetWidth() != xor2->GetWidth())
        return Vyk_PatternErrorCode(false, "XOR nodes do not have the same width.");
    // The first result gives up its place to the first XOR's operands, hence the minus one: 3 and
    // 4 operands of 8 bits merge into 6, or 48 bits. The sum is taken in long so that it does not
    // overflow int.
    if ((long(xor1->GetSize()) + xor2->GetSize() - 1) * xor1->GetWidth() > Vyk_HdlType::kMaxBits)
        return Vyk_PatternErrorCode(false, "The merged XOR would be wider than a port may be.");

    const Vyk_Edge_Ptr result = PortSignal(first, *xor1, Vyk_MacroXor::PORT_OUT);
    if (!PortSignal(first, *xor1, Vyk_MacroXor::PORT_IN) || !result ||
        !PortSignal(second, *xor2, Vyk_MacroXor::PORT_OUT))
        return Vyk_PatternErrorCode(false, "");
    // The second XOR must read the whole concatenation, and the first
    // result must be exactly one of its operands: once, on an operand
    // boundary. Otherwise dropping it would shift or lose operand bits.
    if (PortSignal(second, *xor2, Vyk_MacroXor::PORT_IN).get() != concat->GetOutput().get())
        return Vyk_PatternErrorCode(false, "");
    // Walks the concatenation adding up widths to find where the result starts. With 8-bit
    // operands, inputs of 8, 8 and 8 bits put the third at offset 16, a boundary; inputs of 4, 8
    // and 4 put the second at 4, which straddles two operands and is refused.
    const long width = xor1->GetWidth();
    int found = 0;
    long offset = 0, resultOffset = -1;
    for (int i = 0; i < concat->GetNbInputPorts(); ++i) {
        const Vyk_Edge_Ptr input = concat->GetInput(i);
        if (!input) return Vyk_PatternErrorCode(false, "");
        if (input.get() == result.get()) {
            ++found;
            resultOffset = offset;
        }
        offset += Vyk_HdlType::WidthOf(input);
    }
    // A result present twice would cancel itself out, while Generate drops every occurrence and
    // adds the first XOR's operands once. The value would then change.
    if (found != 1) return Vyk_PatternErrorCode(false, "The first XOR's result is not one operand of the second.");
    if (width <= 0 || resultOffset % width != 0 || Vyk_HdlType::WidthOf(result) != width)
        return Vyk_PatternErrorCode(false, "The first XOR's result is not one operand of the second.");
    return Vyk_PatternErrorCode(true, "");
}

bool Vyk_CollapseXorExpander::Generate() {
    Vyk_Node* first = m_first->GetInstance();
    auto* concat = dynamic_cast<Op::Aggregate*>(m_concat->GetNode());
    Vyk_Node* second = m_second->GetInstance();
    const Vyk_MacroXor* xor1 = XorOf(first);
    const Vyk_MacroXor* xor2 = XorOf(second);
    const Vyk_Edge_Ptr operands = PortSignal(first, *xor1, Vyk_MacroXor::PORT_IN);
    const Vyk_Edge_Ptr result = PortSignal(first, *xor1, Vyk_MacroXor::PORT_OUT);
    const Vyk_Edge_Ptr merged = PortSignal(second, *xor2, Vyk_MacroXor::PORT_OUT);

    std::vector<Vyk_Edge_Ptr> list;
    for (const Vyk_Edge_Ptr& input : concat->GetInputEdges())
        if (input.get() != result.get()) list.push_back(input);
    // The first XOR's whole input vector is appended as one piece. If the second reads {c, r, d}
    // and r is the XOR of {a, b}, the new list is {c, d, {a, b}}, four operands as the size given
    // to the macro says.
    list.push_back(operands);
    const Vyk_HdlType type = Vyk_HdlType_Utility::Create1DArrayType(list);
    const Vyk_Edge_Ptr joined = Op::Aggregate::Create(list, type, result.GetSourceInfo(), false);

    Vyk_MacroInstanceGen gen(first);
    gen.CreateMacro("MXor");
    auto* macro = gen.Bind(
        std::make_unique<Vyk_MacroXor>(xor1->GetSize() + xor2->GetSize() - 1, xor1->GetWidth(), gen.GetMacro()),
        /*portsFirst=*/true);
    Vyk_Inst* inst = gen.CreateInstanceInPlaceOf(first);
    const std::string inName = macro->GetMacroPort(Vyk_MacroXor::PORT_IN)->GetName();
    const std::string outName = macro->GetMacroPort(Vyk_MacroXor::PORT_OUT)->GetName();
    // The new pins get their types before the signals are joined. The first result's type fits the
    // output because IsOk has checked that its width is the operand width.
    inst->GetInPortByName(inName)->AttachObj(new Vyk_HdlInfo(type), Vyk_HdlInfo::OBJ_ID, true);
    inst->GetOutPortByName(outName)->AttachObj(new Vyk_HdlInfo(result->GetHdlType()), Vyk_HdlInfo::OBJ_ID, true);
    gen.ConnectInPort(inName, joined);
    // The merged output must leave the second XOR before the new instance drives it.
    Vyk_MacroInstanceGen::DisconnectOutput(second, merged);
    gen.ConnectOutPort(outName, merged);
    gen.CarrySourceInfo(merged);
    return true;
}
