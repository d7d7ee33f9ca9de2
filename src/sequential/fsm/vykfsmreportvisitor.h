// "FSM reporting": one report per state machine instance of the block,
// naming its clock, clock enable and reset as the instance reads them.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMREPORTVISITOR_H
#define VYK_SEQUENTIAL_FSM_VYKFSMREPORTVISITOR_H

#include "utility/graph/vykrtlvisitor.h"

#include <string>

class Vyk_Inst;

class Vyk_FsmReportVisitor : public Vyk_RTLVisitor {
public:
    Vyk_FsmReportVisitor();
    ~Vyk_FsmReportVisitor() override;

    Vyk_RuleResult VisitRTLInst(Vyk_Inst* inst) override;

private:
    // The name of the signal on the instance's input pin; empty without
    // pin or signal.
    static std::string SignalOnPin(const Vyk_Inst* inst, const std::string& pin);
};

#endif
