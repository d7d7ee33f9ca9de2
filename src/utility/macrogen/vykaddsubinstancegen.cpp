#include "utility/macrogen/vykaddsubinstancegen.h"

#include "macro/vykmacroregaddsub.h"
#include "macromsg/vykbasicadderprintobj.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "port/vykmsg.h"
#include "util/vykcstrmgr.h"
#include "util/vykparams.h"
#include "util/vykutil.h"
#include "utility/macrogen/vykmacroinstancegen.h"

namespace Op = Vyk_HdlOperator;

namespace {

Vyk_MacroRegAddSub::Representation RepresentationOfSign(Vyk_HdlType::Sign sign) {
    return sign == Vyk_HdlType::UNSIGNED ? Vyk_MacroRegAddSub::REP_UNSIGNED : Vyk_MacroRegAddSub::REP_SIGNED;
}

// The sign of the type on the operator's output port (its own HDL
// information, else the type the operator was built with).
Vyk_HdlType::Sign OutputSign(const Op::Base* op) {
    const Vyk_Port* port = op->GetOutputPort();
    if (port && port->GetHdlInfo()) return port->GetHdlInfo()->GetType().GetSign();
    return op->GetOutputType().GetSign();
}

// The operator extends each operand to the result width by the operand's
// own sign (no sign reads unsigned); the macro extends by the operand's
// representation, so an operand narrower than the result must be described
// as the operator reads it. An operand at least as wide is only cut, where
// the representation changes nothing.
// The operator reads each operand by its input port's type, which may carry
// another sign than the signal's.
Vyk_MacroRegAddSub::Representation OperandRepresentation(const Vyk_Edge_Ptr& operand, const Vyk_Port* port,
                                                         long resultWidth,
                                                         Vyk_MacroRegAddSub::Representation resultRep) {
    if (Vyk_HdlType::WidthOf(operand) >= resultWidth) return resultRep;
    const Vyk_HdlType read = port ? Vyk_Edge_Utility::TypeReadBy(port) : Op::Base::TypeOf(operand);
    return read.GetSign() == Vyk_HdlType::SIGNED ? Vyk_MacroRegAddSub::REP_SIGNED : Vyk_MacroRegAddSub::REP_UNSIGNED;
}

// The port reading operand A or B: in0 and in1 of an adder or subtractor;
// a unary minus reads only B (A is the zero made for it).
const Vyk_Port* OperandPort(const Op::Base* op, bool operandB) {
    if (op->GetNbInPorts() == 1) return operandB ? op->GetInPort(0) : nullptr;
    return op->GetInPort(operandB ? 1 : 0);
}

}  // namespace

std::optional<Vyk_MacroRegAddSub::Representation> Vyk_AddSubInstanceGen::ForcedRepresentation() {
    const int forced = Vyk_Param::FORCE_ADDERS_SIGN.Value();
    if (forced == 1) {
        Port_MsgManData::debugStub("Adder Sign is forced to SIGNED\n");
        return Vyk_MacroRegAddSub::REP_SIGNED;
    }
    if (forced == 2) {
        Port_MsgManData::debugStub("Adder Sign is forced to UNSIGNED\n");
        return Vyk_MacroRegAddSub::REP_UNSIGNED;
    }
    return std::nullopt;
}

std::string Vyk_AddSubInstanceGen::UseMacblkChoice(const Vyk_Edge_Ptr& output) {
    std::string text;
    if (!output) return std::string();
    // A look-up with the block's finds the output's own first: nothing is
    // left for a second look with the output's alone.
    if (!Vyk_Prop::USE_MACBLK.TextValue(output, Vyk_PropertyHelper::INHERIT_ENCLOSING, &text)) return std::string();
    if (StrIsYesOrTrue(text)) return "yes";
    if (StrIsNoOrFalse(text)) return "no";
    return std::string();
}

bool Vyk_AddSubInstanceGen::Replace(Op::Base* op, const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b,
                                    const Vyk_Edge_Ptr& output, Vyk_MacroRegAddSub::Direction direction) {
    if (!op || !a || !b || !output) return false;
    const bool isAdder = direction == Vyk_MacroRegAddSub::DIR_ADD;

    const std::optional<Vyk_MacroRegAddSub::Representation> forcedRep = ForcedRepresentation();
    const bool forced = forcedRep.has_value();
    const Vyk_MacroRegAddSub::Representation rep = forced ? *forcedRep : RepresentationOfSign(OutputSign(op));
    const long wa = Vyk_HdlType::WidthOf(a);
    const long wb = Vyk_HdlType::WidthOf(b);
    const long wo = Vyk_HdlType::WidthOf(output);
    const Vyk_MacroRegAddSub::Representation repA =
        forced ? rep : OperandRepresentation(a, OperandPort(op, false), wo, rep);
    const Vyk_MacroRegAddSub::Representation repB =
        forced ? rep : OperandRepresentation(b, OperandPort(op, true), wo, rep);

    Vyk_MacroInstanceGen gen(op);
    if (!gen.CreateMacro(isAdder ? "Madd" : "Msub")) return false;
    gen.Bind(std::make_unique<Vyk_MacroRegAddSub>(static_cast<int>(wa), static_cast<int>(wb), static_cast<int>(wo),
                                                  repA, repB, rep, direction, Vyk_MacroBas::POL_NONE,
                                                  /*registered=*/false, gen.GetMacro()));
    Vyk_Inst* inst = gen.CreateInstance(Vyk_MacroInstanceGen::InstanceName(isAdder ? "Madd_" : "Msub_", output));
    gen.ConnectIn("DataA", a);
    gen.ConnectIn("DataB", b);
    gen.ConnectOut("Result", output);
    const std::string choice = UseMacblkChoice(output);
    if (inst && !choice.empty()) inst->AddPropertyString(Vyk_Prop::USE_MACBLK, choice);
    Vyk_MacroInstanceGen::DetachNode(op);
    const Vyk_SourceInfo::Pointer src = gen.CarrySourceInfo(output);
    gen.Report(std::make_unique<Vyk_BasicInfAdderPrintObj>(Vyk_MacroPrintObj::TYPE_INFERENCE, gen.GetBlockName(),
                                                           Vyk_MacroInstanceGen::LineOf(src), isAdder,
                                                           output->GetName(), static_cast<int>(wo)));
    return true;
}
