// The memory step of the simplification: every written memory of a block
// gets its port rules, in an order where each rule prepares the next, before
// RAM and ROM inference look at it.
#ifndef VYK_SIMPLIF_VYKSIMPLIFMEMORY_H
#define VYK_SIMPLIF_VYKSIMPLIFMEMORY_H

#include "utility/graph/vykrtlvisitor.h"

#include <vector>

class Vyk_Edge;
class Vyk_HierBlock;

class Vyk_SimplifMemory : public Vyk_RTLVisitor {
public:
    Vyk_SimplifMemory();
    ~Vyk_SimplifMemory() override;

    // Rewrites the ports of every written memory of the block; the
    // operators left without readers go with the cleaning pass that follows
    // the step. Always GO_ON.
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;

    // The block's memory signals (those with FULL_RANGE), in signal order.
    // Taken before any rule runs: a memory a rule creates waits for the
    // next visit.
    static std::vector<Vyk_Edge*> CollectMemories(Vyk_HierBlock* block);
    // The block's signals that a memory element writes and that stand for
    // a variable (IS_VARIABLE) without FULL_RANGE: the port rules do not
    // know their shape, but their reads must still see the earlier writes.
    static std::vector<Vyk_Edge*> CollectShapelessVariables(Vyk_HierBlock* block);
};

#endif
