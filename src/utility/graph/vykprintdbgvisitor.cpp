/*
 * Both visitors do their whole job in VisitHierBlock, reading the block and writing only files or
 * messages. The first derives two file names from its label and the block name, hands one to the
 * block's own dump and fills the other itself. The second scans the nodes for multiplexers and
 * traces each data input one step back to its driver.
 */
#include "utility/graph/vykprintdbgvisitor.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "util/vykutil.h"

#include <string>

namespace {

Port::Message DumpMessage(int line) {
    return Port::Message("Vyk", "utility/graph/vykprintdbgvisitor", line, "$Revision: 1.1 $");
}

// True when the signal is driven by an instance of an adder/subtractor macro.
bool IsDrivenByAddSubMacro(const Vyk_Edge_Ptr& signal) {
    // Only the first driver of the signal is looked at, and a signal without a driver counts as no
    // operator.
    if (!signal || signal->GetNbSrcPorts() < 1) return false;
    const auto* inst = dynamic_cast<const Vyk_Inst*>(signal->GetSrcPort(0)->GetNode());
    if (!inst || !dynamic_cast<const Vyk_Macro*>(inst->GetDefinition())) return false;
    return dynamic_cast<const Vyk_MacroRegAddSub*>(Vyk_MacroBridge::GetExpansion(inst->GetDefinition())) != nullptr;
}

}  // namespace

// --- Vyk_PrintDbgVisitor ------------------------------------------------------

Vyk_PrintDbgVisitor::Vyk_PrintDbgVisitor() = default;

Vyk_PrintDbgVisitor::~Vyk_PrintDbgVisitor() = default;

Vyk_Walk Vyk_PrintDbgVisitor::VisitHierBlock(Vyk_HierBlock* block) {
    // Printed before the null check, so the CPU line appears even when there is no block to dump.
    TimeDisplayIntermediateCPU("... INTERMEDIATE CPUSTAT ...");
    if (!block) return Vyk_Walk::GO_ON;
    const char* labelText = label ? label : "";
    // With the label BEFORE and a block named top, the files are BEFORE_top.dbg and
    // BEFORE_top.txt. Without a label the names start with the underscore.
    const std::string dumpName = Port::FormatText("%s_%s.dbg", labelText, block->GetName().c_str());
    block->PrintDbg(dumpName.c_str(), 0, "");
    WriteNodeNames(block, labelText);
    return Vyk_Walk::GO_ON;
}

void Vyk_PrintDbgVisitor::WriteNodeNames(Vyk_HierBlock* block, const char* labelText) const {
    const std::string listName = Port::FormatText("%s_%s.txt", labelText, block->GetName().c_str());
    Port::File file;
    // If the list cannot be opened it is skipped without a message; the dump has already been
    // written by then.
    if (!file.open(listName.c_str(), Port::File::Write)) return;
    for (Vyk_HierBlock::NodeItr itr = block->GetNodeItr(); itr.More();) {
        if (const Vyk_Node* node = itr.GetAndIncrement()) {
            file.write(node->GetName());
            file.write("\n");
        }
    }
    file.close();
}

// --- Vyk_RSFounderVisitor -----------------------------------------------------

Vyk_RSFounderVisitor::Vyk_RSFounderVisitor() = default;

Vyk_RSFounderVisitor::~Vyk_RSFounderVisitor() = default;

int Vyk_RSFounderVisitor::CountAddSubInputs(const Vyk_HdlOperator::MuxCompact* mux) {
    int count = 0;
    // Counts inputs, not distinct macros: one adder that feeds two inputs counts as 2.
    for (const Vyk_Edge_Ptr& input : mux->GetMuxInputs())
        if (IsDrivenByAddSubMacro(input)) ++count;
    return count;
}

Vyk_Walk Vyk_RSFounderVisitor::VisitHierBlock(Vyk_HierBlock* block) {
    if (!block) return Vyk_Walk::GO_ON;
    for (Vyk_HierBlock::NodeItr itr = block->GetNodeItr(); itr.More();) {
        const auto* mux = dynamic_cast<const Vyk_HdlOperator::MuxCompact*>(itr.GetAndIncrement());
        if (!mux) continue;
        const char* name = mux->GetName().c_str();
        DumpMessage(__LINE__).Status("marking  %s \n", name);
        const int count = CountAddSubInputs(mux);
        // Sharing needs at least two operators to choose between, so a multiplexer with 0 or 1
        // gets only the marking line.
        if (count >= 2)
            DumpMessage(__LINE__).Status("+++++ MUX %s with %d/%d operators\n", name, count, mux->GetNbInputs());
    }
    return Vyk_Walk::GO_ON;
}
