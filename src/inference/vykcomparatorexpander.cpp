/*
 * Turns a matched comparison operator into an instance of a comparator macro, folding a following
 * inverter into the relation where possible. The constructor builds the pattern, IsOk tests the
 * node bound to its root, and Generate rewires the netlist. Generate relies on the output and
 * operands IsOk has tested, so it must run only after acceptance.
 */
#include "inference/vykcomparatorexpander.h"

#include "macro/vykmacrocompare.h"
#include "macromsg/vykcomparatorprintobj.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykproperty.h"
#include "utility/macrogen/vykmacroinstancegen.h"

namespace {

const char* const kMacroType = "MComparator";

// The inverter may replace the comparison's result only when nothing else
// reads that result: detaching the comparison would leave the other readers
// undriven, and a result the user asked to keep would be lost.
bool IsKept(const Vyk_Edge_Ptr& signal) { return Vyk_IsKeptSignal(signal); }

// Null means the plain relation is used. An unbound inverter node also ends here, since the cast
// of a null pointer yields null.
Vyk_HdlOperator::Not* AbsorbableInverter(Vyk_Node* bound, const Vyk_Edge_Ptr& compared) {
    auto* inverter = dynamic_cast<Vyk_HdlOperator::Not*>(bound);
    if (!inverter || !compared || compared->GetNbDstPorts() != 1 || IsKept(compared)) return nullptr;
    if (!inverter->GetOutput()) return nullptr;
    return inverter;
}

// The pointer parameter is never read; its type alone selects the overload.
Vyk_MacroCompare::ECompareType RelationOf(Vyk_HdlOperator::Equal*, bool inverted) {
    return inverted ? Vyk_MacroCompare::CMP_NOTEQUAL : Vyk_MacroCompare::CMP_EQUAL;
}

Vyk_MacroCompare::ECompareType RelationOf(Vyk_HdlOperator::Sup*, bool inverted) {
    return inverted ? Vyk_MacroCompare::CMP_NOTSUP : Vyk_MacroCompare::CMP_SUP;
}

}  // namespace

template <class Op>
Vyk_ComparatorExpander<Op>::Vyk_ComparatorExpander() : Vyk_PatternRootExpander("ComparatorInference") {
    BuildPattern();
}

template <class Op>
Vyk_ComparatorExpander<Op>::~Vyk_ComparatorExpander() = default;

template <class Op>
void Vyk_ComparatorExpander<Op>::BuildPattern() {
    // A second call would otherwise build another root and leave m_root and m_not pointing at
    // different nodes than before.
    if (m_root) return;
    m_root = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op>>(false, "Comparator"));
    m_not = new Vyk_AnaPatternNode<Vyk_HdlOperator::Not>(true, "Not");
    m_root->AddChild(Vyk_PatternBus("out", true), m_not);
}

template <class Op>
Vyk_MacroCompare::ECompareType Vyk_ComparatorExpander<Op>::Relation(bool inverted) {
    // The null pointer only picks the overload at compile time, so an operator without its own
    // RelationOf fails to build.
    return RelationOf(static_cast<Op*>(nullptr), inverted);
}

// The inverter is not tested here: a comparison without a usable one is still accepted and keeps
// its plain relation.
template <class Op>
Vyk_PatternErrorCode Vyk_ComparatorExpander<Op>::IsOk() {
    auto* op = m_root ? dynamic_cast<Op*>(m_root->GetNode()) : nullptr;
    if (!op) return Vyk_PatternErrorCode(false, "The node comparator is null");
    if (!op->GetOutput()) return Vyk_PatternErrorCode(false, "There's no output for the comparator node");
    // An open operand would become a macro port of no bits.
    if (!op->GetLeft() || !op->GetRight())
        return Vyk_PatternErrorCode(false, "There's no operand for the comparator node");
    return Vyk_PatternErrorCode(true, "");
}

template <class Op>
bool Vyk_ComparatorExpander<Op>::Generate() {
    auto* op = dynamic_cast<Op*>(m_root->GetNode());
    Vyk_MacroInstanceGen gen(op);
    if (!op || !gen.CreateMacro(kMacroType)) return false;
    const Vyk_Edge_Ptr left = op->GetLeft();
    const Vyk_Edge_Ptr right = op->GetRight();
    const Vyk_Edge_Ptr compared = op->GetOutput();
    // Decided while the netlist is still intact, because detaching the inverter below would change
    // the reader count this test depends on. For an Equal read only by a Not, result becomes the
    // Not's output and the relation CMP_NOTEQUAL; with a second reader, result stays compared and
    // the relation CMP_EQUAL.
    Vyk_HdlOperator::Not* inverter = AbsorbableInverter(m_not->GetNode(), compared);
    const Vyk_Edge_Ptr result = inverter ? inverter->GetOutput() : compared;

    const Vyk_MacroCompare::Representation representation =
        op->IsSigned() ? Vyk_MacroCompare::REP_SIGNED : Vyk_MacroCompare::REP_UNSIGNED;
    auto* macro = gen.Bind(std::make_unique<Vyk_MacroCompare>(
        static_cast<int>(Vyk_HdlType::WidthOf(left)), static_cast<int>(Vyk_HdlType::WidthOf(right)),
        static_cast<int>(Vyk_HdlType::WidthOf(compared)), /*registered=*/false, Relation(inverter != nullptr),
        representation, Vyk_MacroStyle::STYLE_DEFAULT, gen.GetMacro()));
    gen.CreateInstance(Vyk_MacroInstanceGen::InstanceName("Mcompar_", result));
    gen.SetBusDelimiter();
    gen.ConnectIn(macro->GetMacroPort(Vyk_MacroCompare::PORT_LEFT)->GetName(), left);
    gen.ConnectIn(macro->GetMacroPort(Vyk_MacroCompare::PORT_RIGHT)->GetName(), right);
    // The result leaves its old driver first, so that the instance drives
    // it alone.
    Vyk_MacroInstanceGen::DetachNode(op);
    // With an absorbed inverter, result is the inverter's output, so this is the driver that has
    // to let go of it.
    if (inverter) Vyk_MacroInstanceGen::DetachNode(inverter);
    gen.ConnectOut(macro->GetMacroOutPort()->GetName(), result);

    const Vyk_SourceInfo::Pointer source = gen.CarrySourceInfo(result);
    // The report names the comparison's own output even when the instance drives the inverter's.
    Vyk_MacroInstanceGen::Report(
        std::make_unique<Vyk_ComparatorPrintObj>(Vyk_MacroPrintObj::TYPE_INFERENCE, gen.GetBlockName(),
                                                 Vyk_MacroInstanceGen::LineOf(source), compared->GetName(), macro));
    return true;
}

// The member bodies live in this file, so each operator needs an instantiation here to link.
template class Vyk_ComparatorExpander<Vyk_HdlOperator::Equal>;
template class Vyk_ComparatorExpander<Vyk_HdlOperator::Sup>;
