#ifndef VYK_NETLIST_GRAPH_H
#define VYK_NETLIST_GRAPH_H

#include "netlist/vykhdltype.h"
#include "netlist/vykiterator.h"
#include "netlist/vykportname.h"
#include "netlist/vykproperty.h"
#include "netlist/vykuserobj.h"
#include "netlist/vykworkmeter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class Vyk_HdlType;
class Vyk_HierBlock;
class Vyk_Macro;
class Vyk_Node;
class Vyk_UGate;
class Vyk_Visitor;

// The netlist graph: one top block and the definitions (user blocks, macro
// blocks, untyped gate definitions) that instances refer to. The graph owns
// them all. Graph-level settings (such as "bus_delimiter") are properties
// of the graph.
class Vyk_Graph : public Vyk_PropertyListHolder {
public:
    Vyk_Graph();
    Vyk_Graph(const Vyk_Graph&) = delete;
    Vyk_Graph& operator=(const Vyk_Graph&) = delete;
    ~Vyk_Graph() override;

    Vyk_HierBlock* GetTopNode() const { return m_top.get(); }
    // Creates the top block; null when the graph has one already.
    Vyk_HierBlock* CreateBlockTop(const std::string& name);
    Vyk_HierBlock* CreateBlockDef(const std::string& name);
    // A new macro block under the type name. Several may share a name.
    Vyk_Macro* CreateBlockMacro(const std::string& typeName);
    Vyk_UGate* CreateBlockDefUGate(const std::string& name);

    // The definitions in creation order; the top block is not among them.
    Vyk_SnapshotItr<Vyk_Node*> GetDefinitionItr() const;
    size_t GetNbDefinitions() const { return m_definitions.size(); }
    // The first definition of that name (in creation order), or null.
    Vyk_Node* GetDefinitionByName(const std::string& name) const;
    // Told by a definition whose name changed from oldName.
    void NoteDefinitionRenamed(const Vyk_Node& definition, const std::string& oldName);
    // Deletes a definition that no instance refers to (false otherwise).
    bool RemoveDefinition(Vyk_Node* definition);
    bool RemoveMacro(Vyk_Macro* macro);
    // Deletes, with their descriptions and ports, the macro blocks whose
    // last instance went since the previous call, unless they are kept or
    // were instantiated again. Answers how many went. The flow calls it
    // between steps, when no step holds a block or its description.
    size_t RemoveUnusedMacros();
    // Told by an instance that was the last one of its macro block.
    void NoteUnusedMacro(const Vyk_Macro* macro);

    // Gives holder the graph's shared type record of a scalar or vector
    // type (of the generated kind, without a default value), the one every
    // port of that type given one this way shares. False, holder untouched,
    // for other types.
    bool ShareTypeRecord(Vyk_UserObjContainer& holder, const Vyk_HdlType& type);
    // The names the ports of the graph's nodes share.
    Vyk_PortNameTable& PortNames() { return m_portNames; }

    // Runs the visitor's graph visit; true when it answered GO_ON.
    bool Accept(Vyk_Visitor* visitor);
    // Writes a debug text of the whole graph to a file of the dump directory.
    void PrintDbg(const char* fileName) const;
    std::string ToString() const;

    uint64_t NextId() { return ++m_lastId; }

    // Raised whenever what a hierarchy look-up (property inheritance mode 2)
    // finds may have changed: a property of a block or of an instance of a
    // block changed, or a block instance was made or deleted. Look-ups
    // remembered under an older stamp are stale.
    uint64_t GetHierarchyStamp() const { return m_hierarchyStamp; }
    void NoteHierarchyChanged() { ++m_hierarchyStamp; }
    // The last creation number given: whatever is created later numbers
    // above it.
    uint64_t GetLastId() const { return m_lastId; }

    // The netlist steps done on the graph since it was made: what its
    // blocks, their nodes and signals, and its definitions counted.
    const Vyk_WorkMeter& GetWork() const { return m_work; }
    // Counting is no change of the graph: const objects count too.
    void CountWork(uint64_t steps = 1) const { m_work.Count(steps); }

private:
    template <class T>
    T* AddDefinition(std::unique_ptr<T> node);
    void IndexDefinition(const std::string& name, uint64_t id);
    void UnindexDefinition(const std::string& name, uint64_t id);

    // Before the nodes, which count into it until they go.
    mutable Vyk_WorkMeter m_work;
    // Before the nodes: their ports release their names as they go.
    Vyk_PortNameTable m_portNames;
    std::unique_ptr<Vyk_HierBlock> m_top;
    std::map<uint64_t, std::unique_ptr<Vyk_Node>> m_definitions;
    // Name -> creation numbers of the definitions of that name: a lookup
    // by name is a hash, not a scan of every definition. Macro blocks of
    // one type share their name, so a name may hold many.
    std::unordered_map<std::string, std::set<uint64_t>> m_definitionsByName;
    // Creation numbers of macro blocks that lost their last instance.
    std::vector<uint64_t> m_unusedMacros;
    // Kind, range type, sign and bounds of a scalar or vector type.
    using TypeKey = std::tuple<int, Vyk_HdlType::RangeType, Vyk_HdlType::Sign, long, long>;
    // One holder of each shared type record.
    std::map<TypeKey, Vyk_UserObjContainer> m_typeRecords;
    uint64_t m_lastId = 0;
    uint64_t m_hierarchyStamp = 1;
};

#endif
