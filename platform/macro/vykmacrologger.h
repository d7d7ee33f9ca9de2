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
    // The groups of the table and where its lines go.
    struct Options {
        bool memories = true;
        // Adders/subtractors, multipliers, comparators.
        bool arithmetic = true;
        // Multiplexers and tristates.
        bool multiplexers = true;
        // Registers and latches.
        bool registers = true;
        bool stateMachines = true;
        // XORs, shifters, decoders, priority encoders.
        bool logic = true;
        // Adds a table per block that has macros.
        bool perBlock = false;
        // When not null, receives a copy of every line.
        Port::File* copyTo = nullptr;
        // Lists the groups that have no macro.
        bool showEmpty = false;
    };
    // The end-of-run summary: every group, one table for the whole design,
    // no copy.
    static Options Summary();

    explicit Vyk_MacroLogger(const Options& options);

    Vyk_Walk VisitGraph(Vyk_Graph* graph) override;
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;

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

    Options m_options;
    bool m_groups[6];
    Tally m_total;
};

#endif
