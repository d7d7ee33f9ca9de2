#ifndef VYK_CHECKERS_ANALYSISGRAPHCHECKER_H
#define VYK_CHECKERS_ANALYSISGRAPHCHECKER_H

#include "checkers/vykgraphchecker.h"
#include "port/vykstring.h"
#include "utility/graph/vykrtlvisitor.h"

#include <cstddef>
#include <map>
#include <vector>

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
    // node; each answer INVALID records a failure. They rewrite nothing.
    void VisitBlock(Vyk_Node* node);
    Vyk_RuleResult VisitRTLInst(Vyk_Inst* inst) override;
    Vyk_RuleResult VisitHdlOperator(Vyk_HdlOperator::Base* op) override;

private:
    // One rejection. The text is taken when the node is rejected: the walk
    // ends with a cleaning pass that may delete the node (an unread
    // malformed operator is exactly what it removes), so the node is never
    // looked at again.
    struct Failure {
        Vyk_Node* node;
        Port::StringBase<char> text;
    };

    // visit: a member of Vyk_GraphChecker that takes a T*.
    template <class T, class Visit>
    void RunCheckers(T* node, Visit visit);
    void RecordFailure(Vyk_GraphChecker* checker, Vyk_Node* node);
    // The registration position that orders a checker's failures.
    size_t RankOf(const Vyk_GraphChecker* checker) const;

    std::vector<Vyk_GraphChecker*> m_checkers;
    // Keyed by the rank of the checker; entries of one key keep their
    // insertion order.
    std::multimap<size_t, Failure> m_failures;
};

#endif
