// Multiplier inference: each remaining Mult2 becomes an instance of the
// multiplier macro ("MMult"), its style chosen from mult_style and
// use_macblk on the product, the wider operand on "DataA".
#ifndef VYK_INFERENCE_VYKBASICINFMULT_H
#define VYK_INFERENCE_VYKBASICINFMULT_H

#include "macro/vykpatternexpander.h"
#include "macro/vykpatterntree.h"
#include "netlist/vykedge.h"

class Vyk_BasicInfMultPatternExpander : public Vyk_PatternExpander {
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

    Vyk_PatternTreeAbst* GetPattern() override { return m_root; }
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    // The style that the product signal's constraints ask for.
    static int GetMultStyle(const Vyk_Edge_Ptr& output);

private:
    Vyk_PatternTree* m_root;
};

#endif
