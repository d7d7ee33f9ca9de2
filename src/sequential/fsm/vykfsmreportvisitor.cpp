/*
 * Turns state machine instances of a block into inference reports. The macro behind the instance
 * gives the names of the register's control pins, and the instance gives the signals connected to
 * them, so the report shows design signals instead of pin names. A report goes to the shared
 * collector when one exists and is printed at once otherwise.
 */
#include "sequential/fsm/vykfsmreportvisitor.h"

#include "macro/vykmacrofsm.h"
#include "macro/vykmacroprint.h"
#include "macro/vykpatutils.h"
#include "macromsg/vykfsmprintobj.h"
#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"

Vyk_FsmReportVisitor::Vyk_FsmReportVisitor() { SetName("FSM reporting"); }

Vyk_FsmReportVisitor::~Vyk_FsmReportVisitor() = default;

Vyk_RuleResult Vyk_FsmReportVisitor::VisitRTLInst(Vyk_Inst* inst) {
    const auto* fsm = dynamic_cast<const Vyk_MacroFsm*>(Vyk_PatternUtils::GetMacroBase(inst));
    if (!fsm) return Vyk_RuleResult::NOT_APPLIED;
    std::string clock, enable, reset;
    // Without a register macro, or without one of its ports, the matching name stays empty and the
    // report is still made.
    if (const Vyk_MacropiperegWithSet* pipe = fsm->GetPipeReg()) {
        if (pipe->GetPortClk()) clock = SignalOnPin(inst, pipe->GetPortClk()->GetName());
        if (pipe->GetPortCe()) enable = SignalOnPin(inst, pipe->GetPortCe()->GetName());
        if (pipe->GetPortCst()) reset = SignalOnPin(inst, pipe->GetPortCst()->GetName());
    }
    const std::string block = inst->GetBlock() ? inst->GetBlock()->GetName() : "";
    // The design's state signal where the machine knows it; the instance
    // (named like the register it replaced) otherwise.
    const std::string signal = fsm->GetStateSignalName().empty() ? inst->GetName() : fsm->GetStateSignalName();
    auto* report = new Vyk_FsmPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, block, signal, fsm, clock, reset, enable);
    // After Add this code no longer touches the report; only the branch that prints it here also
    // deletes it.
    if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) {
        collector->Add(report);
    } else {
        report->Print();
        delete report;
    }
    return Vyk_RuleResult::NOT_APPLIED;
}

std::string Vyk_FsmReportVisitor::SignalOnPin(const Vyk_Inst* inst, const std::string& pin) {
    const Vyk_Port* port = inst->GetInPortByName(pin);
    return port && port->GetEdge() ? port->GetEdge()->GetName() : "";
}
