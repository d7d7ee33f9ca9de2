#ifndef VYK_CHECKERS_ANALYSISGRAPHCHECKER_H
#define VYK_CHECKERS_ANALYSISGRAPHCHECKER_H

#include "port/vykstring.h"
#include "utility/graph/vykrtlvisitor.h"

#include <cstddef>
#include <map>
#include <vector>

class Vyk_GraphChecker;
class Vyk_Node;

// Runs the registered graph checkers on every node of a graph in one walk
// (the base graph walk: the top block, every definition, then a cleaning
// pass) and records which nodes each checker rejected. It never stops the
// walk and never reports: the flow reads the failures afterwards.
//
//   Vyk_AnalysisGraphChecker analysis;
//   analysis.AddChecker(&inputs);          // not owned
//   graph->Accept(&analysis);
//   for (Vyk_GraphChecker* c : analysis.GetFailingCheckers()) ... GetFailureTexts(c)
class Vyk_AnalysisGraphChecker : public Vyk_RTLVisitor {
public:
    Vyk_AnalysisGraphChecker();
    ~Vyk_AnalysisGraphChecker() override;

    // Appends a checker (kept, not owned: it must outlive this object). On
    // each node the checkers run in the order they were added.
    void AddChecker(Vyk_GraphChecker* checker);

    // Each checker that rejected at least one node, once, in the order the
    // checkers were added.
    std::vector<Vyk_GraphChecker*> GetFailingCheckers() const;
    // One text per node the checker rejected, in the order the walk met
    // them: "<hierarchical name> of type <operator>" for an HDL operator,
    // the hierarchical name alone for any other node.
    std::vector<Port::StringBase<char>> GetFailureTexts(Vyk_GraphChecker* checker) const;

    // Recording visits: every registered checker makes the same visit of the
    // node; each answer FAILURE records a failure. They answer SUCCESS.
    Status VisitBlock(Vyk_Node* node) override;
    Status VisitRTLInst(Vyk_Inst* inst) override;
    Status VisitClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* op) override;
    Status VisitMemoryWrite(Vyk_HdlOperator::MemoryWrite* op) override;
    Status VisitMemoryRead(Vyk_HdlOperator::MemoryRead* op) override;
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
    Status VisitTri(Vyk_HdlOperator::Tri* op) override;
    Status VisitAggregate(Vyk_HdlOperator::Aggregate* op) override;

private:
    // One rejection. The text is taken when the node is rejected: the walk
    // ends with a cleaning pass that may delete the node (an unread
    // malformed operator is exactly what it removes), so the node is never
    // looked at again.
    struct Failure {
        Vyk_Node* node;
        Port::StringBase<char> text;
    };

    template <class T>
    void RunCheckers(T* node, Status (Vyk_RTLVisitor::*visit)(T*));
    void RecordFailure(Vyk_GraphChecker* checker, Vyk_Node* node);
    // The registration position that orders a checker's failures.
    size_t RankOf(const Vyk_GraphChecker* checker) const;

    std::vector<Vyk_GraphChecker*> m_checkers;
    // Keyed by the rank of the checker; entries of one key keep their
    // insertion order.
    std::multimap<size_t, Failure> m_failures;
};

#endif
