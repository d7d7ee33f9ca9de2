#include "pending/vykpendingfsm.h"

#include "util/vykparam.h"

#include <string>

namespace {

int PositiveOr(const char* parameter, int fallback) {
    int value = ParamDefGetInt(parameter);
    return value > 0 ? value : fallback;
}

bool MessagesAllowed(const Port::StringBase<char>& expanderName) {
    if (ParamDefGetInt("allow_all_patterns_msg") > 0) return true;
    std::string parameter = "allow_" + expanderName.str() + "_msg";
    return ParamDefGetInt(parameter.c_str()) > 0;
}

}  // namespace

Vyk_FsmPatternExpander::Vyk_FsmPatternExpander(int kind)
    : Vyk_PendingExpander("FsmInference"),
      m_kind(kind),
      m_messages(MessagesAllowed(GetName())),
      m_maxInputs(PositiveOr("fsm_minimize_max_in", 50)),
      m_maxProductTerms(PositiveOr("fsm_minimize_max_pterm", 500)) {
    GetMaxPaths();
}

Vyk_FsmPatternExpander::~Vyk_FsmPatternExpander() = default;

int Vyk_FsmPatternExpander::GetMaxPaths() {
    static const int maxPaths = [] {
        int value = ParamDefGetInt("fsm_max_paths");
        return value < 0 ? 8192 : value;
    }();
    return maxPaths;
}

Vyk_FsmMuxOutputsAbsorberVisitor::Vyk_FsmMuxOutputsAbsorberVisitor() { SetName("FSM Output Mux Aborber"); }

Vyk_FsmMuxOutputsAbsorberVisitor::~Vyk_FsmMuxOutputsAbsorberVisitor() = default;

Vyk_FsmOutputsPatternExpander::~Vyk_FsmOutputsPatternExpander() = default;

Vyk_FsmCmpOutputsPatternExpander::Vyk_FsmCmpOutputsPatternExpander(bool stateOnLeft)
    : Vyk_FsmOutputsPatternExpander("FsmCmpOutputs"), m_stateOnLeft(stateOnLeft) {}

Vyk_FsmCmpOutputsPatternExpander::~Vyk_FsmCmpOutputsPatternExpander() = default;

Vyk_FsmLogicOutputsPatternExpander::Vyk_FsmLogicOutputsPatternExpander()
    : Vyk_FsmOutputsPatternExpander("FsmLogicOutputs") {}

Vyk_FsmLogicOutputsPatternExpander::~Vyk_FsmLogicOutputsPatternExpander() = default;

Vyk_FsmUnconnectedOutputsPatternExpander::Vyk_FsmUnconnectedOutputsPatternExpander()
    : Vyk_PendingExpander("FsmUnconnectedOutputs") {}

Vyk_FsmUnconnectedOutputsPatternExpander::~Vyk_FsmUnconnectedOutputsPatternExpander() = default;

Vyk_FsmReportVisitor::Vyk_FsmReportVisitor() { SetName("FSM reporting"); }

Vyk_FsmReportVisitor::~Vyk_FsmReportVisitor() = default;
