#include "flow/vykreportingvisitor.h"

#include <memory>
#include <string>

#include "macro/vykmacroprint.h"
#include "macromsg/vykmoduloprintobj.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"

namespace {

std::string BlockNameOf(const Vyk_Node* node) {
    const Vyk_HierBlock* block = node->GetBlock();
    return block ? block->GetName() : std::string();
}

// The collector prints the error with the block's other messages. Without
// one the error is printed now rather than lost.
void Report(std::unique_ptr<Vyk_MacroPrintObj> message) {
    if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) {
        collector->Add(message.release());
        return;
    }
    message->Print();
}

}  // namespace

Vyk_ReportingVisitor::Vyk_ReportingVisitor() { SetName("Reporting Visitor"); }

Vyk_ReportingVisitor::~Vyk_ReportingVisitor() = default;

Vyk_RuleResult Vyk_ReportingVisitor::VisitMod(Vyk_HdlOperator::Mod* op) {
    if (!op) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Port* output = op->GetOutputPort();
    if (!output) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr signal(output->GetEdge());
    if (!signal) return Vyk_RuleResult::NOT_APPLIED;
    // A signal declared apart from the operator may carry no place: the
    // operator's own is better than an empty one.
    Vyk_SourceInfo::Pointer source = signal->GetSourceInfo();
    if (source.IsNull() || (!*source.GetSourceFile() && source.GetSourceLine() == 0)) source = op->GetSourceInfo();
    Report(std::make_unique<Vyk_ModuloPrintObj>(Vyk_MacroPrintObj::TYPE_ERROR, BlockNameOf(op), source.GetSourceFile(),
                                                source.GetSourceLine(), op->GetName()));
    m_hasError = true;
    return Vyk_RuleResult::NOT_APPLIED;
}
