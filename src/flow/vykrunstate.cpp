#include "flow/vykrunstate.h"

#include "factorization/vykbasicfactorization.h"
#include "flow/vykbasicsteps.h"
#include "inference/vykcompactmuxexpander.h"
#include "inference/vyklatchexpander.h"
#include "logic/mux/vykmuxcollapsevisitor.h"
#include "logic/mux/vykmuxselectreordervisitor.h"
#include "logic/xor/vykxorcollapsevisitor.h"
#include "macro/vykmacroram.h"
#include "macromsg/vykfsmprintobj.h"
#include "memory/ram/vykramutil.h"
#include "memory/vykasyncsignalexpander.h"
#include "memory/vykasynctosyncvisitor.h"
#include "memory/vykfindasyncctrl.h"
#include "memory/vykoptimizeasyncvisitor.h"
#include "memory/vyksplitdffrsvisitor.h"
#include "memory/vyksyncsignalexpander.h"
#include "sequential/fsm/vykfsmcefilter.h"
#include "sequential/fsm/vykfsminstantiator.h"
#include "sequential/fsm/vykfsmpatternexpander.h"
#include "simplif/vykaddsub.h"
#include "simplif/vykconstregsimplif.h"
#include "simplif/vykencoder.h"
#include "simplif/vykmuxbasic.h"
#include "utility/graph/vykffloopbackutil.h"
#include "utility/graph/vykrtlcleanvisitor.h"

namespace Vyk_RunState {

void ForgetBuildValues() {
    Vyk_BasicSteps::ResetKeptValues();               // Dbg_Vyk_BasicStep, Prof_Vyk_BasicStep
    Vyk_MuxCollapseVisitor::ResetKeptValues();       // max_mux_inputs_collapse
    Vyk_MuxSelectReorderVisitor::ResetKeptValues();  // max_mux_inputs_reorder
    Vyk_AsyncToSyncVisitor::ResetKeptValues();       // debug
    Vyk_OptAsyncFFVisitor::ResetKeptValues();        // aysnc_optimize_dbg
    Vyk_FsmPatternExpander::ResetKeptValues();       // fsm_max_paths
    Vyk_AddSub::ResetKeptValues();                   // debug_addsub_inf
}

void StartRun() {
    // Parameters read at their first use in a run.
    // clean_max_complexity, dbg_rtl_simplif (and the DODO<n> report counter)
    Vyk_RTLCleanVisitor::ResetKeptValues();
    Vyk_BasicFactorization::ResetKeptValues();  // max_fact_iteration
    // size_min_to_infer_mux, width_bus_max_to_infere_small_muxes (and MMux_%d)
    Vyk_CompactMuxExpander::ResetKeptValues();
    Vyk_XorCollapseVisitor::ResetCachedParameters();  // traverse_multi_fanout_xor_fact
    Vyk_MuxBasic::ResetKeptValues();                  // newseuil2recode
    Vyk_Encoder::ResetKeptValues();                   // Encode2Mux_SizeMin, Encode2Mux_StartValueMax
    Vyk_ConstRegSimplif::ResetKeptValues();           // width_bus_max_to_try_split_clean
    Vyk_CeTree::ResetKeptValues();                    // debug_ce_tree
    Vyk_SyncSignalExpander::ResetKeptValues();        // use_ce_mark, ce_oldfanout (and syncfake%d)
    Vyk_FsmCeFilter::ResetKeptValues();               // syncce_fsm_filter

    // Counters of names and dump files.
    Vyk_BasicSteps::ResetRunCounter();            // step labels and trace dumps
    Vyk_MacroRam::ResetNewNames();                // RAMB_%d
    Vyk_RAMUtil::ResetNameCounter();              // ramfffake%d
    Vyk_LatchExpander::ResetNameCounter();        // latchfake%u
    Vyk_FsmInstantiator::ResetNameCounter();      // fsmfake%d
    Vyk_ASyncSignalExpander::ResetNameCounter();  // asyncoptfake%d
    Vyk_OptAsyncFFVisitor::ResetNameCounter();    // asyncoptfake%d
    Vyk_AsyncToSyncVisitor::ResetNameCounter();   // asynctosyncfake%d
    Vyk_SplitDffrsVisitor::ResetNameCounter();    // splitfake%d
    Vyk_FindAsyncCtrl::ResetDumpCounter();        // ctrlclass_%d.dot
    Vyk_FsmPrintObj::ResetDumpCounter();          // fsm_%d
}

}  // namespace Vyk_RunState
