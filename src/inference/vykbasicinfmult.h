// Multiplier inference: each remaining Mult2 becomes an instance of the
// multiplier macro ("MMult"), its style chosen from mult_style and
// use_macblk on the product, the wider operand on "DataA".
#ifndef VYK_INFERENCE_VYKBASICINFMULT_H
#define VYK_INFERENCE_VYKBASICINFMULT_H

#include "macro/vykpatterntree.h"
#include "netlist/vykedge.h"
#include "patterns/vykpatternrootexpander.h"

class Vyk_BasicInfMultPatternExpander : public Vyk_PatternRootExpander {
public:
    // Style codes of the macro.
    enum Style {
        STYLE_AUTO = 41,
        STYLE_LUT = 44,
        STYLE_BLOCK = 45,
        STYLE_PIPE_BLOCK = 46,
        STYLE_PIPE_LUT = 47,
        STYLE_KCM = 48,
        STYLE_CSD = 49
    };

    Vyk_BasicInfMultPatternExpander();
    ~Vyk_BasicInfMultPatternExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    // The style that the product signal's constraints ask for.
    static Style GetMultStyle(const Vyk_Edge_Ptr& output);

private:
    // The root, owned by the base; this view reads its bindings.
    Vyk_PatternTree* m_root;
};

#endif
