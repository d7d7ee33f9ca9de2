// Flattens the XOR trees of a block into wide XorN operators. Each tree
// root (an XorN output that no XorN absorbs) is reduced to the leaves its
// tree reads an odd number of times; all trees of the block go to the
// logic-network engine together, which factors the sub-expressions they
// share, and the block's XOR logic is rebuilt from the engine's answer: one
// XorN per shared sub-expression, one per root, and one per set of inputs.
#ifndef VYK_LOGIC_XOR_VYKXORCOLLAPSEVISITOR_H
#define VYK_LOGIC_XOR_VYKXORCOLLAPSEVISITOR_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitorchecker.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Vyk_Rewrite;

class Vyk_XorCollapseVisitor : public Vyk_RTLFilteredVisitor {
public:
    Vyk_XorCollapseVisitor();
    ~Vyk_XorCollapseVisitor() override;

    // Split buffers, root collection, one engine run for the whole block,
    // rebuild and a cleaning pass. Always GO_ON.
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;
    // Records the root's odd leaves when there are at least two.
    Vyk_RuleResult VisitXorN(Vyk_HdlOperator::XorN* op) override;
    // True when the XorN's output is the root of a tree.
    bool IsTreeRoot(Vyk_HdlOperator::XorN* op);

    static int GetTraverseMultiFanout();

private:
    // Roots in name order: the order the trees reach the engine in.
    struct NameOrder {
        bool operator()(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) const;
    };
    typedef std::map<Vyk_Edge_Ptr, std::vector<Vyk_Edge_Ptr>, NameOrder> RootMap;
    typedef std::vector<uint64_t> LeafKey;

    bool NeedsSplitBuffer(const Vyk_HdlOperator::XorN* op) const;
    void InsertSplitBuffers(Vyk_HierBlock* block);
    bool IsAbsorbed(const Vyk_Edge_Ptr& input) const;
    std::vector<Vyk_Edge_Ptr> CollectOddLeaves(Vyk_HdlOperator::XorN* root) const;
    static bool LeafOrder(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b);
    bool KeepRewritableRoots();
    void Rebuild(Vyk_Rewrite& rewrite);
    Vyk_Edge_Ptr BuildWideXor(const std::vector<Vyk_Edge_Ptr>& inputs, LeafKey& key, bool& created);
    void PrintRewriteResults(const Vyk_Rewrite& rewrite) const;

    RootMap m_rootLeaves;
    // Sets of inputs (as signal identities, so a rename cannot disturb the
    // map) -> the signal that computes their XOR; one block visit long.
    std::map<LeafKey, Vyk_Edge_Ptr> m_xorMemo;
    std::vector<Vyk_Edge_Ptr> m_held;
    std::string m_debugPrefix;
};

#endif
