/*
 * Picks multiplexer trees to be kept out of inference and sets DO_NOT_INFER on the outputs of the
 * multiplexers recorded for them. VisitMuxCompact has CollectTree gather multiplexers, selectors
 * and leaf signals from a root, then runs three tests in turn: leaves that are also selectors, too
 * many selectors for the leaves, too many constant leaves. Each is governed by its own parameter,
 * and the first that refuses calls Veto and ends the visit. IsTreeRoot is connected to the checker
 * to say which multiplexers may start a tree.
 */
#include "logic/mux/vykmarkmuxextractno.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacrofsm.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"

#include <boost/bind/bind.hpp>

#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

Port::Message MarkMessage(int line) {
    return Port::Message("Vyk", "logic/mux/vykmarkmuxextractno", line, "$Revision: 1.1 $");
}

// One state machine macro among several drivers of the selector is enough.
bool FromStateMachine(const Vyk_Edge_Ptr& selector) {
    if (!selector) return false;
    for (const Vyk_Port* port : selector->GetSrcPorts()) {
        const auto* inst = port ? dynamic_cast<const Vyk_Inst*>(port->GetNode()) : nullptr;
        if (inst && dynamic_cast<const Vyk_Macro*>(inst->GetDefinition()) &&
            dynamic_cast<const Vyk_MacroFsm*>(Vyk_MacroBridge::GetExpansion(inst)))
            return true;
    }
    return false;
}

bool HasRs(const Op::MuxCompact* mux) { return Vyk_Prop::RS.IsSet(mux); }

}  // namespace

Vyk_MarkMuxExtractNo::Vyk_MarkMuxExtractNo() {
    SetName("Mux Mark");
    // The slot keeps a bare pointer to this object, so the connection must not outlive it.
    m_checker.sigMuxCompact.connect(boost::bind(&Vyk_MarkMuxExtractNo::IsTreeRoot, this, boost::placeholders::_1));
}

Vyk_MarkMuxExtractNo::~Vyk_MarkMuxExtractNo() = default;

bool Vyk_MarkMuxExtractNo::IsTreeRoot(Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr out = mux ? mux->GetOutput() : Vyk_Edge_Ptr();
    if (!out || mux->GetNbInputs() > 2) return false;
    // Any reading multiplexer disqualifies, even one that uses the output as a selector, since the
    // pin it arrives on is not looked at.
    for (const Vyk_Port* reader : out->GetDstPorts())
        if (reader && dynamic_cast<const Op::MuxCompact*>(reader->GetNode())) return false;
    for (const Vyk_Edge_Ptr& selector : mux->GetSelectors())
        if (FromStateMachine(selector)) return false;
    return true;
}

// A multiplexer carrying RS belongs to the tree but is not looked into.
// The walk keeps its own stack, so a deep tree cannot exhaust the call
// stack, and takes each multiplexer once.
void Vyk_MarkMuxExtractNo::CollectTree(Op::MuxCompact* mux, Tree& tree) {
    std::vector<Op::MuxCompact*> pending{mux};
    while (!pending.empty()) {
        Op::MuxCompact* current = pending.back();
        pending.pop_back();
        if (HasRs(current)) continue;
        for (const Vyk_Edge_Ptr& selector : current->GetSelectors())
            if (selector) tree.selectors.insert(selector);
        const std::vector<Vyk_Edge_Ptr> data = current->GetMuxInputs();
        // Pushed last to first, so the subtree of input 0 is popped first; the order does not
        // change what is collected.
        for (auto it = data.rbegin(); it != data.rend(); ++it) {
            if (!*it) continue;
            Op::MuxCompact* child = Vyk_SoleDriver<Op::MuxCompact>(*it);
            if (!child) {
                // A leaf is any data signal for which no multiplexer is found as sole driver,
                // constants included.
                tree.leaves.insert(*it);
            } else if (tree.muxes.emplace(child->GetId(), child).second) {
                // The insertion succeeds once per id, so a multiplexer shared by two branches is
                // counted and walked once, and a loop ends.
                pending.push_back(child);
            }
        }
    }
}

Vyk_RuleResult Vyk_MarkMuxExtractNo::VisitMuxCompact(Op::MuxCompact* root) {
    if (!root) return Vyk_RuleResult::NOT_APPLIED;
    Tree tree;
    if (HasRs(root)) tree.muxes.emplace(root->GetId(), root);
    CollectTree(root, tree);
    const int size = static_cast<int>(tree.muxes.size());
    // A root carrying RS is not looked into, so its tree holds only itself and stops here.
    if (size <= 1) return Vyk_RuleResult::NOT_APPLIED;
    const char* name = root->GetName().c_str();

    int common = 0;
    // Counts distinct leaf signals, however many data inputs or selectors read each; a single one
    // is enough to refuse.
    for (const Vyk_Edge_Ptr& leaf : tree.leaves) common += tree.selectors.count(leaf) ? 1 : 0;
    if (common > 0 && Vyk_Param::MUXCOMPACT_REFUSE_BOTHSELANDINPUT.IsOn()) {
        MarkMessage(__LINE__).Status(
            "... Refuse a mux tree (starting on %s with %d muxes) where %d inputs are also selectors ...\n", name, size,
            common);
        Veto(tree);
        if (Vyk_HierBlock* block = root->GetBlock()) block->PrintDbg("TOTO", 0, "");
        return Vyk_RuleResult::APPLIED;
    }
    const int nbSelectors = static_cast<int>(tree.selectors.size());
    const int nbLeaves = static_cast<int>(tree.leaves.size());
    // Equality refuses too: with 3 leaves, 6 selectors are refused while 5 go on to the next test.
    if (nbSelectors >= 2 * nbLeaves && Vyk_Param::MUXCOMPACT_REFUSE_MORESELTHANINPUTS.IsOn()) {
        MarkMessage(__LINE__).Status(
            "... Refuse a mux tree (starting on %s with %d muxes) where %d sels > %d inputs ...\n", name, size,
            nbSelectors, nbLeaves);
        Veto(tree);
        if (Vyk_HierBlock* block = root->GetBlock()) block->PrintDbg("TOTO", 0, "");
        return Vyk_RuleResult::APPLIED;
    }
    int constants = 0;
    for (const Vyk_Edge_Ptr& leaf : tree.leaves) constants += Vyk_SoleDriver<const Op::Const>(leaf) ? 1 : 0;
    // Either constant rule needs more than half of the leaves to be constant. The division rounds
    // down: with 5 leaves the limit is 2, so 3 constants go on; with 4 leaves it is also 2, so 2
    // constants stop here.
    if (constants <= nbLeaves / 2) return Vyk_RuleResult::NOT_APPLIED;
    const int rule = Vyk_Param::MUXCOMPACT_REFUSE_CONSTINPUT.Value();
    // Value 1 asks for every leaf to be constant, so 3 constants among 4 leaves end in
    // NOT_APPLIED. Value 2 is content with the majority established above, all-constant trees
    // included. Other values refuse nothing.
    if (rule == 1 && constants == nbLeaves) {
        MarkMessage(__LINE__).Status(
            "... Refuse a mux tree (starting on %s with %d muxes) where all %d inputs are constants ...\n", name, size,
            constants);
        Veto(tree);
        if (Vyk_HierBlock* block = root->GetBlock()) block->PrintDbg("TOTO", 0, "");
    } else if (rule == 2) {
        MarkMessage(__LINE__).Status(
            "... Refuse a mux tree (starting on %s with %d muxes) where %d inputs among %d are constants ...\n", name,
            size, constants, nbLeaves);
        Veto(tree);
    } else {
        return Vyk_RuleResult::NOT_APPLIED;
    }
    return Vyk_RuleResult::APPLIED;
}

void Vyk_MarkMuxExtractNo::Veto(const Tree& tree) {
    // The mark goes on the output signal, not on the multiplexer, so one without an output is
    // passed over. Multiplexers carrying RS are in the map and get marked as well, though their
    // own inputs were not followed.
    for (const auto& entry : tree.muxes)
        if (const Vyk_Edge_Ptr out = entry.second->GetOutput()) out->AddPropertyString(Vyk_Prop::DO_NOT_INFER, "yes");
}
