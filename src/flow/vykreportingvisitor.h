#ifndef VYK_FLOW_VYKREPORTINGVISITOR_H
#define VYK_FLOW_VYKREPORTINGVISITOR_H

#include "utility/graph/vykrtlvisitor.h"

// Run last on each block: reports the operators that no inference could
// implement and remembers that the block has such an error. Today that is a
// remaining modulo operator. It never changes the graph.
class Vyk_ReportingVisitor : public Vyk_RTLVisitor {
public:
    Vyk_ReportingVisitor();
    ~Vyk_ReportingVisitor() override;

    // Adds the modulo error of the operator to the block's message collector
    // (printed at once when there is no collector) and raises the error flag.
    // An operator whose output carries no signal is left alone.
    Vyk_RuleResult VisitMod(Vyk_HdlOperator::Mod* op) override;

    bool HasError() const { return m_hasError; }

private:
    bool m_hasError = false;
};

#endif  // VYK_FLOW_VYKREPORTINGVISITOR_H
