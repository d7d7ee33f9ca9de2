/*
 * Fans each visit out to the registered checkers and stores their rejections as text. VisitBlock,
 * VisitRTLInst and VisitHdlOperator all go through RunCheckers, which files an INVALID answer
 * under the checker's position in m_checkers. The getters read the failures back by that same
 * position, so reordering m_checkers after a failure is recorded would attribute it to the wrong
 * checker.
 */
#include "checkers/vykanalysisgraphchecker.h"

#include "checkers/vykgraphchecker.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykinst.h"

#include <algorithm>

namespace {

Port::StringBase<char> DescribeNode(const Vyk_Node* node) {
    const std::string name = node->GetHierName();
    if (const auto* op = dynamic_cast<const Vyk_HdlOperator::Base*>(node))
        return Port::StringBase<char>::Format("%s of type %s", name.c_str(), op->GetOperatorName());
    return Port::StringBase<char>(name);
}

}  // namespace

Vyk_AnalysisGraphChecker::Vyk_AnalysisGraphChecker() = default;

Vyk_AnalysisGraphChecker::~Vyk_AnalysisGraphChecker() {
    m_failures.clear();
    m_checkers.clear();
}

void Vyk_AnalysisGraphChecker::AddChecker(Vyk_GraphChecker* checker) {
    if (checker) m_checkers.push_back(checker);
}

size_t Vyk_AnalysisGraphChecker::RankOf(const Vyk_GraphChecker* checker) const {
    // A checker that was never added gets m_checkers.size(), a key no recorded failure has, so
    // GetFailureTexts returns an empty list for it. One added twice always gets its first
    // position.
    return static_cast<size_t>(std::find(m_checkers.begin(), m_checkers.end(), checker) - m_checkers.begin());
}

std::vector<Vyk_GraphChecker*> Vyk_AnalysisGraphChecker::GetFailingCheckers() const {
    std::vector<Vyk_GraphChecker*> failing;
    // upper_bound skips the remaining failures of the same rank: with keys 0, 0, 2 the loop visits
    // 0, then 2, and lists each checker once.
    for (auto it = m_failures.begin(); it != m_failures.end(); it = m_failures.upper_bound(it->first))
        failing.push_back(m_checkers[it->first]);
    return failing;
}

std::vector<Port::StringBase<char>> Vyk_AnalysisGraphChecker::GetFailureTexts(Vyk_GraphChecker* checker) const {
    std::vector<Port::StringBase<char>> texts;
    const auto range = m_failures.equal_range(RankOf(checker));
    for (auto it = range.first; it != range.second; ++it) texts.push_back(it->second.text);
    return texts;
}

void Vyk_AnalysisGraphChecker::RecordFailure(Vyk_GraphChecker* checker, Vyk_Node* node) {
    m_failures.emplace(RankOf(checker), Failure{node, DescribeNode(node)});
}

template <class T, class Visit>
void Vyk_AnalysisGraphChecker::RunCheckers(T* node, Visit visit) {
    for (Vyk_GraphChecker* checker : m_checkers)
        if ((checker->*visit)(node) == Vyk_CheckResult::INVALID) RecordFailure(checker, node);
}

void Vyk_AnalysisGraphChecker::VisitBlock(Vyk_Node* node) { RunCheckers(node, &Vyk_GraphChecker::VisitBlock); }

Vyk_RuleResult Vyk_AnalysisGraphChecker::VisitRTLInst(Vyk_Inst* inst) {
    RunCheckers(inst, &Vyk_GraphChecker::VisitRTLInst);
    return Vyk_RuleResult::NOT_APPLIED;
}

// Each checker dispatches the operator to the visit of its kind, as the
// walk does for this visitor.
Vyk_RuleResult Vyk_AnalysisGraphChecker::VisitHdlOperator(Vyk_HdlOperator::Base* op) {
    RunCheckers(op, &Vyk_GraphChecker::VisitHdlOperator);
    return Vyk_RuleResult::NOT_APPLIED;
}
