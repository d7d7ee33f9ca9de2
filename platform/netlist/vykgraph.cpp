/*
 * Owns the top block and the definitions of a netlist, and keeps two views of the definitions in
 * step: the owning map by id and an index from name to a set of ids. Each definition enters
 * through AddDefinition, and removal or renaming has to update the index along with the map. The
 * top block gets an id from the same source but stays outside both containers. Macros that lose
 * their use are queued by id and swept later, and equal type records are pooled here for sharing.
 */
#include "netlist/vykgraph.h"

#include "netlist/vykbitnodes.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "port/vykfile.h"

#include <sstream>

Vyk_Graph::Vyk_Graph() = default;

Vyk_Graph::~Vyk_Graph() {
    // Block contents (and so every instance) go before the definitions they
    // refer to.
    if (m_top) m_top->DeleteAllBlocks();
    for (auto& entry : m_definitions)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(entry.second.get())) block->DeleteAllBlocks();
    // Waits until the loop has emptied every block, since one definition's block may hold
    // instances of another definition.
    m_definitions.clear();
    m_definitionsByName.clear();
    m_top.reset();
}

// The id must be set before the insertion because it is the map key, and the raw pointer is taken
// first because the move empties `node`.
template <class T>
T* Vyk_Graph::AddDefinition(std::unique_ptr<T> node) {
    node->GetRare().graph = this;
    node->m_id = NextId();
    T* raw = node.get();
    m_definitions.emplace(raw->m_id, std::move(node));
    IndexDefinition(raw->GetName(), raw->m_id);
    return raw;
}

void Vyk_Graph::IndexDefinition(const std::string& name, uint64_t id) { m_definitionsByName[name].insert(id); }

void Vyk_Graph::UnindexDefinition(const std::string& name, uint64_t id) {
    auto it = m_definitionsByName.find(name);
    if (it == m_definitionsByName.end()) return;
    it->second.erase(id);
    if (it->second.empty()) m_definitionsByName.erase(it);
}

// Expects the definition to carry its new name already, hence the separate old one. The pointer
// check ignores nodes this map does not own, such as the top block.
void Vyk_Graph::NoteDefinitionRenamed(const Vyk_Node& definition, const std::string& oldName) {
    const auto it = m_definitions.find(definition.GetId());
    if (it == m_definitions.end() || it->second.get() != &definition) return;
    UnindexDefinition(oldName, definition.GetId());
    IndexDefinition(definition.GetName(), definition.GetId());
}

// Null when a top already exists; the existing one is left untouched.
Vyk_HierBlock* Vyk_Graph::CreateBlockTop(const std::string& name) {
    if (m_top) return nullptr;
    m_top.reset(new Vyk_HierBlock(name, &m_work));
    m_top->GetRare().graph = this;
    m_top->m_id = NextId();
    return m_top.get();
}

Vyk_HierBlock* Vyk_Graph::CreateBlockDef(const std::string& name) {
    return AddDefinition(std::unique_ptr<Vyk_HierBlock>(new Vyk_HierBlock(name, &m_work)));
}

Vyk_Macro* Vyk_Graph::CreateBlockMacro(const std::string& typeName) {
    return AddDefinition(std::unique_ptr<Vyk_Macro>(new Vyk_Macro(typeName)));
}

Vyk_UGate* Vyk_Graph::CreateBlockDefUGate(const std::string& name) {
    return AddDefinition(std::unique_ptr<Vyk_UGate>(new Vyk_UGate(name, name)));
}

// Walks a copy of the pointers, so adding definitions meanwhile is harmless, but a definition
// removed during the walk leaves a dangling pointer in it.
Vyk_SnapshotItr<Vyk_Node*> Vyk_Graph::GetDefinitionItr() const {
    CountWork(m_definitions.size());
    std::vector<Vyk_Node*> nodes;
    for (const auto& entry : m_definitions) nodes.push_back(entry.second.get());
    return Vyk_SnapshotItr<Vyk_Node*>(std::move(nodes));
}

// Names need not be unique: with several holders, the first id in the set decides.
Vyk_Node* Vyk_Graph::GetDefinitionByName(const std::string& name) const {
    CountWork();
    const auto ids = m_definitionsByName.find(name);
    if (ids == m_definitionsByName.end() || ids->second.empty()) return nullptr;
    const auto it = m_definitions.find(*ids->second.begin());
    return it == m_definitions.end() ? nullptr : it->second.get();
}

bool Vyk_Graph::RemoveDefinition(Vyk_Node* definition) {
    if (!definition || definition->GetNbInstanciatedBy() > 0) return false;
    auto it = m_definitions.find(definition->GetId());
    if (it == m_definitions.end() || it->second.get() != definition) return false;
    // Must precede the erase, which destroys the node whose name and id are read here.
    UnindexDefinition(definition->GetName(), definition->GetId());
    m_definitions.erase(it);
    return true;
}

bool Vyk_Graph::RemoveMacro(Vyk_Macro* macro) { return RemoveDefinition(macro); }

// The key holds a single range, so types with more dimensions are refused.
bool Vyk_Graph::ShareTypeRecord(Vyk_UserObjContainer& holder, const Vyk_HdlType& type) {
    if (type.IsNull() || type.GetNbDimensions() > 1) return false;
    const TypeKey key(type.GetType(), type.GetArrayRangeType(), type.GetSign(), type.GetArrayLeftStatic(),
                      type.GetArrayRightStatic());
    Vyk_UserObjContainer& pooled = m_typeRecords[key];
    if (!pooled.PeekObj(Vyk_HdlInfo::OBJ_ID)) pooled.AttachObj(new Vyk_HdlInfo(type), Vyk_HdlInfo::OBJ_ID, true);
    const auto* record = dynamic_cast<const Vyk_HdlInfo*>(pooled.PeekObj(Vyk_HdlInfo::OBJ_ID));
    // The key does not prove equality: the first type seen under a key owns the record, and a
    // later one that differs elsewhere gets false.
    if (!record || record->GetType() != type) return false;
    return holder.ShareObj(Vyk_HdlInfo::OBJ_ID, pooled);
}

void Vyk_Graph::NoteUnusedMacro(const Vyk_Macro* macro) {
    if (macro && !macro->IsKeptWithoutInstances()) m_unusedMacros.push_back(macro->GetId());
}

size_t Vyk_Graph::RemoveUnusedMacros() {
    std::vector<uint64_t> ids;
    // Empties the queue up front, so a macro skipped below is not retried unless it is noted
    // again.
    ids.swap(m_unusedMacros);
    size_t removed = 0;
    for (uint64_t id : ids) {
        // Queued ids may be stale or repeated. With 5, 5, 9 queued and 9 instantiated again, the
        // first 5 is removed, the second is not found, 9 is kept, and the result is 1.
        auto it = m_definitions.find(id);
        if (it == m_definitions.end()) continue;
        const auto* macro = dynamic_cast<const Vyk_Macro*>(it->second.get());
        if (!macro || macro->IsKeptWithoutInstances() || macro->GetNbInstanciatedBy() > 0) continue;
        UnindexDefinition(macro->GetName(), id);
        m_definitions.erase(it);
        ++removed;
    }
    return removed;
}

bool Vyk_Graph::Accept(Vyk_Visitor* visitor) { return visitor && visitor->VisitGraph(this) == Vyk_Walk::GO_ON; }

std::string Vyk_Graph::ToString() const {
    std::ostringstream out;
    if (m_top) out << "top " << m_top->ToString("");
    for (const auto& entry : m_definitions) out << "definition " << entry.second->ToString("") << "\n";
    return out.str();
}

// Writes nothing, and reports nothing, when the name is null or the file cannot be opened.
void Vyk_Graph::PrintDbg(const char* fileName) const {
    Port::File file;
    if (!fileName || !file.open(fileName, Port::File::Write)) return;
    file.write(ToString().c_str());
    file.close();
}
