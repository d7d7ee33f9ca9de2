#ifndef VYK_CHECKERS_CENAMESCHECKER_H
#define VYK_CHECKERS_CENAMESCHECKER_H

#include "checkers/vykgraphchecker.h"

// An instance of an untyped gate must name the cell it stands for; user
// blocks and macro blocks need no cell name.
class Vyk_CeNamesChecker : public Vyk_GraphChecker {
public:
    Vyk_CeNamesChecker();
    ~Vyk_CeNamesChecker() override;

    Vyk_CheckResult VisitRTLInst(Vyk_Inst* inst) override;
};

#endif
