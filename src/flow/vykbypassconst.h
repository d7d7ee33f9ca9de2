#ifndef VYK_FLOW_BYPASSCONST_H
#define VYK_FLOW_BYPASSCONST_H

#include <vector>

class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_Port;

// Pushes constants that drive the inputs of sub-block instances into the
// instantiated blocks, so that each block is simplified and inferred with
// those inputs seen as constants. Only blocks instantiated exactly once in
// the whole graph are changed (a block shared by several instances must keep
// its ports), and KEEP_HIERARCHY, incremental_synthesis and KEEP are
// respected. Nothing is reported.
class Vyk_BypassConst {
public:
    Vyk_BypassConst() = default;
    Vyk_BypassConst(const Vyk_BypassConst&) = delete;
    Vyk_BypassConst& operator=(const Vyk_BypassConst&) = delete;
    virtual ~Vyk_BypassConst();

    // Walks the hierarchy top-down from the top block, each block once; the
    // constants pushed into a block are walked on with that block, so a
    // constant travels down a chain of single instances. `walked` receives
    // every block walked, in walk order (it is appended to, not cleared).
    void Run(Vyk_HierBlock* top, std::vector<Vyk_HierBlock*>& walked);

private:
    // Bypasses the constant inputs of the instances in the block and returns
    // the user blocks it instantiates, each once, in node order.
    std::vector<Vyk_HierBlock*> WalkBlock(Vyk_HierBlock* block);
    void BypassInstance(Vyk_Inst* inst, Vyk_HierBlock* definition);
    bool BypassPin(Vyk_Port* pin, Vyk_HierBlock* definition);
};

#endif
