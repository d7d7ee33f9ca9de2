// Bus-to-bit conversion: a netlist graph whose signals may be buses becomes
// a graph in which every signal and port carries one bit.
//
//   Vyk_Graph bits;
//   Vyk_BusToBitConverter converter(&source, &bits);
//   converter.Convert();
//
// The source graph is consumed: every converted block is left with its
// ports only. A design that holds something without a bit-level form (an
// adder operator, a register operator...) is refused before anything
// changes: each such node is reported as an error, then a fatal message
// ends the session (Vyk_SessionEnd). So is a design where two ports of one
// block would give bit ports of one name (a one-bit port "p<1>" beside a
// bus port p), which would lose one of them.
#ifndef VYK_BUSTOBIT_VYKBUSTOBIT_H
#define VYK_BUSTOBIT_VYKBUSTOBIT_H

#include "bustobit/vykconvadapt.h"
#include "bustobit/vykconverterselector.h"

#include <vector>

class Vyk_Graph;
class Vyk_HierBlock;
class Vyk_Node;

class Vyk_BusToBitConverter {
public:
    Vyk_BusToBitConverter(Vyk_Graph* source, Vyk_Graph* destination);
    Vyk_BusToBitConverter(const Vyk_BusToBitConverter&) = delete;
    Vyk_BusToBitConverter& operator=(const Vyk_BusToBitConverter&) = delete;

    // Converts the whole source graph; answers the destination graph.
    Vyk_Graph* Convert();
    Vyk_NodeConverterSelector& GetConverterSelector() { return m_selector; }

    // The hierarchical blocks reachable from the top, children before
    // parents, the top last; each once.
    static std::vector<Vyk_HierBlock*> SortDefinitions(Vyk_Graph* source);

private:
    // Reports every node of the reachable blocks that has no bit-level form,
    // and every port whose bit ports would take a name another port's bit
    // has, and ends the session when there is one.
    void RefuseWhatHasNoBitLevelForm(const std::vector<Vyk_HierBlock*>& blocks) const;

    Vyk_Graph* m_source;
    Vyk_Graph* m_destination;
    Vyk_NodeConverterSelector m_selector;
    Vyk_ConvertAdaptations m_adaptations;
};

#endif
