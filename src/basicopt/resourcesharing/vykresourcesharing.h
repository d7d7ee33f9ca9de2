// Resource sharing: two adder/subtractor macros, or two multiplier macros,
// whose results reach the two data inputs of one 2-to-1 multiplexer macro
// become one operator whose operands are multiplexed.
//
// A block visit has three phases: the operator trees are grown from every
// adder/subtractor and multiplier (each tree a multiplexer chain with the
// operators below it), evaluated and cut down to the part above their
// operators, and then shared one candidate pair at a time, each share
// updating the trees so that the next search sees the new netlist. Wider
// multiplexers on the way are split into trees of 2-to-1 multiplexers
// first. Nodes left without readers go in the cleaning pass at the end.
//
// The visitor is made once per flow and visits every block twice. It
// reports nothing per share: when anything was shared, its destruction
// issues one advisor message. The debug switch activate_rs = -1 turns it
// off; dbg_rs = 1 writes a trace to "resourcesharing.dbg" in the dump
// directory.
#ifndef VYK_BASICOPT_RESOURCESHARING_VYKRESOURCESHARING_H
#define VYK_BASICOPT_RESOURCESHARING_VYKRESOURCESHARING_H

#include "basicopt/resourcesharing/vykrsfaninmemo.h"
#include "basicopt/resourcesharing/vykrstree.h"
#include "port/vykfile.h"
#include "utility/graph/vykrtlvisitor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Vyk_Edge;
class Vyk_HierBlock;
class Vyk_MacroRegAddSub;
struct Vyk_RSOperandPlan;
class Vyk_Node;

class Vyk_ResourceSharing : public Vyk_RTLVisitor {
public:
    // The next pair to share: at least one operator is set.
    struct Candidate {
        int64_t first = -1;   // on the Then input
        int64_t second = -1;  // on the Else input
        int64_t root = -1;
        int64_t mux = -1;
        std::vector<uint32_t> operators;  // the multiplexer's operators at that depth
    };

    Vyk_ResourceSharing();
    ~Vyk_ResourceSharing() override;

    Vyk_Walk VisitGraph(Vyk_Graph* graph) override;
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;
    // Builds the tree of a shareable operator; the sharing itself comes
    // after the whole block was walked.
    Vyk_RuleResult VisitRTLInst(Vyk_Inst* inst) override;

    bool IsActive() const { return m_active; }
    bool HasDebugFile() const { return m_debugFile.isOpen(); }

private:
    // Node names without regard to case: two nodes whose names differ only
    // in case count as one.
    struct CaseHash {
        size_t operator()(const std::string& name) const;
    };
    struct CaseEqual {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using VisitedSet = std::unordered_set<std::string, CaseHash, CaseEqual>;

    // Where the walk up a multiplexer chain ended, remembered for every
    // multiplexer on it: a chain is walked once, not once per operator
    // below it nor once per share.
    struct ChainEnd {
        Vyk_Node* last = nullptr;
        int32_t depth = 0;               // of the multiplexer, from `last`
        const Vyk_Node* next = nullptr;  // the node that stopped the walk, if any
        uint32_t root = 0;
        const Vyk_RSTree* tree = nullptr;
        uint64_t treeEdits = 0;
        uint64_t epoch = 0;
    };

    // --- Records ----------------------------------------------------------
    int64_t GetRSNodeIndex(const Vyk_Node* node) const;
    uint32_t AddRSNode(Vyk_Node* node, Vyk_RSNode::Kind kind);
    uint32_t GetOrAddRSNode(Vyk_Node* node);
    Vyk_Node* NodeOf(int64_t index) const;
    Vyk_RSNode::Kind KindOf(int64_t index) const;
    void Detach(int64_t index);
    void ReleaseBlockState();

    // --- Trees --------------------------------------------------------------
    Vyk_RSTree* FindTree(uint32_t root);
    Vyk_RSTree& TreeAt(uint32_t root);
    void RemoveTree(uint32_t root);
    void TreeEdited(uint32_t root);
    void BuildTreeFromOperator(Vyk_Node* op);
    void AddMuxToTree(Vyk_Node* op, Vyk_Node* mux, VisitedSet& visited);
    bool IsChainMux(const Vyk_Node* node) const;
    Vyk_Node* FollowChain(Vyk_Node* mux, VisitedSet& visited, std::vector<Vyk_Node*>& chain, bool& loop,
                          const ChainEnd*& known, const Vyk_Node*& stop);
    int32_t RegisterChain(const std::vector<Vyk_Node*>& chain);
    int32_t RegisterChainBelow(const std::vector<Vyk_Node*>& chain, const ChainEnd& known);
    const ChainEnd* KnownChainEnd(const Vyk_Node* mux) const;
    void RememberChain(const std::vector<Vyk_Node*>& chain, Vyk_Node* last, const Vyk_Node* next, int32_t topDepth);
    void NoteWalkedName(const Vyk_Node* node);
    void ForgetChains() { ++m_chainEpoch; }
    bool IsFaninTree(Vyk_Edge* signal, VisitedSet& visited) const;
    bool IsOutputFaninTree(Vyk_Edge* output);
    bool BlockNamesClash();
    void ForgetFanins() { m_fanins.ForgetAll(); }
    bool IsMemoizedFanin(const Vyk_Node* node) const;
    bool IsRootFaninTree(Vyk_Node* root);
    void RegisterMember(uint32_t root, uint32_t member, uint32_t parent, int32_t depth);
    void RegisterMember(Vyk_Node* root, Vyk_Node* member, Vyk_Node* parent, int32_t depth);
    void PruneTrees();

    // --- Evaluation and cutting ---------------------------------------------
    void EvaluateAndCutTrees();
    bool IsTreeWorthSharing(uint32_t root);
    bool IsOneOperationShape(int64_t mux, Vyk_RSNode::Kind kind) const;
    static bool CollectOperatorInputs(const Vyk_Node* inst, std::vector<Vyk_Edge*>& inputs, Vyk_RSNode::Kind kind);
    int64_t FindCutPoint(uint32_t root);
    int64_t FindCutPointByClimbing(uint32_t root);
    bool CutTree(uint32_t root, uint32_t cut);
    bool MoveToCutTree(uint32_t member, uint32_t root, uint32_t cut, std::unordered_set<uint32_t>& moved);

    // --- Candidate search ---------------------------------------------------
    bool FindSharingCandidate(Candidate& candidate);
    bool SearchOperatorMap(uint32_t root, Candidate& candidate);
    bool SearchPairsAtDepth(uint32_t root, uint32_t depth, Vyk_RSNode::Kind kind, Candidate& candidate);
    bool FindPair(uint32_t mux, uint32_t root, Vyk_RSNode::Kind kind, Candidate& candidate);
    Vyk_Node* PairOperator(Vyk_Node* mux, const std::string& leafPort, Vyk_RSNode::Kind kind);
    int64_t TakeOperator(Vyk_Node* op, Vyk_RSNode::Kind kind, uint32_t root, uint32_t mux);
    void RemoveNodeFromTree(uint32_t root, Vyk_Node* node);
    static void CollectMuxLeaves(const Vyk_Node* mux, std::vector<std::string>& leaves);
    static bool AreCompatible(const Vyk_Node* a, const Vyk_Node* b, Vyk_RSNode::Kind kind);
    static bool AreAddSubCompatible(const Vyk_Node* a, const Vyk_Node* b);
    static bool AreMultCompatible(const Vyk_Node* a, const Vyk_Node* b);
    static bool IsSharableWithSignal(const Vyk_Node* op, Vyk_RSNode::Kind kind);
    static bool IsAddSubSharableWithSignal(const Vyk_Node* op);
    static bool IsMultSharableWithSignal(const Vyk_Node* op);

    // --- Sharing loop and transforms -----------------------------------------
    // The macro of a shared add/sub pair and the control it needs.
    struct AddSubChoice {
        Vyk_Node* macroBlock = nullptr;
        bool newMacro = false;
        bool needControl = true;
        bool invert = false;
        int constThen = -1;  // control value when the Then side is selected
        int constElse = -1;
    };
    static bool ChooseSharedAddSub(Vyk_Node* a, Vyk_Node* b, AddSubChoice& choice);
    void ShareOperators();
    void SplitCandidateMux(const Candidate& candidate);
    void GiveUp(uint32_t root, int64_t first, int64_t second);
    void ShareOperatorPair(uint32_t root, uint32_t mux, uint32_t first, uint32_t second);
    void ShareOperatorWithSignal(uint32_t root, uint32_t mux, uint32_t op, bool first);
    bool ShareAddSubPair(uint32_t root, uint32_t mux, Vyk_Node* a, Vyk_Node* b, uint32_t ia, uint32_t ib);
    bool ShareMultPair(uint32_t root, uint32_t mux, Vyk_Node* a, Vyk_Node* b, uint32_t ia, uint32_t ib);
    bool ShareWithSignal(uint32_t root, uint32_t mux, Vyk_Node* x, uint32_t ix, bool first, Vyk_RSNode::Kind kind);
    Vyk_Node* BuildNeutralCopy(Vyk_Node* x, Vyk_Edge* plain, Vyk_RSNode::Kind kind);
    void WireOperands(const Vyk_RSOperandPlan& plan, Vyk_Node* shared, const std::string operandPorts[2], Vyk_Node* mux,
                      Vyk_Edge* select, Vyk_Edge* output);
    void WireAddSubControl(Vyk_Node* shared, const Vyk_MacroRegAddSub& sharedMacro, Vyk_Node* a, Vyk_Node* b,
                           const AddSubChoice& choice, Vyk_Node* mux, Vyk_Edge* select, Vyk_Edge* output);
    void FinishPairShare(uint32_t root, uint32_t mux, Vyk_Node* shared, Vyk_Node* a, Vyk_Node* b, uint32_t ia,
                         uint32_t ib, Vyk_RSNode::Kind kind);
    Vyk_Edge* SplitMux(Vyk_Node* mux);
    void ForgetAcrossInput(Vyk_Node* mux, const Vyk_Edge* input);
    static bool ReadsMultiplexer(const Vyk_Node* node);

    // --- Debug dump ---------------------------------------------------------
    std::string DescribeRSNode(int64_t index) const;
    std::string PrintTrees(int width) const;
    std::string PrintOperatorMap(const Vyk_RSTree& tree, int width1, int width2) const;
    void WriteDebug(const std::string& text);
    void WriteBanner(const char* title, int total);
    bool IsDebugging() const { return m_debug; }

    std::map<uint32_t, std::unique_ptr<Vyk_RSTree>> m_trees;
    Vyk_RSRecords m_records;
    Port::File m_debugFile;
    bool m_shared = false;
    bool m_active = true;
    bool m_debug = false;
    Vyk_HierBlock* m_block = nullptr;
    // Trees edited since their last fruitless search, and since the last
    // prune: the sharing loop looks at these only, not at every tree.
    std::set<uint32_t> m_toSearch;
    std::set<uint32_t> m_toPrune;
    // Roots whose data fan-in was found to be a tree. Sharing and splitting
    // keep a fan-in a tree, so the answer holds for the rest of the visit.
    std::unordered_set<const Vyk_Node*> m_treeRoots;
    // Operators a share had to give up: never taken as a candidate again.
    std::unordered_set<uint32_t> m_refused;
    // Chain ends by multiplexer. An entry holds while the epoch is the same
    // (it grows on every edit that can reroute a chain: a cut, a split, a
    // neutral copy, a tree made or dropped) and its tree's multiplexer
    // entries are unchanged.
    std::unordered_map<const Vyk_Node*, ChainEnd> m_chainEnds;
    uint64_t m_chainEpoch = 0;
    // Every name a chain walk met: two nodes whose names differ only in
    // case make the walks see loops where the nodes are distinct, which a
    // remembered chain would not repeat, so none is used in such a block.
    std::unordered_map<std::string, const Vyk_Node*, CaseHash, CaseEqual> m_walkedNames;
    bool m_walkedNamesClash = false;
    // Whether the data fan-in of a node is a tree, by node: a shared
    // operator's fan-in holds the operand multiplexers of every share below
    // it, which are not walked again per share. Edits of a node a remembered
    // answer rests on forget them all.
    Vyk_RSFaninMemo m_fanins;
    // Every node name of the block so far (and the block's), to tell
    // whether two differ only in case, which the walks count as one node.
    std::unordered_map<std::string, const Vyk_Node*, CaseHash, CaseEqual> m_blockNames;
    uint64_t m_lastNamedNode = 0;
    bool m_blockNamesClash = false;
};

#endif
