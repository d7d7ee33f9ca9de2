/*
 * Replaces a shift or rotation by a variable amount with a multiplexer over constant shifts of the
 * same data. One test, IsLowerable, is hooked to the checker for the six operators, and their
 * Visit methods share Lower, which applies ShiftToMux. The output changes hands only in the last
 * steps there, so a failure before them leaves the old operator driving it.
 */
#include "logic/mux/vykshiftertomuxvisitor.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhierblock.h"

#include <boost/bind/bind.hpp>

namespace Op = Vyk_HdlOperator;

Vyk_ShifterToMuxVisitor::Vyk_ShifterToMuxVisitor() {
    SetName("Spliting shifters to mux");
    using boost::placeholders::_1;
    m_checker.sigSll.connect(boost::bind(&Vyk_ShifterToMuxVisitor::IsLowerable, _1));
    m_checker.sigSrl.connect(boost::bind(&Vyk_ShifterToMuxVisitor::IsLowerable, _1));
    m_checker.sigSla.connect(boost::bind(&Vyk_ShifterToMuxVisitor::IsLowerable, _1));
    m_checker.sigSra.connect(boost::bind(&Vyk_ShifterToMuxVisitor::IsLowerable, _1));
    m_checker.sigRol.connect(boost::bind(&Vyk_ShifterToMuxVisitor::IsLowerable, _1));
    m_checker.sigRor.connect(boost::bind(&Vyk_ShifterToMuxVisitor::IsLowerable, _1));
}

Vyk_ShifterToMuxVisitor::~Vyk_ShifterToMuxVisitor() = default;

bool Vyk_ShifterToMuxVisitor::IsLowerable(Op::Shift* op) {
    if (!op || !op->GetOutput() || !op->GetLeft() || !op->ControlPinsConnected()) return false;
    const Vyk_Edge_Ptr amount = op->GetRight();
    Vyk_HdlConst value;
    if (Op::Base::ConstValueOf(amount.get(), value)) return false;
    const long width = Vyk_HdlType::WidthOf(amount);
    return width >= 1 && width <= kMaxAmountBits;
}

Vyk_RuleResult Vyk_ShifterToMuxVisitor::VisitRor(Op::Ror* op) { return Lower(op); }
Vyk_RuleResult Vyk_ShifterToMuxVisitor::VisitRol(Op::Rol* op) { return Lower(op); }
Vyk_RuleResult Vyk_ShifterToMuxVisitor::VisitSra(Op::Sra* op) { return Lower(op); }
Vyk_RuleResult Vyk_ShifterToMuxVisitor::VisitSla(Op::Sla* op) { return Lower(op); }
Vyk_RuleResult Vyk_ShifterToMuxVisitor::VisitSrl(Op::Srl* op) { return Lower(op); }
Vyk_RuleResult Vyk_ShifterToMuxVisitor::VisitSll(Op::Sll* op) { return Lower(op); }

// Collecting the shifts first and cleaning once after the pass keeps a
// block of many shifts to one walk.
template <class ShiftOp>
Vyk_RuleResult Vyk_ShifterToMuxVisitor::Lower(ShiftOp* op) {
    // Testing again here bounds the work whoever calls: ShiftToMux builds 1 << width copies, at
    // most 1024 for 10 bits.
    if (!IsLowerable(op) || !ShiftToMux(op)) return Vyk_RuleResult::NOT_APPLIED;
    return Vyk_RuleResult::APPLIED;
}

// A template because each copy is made by ShiftOp::Create, so an Sra yields Sra copies and keeps
// its own fill rule.
template <class ShiftOp>
bool Vyk_ShifterToMuxVisitor::ShiftToMux(ShiftOp* op) {
    const Vyk_Edge_Ptr data = op->GetLeft();
    const Vyk_Edge_Ptr amount = op->GetRight();
    const Vyk_Edge_Ptr output = op->GetOutput();
    const Vyk_HdlType amountType = Op::Base::TypeOf(amount);
    const long width = amountType.GetCardinalityStatic();
    const std::vector<Vyk_Edge_Ptr> bits = Vyk_Edge_Utility::Split(amount, amountType.GetNbDimensions(), false);
    // The copies are counted from width and selected by bits, so the two must agree or some copies
    // could not be reached.
    if (static_cast<long>(bits.size()) != width) return false;
    // Amount constants take the amount's own type, so each copy reads an
    // amount as wide as the original's.
    std::vector<Vyk_Edge_Ptr> copies;
    // Ascending order matters, since a copy's position is the amount that selects it: a 2-bit
    // amount gives i = 0 to 3, and amount 2 must find its copy at copies[2].
    for (long i = 0; i < (1L << width); ++i) {
        const Vyk_Edge_Ptr constant =
            Op::Const::Create(Vyk_HdlConst::FromInteger(i, amountType), data->GetSourceInfo(), op->GetBlock());
        const Vyk_Edge_Ptr copy =
            constant ? ShiftOp::Create(data, constant, data->GetSourceInfo(), false) : Vyk_Edge_Ptr();
        if (!copy) return false;
        copies.push_back(copy);
    }
    const Vyk_Edge_Ptr mux = Op::MuxCompact::Create(bits, copies, output->GetSourceInfo(), false);
    if (!mux) return false;
    Vyk_Port* port = op->GetOutputPort();
    // The old driver goes first, so that the join does not leave the output with two.
    output->DisconnectFromPort(port);
    if (Vyk_Edge_Utility::JoinCopy(mux, output, false, op)) return true;
    // The join failed: the operator gets its output back, matching the NOT_APPLIED that Lower then
    // returns.
    output->ConnectToPort(port);
    return false;
}
