/*
 * Replaces a bound multiplication by a multiplier macro instance. Generate first settles how both
 * operands are to be read, widening a signed operand that meets an unsigned one, and then
 * describes the macro from the widths that result. Only after the macro and its instance exist are
 * the operator's ports freed and the signals joined to the instance. The operands have two orders,
 * the operator's and the macro's, and sizes, marks and port names must all end up in the macro's.
 */
#include "inference/vykbasicinfmult.h"

#include "macro/vykmacromult.h"
#include "macromsg/vykmultprintobj.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "patterns/vykedgehelpers.h"
#include "patterns/vykpatternnodes.h"
#include "util/vykutil.h"
#include "utility/macrogen/vykmacroinstancegen.h"

#include <utility>

namespace Op = Vyk_HdlOperator;

namespace {

// The whole text must match, in any case. Unknown text is not reported and gives the automatic
// style.
Vyk_MacroStyle StyleOfText(const std::string& text) {
    static const std::pair<const char*, Vyk_MacroStyle> kStyles[] = {{"csd", Vyk_MacroStyle::STYLE_CSD},
                                                                     {"pipe_lut", Vyk_MacroStyle::STYLE_PIPE_LUT},
                                                                     {"pipe_block", Vyk_MacroStyle::STYLE_PIPE_BLOCK},
                                                                     {"block", Vyk_MacroStyle::STYLE_BLOCK},
                                                                     {"lut", Vyk_MacroStyle::STYLE_LUT},
                                                                     {"kcm", Vyk_MacroStyle::STYLE_KCM}};
    for (const auto& style : kStyles)
        if (StrEqualNoCase(text, style.first)) return style.second;
    return Vyk_MacroStyle::STYLE_AUTO;
}

// The operator reads an operand by its input port's type, whose sign may
// differ from the signal's.
bool ReadsSigned(const Vyk_Port* port) { return Vyk_Edge_Utility::TypeReadBy(port).GetSign() == Vyk_HdlType::SIGNED; }

// The macro extends both operands by one representation while the operator
// extends each by its own sign (no sign reads unsigned). When both operands
// read alike, that reading is the macro's.
Vyk_MacroMult::Representation Representation(bool signedA, bool signedB) {
    // A mixed pair also yields unsigned, which is right only together with the widening in
    // ExtendedWhenMixed.
    return signedA && signedB ? Vyk_MacroMult::REP_SIGNED : Vyk_MacroMult::REP_UNSIGNED;
}

// A signed operand multiplied by an unsigned one: no single representation
// reads both as the operator does, so the signed one is brought to the
// product's width by its sign first, and the macro reads both unsigned.
Vyk_Edge_Ptr ExtendedWhenMixed(const Vyk_Edge_Ptr& operand, bool operandSigned, bool otherSigned,
                               const Vyk_Edge_Ptr& output) {
    // Example: signed 4-bit 1101 (-3) times unsigned 5 into 8 bits. Widened, the first reads
    // 11111101, or 253 unsigned; 253 * 5 = 1265, whose low 8 bits are 241, which is -15 as a
    // signed byte. Without the widening, 13 * 5 = 65 would come out.
    if (!operandSigned || otherSigned) return operand;
    const long width = Vyk_HdlType::WidthOf(output);
    // An operand already as wide as the product needs nothing: its two readings differ by a
    // multiple of two to its width, which cannot reach the product's bits.
    if (Vyk_HdlType::WidthOf(operand) >= width) return operand;
    return Vyk_Edge_Utility::ConvertToType(operand, Vyk_HdlType::BitVector(width, Vyk_HdlType::SIGNED), false,
                                           Vyk_HdlType::SIGNED);
}

}  // namespace

Vyk_BasicInfMultPatternExpander::Vyk_BasicInfMultPatternExpander()
    : Vyk_PatternRootExpander("BasicMultInference"),
      m_root(SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Mult2>>(false, "Mult"))) {}

Vyk_BasicInfMultPatternExpander::~Vyk_BasicInfMultPatternExpander() = default;

// A bound multiplication is enough; the product's constraints choose a style later but refuse
// nothing here.
Vyk_PatternErrorCode Vyk_BasicInfMultPatternExpander::IsOk() { return Vyk_PatternErrorCode(m_root->GetNode(), ""); }

// use_macblk is read second and overrides mult_style: yes forces the block style, no forces LUT.
// The exception is pipe_lut, which already avoids blocks and survives a no. So kcm with
// use_macblk=no ends as LUT, and text that is neither yes nor no changes nothing.
Vyk_MacroStyle Vyk_BasicInfMultPatternExpander::GetMultStyle(const Vyk_Edge_Ptr& output) {
    Vyk_MacroStyle style = Vyk_MacroStyle::STYLE_AUTO;
    std::string text;
    if (Vyk_Prop::MULT_STYLE.TextValue(output.get(), &text)) style = StyleOfText(text);
    if (Vyk_Prop::USE_MACBLK.TextValue(output.get(), &text)) {
        if (StrIsYesOrTrue(text)) style = Vyk_MacroStyle::STYLE_BLOCK;
        else if (StrIsNoOrFalse(text) && style != Vyk_MacroStyle::STYLE_PIPE_LUT) style = Vyk_MacroStyle::STYLE_LUT;
    }
    return style;
}

bool Vyk_BasicInfMultPatternExpander::Generate() {
    auto* op = dynamic_cast<Op::Binary*>(m_root->GetNode());
    if (!op) return false;
    const Vyk_Edge_Ptr left = op->GetLeft();
    const Vyk_Edge_Ptr right = op->GetRight();
    const Vyk_Edge_Ptr output = op->GetOutput();
    if (!left || !right || !output) return false;
    // The report names the operands' own widths, in the operator's order.
    const long reportA = Vyk_HdlType::WidthOf(left);
    const long reportB = Vyk_HdlType::WidthOf(right);
    const bool leftSigned = ReadsSigned(op->GetLeftPort());
    const bool rightSigned = ReadsSigned(op->GetRightPort());
    const Vyk_MacroMult::Representation representation = Representation(leftSigned, rightSigned);
    const Vyk_Edge_Ptr a = ExtendedWhenMixed(left, leftSigned, rightSigned, output);
    const Vyk_Edge_Ptr b = ExtendedWhenMixed(right, rightSigned, leftSigned, output);
    const long wa = Vyk_HdlType::WidthOf(a);
    const long wb = Vyk_HdlType::WidthOf(b);
    const long wo = Vyk_HdlType::WidthOf(output);

    Vyk_MacroInstanceGen gen(op);
    if (!gen.CreateMacro("MMult")) return false;
    // The sizes are those after widening, larger first: operands of 4 and 9 bits are described as
    // 9 by 4, matching the port choice below.
    auto description = std::make_unique<Vyk_MacroMult>(
        static_cast<int>(wa > wb ? wa : wb), static_cast<int>(wa > wb ? wb : wa), static_cast<int>(wo), gen.GetMacro());
    description->SetStyle(GetMultStyle(output));
    description->SetRepresentation(representation);
    // The marks are set in the operator's order for now and are exchanged below if the ports are.
    if (Vyk_EdgeMsbIsZero(a)) description->SetSignA(Vyk_MacroMult::SIGN_MSB_ZERO);
    if (Vyk_EdgeMsbIsZero(b)) description->SetSignB(Vyk_MacroMult::SIGN_MSB_ZERO);
    // The description is handed over here, so later changes must go through the returned pointer.
    Vyk_MacroMult* mult = gen.Bind(std::move(description));
    gen.CreateInstance(Vyk_MacroInstanceGen::InstanceName("Mmult_", output));

    // The wider operand goes to "DataA", its mark with it.
    std::string first = "DataA", second = "DataB";
    // Equal widths keep the operator's order. Both marks are read before either is written, or one
    // would be lost.
    if (wb > wa) {
        std::swap(first, second);
        const Vyk_MacroMult::OperandSign markA = mult->GetSignA(), markB = mult->GetSignB();
        mult->SetSignA(markB);
        mult->SetSignB(markA);
    }
    // The original signals leave the operator, not a and b, which may be widened versions that
    // were never on its ports. The output is freed before the instance drives it, so that it does
    // not get two drivers.
    left->DisconnectFromPort(op->GetLeftPort());
    right->DisconnectFromPort(op->GetRightPort());
    Vyk_MacroInstanceGen::DisconnectOutput(op, output);
    gen.ConnectInPort(first, a);
    gen.ConnectInPort(second, b);
    gen.ConnectOutPort("Result", output);

    const Vyk_SourceInfo::Pointer src = gen.CarrySourceInfo(output);
    gen.Report(std::make_unique<Vyk_BasicInfMultPrintObj>(Vyk_MacroPrintObj::TYPE_INFERENCE, gen.GetBlockName(),
                                                          Vyk_MacroInstanceGen::LineOf(src), output->GetName(),
                                                          static_cast<int>(reportA), static_cast<int>(reportB)));
    return true;
}
