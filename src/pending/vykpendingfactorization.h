// Placeholder of equivalent-operator factorization, replaced by the issue
// that builds it. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGFACTORIZATION_H
#define VYK_PENDING_VYKPENDINGFACTORIZATION_H

#include "pending/vykpendingbase.h"

#include <boost/signals2/signal.hpp>

#include <vector>

class Vyk_Node;

// "RTL Factorization": merges equivalent operators of a block. The
// placeholder merges nothing, so its merged-register signal never fires.
class Vyk_BasicFactorization : public Vyk_RTLVisitor {
public:
    Vyk_BasicFactorization();
    ~Vyk_BasicFactorization() override;

    // Fired with the register nodes that one merge joined (the survivor
    // first).
    boost::signals2::signal<void(const std::vector<Vyk_Node*>&)> sigMergedRegisters;
};

#endif
