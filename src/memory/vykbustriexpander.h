// Replaces every Tri operator by an instance of a bus tristate macro and
// reports it. Tristates of one width, range and control polarity share one
// block macro ("LPM_BUSTRI%d") per graph; an inverter on the control is bypassed and recorded as the other
// polarity.
#ifndef VYK_MEMORY_VYKBUSTRIEXPANDER_H
#define VYK_MEMORY_VYKBUSTRIEXPANDER_H

#include "macro/vykmacrobas.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykmacro.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

#include <string>

class Vyk_Graph;

class Vyk_TrstExpander : public Vyk_PatternRootExpander {
public:
    Vyk_TrstExpander();
    ~Vyk_TrstExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    bool GetDebug() const { return m_debug; }
    // "LPM_BUSTRI%d" with the graph's counter (from 1), which then moves on.
    static std::string NextBusTriName(Vyk_Graph* graph);
    // The key under which tristates share a block macro, -1 when they never
    // do (a width or bound outside 0..511).
    static long CacheKey(long width, long left, long right, Vyk_Polarity polarity);

private:
    Vyk_Macro* FindOrCreateMacro(Vyk_HierBlock* block, Vyk_Polarity polarity);

    Vyk_AnaPatternNode<Vyk_HdlOperator::Tri>* m_tri;
    long m_left = -1;
    long m_right = -1;
    long m_width = 0;
    bool m_debug;
};

#endif
