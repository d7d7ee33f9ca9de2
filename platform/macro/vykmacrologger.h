#ifndef VYK_MACRO_MACROLOGGER_H
#define VYK_MACRO_MACROLOGGER_H

#include "netlist/vykvisitor.h"

#include <string>
#include <utility>
#include <vector>

class Vyk_MacroBas;

namespace Port {
class File;
}

// The end-of-run summary of the inferred macros. Accepted by the graph, it
// counts the macro instances of every block by macro class and, when the
// walk is over, issues the "Macro Statistics" table (see
// docs/macro-messages.md) as status messages. Accepted by a single block,
// it counts that block only and prints nothing until PrintSummary.
class Vyk_MacroLogger : public Vyk_Visitor {
public:
    // The six first flags choose the groups of the table: memories,
    // arithmetic (adders/subtractors, multipliers, comparators),
    // multiplexers and tristates, registers and latches, state machines,
    // logic (XORs, shifters, decoders, priority encoders). perBlock adds a
    // table per block that has macros; copyTo, when not null, receives a
    // copy of every line; showEmpty lists the groups that have no macro.
    Vyk_MacroLogger(bool memories, bool arithmetic, bool multiplexers, bool registers, bool stateMachines,
                    bool logic, bool perBlock, Port::File* copyTo, bool showEmpty);

    Status VisitGraph(Vyk_Graph* graph) override;
    Status VisitHierBlock(Vyk_HierBlock* block) override;

    // Issues the table of what was counted so far.
    void PrintSummary() const;
    // The number of counted instances of a macro type (Vyk_MacroBas::MACRO_*).
    int GetCount(int macroType) const;
    int GetTotal() const;

private:
    // Instances per "<width>-bit <kind>" text, in order of first sight.
    typedef std::vector<std::pair<std::string, int>> DetailCounts;
    struct Tally {
        std::vector<int> countByType;
        std::vector<DetailCounts> detailByType;
        Tally();
        void Count(const Vyk_MacroBas& macro);
    };

    bool IsLogged(int macroType) const;
    void PrintTable(const std::string& title, const Tally& tally) const;
    void Issue(const std::string& text) const;

    bool m_groups[6];
    bool m_perBlock;
    Port::File* m_copyTo;
    bool m_showEmpty;
    Tally m_total;
};

#endif
