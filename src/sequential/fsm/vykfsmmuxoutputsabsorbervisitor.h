// "FSM Output Mux Aborber": a compact multiplexer whose selectors are
// outputs of a state machine instance and whose data inputs are further
// outputs of it, constants, or aggregates of these computes a function of
// the machine's state and inputs: it becomes outputs of the machine (one
// per bit), each active in a state under the conditions its sources give
// there. Outputs that only fed the multiplexer go, and so does every
// output left without a signal.
//
// The macro, its block and the instance are edited in place.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMMUXOUTPUTSABSORBERVISITOR_H
#define VYK_SEQUENTIAL_FSM_VYKFSMMUXOUTPUTSABSORBERVISITOR_H

#include "utility/graph/vykrtlvisitor.h"

#include <map>
#include <string>
#include <vector>

class Vyk_Edge;
class Vyk_FsmCondMap;
class Vyk_Inst;
class Vyk_MacroFsm;
class Vyk_Port;

namespace Vyk_HdlOperator {
class MuxCompact;
}

// The working record of one instance visit.
struct Vyk_FsmMuxAbsorbContext {
    Vyk_Inst* fsmInstance = nullptr;
    Vyk_MacroFsm* fsm = nullptr;
    Vyk_Node* definition = nullptr;
    int outputType = -1;
    std::vector<Vyk_Edge*> droppedSignals;
};

class Vyk_FsmMuxOutputsAbsorberVisitor : public Vyk_RTLVisitor {
public:
    Vyk_FsmMuxOutputsAbsorberVisitor();
    ~Vyk_FsmMuxOutputsAbsorberVisitor() override;

    // APPLIED when the instance absorbed a multiplexer or lost an output
    // left without a signal.
    Vyk_RuleResult VisitRTLInst(Vyk_Inst* inst) override;

    // A name for a new output of the instance: the name itself unless a
    // port of the instance or a control pin has it, else the first free
    // "NAME_fsm_K".
    static std::string MakeUniqueOutputName(const std::string& name, const Vyk_Inst* instance);

private:
    // True when it absorbed or removed something.
    bool AbsorbOutputMuxes(Vyk_FsmMuxAbsorbContext& context);
    static void ReportAbsorbed(const Vyk_FsmMuxAbsorbContext& context, int absorbed);
    Vyk_HdlOperator::MuxCompact* FindOutputMux(Vyk_FsmMuxAbsorbContext& context, Vyk_Edge* signal);
    bool CheckMux(Vyk_FsmMuxAbsorbContext& context, Vyk_HdlOperator::MuxCompact* mux);
    bool CheckMuxInputs(Vyk_FsmMuxAbsorbContext& context, Vyk_Node* node, bool shared);
    bool CheckFsmOutput(Vyk_FsmMuxAbsorbContext& context, const Vyk_Port* source);
    void AbsorbMux(Vyk_FsmMuxAbsorbContext& context, Vyk_HdlOperator::MuxCompact* mux);
    void AddActivateConds(Vyk_FsmMuxAbsorbContext& context, Vyk_Port* source, const Vyk_FsmCondMap& conds,
                          const std::vector<std::string>& names);
    void DropSignals(Vyk_FsmMuxAbsorbContext& context);
    void RemoveOutputPort(Vyk_FsmMuxAbsorbContext& context, Vyk_Port* port);
    Vyk_Port* CreateOutputPort(Vyk_FsmMuxAbsorbContext& context, const std::string& name);
};

#endif
