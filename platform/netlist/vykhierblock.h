#ifndef VYK_NETLIST_HIERBLOCK_H
#define VYK_NETLIST_HIERBLOCK_H

#include "netlist/vykidtable.h"
#include "netlist/vyknameindex.h"
#include "netlist/vyknode.h"
#include "netlist/vyksignaljoints.h"
#include "netlist/vykworkmeter.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class Vyk_Eqn;
class Vyk_Gnd;
class Vyk_HdlType;
class Vyk_Inst;
class Vyk_UGate;
class Vyk_Vcc;

// A hierarchical block: the top block or a block definition. It owns its
// nodes and signals. Node and signal names are each unique in the block.
// Nodes are kept in creation order; a node iterator survives the deletion
// of any node, including the one it stands on.
class Vyk_HierBlock : public Vyk_Node {
public:
    // A live iterator over the block's nodes in node order: nodes deleted
    // before they are reached are skipped, nodes created during the walk are
    // reached at the end.
    class NodeItr {
    public:
        NodeItr() = default;
        explicit NodeItr(const Vyk_HierBlock* block, uint64_t firstId = 0) : m_block(block), m_next(firstId) {}
        bool More() const;
        Vyk_Node* GetAndIncrement();
        Vyk_Node* Get() const;

    private:
        const Vyk_HierBlock* m_block = nullptr;
        uint64_t m_next = 0;
        mutable size_t m_position = 0;  // where m_next was last found in the block's table
    };
    class EdgeItr {
    public:
        EdgeItr() = default;
        explicit EdgeItr(const Vyk_HierBlock* block, uint64_t firstId = 0) : m_block(block), m_next(firstId) {}
        bool More() const;
        Vyk_Edge* GetAndIncrement();

    private:
        const Vyk_HierBlock* m_block = nullptr;
        uint64_t m_next = 0;
        mutable size_t m_position = 0;  // where m_next was last found in the block's table
    };

    ~Vyk_HierBlock() override;
    NodeType GetNodeType() const override { return TYPE_HIERBLOCK; }
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitHierBlock(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "block"; }
    Vyk_Graph* GetGraph() const override;
    bool IsNodeTopNode() const;

    NodeItr GetNodeItr() const { return NodeItr(this); }
    // The nodes created after the creation number, in node order.
    NodeItr GetNodeItrAfter(uint64_t id) const { return NodeItr(this, id + 1); }
    size_t GetNbNodes() const { return m_nodes.Size(); }
    Vyk_Node* GetNodeByName(const std::string& name) const;
    // The node with that creation number, or null once it was deleted: a
    // safe way to tell whether a node seen earlier still exists.
    Vyk_Node* GetNodeById(uint64_t id) const;
    EdgeItr GetEdgeItr() const { return EdgeItr(this); }
    EdgeItr GetEdgeItrAfter(uint64_t id) const { return EdgeItr(this, id + 1); }
    // The last creation number given to a node or signal of the graph (of
    // the block when it has no graph): what is created later numbers above
    // it, so it is the baseline that tells new objects from old ones.
    uint64_t GetLastId() const;
    size_t GetNbEdges() const { return m_edges.Size(); }
    Vyk_Edge* GetEdgeByName(const std::string& name) const;
    Vyk_Edge* GetEdgeByIName(const std::string& name) const { return GetEdgeByName(name); }

    // A new signal. An empty or taken name is replaced by a fresh one
    // (the name asked for with a number appended).
    Vyk_Edge_Ptr CreateEdge(const std::string& name = "");
    // A new signal carrying HDL information of the type (and, when given,
    // source information).
    Vyk_Edge_Ptr CreateEdge(const std::string& name, const Vyk_HdlType& type,
                            const Vyk_SourceInfo::Pointer& src = Vyk_SourceInfo::Pointer());
    // Disconnects the signal and takes it out of the block; handles that
    // still hold it keep it alive.
    bool DeleteEdgeFromBlock(Vyk_Edge* edge);
    // Disconnects and deletes the node.
    bool DeleteNodeFromBlock(Vyk_Node* node);
    // Deletes every node and signal of the block (not its own ports).
    void DeleteAllBlocks();

    // Takes the new node over, names it (a fresh name when the name is empty
    // or taken) and puts it at the end of the node order.
    Vyk_Node* AddNode(std::unique_ptr<Vyk_Node> node);
    // An instance of a definition of the same graph (user block, macro block
    // or untyped gate); the name is made unique when taken.
    Vyk_Inst* CreateBlockInst(const std::string& name, Vyk_Node* definition);
    Vyk_Eqn* CreateBlockEqn(const std::string& name);
    Vyk_UGate* CreateBlockUntypedUGate(const std::string& name, const std::string& typeName, double area = 0.0,
                                       bool unused = false);
    // The block's supply nodes, created (with their output signal) when asked.
    Vyk_Gnd* GetGnd(bool create);
    Vyk_Vcc* GetVcc(bool create);

    // Bus records of the block's signals (owned by the block).
    void AddEdgeBusInfo(Vyk_BusInfo* info);
    Vyk_SnapshotItr<Vyk_BusInfo*> GetEdgeBusItr() const;

    // Changes at every change of the block's nodes, signals, names and
    // connections, to a value no block of the process had before: an equal
    // stamp tells a caller that this very block was not rewritten in
    // between, so what it learnt of it (a walk order, a cleaning that found
    // nothing left to remove) still holds.
    uint64_t GetWiringStamp() const { return m_wiringStamp; }
    // The stamp at the end of the last full cleaning that left the block
    // clean; set by that cleaning.
    uint64_t GetCleanStamp() const { return m_cleanStamp; }
    void SetCleanStamp(uint64_t stamp) { m_cleanStamp = stamp; }

    std::string MakeUniqueNodeName(const std::string& base) const;
    std::string MakeUniqueEdgeName(const std::string& base) const;

    // The mark that the graph merge reads: merge this block into its parents.
    void SetMergeMark(bool merge) { m_mergeMark = merge; }
    bool GetMergeMark() const { return m_mergeMark; }

    std::string ToString(const std::string& prefix) const override;

protected:
    InheritedMemo* CurrentInheritedMemo() const override;
    void PropertiesChanged() override;

private:
    friend class Vyk_Graph;
    friend class Vyk_Node;
    friend class Vyk_Edge;
    // Every block belongs to a graph and counts its steps into the graph's
    // meter: the meter outlives the blocks, and a step costs no walk to
    // the graph.
    Vyk_HierBlock(const std::string& name, Vyk_WorkMeter* work) : Vyk_Node(name), m_work(work) { NoteWiringChange(); }
    bool RenameNode(Vyk_Node* node, const std::string& name);
    bool RenameEdge(Vyk_Edge* edge, const std::string& name);
    uint64_t NextId();
    void NoteWiringChange();
    void CountWork(uint64_t steps = 1) const { m_work->Count(steps); }
    // The joint counts of the block's signals (Vyk_Edge keeps them).
    Vyk_SignalJoints& SignalJoints();
    const Vyk_SignalJoints* PeekSignalJoints() const { return m_signalJoints.get(); }
    template <class T>
    T* AddSupply(const char* baseName);

    // Before the tables: the nodes and signals they free while the block
    // goes still count their disconnections here.
    Vyk_WorkMeter* m_work;
    uint64_t m_wiringStamp = 0;
    uint64_t m_cleanStamp = 0;
    // Made at the first signal that gets a joint: most blocks of a flat
    // design never have one below the top.
    std::unique_ptr<Vyk_SignalJoints> m_signalJoints;
    Vyk_IdTable<std::unique_ptr<Vyk_Node>> m_nodes;
    Vyk_NameIndex<Vyk_Node> m_nodeNames;
    Vyk_IdTable<Vyk_Edge_Ptr> m_edges;
    Vyk_NameIndex<Vyk_Edge> m_edgeNames;
    std::vector<std::unique_ptr<Vyk_BusInfo>> m_edgeBusInfos;
    Vyk_Gnd* m_gnd = nullptr;
    Vyk_Vcc* m_vcc = nullptr;
    bool m_mergeMark = false;
    uint64_t m_localIds = 0;
    mutable InheritedMemo m_inheritedMemo;
};

#endif
