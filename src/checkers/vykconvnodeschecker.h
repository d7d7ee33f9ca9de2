#ifndef VYK_CHECKERS_CONVNODESCHECKER_H
#define VYK_CHECKERS_CONVNODESCHECKER_H

#include "checkers/vykgraphchecker.h"

// A conversion buffer must keep the width of its single input. The graph
// check does not register it: width changes through conversion buffers are
// legal in the graphs the library receives.
class Vyk_ConvNodesChecker : public Vyk_GraphChecker {
public:
    Vyk_ConvNodesChecker();
    ~Vyk_ConvNodesChecker() override;

    Vyk_CheckResult VisitConv_Buffer(Vyk_HdlOperator::Conv_Buffer* op) override;
};

#endif
