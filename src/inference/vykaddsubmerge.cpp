/*
 * Folds an adder and a subtractor that feed one multiplexer into a single macro with an
 * add/subtract control. The constructor lays out the pattern; for a match, IsOk checks the
 * operators, their signals and their widths and leaves the subtractor in m_subtractor. Generate
 * builds on that choice without repeating the checks, so it may run only after IsOk has accepted
 * the same match. Either instance can be the subtractor, and its place decides the polarity of the
 * control.
 */
#include "inference/vykaddsubmerge.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacronode.h"
#include "macro/vykmacroregaddsub.h"
#include "macro/vykpatutils.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "patterns/vykpatternnodes.h"

namespace Op = Vyk_HdlOperator;

namespace {

// Gives null for a macro of another kind, which IsOk turns into a refusal.
Vyk_MacroRegAddSub* AddSubOf(Vyk_Node* inst) {
    return dynamic_cast<Vyk_MacroRegAddSub*>(Vyk_PatternUtils::GetMacroBase(inst));
}

// A missing port and an unconnected one both come out as null, so callers need a single test.
Vyk_Edge* SignalOn(Vyk_Port* port) { return port ? port->GetEdge() : nullptr; }

Vyk_Edge* InSignal(Vyk_MacroNode& view, const char* name) { return SignalOn(view.SecureGetInPortByName(name, -1)); }
Vyk_Edge* OutSignal(Vyk_MacroNode& view, const char* name) { return SignalOn(view.SecureGetOutPortByName(name, -1)); }

// The merged macro computes both results at the subtractor's widths and
// extends the operands by its representations: the adder must do the same
// (its operands in the subtractor's order), and the multiplexer must pass
// that width on unchanged.
bool SameArithmetic(const Vyk_MacroRegAddSub& sub, const Vyk_MacroRegAddSub& add, bool crossed, long muxWidth) {
    if (sub.GetWidthSum() != add.GetWidthSum() || sub.GetWidthSum() != muxWidth) return false;
    // With crossed operands the adder's B is compared with the subtractor's A and the reverse. A
    // subtractor with A of 8 bits and B of 4 thus matches an adder with A of 4 bits and B of 8,
    // provided the representations cross in the same way.
    const Vyk_MacroRegAddSub::Representation addRepA = crossed ? add.GetRepresentationB() : add.GetRepresentationA();
    const Vyk_MacroRegAddSub::Representation addRepB = crossed ? add.GetRepresentationA() : add.GetRepresentationB();
    const int addWidthA = crossed ? add.GetWidthB() : add.GetWidthA();
    const int addWidthB = crossed ? add.GetWidthA() : add.GetWidthB();
    // Generate copies the subtractor's macro alone, so a register in the adder would be lost; a
    // register or an add/subtract polarity already set on either side refuses the merge.
    return addRepA == sub.GetRepresentationA() && addRepB == sub.GetRepresentationB() && addWidthA == sub.GetWidthA() &&
           addWidthB == sub.GetWidthB() && sub.GetPolAddSub() == Vyk_MacroBas::POL_NONE &&
           add.GetPolAddSub() == Vyk_MacroBas::POL_NONE && !sub.IsRegistered() && !add.IsRegistered();
}

}  // namespace

Vyk_AddSubPatternExpander::Vyk_AddSubPatternExpander() : Vyk_PatternRootExpander("AddSubInference") {
    // Virtual dispatch does not reach a derived class from a constructor, and the qualified name
    // says so: an override of BuildPattern is not run here.
    Vyk_AddSubPatternExpander::BuildPattern();
}

Vyk_AddSubPatternExpander::~Vyk_AddSubPatternExpander() = default;

void Vyk_AddSubPatternExpander::BuildPattern() {
    m_first = SetPatternRoot(std::make_unique<Vyk_BasicAddSubPattern>(false, "_1"));
    m_mux = new Vyk_HdlMux2to1(false, "");
    m_second = new Vyk_BasicAddSubPattern(false, "_2");
    // The tree runs forward from the first instance's result to the multiplexer, then back through
    // its "in1" to the second instance, so one root reaches all three nodes.
    m_first->AddChild(Vyk_PatternBus("Result", true), m_mux);
    m_mux->AddChild(Vyk_PatternBus("in1", false), m_second);
    m_first->SetExpander(this);
    DbgCreate();
}

Vyk_PatternErrorCode Vyk_AddSubPatternExpander::IsOk() {
    DbgIsOk();
    auto* mux = dynamic_cast<Op::MuxCompact*>(m_mux->GetNode());
    Vyk_Node* first = m_first->GetNode();
    Vyk_Node* second = m_second->GetNode();
    if (!mux) return Vyk_PatternErrorCode(false, "No_Mux");
    if (!first) return Vyk_PatternErrorCode(false, "No Adder/Subtractor on in0");
    if (!second) return Vyk_PatternErrorCode(false, "No Adder/Subtractor on in1");
    Vyk_MacroRegAddSub* macro1 = AddSubOf(first);
    Vyk_MacroRegAddSub* macro2 = AddSubOf(second);
    // Cleared so that the test below cannot pass on the choice made for an earlier match. Two
    // adders or two subtractors leave it null.
    m_subtractor = nullptr;
    if (macro1 && macro2) {
        if (macro1->GetDirection() == Vyk_MacroRegAddSub::DIR_SUB &&
            macro2->GetDirection() == Vyk_MacroRegAddSub::DIR_ADD)
            m_subtractor = dynamic_cast<Vyk_Inst*>(first);
        else if (macro2->GetDirection() == Vyk_MacroRegAddSub::DIR_SUB &&
                 macro1->GetDirection() == Vyk_MacroRegAddSub::DIR_ADD)
            m_subtractor = dynamic_cast<Vyk_Inst*>(second);
    }
    if (!m_subtractor) return Vyk_PatternErrorCode(false, "Requires an Adder and a Subtractor");

    Vyk_MacroNode view1(first), view2(second);
    view1.SetBusDelimiter();
    view2.SetBusDelimiter();
    Vyk_Edge* result1 = OutSignal(view1, "Result");
    Vyk_Edge* result2 = OutSignal(view2, "Result");
    // The multiplexer is reached from the first instance's result, which
    // may sit on any of its inputs: the merge holds only for "in0".
    if (!result1 || SignalOn(mux->GetMuxInputPort(0)) != result1)
        return Vyk_PatternErrorCode(false, "No Adder/Subtractor on in0");
    // One of the two results may have other readers, whose operator then stays to drive them. With
    // 2 readers on one and 1 on the other the merge goes ahead; with 2 on both, each old operator
    // would have to remain beside the merged one.
    if (!result2 || (result1->GetNbDstPorts() > 1 && result2->GetNbDstPorts() > 1))
        return Vyk_PatternErrorCode(false, "Adder and Subtractor have fan out > 1");

    Vyk_Edge* a1 = InSignal(view1, "DataA");
    Vyk_Edge* b1 = InSignal(view1, "DataB");
    Vyk_Edge* a2 = InSignal(view2, "DataA");
    Vyk_Edge* b2 = InSignal(view2, "DataB");
    // Addition commutes, so the adder may take the operands in either order; the merged macro
    // keeps the subtractor's order, where it matters.
    const bool same = a1 == a2 && b1 == b2;
    const bool crossed = a1 == b2 && b1 == a2;
    // Testing a1 and b1 for null is enough, since either match makes a2 and b2 equal to them.
    if (!a1 || !b1 || (!same && !crossed))
        return Vyk_PatternErrorCode(false, "Adder and Subtractor input are different");
    const bool subIsFirst = m_subtractor == first;
    const Vyk_MacroRegAddSub& sub = subIsFirst ? *macro1 : *macro2;
    const Vyk_MacroRegAddSub& add = subIsFirst ? *macro2 : *macro1;
    // When all four operands are one signal, both same and crossed hold; passing !same makes the
    // straight comparison win.
    if (!SameArithmetic(sub, add, !same, Vyk_HdlType::WidthOf(mux->GetOutput())))
        return Vyk_PatternErrorCode(false, "Adder and Subtractor widths or representations differ");
    return Vyk_PatternErrorCode(true, "");
}

bool Vyk_AddSubPatternExpander::Generate() {
    DbgGenerate();
    auto* mux = dynamic_cast<Op::MuxCompact*>(m_mux->GetNode());
    Vyk_Inst* subtractor = m_subtractor;
    Vyk_MacroRegAddSub* subMacro = AddSubOf(subtractor);
    if (!mux || !subMacro || !subtractor->GetBlock()) return false;
    // Both signals are fetched while the multiplexer is still connected, and the refusals up to
    // here come before anything is created.
    const Vyk_Edge_Ptr muxOutput = mux->GetOutput();
    const Vyk_Edge_Ptr selector = mux->GetSelector(0);
    if (!muxOutput) return false;

    Vyk_Macro* macro = subtractor->GetBlock()->GetGraph()->CreateBlockMacro("BASIC_MACRO_ADDSUB");
    auto* merged = new Vyk_MacroRegAddSub(*subMacro, macro);
    Vyk_MacroBridge::SetExpansion(macro, merged);
    // Selector 1 picks "in1": the control adds when 1 if the adder is there.
    merged->AddPortAddSub(subtractor == m_first->GetNode() ? Vyk_MacroBas::POL_HIGH : Vyk_MacroBas::POL_LOW);
    // Ports are generated after the control is added, so that "AddSub" exists when the selector is
    // connected below with createPort off.
    merged->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);

    // The old subtractor keeps its signals: when its result has readers
    // besides the multiplexer, it still drives them.
    Vyk_Inst* inst = Vyk_PatternUtils::CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(
        macro, subtractor, "Maddsub_" + muxOutput->GetName(), false);
    if (!inst) return false;
    Vyk_MacroNode view(inst);
    view.ConnectInPortToEdge("AddSub", selector, /*createPort=*/false);
    // The new instance takes over the old one's connections; its result is taken off the old
    // signal, which the old subtractor still drives, before it is put on the multiplexer's output.
    if (Vyk_Port* result = view.SecureGetOutPortByName("Result", -1))
        if (Vyk_Edge* old = result->GetEdge()) old->DisconnectFromPort(result);
    view.ConnectOutPortToEdge("Result", muxOutput, /*createPort=*/false);
    // Ends the multiplexer's hold on muxOutput, which the merged macro now drives.
    Vyk_MacroNode(mux).DisconnectNodeWithoutDelete();
    return true;
}
