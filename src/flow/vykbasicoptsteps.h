// The basic optimisation step set: the third of the three step sets that the
// flow runs on every block. It shares adders, subtractors and multipliers
// across exclusive multiplexer branches: one resource sharing visitor, run
// twice per block, each run followed by a cleaning pass.
#ifndef VYK_FLOW_VYKBASICOPTSTEPS_H
#define VYK_FLOW_VYKBASICOPTSTEPS_H

#include "basicopt/resourcesharing/vykresourcesharing.h"
#include "flow/vykbasicsteps.h"

class Vyk_BasicOptSteps : public Vyk_BasicSteps {
public:
    Vyk_BasicOptSteps();
    ~Vyk_BasicOptSteps() override;
    virtual bool IsBasicOptimisation() const { return true; }

    Vyk_ResourceSharing* GetResourceSharing() const { return m_resourceSharing; }

private:
    Vyk_ResourceSharing* m_resourceSharing;  // owned by the step set
};

#endif
