/*
 * Moves a selector shared by the two-input multiplexers feeding a multiplexer to its output side.
 * When every data input is such a child with one common selector and one common input 0, the
 * parent is made again over the children's inputs 1, and a single two-input multiplexer on the
 * shared selector then chooses between the common input and that result. Reorder repeats this
 * towards the readers: CollectChildren and AnalyseChildren fill the step's members, Rebuild
 * consumes them and names the next multiplexer in m_current, and ClearStep empties them before the
 * next round.
 */
#include "logic/mux/vykmuxselectreordervisitor.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "util/vykutil.h"

#include <boost/bind/bind.hpp>

#include <unordered_set>

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kSource = "logic/mux/vykmuxselectreordervisitor";
const char* const kRevision = "$Revision: 1.1.2.2 $";

// The caller passes __LINE__ because inside this helper it would always give the helper's own
// line.
Port::Message DebugMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

Op::MuxCompact* TwoInputDriver(const Vyk_Edge_Ptr& signal) {
    auto* mux = Vyk_SoleDriver<Op::MuxCompact>(signal);
    return mux && mux->GetNbInputs() == 2 && mux->GetNbSelectors() == 1 ? mux : nullptr;
}

// A multiplexer that has no block writes no graph, but the newline status is still sent.
void DumpBlock(const Op::MuxCompact* mux, const char* file) {
    if (const Vyk_HierBlock* block = mux->GetBlock()) block->PrintDbg(file, 0, "");
    DebugMessage(__LINE__).Status("\n");
}

}  // namespace

Vyk_RunParam Vyk_MuxSelectReorderVisitor::s_limit(Vyk_RunMoment::FLOW_BUILD, Vyk_Param::MAX_MUX_INPUTS_REORDER);

Vyk_MuxSelectReorderVisitor::Vyk_MuxSelectReorderVisitor() {
    SetName("Mux Selector Reorder");
    m_checker.sigMuxCompact.connect(
        boost::bind(&Vyk_MuxSelectReorderVisitor::AcceptAll, this, boost::placeholders::_1));
    s_limit.Value();
}

Vyk_MuxSelectReorderVisitor::~Vyk_MuxSelectReorderVisitor() = default;

// The filter turns nothing away: the tests need the drivers of the data inputs, which the visit
// and the climb examine.
bool Vyk_MuxSelectReorderVisitor::AcceptAll(Op::MuxCompact*) { return true; }

Vyk_RuleResult Vyk_MuxSelectReorderVisitor::VisitMuxCompact(Op::MuxCompact* mux) {
    if (!mux) return Vyk_RuleResult::NOT_APPLIED;
    if (Vyk_Param::DBGMUXREORDER.IsOn()) {
        DebugMessage(__LINE__).Status("Mux-selector reordering for %s\n", mux->GetName().c_str());
        if (Vyk_Param::DBGMUXREORDERGRAPH.IsOn()) DumpBlock(mux, "MuxBeforeReordering.dbg");
    }
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (!output || Vyk_Prop::MUX_REORDER.IsOff(output) || Vyk_Prop::MUX_EXTRACT.IsOff(output))
        return Vyk_RuleResult::NOT_APPLIED;
    // Reorder takes its start from this member and leaves it null when it returns.
    m_current = mux;
    if (!Reorder()) return Vyk_RuleResult::NOT_APPLIED;
    if (Vyk_Param::DBGMUXREORDERGRAPH.IsOn()) DumpBlock(mux, "MuxAfterReordering.dbg");
    return Vyk_RuleResult::APPLIED;
}

// The climb ends at a multiplexer that does not qualify, or one already
// rebuilt in this climb (a loop through the readers).
bool Vyk_MuxSelectReorderVisitor::Reorder() {
    std::unordered_set<const Vyk_Node*> climbed;
    bool first = true, rebuilt = false;
    while (m_current && climbed.insert(m_current).second) {
        // The multiplexers are made again on their selectors: an open one
        // has no value to take there.
        if (!m_current->GetOutput() || !m_current->ControlPinsConnected() || !CollectChildren() || !AnalyseChildren()) {
            // A refused candidate may have left the lists half filled, so they are emptied on this
            // way out too.
            ClearStep();
            break;
        }
        if (Vyk_Param::DBGMUXREORDER.IsOn()) {
            DumpCandidate();
            DebugMessage(__LINE__).Status("\n");
        }
        Rebuild();
        ClearStep();
        rebuilt = rebuilt || first;
        first = false;
    }
    m_current = nullptr;
    return rebuilt;
}

bool Vyk_MuxSelectReorderVisitor::CollectChildren() {
    const int n = m_current->GetNbInputs();
    if (n < 1) return false;
    for (int i = 0; i < n; ++i) {
        Op::MuxCompact* child = TwoInputDriver(m_current->GetMuxInput(i));
        // A multiplexer that feeds itself is refused, since it cannot be its own child.
        if (!child || child == m_current) return false;
        m_children.push_back(child);
    }
    return true;
}

// The first child sets the selector and common input that the others must match as the same
// signals, in the same positions. The inputs 1 are stored in the parent's input order, duplicates
// included, so the parent's selectors can index them unchanged.
bool Vyk_MuxSelectReorderVisitor::AnalyseChildren() {
    for (Op::MuxCompact* child : m_children) {
        if (!child->ControlPinsConnected()) return false;
        const Vyk_Edge_Ptr selector = child->GetSelector(0);
        const Vyk_Edge_Ptr common = child->GetMuxInput(0);
        const Vyk_Edge_Ptr other = child->GetMuxInput(1);
        if (!common || !other) return false;
        if (!m_childSelector) {
            m_childSelector = selector;
            m_commonInput = common;
        } else if (selector != m_childSelector || common != m_commonInput) {
            return false;
        }
        m_otherInputs.push_back(other);
    }
    return !m_children.empty();
}

// With four inputs of the form c ? d_i : z under selectors S, the result is c ? mux(S, d0..d3) :
// z. The value is the same because at c = 0 each old input gave z whatever S was.
void Vyk_MuxSelectReorderVisitor::Rebuild() {
    const Vyk_Edge_Ptr output = m_current->GetOutput();
    const std::vector<Vyk_Edge_Ptr> selectors = m_current->GetSelectors();
    Op::MuxCompact* done = m_current;
    // Cleared first, so that each early return below ends the climb.
    m_current = nullptr;
    const Vyk_Edge_Ptr inner = Op::MuxCompact::Create(selectors, m_otherInputs, output->GetSourceInfo(), false, false);
    if (!inner) return;
    // The common signal stays at input 0 and the new multiplexer takes input 1, as in the
    // children, so the shared selector keeps its polarity.
    const Vyk_Edge_Ptr top =
        Op::MuxCompact::Create({m_childSelector}, {m_commonInput, inner}, output->GetSourceInfo(), false);
    if (!top) return;
    Vyk_Port* port = done->GetOutputPort();
    // The old driver is detached once both new multiplexers exist, and its port is kept so that a
    // failed join can put it back.
    output->DisconnectFromPort(port);
    if (!Vyk_Edge_Utility::JoinCopy(top, output, false, done)) {
        output->ConnectToPort(port);
        return;
    }
    // The climb follows the first reader port alone; a reader that is no multiplexer gives null
    // and stops it.
    if (output->GetNbDstPorts() > 0) m_current = dynamic_cast<Op::MuxCompact*>(output->GetDstPort(0)->GetNode());
}

// Must run after AnalyseChildren has succeeded and before Rebuild, as it dereferences m_current,
// the shared selector and the common input.
void Vyk_MuxSelectReorderVisitor::DumpCandidate() const {
    DebugMessage(__LINE__).Status("##################################\n");
    DebugMessage(__LINE__).Status("The candidate root is %s\n", m_current->GetName().c_str());
    DebugMessage(__LINE__).Status("The candidate selectors are \n");
    for (const Vyk_Edge_Ptr& selector : m_current->GetSelectors())
        DebugMessage(__LINE__).Status("=> %s\n", selector ? selector->GetHierName().c_str() : "");
    DebugMessage(__LINE__).Status("The candidate childs are :\n");
    for (const Op::MuxCompact* child : m_children)
        DebugMessage(__LINE__).Status("=> %s\n", child->GetHierName().c_str());
    DebugMessage(__LINE__).Status("The candidate childs selector is %s\n", m_childSelector->GetHierName().c_str());
    DebugMessage(__LINE__).Status("The childs common data input %s\n", m_commonInput->GetHierName().c_str());
    DebugMessage(__LINE__).Status("The childs other data inputs are :\n");
    for (const Vyk_Edge_Ptr& other : m_otherInputs)
        DebugMessage(__LINE__).Status("=+=> %s\n", other->GetHierName().c_str());
    DebugMessage(__LINE__).Status("##################################\n");
}

// The null selector is what tells AnalyseChildren that it is at the first child, so a value left
// from the previous step would be compared with the new children.
void Vyk_MuxSelectReorderVisitor::ClearStep() {
    m_children.clear();
    m_otherInputs.clear();
    m_childSelector.Reset();
    m_commonInput.Reset();
}
