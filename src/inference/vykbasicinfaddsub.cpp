#include "inference/vykbasicinfaddsub.h"

#include "macro/vykmacroregaddsub.h"
#include "macromsg/vykbasicadderprintobj.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "patterns/vykpatternnodes.h"
#include "port/vykmsg.h"
#include "util/vykcstrmgr.h"
#include "util/vykparams.h"
#include "util/vykutil.h"
#include "utility/macrogen/vykmacroinstancegen.h"

namespace Op = Vyk_HdlOperator;

namespace {

int RepresentationOfSign(Vyk_HdlType::Sign sign) {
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
int OperandRepresentation(const Vyk_Edge_Ptr& operand, const Vyk_Port* port, long resultWidth, int resultRep) {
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

Vyk_BasicInfAddSubPatternExpander::Vyk_BasicInfAddSubPatternExpander()
    : Vyk_PatternRootExpander("BasicAddSubInference") {}

Vyk_BasicInfAddSubPatternExpander::~Vyk_BasicInfAddSubPatternExpander() = default;

Vyk_PatternErrorCode Vyk_BasicInfAddSubPatternExpander::IsOk() {
    return Vyk_PatternErrorCode(m_root && m_root->GetNode(), "");
}

int Vyk_BasicInfAddSubPatternExpander::ForcedRepresentation() {
    const int forced = Vyk_Param::FORCE_ADDERS_SIGN.Value();
    if (forced == 1) {
        Port_MsgManData::debugStub("Adder Sign is forced to SIGNED\n");
        return Vyk_MacroRegAddSub::REP_SIGNED;
    }
    if (forced == 2) {
        Port_MsgManData::debugStub("Adder Sign is forced to UNSIGNED\n");
        return Vyk_MacroRegAddSub::REP_UNSIGNED;
    }
    return 0;
}

std::string Vyk_BasicInfAddSubPatternExpander::UseMacblkChoice(const Vyk_Edge_Ptr& output) {
    std::string text;
    if (!output) return std::string();
    // A look-up with the block's finds the output's own first: nothing is
    // left for a second look with the output's alone.
    if (!Vyk_Prop::USE_MACBLK.TextValue(output, Vyk_PropertyHelper::INHERIT_ENCLOSING, &text)) return std::string();
    if (StrIsYesOrTrue(text)) return "yes";
    if (StrIsNoOrFalse(text)) return "no";
    return std::string();
}

bool Vyk_BasicInfAddSubPatternExpander::Generate() {
    auto* op = dynamic_cast<Op::Base*>(m_root ? m_root->GetNode() : nullptr);
    if (!op) return false;
    Vyk_Edge_Ptr a, b, output;
    GetOperands(a, b, output);
    if (!a || !b || !output) return false;
    const int direction = GetAddSubKind();
    const bool isAdder = direction == ADD;

    int rep = ForcedRepresentation();
    const bool forced = rep != 0;
    if (!forced) rep = RepresentationOfSign(OutputSign(op));
    const long wa = Vyk_HdlType::WidthOf(a);
    const long wb = Vyk_HdlType::WidthOf(b);
    const long wo = Vyk_HdlType::WidthOf(output);
    const int repA = forced ? rep : OperandRepresentation(a, OperandPort(op, false), wo, rep);
    const int repB = forced ? rep : OperandRepresentation(b, OperandPort(op, true), wo, rep);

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

// --- Adder ---------------------------------------------------------------

Vyk_BasicInfAddPatternExpander::Vyk_BasicInfAddPatternExpander() {
    SetName("BasicAddInference");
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

void Vyk_BasicInfUnaryMinusPatternExpander::GetOperands(Vyk_Edge_Ptr& a, Vyk_Edge_Ptr& b, Vyk_Edge_Ptr& output) {
    auto* op = dynamic_cast<Op::Unary*>(m_root->GetNode());
    if (!op || !op->GetInput()) return;
    b = op->GetInput();
    output = op->GetOutput();
    const long width = Vyk_HdlType::WidthOf(b);
    const std::string zeros(width > 0 ? static_cast<size_t>(width) : 0, '0');
    // A one-bit constant for a one-bit input, else a vector as wide as it.
    const int kind = width > 1 ? Vyk_HdlType::ARRAY : Vyk_HdlType::BIT;
    a = Op::Const::Create(Vyk_HdlConst(kind, width > 0 ? zeros : std::string("0")), b.GetSourceInfo(), op->GetBlock());
}
