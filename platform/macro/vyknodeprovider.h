#ifndef VYK_MACRO_NODEPROVIDER_H
#define VYK_MACRO_NODEPROVIDER_H

#include <vector>

class Vyk_HierBlock;
class Vyk_Node;

// Tells the pattern engine where to look: the blocks of one run, the
// candidate nodes of a block, and how many passes (loops) to make. The
// engine reports back through NeedClean (a Generate rewrote the graph, so a
// cleaning pass is due) and NeedMerge (the rewrite asks for a hierarchy
// merge; this engine never sets it, as it binds within one block).
class Vyk_NodeProvider {
public:
    explicit Vyk_NodeProvider(unsigned loopCount = 1) : m_loopCount(loopCount) {}
    virtual ~Vyk_NodeProvider();

    // The blocks a run over `block` walks: the block itself.
    virtual void GetHierBlocks(Vyk_HierBlock* block, std::vector<Vyk_HierBlock*>& blocks);
    // Appends the candidates of the block, in the order to offer them:
    // every node of the block in node order.
    virtual void GetNodes(Vyk_HierBlock* block, std::vector<Vyk_Node*>& nodes);
    // Passes over the block; each takes a fresh list of candidates, so a
    // later pass is offered the nodes that an earlier one created. 0 makes
    // the run do nothing.
    virtual unsigned GetNbLoops() const { return m_loopCount; }
    virtual bool NeedMerge() const { return m_needMerge; }
    virtual bool NeedClean() const { return m_needClean; }

    void SetNeedClean(bool needClean) { m_needClean = needClean; }

private:
    unsigned m_loopCount;
    bool m_needClean = false;
    bool m_needMerge = false;
};

#endif
