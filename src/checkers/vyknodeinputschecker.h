/*
 * Declares the rule that an operator's inputs are connected, driven and of a fitting type. The
 * visits differ only in the operator kind they accept; each hands its node to CheckInputs, which
 * calls the private helpers on the ports. No visit keeps anything between nodes, so the order in
 * which nodes arrive does not matter.
 */
#ifndef VYK_CHECKERS_NODEINPUTSCHECKER_H
#define VYK_CHECKERS_NODEINPUTSCHECKER_H

#include "checkers/vykgraphchecker.h"

class Vyk_Node;
class Vyk_Port;

// Every input of an operator must read a driven signal whose type fits the
// port. Memory operators and tristates are left alone; a concatenation that
// feeds the top block's output may leave inputs undriven.
class Vyk_NodeInputsChecker : public Vyk_GraphChecker {
public:
    Vyk_NodeInputsChecker();
    ~Vyk_NodeInputsChecker() override;

    // A kind is covered only if it is overridden here and also listed in the macro list of the
    // implementation; without an override it passes through the inherited default.
    Vyk_CheckResult VisitLatchrs(Vyk_HdlOperator::Latchrs* op) override;
    Vyk_CheckResult VisitDffrs(Vyk_HdlOperator::Dffrs* op) override;
    Vyk_CheckResult VisitXorN(Vyk_HdlOperator::XorN* op) override;
    Vyk_CheckResult VisitOrN(Vyk_HdlOperator::OrN* op) override;
    Vyk_CheckResult VisitAndN(Vyk_HdlOperator::AndN* op) override;
    Vyk_CheckResult VisitDecoder(Vyk_HdlOperator::Decoder* op) override;
    Vyk_CheckResult VisitEncoder(Vyk_HdlOperator::Encoder* op) override;
    Vyk_CheckResult VisitEqual(Vyk_HdlOperator::Equal* op) override;
    Vyk_CheckResult VisitMult2(Vyk_HdlOperator::Mult2* op) override;
    Vyk_CheckResult VisitPlus2(Vyk_HdlOperator::Plus2* op) override;
    // The forbidden nodes checker, registered in the same pass, answers INVALID for this kind
    // whatever its inputs are.
    Vyk_CheckResult VisitOperatorKind13(Vyk_HdlOperator::OperatorKind13* op) override;
    Vyk_CheckResult VisitRor(Vyk_HdlOperator::Ror* op) override;
    Vyk_CheckResult VisitRol(Vyk_HdlOperator::Rol* op) override;
    Vyk_CheckResult VisitSra(Vyk_HdlOperator::Sra* op) override;
    Vyk_CheckResult VisitSla(Vyk_HdlOperator::Sla* op) override;
    Vyk_CheckResult VisitSrl(Vyk_HdlOperator::Srl* op) override;
    Vyk_CheckResult VisitSll(Vyk_HdlOperator::Sll* op) override;
    Vyk_CheckResult VisitSup(Vyk_HdlOperator::Sup* op) override;
    Vyk_CheckResult VisitOperatorKind21(Vyk_HdlOperator::OperatorKind21* op) override;
    Vyk_CheckResult VisitOperatorKind20(Vyk_HdlOperator::OperatorKind20* op) override;
    Vyk_CheckResult VisitMod(Vyk_HdlOperator::Mod* op) override;
    Vyk_CheckResult VisitOperatorKind18(Vyk_HdlOperator::OperatorKind18* op) override;
    Vyk_CheckResult VisitMinus2(Vyk_HdlOperator::Minus2* op) override;
    Vyk_CheckResult VisitOperatorKind22(Vyk_HdlOperator::OperatorKind22* op) override;
    Vyk_CheckResult VisitXor1(Vyk_HdlOperator::Xor1* op) override;
    Vyk_CheckResult VisitOr1(Vyk_HdlOperator::Or1* op) override;
    Vyk_CheckResult VisitAnd1(Vyk_HdlOperator::And1* op) override;
    Vyk_CheckResult VisitMinus1(Vyk_HdlOperator::Minus1* op) override;
    Vyk_CheckResult VisitNot(Vyk_HdlOperator::Not* op) override;
    Vyk_CheckResult VisitConv_Buffer(Vyk_HdlOperator::Conv_Buffer* op) override;
    Vyk_CheckResult VisitBuffer(Vyk_HdlOperator::Buffer* op) override;
    Vyk_CheckResult VisitSlice(Vyk_HdlOperator::Slice* op) override;
    Vyk_CheckResult VisitIndex(Vyk_HdlOperator::Index* op) override;
    Vyk_CheckResult VisitConst(Vyk_HdlOperator::Const* op) override;
    Vyk_CheckResult VisitMuxCompact(Vyk_HdlOperator::MuxCompact* op) override;
    // The one kind that may pass with undriven inputs, since FeedsTopBlockOutput returns false for
    // a node of another class.
    Vyk_CheckResult VisitAggregate(Vyk_HdlOperator::Aggregate* op) override;

    // The rule itself, for any node with input ports.
    virtual Vyk_CheckResult CheckInputs(Vyk_Node* node);

private:
    // False both for a port with no signal and for a signal with no source port.
    static bool IsDriven(const Vyk_Port* port);
    static bool FeedsTopBlockOutput(const Vyk_Node* node);
    // The port must have a source signal, which is dereferenced without a test; the caller checks
    // it first.
    static bool TypeFitsSignal(const Vyk_Port* port);
};

#endif
