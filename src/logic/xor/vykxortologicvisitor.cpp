/*
 * Replaces each accepted XorN by a balanced tree of NOT, AND and OR gates. The constructor
 * connects AcceptXor to the checker as the filter for XorN operators; VisitXorN then builds the
 * tree through PairToLogic and moves the output signal from the XorN's port to the top of the
 * tree. The tree is complete before the output is touched, so a failure while building leaves the
 * XorN driving it.
 */
#include "logic/xor/vykxortologicvisitor.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"

#include <boost/bind/bind.hpp>

namespace Op = Vyk_HdlOperator;

namespace {

void MarkDoNotInfer(const Vyk_Edge_Ptr& edge) { edge->AddPropertyBool(Vyk_Prop::DO_NOT_INFER, true); }

}  // namespace

// The whole block's XorN operators are collected first and lowered in one
// pass, with one cleaning after it: a block of many XORs costs one walk.
Vyk_XorToLogicVisitor::Vyk_XorToLogicVisitor() {
    m_checker.sigXorN.connect(boost::bind(&Vyk_XorToLogicVisitor::AcceptXor, this, boost::placeholders::_1));
}

Vyk_XorToLogicVisitor::~Vyk_XorToLogicVisitor() = default;

bool Vyk_XorToLogicVisitor::AcceptXor(Op::XorN* op) { return op && op->GetOutput() ? true : false; }

Vyk_RuleResult Vyk_XorToLogicVisitor::VisitXorN(Op::XorN* op) {
    const Vyk_Edge_Ptr output = op ? op->GetOutput() : Vyk_Edge_Ptr();
    // A null op gives an empty output, so the first test returns before op is dereferenced.
    if (!output || op->GetNbInputs() < 1) return Vyk_RuleResult::NOT_APPLIED;
    std::vector<Vyk_Edge_Ptr> level;
    for (int i = 0; i < op->GetNbInputs(); ++i) {
        if (!op->GetInput(i)) return Vyk_RuleResult::NOT_APPLIED;
        level.push_back(op->GetInput(i));
    }
    // Any do_not_infer, whatever its value, marks the whole lowered tree.
    const bool mark = Vyk_Prop::DO_NOT_INFER.IsSet(output);
    // An odd signal is carried up unchanged: 5 inputs become 3 signals, then 2, then 1. A single
    // input skips the loop and is joined to the output as it is.
    while (level.size() > 1) {
        std::vector<Vyk_Edge_Ptr> next;
        for (size_t i = 0; i + 1 < level.size(); i += 2) {
            const Vyk_Edge_Ptr pair = PairToLogic(level[i], level[i + 1], output, mark);
            if (!pair) return Vyk_RuleResult::NOT_APPLIED;
            next.push_back(pair);
        }
        if (level.size() % 2) next.push_back(level.back());
        level.swap(next);
    }
    Vyk_Port* port = op->GetOutputPort();
    // The port is released before the join so that the XorN and the tree do not both drive the
    // output; if the join fails, reconnecting this port makes the XorN its driver again.
    output->DisconnectFromPort(port);
    if (!Vyk_Edge_Utility::JoinCopy(level[0], output, false, op)) {
        output->ConnectToPort(port);
        return Vyk_RuleResult::NOT_APPLIED;
    }
    if (mark) MarkDoNotInfer(output);
    return Vyk_RuleResult::APPLIED;
}

// With a = 1 and b = 0, left is 0 and right is 1, giving 1; with both at 1, each AND sees a 0 and
// the result is 0. An empty edge tells the caller that a gate could not be made.
Vyk_Edge_Ptr Vyk_XorToLogicVisitor::PairToLogic(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b,
                                                const Vyk_Edge_Ptr& output, bool mark) {
    const Vyk_SourceInfo::Pointer src = output->GetSourceInfo();
    const Vyk_Edge_Ptr notA = Op::Not::Create(a, src, false);
    const Vyk_Edge_Ptr notB = Op::Not::Create(b, src, false);
    if (!notA || !notB) return Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr left = Op::AndN::Create({notA, b}, src, false);
    const Vyk_Edge_Ptr right = Op::AndN::Create({notB, a}, src, false);
    if (!left || !right) return Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr either = Op::OrN::Create({left, right}, src, false);
    if (either && mark)
        for (const Vyk_Edge_Ptr& edge : {notA, notB, left, right, either}) MarkDoNotInfer(edge);
    return either;
}
