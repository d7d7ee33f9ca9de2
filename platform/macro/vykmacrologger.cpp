/*
 * Counts macro instances by type and by a width-and-kind text, then prints them as a table. The
 * graph visit runs the base walk and prints afterwards; the block visit adds each macro to the
 * running total and to a tally of its own block, which can get its own table. The options choose
 * what is printed and never what is counted. Every line goes out through Issue, which also feeds
 * the optional copy.
 */
#include "macro/vykmacrologger.h"

#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"

#include <cstdio>

namespace {
const char* const kSource = "macro/vykmacrologger";
const char* const kRevision = "$Revision: 1.1 $";

// The values index m_groups, so their order must match the initialiser list in the constructor,
// and a new group needs a larger array there.
enum Group { G_MEMORY, G_ARITH, G_MUX, G_REGISTER, G_FSM, G_LOGIC };

// The rows of the table, in print order.
struct Row {
    Vyk_MacroBas::MacroType macroType;
    Group group;
    const char* title;
};
// A macro type without a row here is still counted, but it has no line in the table.
const Row kRows[] = {
    {Vyk_MacroBas::MACRO_RAM, G_MEMORY, "RAMs"},
    {Vyk_MacroBas::MACRO_MULT, G_ARITH, "Multipliers"},
    {Vyk_MacroBas::MACRO_REGADDSUB, G_ARITH, "Adders/Subtractors"},
    {Vyk_MacroBas::MACRO_COMPARE, G_ARITH, "Comparators"},
    {Vyk_MacroBas::MACRO_MUX, G_MUX, "Multiplexers"},
    {Vyk_MacroBas::MACRO_BUSTRI, G_MUX, "Tristates"},
    {Vyk_MacroBas::MACRO_FF, G_REGISTER, "Registers"},
    {Vyk_MacroBas::MACRO_LATCH, G_REGISTER, "Latches"},
    {Vyk_MacroBas::MACRO_FSM, G_FSM, "FSMs"},
    {Vyk_MacroBas::MACRO_LSHIFTER, G_LOGIC, "Logic shifters"},
    {Vyk_MacroBas::MACRO_DECODE, G_LOGIC, "Decoders"},
    {Vyk_MacroBas::MACRO_PRIORITYENCODER, G_LOGIC, "Priority encoders"},
    {Vyk_MacroBas::MACRO_XOR, G_LOGIC, "Xors"},
};
const int kTypeCount = Vyk_MacroBas::MACRO_TYPE_COUNT;

// Type 0 is refused as well, so slot 0 of the tallies stays at zero; a type that passes can index
// them directly.
bool ValidType(int macroType) { return macroType > 0 && macroType < kTypeCount; }

// Pads the label to 53 characters so that the counts line up: "# RAMs" has 6 and gets 47 spaces. A
// longer label pushes its colon to the right, and snprintf keeps the text within the buffer.
std::string Line(const std::string& label, int count) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%-53s: %d\n", label.c_str(), count);
    return buffer;
}
}  // namespace

Vyk_MacroLogger::Tally::Tally() : countByType(kTypeCount, 0), detailByType(kTypeCount) {}

// Two 8-bit latches and one 4-bit latch give a type count of 3 and the details "8-bit latch" 2 and
// "4-bit latch" 1. The search is linear, which keeps the details in order of first sight.
void Vyk_MacroLogger::Tally::Count(const Vyk_MacroBas& macro) {
    const int type = macro.GetMacroType();
    if (!ValidType(type)) return;
    ++countByType[type];
    const std::string detail = std::to_string(macro.GetWidth()) + "-bit " + macro.GetKindName();
    for (auto& entry : detailByType[type])
        if (entry.first == detail) {
            ++entry.second;
            return;
        }
    detailByType[type].emplace_back(detail, 1);
}

Vyk_MacroLogger::Options Vyk_MacroLogger::Summary() { return Options(); }

Vyk_MacroLogger::Vyk_MacroLogger(const Options& options)
    : m_options(options), m_groups{options.memories,  options.arithmetic,    options.multiplexers,
                                   options.registers, options.stateMachines, options.logic} {}

Vyk_Walk Vyk_MacroLogger::VisitGraph(Vyk_Graph* graph) {
    const Vyk_Walk status = Vyk_Visitor::VisitGraph(graph);
    // Printed whatever status the walk ended with. The total is not reset, so a second graph
    // visited with the same logger adds to the first.
    PrintSummary();
    return status;
}

Vyk_Walk Vyk_MacroLogger::VisitHierBlock(Vyk_HierBlock* block) {
    Tally blockTally;
    for (auto itr = block->GetNodeItr(); itr.More();) {
        const Vyk_Inst* inst = dynamic_cast<const Vyk_Inst*>(itr.GetAndIncrement());
        // Nodes that are not instances, and instances without a macro expansion, are passed over.
        const Vyk_MacroBas* macro = inst ? Vyk_MacroBridge::GetExpansion(inst) : nullptr;
        if (!macro) continue;
        m_total.Count(*macro);
        blockTally.Count(*macro);
    }
    if (m_options.perBlock) {
        bool any = false;
        // This looks at the counts and not at the groups: a block whose macros all belong to
        // switched-off groups still gets a title, followed by "# No macro".
        for (int count : blockTally.countByType) any = any || count > 0;
        if (any) PrintTable("Macro Statistics of block <" + Port::ShownLine(block->GetName()) + ">", blockTally);
    }
    return Vyk_Walk::GO_ON;
}

bool Vyk_MacroLogger::IsLogged(int macroType) const {
    for (const Row& row : kRows)
        if (row.macroType == macroType) return m_groups[row.group];
    return false;
}

// Counts include types whose group is switched off; an invalid type gives 0.
int Vyk_MacroLogger::GetCount(int macroType) const { return ValidType(macroType) ? m_total.countByType[macroType] : 0; }

int Vyk_MacroLogger::GetTotal() const {
    int total = 0;
    for (int count : m_total.countByType) total += count;
    return total;
}

void Vyk_MacroLogger::Issue(const std::string& text) const {
    Port::Message("Vyk", kSource, __LINE__, kRevision).StatusText(text);
    // The file is borrowed: it is neither opened nor closed here, and a closed one is skipped
    // while the message still goes out.
    if (m_options.copyTo && m_options.copyTo->isOpen()) m_options.copyTo->write(text);
}

void Vyk_MacroLogger::PrintTable(const std::string& title, const Tally& tally) const {
    Issue("\n" + title + "\n");
    bool printed = false;
    for (const Row& row : kRows) {
        const int count = tally.countByType[row.macroType];
        // With showEmpty an empty row prints a count of 0 and no details; "# No macro" then
        // appears only when all groups are off.
        if (!IsLogged(row.macroType) || (count == 0 && !m_options.showEmpty)) continue;
        Issue(Line(std::string("# ") + row.title, count));
        for (const auto& detail : tally.detailByType[row.macroType])
            Issue(Line(" " + Port::ShownLine(detail.first), detail.second));
        printed = true;
    }
    if (!printed) Issue("# No macro\n");
}

void Vyk_MacroLogger::PrintSummary() const { PrintTable("Macro Statistics", m_total); }
