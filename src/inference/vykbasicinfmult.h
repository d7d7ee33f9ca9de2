// Multiplier inference: each remaining Mult2 becomes an instance of the
// multiplier macro ("MMult"), its style chosen from mult_style and
// use_macblk on the product, the wider operand on "DataA".
#ifndef VYK_INFERENCE_VYKBASICINFMULT_H
#define VYK_INFERENCE_VYKBASICINFMULT_H

#include "macro/vykmacrobas.h"
#include "macro/vykpatterntree.h"
#include "netlist/vykedge.h"
#include "patterns/vykpatternrootexpander.h"

class Vyk_BasicInfMultPatternExpander : public Vyk_PatternRootExpander {
public:
    Vyk_BasicInfMultPatternExpander();
    ~Vyk_BasicInfMultPatternExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    // The style that the product signal's constraints ask for.
    static Vyk_MacroStyle GetMultStyle(const Vyk_Edge_Ptr& output);

private:
    // The root, owned by the base; this view reads its bindings.
    Vyk_PatternTree* m_root;
};

#endif
