/*
 * Drives a block through an ordered list of rewriting steps. Run takes the steps in turn and
 * RunStep sends each one down one of two paths: visitors are accepted by the block one at a time,
 * while expanders go together to an OptManager whose nodes come from Vyk_HdlOpProvider. Step items
 * hold bare pointers, so the objects made through Make must outlive the steps that name them. The
 * debug level, the profiling flag and the run counter are static, so all step sets share them.
 */
#include "flow/vykbasicsteps.h"

#include "core/vykcleaningvisitor.h"
#include "macro/vykpatternexpander.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykutil.h"
#include "utility/graph/vykrtlvisitor.h"

#include <memory>

namespace {

const char* const kSource = "flow/vykbasicsteps";
const char* const kRevision = "$Revision: 1.1 $";

// The line is a parameter because __LINE__ written here would name this helper in every message;
// callers pass their own.
Port::Message StepMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

void CleanBlock(Vyk_HierBlock* block) {
    Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
    block->Accept(&cleaning);
}

void DumpBlock(const Vyk_HierBlock* block, const std::string& fileName) { block->PrintDbg(fileName.c_str(), 0, ""); }

// The format must take a string and then an int, in that order. With
// "%s_substep%d_before.visitor", "top_1-2" and 0 the result is "top_1-2_substep0_before.visitor".
std::string Format(const char* format, const std::string& text, int number) {
    return Port::StringBase<char>::Format(format, text.c_str(), number).str();
}

}  // namespace

// --- Items -----------------------------------------------------------------

Vyk_RTLVisitor* Vyk_BasicStepItem::AsVisitor() const {
    Vyk_RTLVisitor* const* visitor = std::get_if<Vyk_RTLVisitor*>(&m_object);
    return visitor ? *visitor : nullptr;
}

Vyk_PatternExpander* Vyk_BasicStepItem::AsExpander() const {
    Vyk_PatternExpander* const* expander = std::get_if<Vyk_PatternExpander*>(&m_object);
    return expander ? *expander : nullptr;
}

std::string Vyk_BasicStepItem::GetObjectName() const {
    if (IsPattern()) return AsExpander()->GetName().str();
    return AsVisitor()->GetName().str();
}

// --- Node provider and client control ----------------------------------------

Vyk_HdlOpProvider::~Vyk_HdlOpProvider() = default;

// The node type is tested before each static_cast, since the cast itself checks nothing. An
// instance is decided by its definition alone and never reaches the operator tests; one without a
// definition is refused.
bool Vyk_HdlOpProvider::IsCandidate(const Vyk_Node* node) {
    if (node->GetNodeType() == Vyk_Node::TYPE_INST) {
        const Vyk_Node* definition = static_cast<const Vyk_Inst*>(node)->GetDefinition();
        return definition && definition->GetNodeType() == Vyk_Node::TYPE_MACRO;
    }
    if (node->GetNodeType() != Vyk_Node::TYPE_HDLOPERATOR) return false;
    const Vyk_HdlOperator::Kind kind = static_cast<const Vyk_HdlOperator::Base*>(node)->GetOperatorKind();
    // This relies on the declaration order of the kinds, both ends included. A kind added between
    // them becomes a candidate unless the test below excludes it.
    if (kind < Vyk_HdlOperator::KIND_XOR1 || kind > Vyk_HdlOperator::KIND_LATCHRS) return false;
    return kind != Vyk_HdlOperator::KIND_NOT && kind != Vyk_HdlOperator::KIND_18 && kind != Vyk_HdlOperator::KIND_20 &&
           kind != Vyk_HdlOperator::KIND_21 && kind != Vyk_HdlOperator::KIND_22;
}

// Appends to the vector without clearing it; a null block adds nothing.
void Vyk_HdlOpProvider::GetNodes(Vyk_HierBlock* block, std::vector<Vyk_Node*>& nodes) {
    if (!block) return;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        // The iterator moves on before the node is examined, so the loop needs no separate
        // increment.
        Vyk_Node* node = it.GetAndIncrement();
        if (node && IsCandidate(node)) nodes.push_back(node);
    }
}

Vyk_ClientControl_NoMerge_BasicInf::~Vyk_ClientControl_NoMerge_BasicInf() = default;

// --- Runner ------------------------------------------------------------------

Vyk_RunParam Vyk_BasicSteps::s_debugLevel(Vyk_RunMoment::FLOW_BUILD, Vyk_Param::DBG_VYK_BASICSTEP);
Vyk_RunParam Vyk_BasicSteps::s_profiling(Vyk_RunMoment::FLOW_BUILD, Vyk_Param::PROF_VYK_BASICSTEP);
// One counter for all step sets keeps the labels of two sets run on the same block apart.
Vyk_RunValue<int> Vyk_BasicSteps::s_runCounter(Vyk_RunMoment::FLOW_RUN, 0);

Vyk_BasicSteps::Vyk_BasicSteps() {
    // The results are dropped on purpose: the calls are made so that both parameters are read at
    // construction and not at the first Run.
    s_debugLevel.Value();
    s_profiling.Value();
}

Vyk_BasicSteps::~Vyk_BasicSteps() { ReleaseObjects(); }

// Steps go first because their items point at the objects. Popping from the back fixes the order
// of deletion, which the vector's own destructor does not promise. A second call finds both lists
// empty, so a derived destructor may call this before the base one does.
void Vyk_BasicSteps::ReleaseObjects() {
    m_steps.clear();
    while (!m_objects.empty()) m_objects.pop_back();
}

void Vyk_BasicSteps::AppendStepWhen(bool open, const std::vector<Vyk_BasicStepItem>& items, int32_t loopCount) {
    if (open) AppendStep(items, loopCount);
}

void Vyk_BasicSteps::AppendStep(const std::vector<Vyk_BasicStepItem>& items, int32_t loopCount) {
    Vyk_BasicStep step;
    step.items = items;
    step.loopCount = loopCount;
    m_steps.push_back(step);
}

bool Vyk_BasicSteps::Run(Vyk_HierBlock* block) {
    if (!block) return false;
    // Counted before any label is made: from 0, the first run on block "top" labels its step at
    // position 2 "top_1-2".
    ++s_runCounter;
    if (GetProfiling()) TimeDisplayIntermediateCPU("Basic inference overhead CPUSTAT");
    bool success = true;
    m_changingSteps = 0;
    for (size_t n = 0; n < m_steps.size(); ++n) {
        const Vyk_BasicStep& step = m_steps[n];
        // A skipped step still uses up its position, so labels and observer positions keep
        // matching DescribeStep.
        if (step.items.empty()) continue;
        std::string label;
        if (GetDebugLevel() > 1) {
            label = Port::StringBase<char>::Format("%s_%d-%d", block->GetName().c_str(), GetRunCounter(),
                                                   static_cast<int>(n))
                        .str();
            StepMessage(__LINE__).Status("Running step %s .................\n", label.c_str());
        }
        // The stamp is compared before unused macros are removed, so the count covers only what
        // the step did, its cleaning included.
        const uint64_t stamp = block->GetWiringStamp();
        // Success can only fall to false here; later steps still run.
        if (!RunStep(block, step, label)) success = false;
        const bool changed = block->GetWiringStamp() != stamp;
        if (changed) ++m_changingSteps;
        if (GetDebugLevel() > 1 && !changed) StepMessage(__LINE__).Status("Step %s changed nothing\n", label.c_str());
        // Registers are rebuilt more than once; the macro blocks of the
        // instances a step replaced would otherwise stay to the end.
        if (Vyk_Graph* graph = block->GetGraph()) graph->RemoveUnusedMacros();
        if (m_stepObserver) m_stepObserver(block, n);
        if (GetProfiling()) TimeDisplayIntermediateCPU(ProfileLabel(step).c_str());
    }
    return success;
}

// A position past the end throws std::out_of_range through at(). Position 3 with objects A and B
// gives "step 3 (A, B)".
std::string Vyk_BasicSteps::DescribeStep(size_t position) const {
    std::string text = "step " + std::to_string(position) + " (";
    const std::vector<Vyk_BasicStepItem>& items = m_steps.at(position).items;
    for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i].GetObjectName();
    return text + ")";
}

// The first item decides the path for all of them, so a step must not mix kinds: AsVisitor and
// AsExpander return null for an item of the other kind. Pattern steps report true whatever they
// matched.
bool Vyk_BasicSteps::RunStep(Vyk_HierBlock* block, const Vyk_BasicStep& step, const std::string& label) {
    if (step.IsPatternStep()) {
        RunPatternStepTraced(block, step, label);
        return true;
    }
    return RunVisitorStep(block, step, label);
}

bool Vyk_BasicSteps::RunVisitorStep(Vyk_HierBlock* block, const Vyk_BasicStep& step, const std::string& label) {
    bool success = true;
    for (size_t i = 0; i < step.items.size(); ++i) {
        const int position = static_cast<int>(i);
        if (GetDebugLevel() > 1) {
            StepMessage(__LINE__).Status(".... Running visitor %d .................\n", position);
            DumpBlock(block, Format("%s_substep%d_before.visitor", label, position));
        }
        if (!block->Accept(step.items[i].AsVisitor())) {
            success = false;
            StepMessage(__LINE__).Error("%s could not walk block %s\n", step.items[i].GetObjectName().c_str(),
                                        block->GetName().c_str());
        }
        if (GetDebugLevel() > 1) {
            DumpBlock(block, Format("%s_substep%d_after.visitor", label, position));
            StepMessage(__LINE__).Status(".... SUCCESS .................\n");
        }
    }
    // One cleaning serves the whole step, so a later visitor sees what the earlier ones left
    // uncleaned. It runs even when a visitor failed.
    CleanBlock(block);
    if (GetDebugLevel() > 1) StepMessage(__LINE__).Status("SUCCESS .......................\n");
    return success;
}

void Vyk_BasicSteps::RunPatternStepTraced(Vyk_HierBlock* block, const Vyk_BasicStep& step, const std::string& label) {
    if (GetDebugLevel() > 1) {
        StepMessage(__LINE__).Status(".... Running patterns .................\n");
        DumpBlock(block, label + "_before.pattern");
    }
    RunPatternStep(block, step);
    if (GetDebugLevel() > 1) {
        StepMessage(__LINE__).Status(".... SUCCESS .................\n");
        DumpBlock(block, label + "_after.pattern");
        StepMessage(__LINE__).Status("SUCCESS .......................\n");
    }
}

void Vyk_BasicSteps::RunPatternStep(Vyk_HierBlock* block, const Vyk_BasicStep& step) {
    Vyk_ListOfPattern list(false);
    for (const Vyk_BasicStepItem& item : step.items) list.push_back(item.AsExpander());
    Vyk_MacroOpt::OptManager manager;
    // The builder receives only the bare pointer, so the control is held here until the manager
    // has run.
    std::unique_ptr<Vyk_MacroOpt::Vyk_ClientControl> control;
    if (Vyk_Param::MERGE_BASICSTEP.IsOn()) {
        control.reset(new Vyk_MacroOpt::Vyk_ClientControl);
    } else {
        control.reset(new Vyk_ClientControl_NoMerge_BasicInf);
    }
    // The provider takes an unsigned count; a negative loopCount would wrap to a very large one.
    Vyk_HdlOpProvider provider(static_cast<unsigned>(step.loopCount));
    manager.AddOpt(new Vyk_MacroOpt::PatternExtractBuilder(list, control.get()));
    manager.Run(block, provider);
    control.reset();
    // Unlike a visitor step, a pattern step is cleaned only when the provider asks for it.
    if (provider.NeedClean()) CleanBlock(block);
}

std::string Vyk_BasicSteps::ProfileLabel(const Vyk_BasicStep& step) {
    std::string label = "<";
    for (size_t i = 0; i < step.items.size(); ++i) {
        if (i) label += ", ";
        label += step.items[i].GetObjectName();
    }
    return label + ">";
}
