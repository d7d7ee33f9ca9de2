#ifndef VYK_NETLIST_NODE_H
#define VYK_NETLIST_NODE_H

#include "netlist/vykbusinfo.h"
#include "netlist/vykedge.h"
#include "netlist/vykiterator.h"
#include "netlist/vykport.h"
#include "netlist/vykportlist.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksourceinfo.h"
#include "netlist/vykuserobj.h"
#include "netlist/vykvisitor.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Vyk_Graph;
class Vyk_HierBlock;
class Vyk_Inst;

// A node of the netlist: a block definition, a macro block, an instance, an
// HDL operator or a bit-level node. A node has ports in creation order,
// properties, user objects, a mark word and a flag word.
class Vyk_Node : public Vyk_PropertyListHolder, public Vyk_UserObjContainer {
public:
    // Node type codes.
    enum NodeType {
        TYPE_GROUND = 1,
        TYPE_POWER = 2,
        TYPE_HIERBLOCK = 3,
        TYPE_UGATE = 4,
        TYPE_GATE = 5,
        TYPE_SEQ = 6,
        TYPE_CLOCKBUFFER = 7,
        TYPE_EQUATION = 8,
        TYPE_MACRO = 9,
        TYPE_INST = 10,
        TYPE_CHOICE = 11,
        TYPE_BIDIRBUFFER = 12,
        TYPE_HDLOPERATOR = 15
    };
    // Mark bits with a meaning shared by several walks.
    enum Marks { MARK_VISITED = 1, MARK_PROCESSED = 8 };

    Vyk_Node(const Vyk_Node&) = delete;
    Vyk_Node& operator=(const Vyk_Node&) = delete;
    ~Vyk_Node() override;

    virtual NodeType GetNodeType() const = 0;
    // True exactly when the visit answered Vyk_Walk::GO_ON. The visit
    // may delete the node: nothing touches it afterwards.
    virtual bool Accept(Vyk_Visitor* visitor) = 0;
    // A short text naming the node's class, for dumps.
    virtual std::string GetClassName() const = 0;

    const std::string& GetName() const { return m_name; }
    std::string GetHierName() const;
    // Fails when another node of the same block has the name.
    bool ChangeName(const std::string& name, bool unique = true);
    // The block that holds the node; null for definitions and the top block.
    Vyk_HierBlock* GetBlock() const { return m_block; }
    Vyk_HierBlock* GetParentBlock() const { return m_block; }
    virtual Vyk_Graph* GetGraph() const;

    // Ports. Names are unique per node.
    Vyk_Port* CreatePort(const std::string& name, int dir);
    bool DeletePortFromNode(Vyk_Port* port);
    int GetNbPorts() const { return static_cast<int>(m_ports.size()); }
    Vyk_Port* GetPort(int i) const;
    Vyk_Port* GetPortByName(const std::string& name) const;
    Vyk_Port* GetInPortByName(const std::string& name) const;
    Vyk_Port* GetOutPortByName(const std::string& name) const;
    int GetNbInPorts() const;
    int GetNbOutPorts() const;
    Vyk_Port* GetInPort(int i = 0) const;
    Vyk_Port* GetOutPort(int i = 0) const;
    Vyk_SnapshotItr<Vyk_Port*> GetPortItr() const;
    Vyk_SnapshotItr<Vyk_Port*> GetInPortItr() const;
    Vyk_SnapshotItr<Vyk_Port*> GetOutPortItr() const;
    // Signals on the input ports, in port order (null handles for open ports).
    virtual void GetInputEdges(std::vector<Vyk_Edge_Ptr>& edges) const;
    // Disconnects every port from its signal; the node stays in its block.
    void DisconnectNodeWithoutDelete();

    unsigned GetMarks() const { return m_marks; }
    void SetMark(unsigned mark) { m_marks |= mark; }
    void ResetMark(unsigned mark) { m_marks &= ~mark; }
    bool HasMark(unsigned mark) const { return (m_marks & mark) != 0; }
    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags |= flags; }
    void ClearFlags(unsigned flags) { m_flags &= ~flags; }
    bool TestFlags(unsigned flags) const { return (m_flags & flags) != 0; }

    // Cell name of a leaf cell (untyped gates); empty when absent.
    void SetCeName(const std::string& name);
    const std::string& GetCeName() const;
    bool HasCeName() const { return m_rare && m_rare->ceName; }

    // Instances of this node as a definition, in creation order.
    std::vector<Vyk_Inst*> GetInstanciatedBy() const;
    int GetNbInstanciatedBy() const { return m_rare ? static_cast<int>(m_rare->instances.size()) : 0; }

    // Bus records of the node's ports (owned by the node).
    void AddPortBusInfo(Vyk_BusInfo* info);
    Vyk_SnapshotItr<Vyk_BusInfo*> GetPortBusItr() const;
    // The bus record a port of this node belongs to (Vyk_Port::GetBusInfo);
    // null forgets it.
    Vyk_BusInfo* GetBusInfoOfPort(const Vyk_Port* port) const;
    void SetBusInfoOfPort(const Vyk_Port* port, Vyk_BusInfo* info);

    Vyk_SourceInfo::Pointer GetSourceInfo() const;
    void SetSourceInfo(const Vyk_SourceInfo::Pointer& src);

    // Writes the node's debug text to a file of the dump directory, or to the
    // message service when the file name is empty.
    virtual void PrintDbg(const char* fileName, int level = 0, const char* prefix = "") const;
    virtual std::string ToString(const std::string& prefix) const;

    // A number that grows with creation: the node order of a block.
    uint64_t GetId() const { return m_id; }
    Vyk_PropertyHolder* GetEnclosingHolder() const override;
    Vyk_PropertyHolder* GetHierarchyHolder() const override;

protected:
    Vyk_Node(const std::string& name);
    // Room for the ports a node is about to get, made in one block: a list
    // grown one port at a time keeps up to twice the slots it needs (an AND
    // of eight bits, nine ports, sixteen slots) and a heap block per port.
    void ReservePorts(size_t count) { m_ports.Reserve(count); }

private:
    friend class Vyk_HierBlock;
    friend class Vyk_Graph;
    friend class Vyk_Inst;
    friend class Vyk_Macro;
    friend class Vyk_Port;

    // Inputs, outputs and names of the ports of a node with many ports
    // (encoders, wide concatenations, blocks): a loop over the inputs of
    // such a node would otherwise scan all its ports per step. A node with
    // few ports answers by a scan and pays nothing for it. The names are
    // an open-addressing table of the ports themselves (at most half full,
    // probed linearly), keyed by the name each port already holds: a pointer
    // per slot instead of a hash node and a copy of the name per port.
    struct PortIndex {
        std::vector<Vyk_Port*> inputs;
        std::vector<Vyk_Port*> outputs;
        std::vector<Vyk_Port*> byName;
        size_t named = 0;
        size_t Slot(const std::string& name) const;
        Vyk_Port* Find(const std::string& name) const;
        void Insert(Vyk_Port* port);
        // The port leaves the slots of the name it was filed under.
        void Erase(const Vyk_Port* port, const std::string& filedName);
    };
    static constexpr size_t kPortsScanned = 16;

    std::string m_name;
    Vyk_HierBlock* m_block = nullptr;
    uint64_t m_id = 0;
    // What few nodes have (definitions, leaf cells, bused ports), apart:
    // an operator pays one pointer for it.
    // The instances of a definition by their creation number: creation
    // order, and an instance leaves in logarithmic time however many its
    // definition has. (The address only parts instances of blocks outside
    // any graph, whose numbers are per block.) Most definitions the
    // inference makes have one instance: it is kept in place, and the tree
    // is made for a second.
    class InstanceSet {
    public:
        using Entry = std::pair<uint64_t, Vyk_Inst*>;
        size_t size() const { return m_many ? m_many->size() : (m_sole.second ? 1 : 0); }
        Vyk_Inst* First() const { return m_many ? m_many->begin()->second : m_sole.second; }
        void Insert(const Entry& entry) {
            if (!m_many && !m_sole.second) {
                m_sole = entry;
                return;
            }
            if (!m_many) {
                m_many.reset(new std::set<Entry>{m_sole});
                m_sole = Entry(0, nullptr);
            }
            m_many->insert(entry);
        }
        void Erase(const Entry& entry) {
            if (!m_many) {
                if (m_sole == entry) m_sole = Entry(0, nullptr);
                return;
            }
            m_many->erase(entry);
            if (m_many->empty()) m_many.reset();
        }
        template <class Visit>
        void ForEach(Visit visit) const {
            if (!m_many) {
                if (m_sole.second) visit(m_sole.second);
                return;
            }
            for (const Entry& entry : *m_many) visit(entry.second);
        }

    private:
        Entry m_sole{0, nullptr};
        std::unique_ptr<std::set<Entry>> m_many;
    };
    struct Rare {
        InstanceSet instances;
        std::vector<std::unique_ptr<Vyk_BusInfo>> portBusInfos;
        // Which of the node's ports are bits of a bus, and of which: kept
        // here rather than on the port, where it would cost every pin of
        // the design, or among the port's user objects, where it cost a
        // bit-level pin more than the pin itself. A port leaving the node
        // leaves this table (DeletePortFromNode).
        std::unordered_map<const Vyk_Port*, Vyk_BusInfo*> busInfoOfPort;
        // The ports' property lists (Vyk_Port::PropertyList), for the same
        // reason and kept the same way.
        std::unordered_map<const Vyk_Port*, std::unique_ptr<List>> propertiesOfPort;
        // Apart: few nodes have one, and every definition has a Rare.
        std::unique_ptr<std::string> ceName;
        // Made once the node has many ports (see PortIndex).
        std::unique_ptr<PortIndex> portIndex;
        // Only a block with no parent (the top, a definition) keeps its
        // graph: any other node reaches it through its block.
        Vyk_Graph* graph = nullptr;
        // A macro block kept without instances (see Vyk_Macro).
        bool keptWithoutInstances = false;
    };
    Rare& GetRare();
    // Counts steps where the node's block counts them (a definition, where
    // its graph does; a node of neither, nowhere).
    void CountWork(uint64_t steps = 1) const;
    const List* GetPropertiesOfPort(const Vyk_Port* port) const;
    std::unique_ptr<List>& PropertySlotOfPort(const Vyk_Port* port);
    const PortIndex* GetPortIndex() const { return m_rare ? m_rare->portIndex.get() : nullptr; }
    void IndexPort(Vyk_Port* port);
    void RebuildPortIndex();
    void ForgetOwnPortAnswers();
    void PortRenamed(Vyk_Port* port, const std::string& oldName);

    Vyk_PortList m_ports;
    std::unique_ptr<Rare> m_rare;
    unsigned m_marks = 0;
    unsigned m_flags = 0;
};

#endif
