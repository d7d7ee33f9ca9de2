/*
 * Recognises a multiplexer steered by a small state machine by tracing each selector signal to its
 * sole driving instance and looking at that instance's macro.
 */
#include "sequential/fsm/vykfsmcefilter.h"

#include "macro/vykmacrofsm.h"
#include "macro/vykpatutils.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"

namespace {

Vyk_RunParam g_filter(Vyk_RunMoment::FLOW_RUN, Vyk_Param::SYNCCE_FSM_FILTER);

bool FilterIsOn() { return g_filter.IsOn(); }

const Vyk_MacroFsm* MachineDriving(const Vyk_Edge* signal) {
    const auto* inst = Vyk_SoleDriver<const Vyk_Inst>(signal);
    return inst ? dynamic_cast<const Vyk_MacroFsm*>(Vyk_PatternUtils::GetMacroBase(inst)) : nullptr;
}

}  // namespace

bool Vyk_FsmCeFilter::SelectsByState(const Vyk_HdlOperator::MuxCompact* mux) {
    // Two inputs or fewer are refused before the parameter is read.
    if (!mux || mux->GetNbInputs() <= 2 || !FilterIsOn()) return false;
    const Vyk_MacroFsm* last = nullptr;
    for (int j = 0; j < mux->GetNbSelectors(); ++j) {
        const Vyk_MacroFsm* machine = MachineDriving(mux->GetSelector(j).get());
        if (!machine) return false;
        last = machine;
    }
    // Halving rounds down: 8 inputs allow 4 states, 5 allow 2. Without selectors last stays null
    // and the answer is false.
    return last && last->GetNbState() <= mux->GetNbInputs() / 2;
}
