/*
 * Recognizes conditions that depend on the state alone and works out their value for a given state
 * code. A caller first identifies the node with IsStateComparison or IsStateBit, then gives
 * ValueInState the number of the state operand. That operand is replaced by the code, and the
 * operator computes the result from constants.
 */
#include "sequential/fsm/vykfsmstatecondition.h"

#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "sequential/fsm/vykfsmnodeclass.h"

#include <vector>

namespace Op = Vyk_HdlOperator;

bool Vyk_FsmStateCondition::IsStateComparison(const Vyk_Node* node, const Vyk_Edge* state, int& statePort,
                                              Op::Const*& constant) {
    if (!state || Vyk_FsmNodeClass::Classify(node) != Vyk_FsmNodeClass::COMPARISON) return false;
    const auto* cmp = Op::KindCast<const Op::Binary>(node);
    // With the state on the right, side 0 fails and side 1 sets statePort to 1. The two results
    // are written only on success.
    for (int side = 0; side < 2; ++side) {
        const Vyk_Edge_Ptr own = cmp->GetInputEdge(side);
        const Vyk_Edge_Ptr other = cmp->GetInputEdge(1 - side);
        if (own.get() != state || !other) continue;
        if (Op::Const* value = Vyk_SoleDriver<Op::Const>(other.get())) {
            statePort = side;
            constant = value;
            return true;
        }
    }
    return false;
}

bool Vyk_FsmStateCondition::IsStateBit(const Vyk_Node* node, const Vyk_Edge* state) {
    const auto* index = dynamic_cast<const Op::Index*>(node);
    // Without the test of state, an index with no base would match a null state.
    return state && index && index->GetBase().get() == state;
}

char Vyk_FsmStateCondition::ValueInState(const Vyk_Node* node, int statePort, const std::string& code) {
    const auto* op = dynamic_cast<const Op::Base*>(node);
    if (!op) return 'X';
    std::vector<Vyk_HdlConst> inputs;
    for (int i = 0; i < op->GetNbInputPorts(); ++i) {
        Vyk_Port* port = op->GetInputPort(i);
        if (i == statePort) {
            inputs.emplace_back(code, port->GetHdlType());
            continue;
        }
        const Op::Const* constant = port ? Vyk_SoleDriver<Op::Const>(port->GetEdge()) : nullptr;
        // One other operand that is not a constant leaves the result undecided.
        if (!constant) return 'X';
        inputs.push_back(constant->GetConst());
    }
    Vyk_HdlConst value;
    // A condition is one bit, so a longer or empty result also counts as undecided.
    if (!op->Compute(inputs, value) || value.GetText().size() != 1) return 'X';
    return value.GetText()[0];
}
