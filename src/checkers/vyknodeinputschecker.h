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

    Status VisitLatchrs(Vyk_HdlOperator::Latchrs* op) override;
    Status VisitDffrs(Vyk_HdlOperator::Dffrs* op) override;
    Status VisitXorN(Vyk_HdlOperator::XorN* op) override;
    Status VisitOrN(Vyk_HdlOperator::OrN* op) override;
    Status VisitAndN(Vyk_HdlOperator::AndN* op) override;
    Status VisitDecoder(Vyk_HdlOperator::Decoder* op) override;
    Status VisitEncoder(Vyk_HdlOperator::Encoder* op) override;
    Status VisitEqual(Vyk_HdlOperator::Equal* op) override;
    Status VisitMult2(Vyk_HdlOperator::Mult2* op) override;
    Status VisitPlus2(Vyk_HdlOperator::Plus2* op) override;
    Status VisitOperatorKind13(Vyk_HdlOperator::OperatorKind13* op) override;
    Status VisitRor(Vyk_HdlOperator::Ror* op) override;
    Status VisitRol(Vyk_HdlOperator::Rol* op) override;
    Status VisitSra(Vyk_HdlOperator::Sra* op) override;
    Status VisitSla(Vyk_HdlOperator::Sla* op) override;
    Status VisitSrl(Vyk_HdlOperator::Srl* op) override;
    Status VisitSll(Vyk_HdlOperator::Sll* op) override;
    Status VisitSup(Vyk_HdlOperator::Sup* op) override;
    Status VisitOperatorKind21(Vyk_HdlOperator::OperatorKind21* op) override;
    Status VisitOperatorKind20(Vyk_HdlOperator::OperatorKind20* op) override;
    Status VisitMod(Vyk_HdlOperator::Mod* op) override;
    Status VisitOperatorKind18(Vyk_HdlOperator::OperatorKind18* op) override;
    Status VisitMinus2(Vyk_HdlOperator::Minus2* op) override;
    Status VisitOperatorKind22(Vyk_HdlOperator::OperatorKind22* op) override;
    Status VisitXor1(Vyk_HdlOperator::Xor1* op) override;
    Status VisitOr1(Vyk_HdlOperator::Or1* op) override;
    Status VisitAnd1(Vyk_HdlOperator::And1* op) override;
    Status VisitMinus1(Vyk_HdlOperator::Minus1* op) override;
    Status VisitNot(Vyk_HdlOperator::Not* op) override;
    Status VisitConv_Buffer(Vyk_HdlOperator::Conv_Buffer* op) override;
    Status VisitBuffer(Vyk_HdlOperator::Buffer* op) override;
    Status VisitSlice(Vyk_HdlOperator::Slice* op) override;
    Status VisitIndex(Vyk_HdlOperator::Index* op) override;
    Status VisitConst(Vyk_HdlOperator::Const* op) override;
    Status VisitMuxCompact(Vyk_HdlOperator::MuxCompact* op) override;
    Status VisitAggregate(Vyk_HdlOperator::Aggregate* op) override;

    // The rule itself, for any node with input ports.
    virtual Status CheckInputs(Vyk_Node* node);

private:
    static bool IsDriven(const Vyk_Port* port);
    static bool FeedsTopBlockOutput(const Vyk_Node* node);
    static bool TypeFitsSignal(const Vyk_Port* port);
};

#endif
