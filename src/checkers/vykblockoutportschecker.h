#ifndef VYK_CHECKERS_BLOCKOUTPORTSCHECKER_H
#define VYK_CHECKERS_BLOCKOUTPORTSCHECKER_H

#include "checkers/vykgraphchecker.h"

// Every output port of a block must carry a signal. The graph walk never
// makes a block visit, so the rule applies where a caller asks for it.
class Vyk_BlockOutPortsChecker : public Vyk_GraphChecker {
public:
    Vyk_BlockOutPortsChecker();
    ~Vyk_BlockOutPortsChecker() override;

    Vyk_CheckResult VisitBlock(Vyk_Node* node) override;
};

#endif
