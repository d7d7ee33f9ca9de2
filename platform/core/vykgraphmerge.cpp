#include "core/vykgraphmerge.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/vykportnets.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"

namespace {

using namespace Vyk_HdlOperator;

void CopyAttributes(Vyk_Edge* target, const Vyk_Edge* source) {
    Vyk_PropertyHelper::CopyProperties(target, source);
    for (const std::string& key : source->GetObjKeys()) {
        target->AttachObj(source->GetObj(key.c_str())->Clone(), key.c_str(), true);
    }
    target->SetFlag(source->GetFlags());
}

// A copy's name carries the path of the instances it came through, so a
// chain of levels gives names as long as the chain, and the names alone of a
// hierarchy thousands of levels deep would cost the square of its depth.
// Past this length only the innermost part of the path is kept, cut at a
// "_"; the block makes the shortened name unique.
constexpr size_t kMaxMergedNameLength = 1024;

std::string MergedName(const std::string& prefix, const std::string& name) {
    std::string merged = prefix + name;
    if (merged.size() <= kMaxMergedNameLength) return merged;
    size_t start = merged.size() - kMaxMergedNameLength;
    const size_t cut = merged.find('_', start);
    if (cut != std::string::npos && cut + 1 < merged.size()) start = cut + 1;
    return merged.substr(start);
}

// Copies one instance of a definition into the instance's block.
class InstanceCopier {
public:
    InstanceCopier(Vyk_Inst* inst, const Vyk_HierBlock* definition)
        : m_inst(inst), m_definition(definition), m_block(inst->GetBlock()), m_prefix(inst->GetName() + "_") {}

    bool Copy();

private:
    void MapPortSignals();
    void CreateInnerSignals();
    bool CopyNodes();
    bool CopyNode(const Vyk_Node* node);
    bool CopyInstance(const Vyk_Inst* inst);
    bool CopyOperator(const Base* op);
    Vyk_Edge_Ptr CreateOperator(const Base* op);
    void AdoptNewNode(const Vyk_Edge_Ptr& output, const Base* original);
    void JoinSharedPortSignals();
    void Undo();

    Vyk_Edge_Ptr Map(const Vyk_Edge* inner) const;
    Vyk_Edge_Ptr In(const Base* op, int i) const { return Map(op->GetInputPort(i)->GetSignal()); }
    std::vector<Vyk_Edge_Ptr> Inputs(const Base* op, int first, int count) const;
    Vyk_Edge_Ptr Named(const Base* op, const char* portName) const {
        return Map(op->GetInPortByName(portName)->GetSignal());
    }

    Vyk_Inst* m_inst;
    const Vyk_HierBlock* m_definition;
    Vyk_HierBlock* m_block;
    std::string m_prefix;
    std::map<const Vyk_Edge*, Vyk_Edge_Ptr> m_signals;
    // Further outer signals of an inner signal that sits on several ports.
    std::vector<std::pair<Vyk_Edge_Ptr, Vyk_Edge_Ptr>> m_joins;
    Vyk_PortNets m_portNets;
    // Nodes and signals of the block numbered above this one were made by
    // the copy.
    uint64_t m_baseline = 0;
    std::set<uint64_t> m_adopted;
};

bool InstanceCopier::Copy() {
    m_baseline = m_block->GetLastId();
    MapPortSignals();
    if (!m_portNets.AgreeOnInitialValues()) {
        Undo();
        return false;
    }
    CreateInnerSignals();
    if (!CopyNodes()) {
        Undo();
        return false;
    }
    JoinSharedPortSignals();
    m_portNets.GiveInitialValues(m_block);
    m_block->DeleteNodeFromBlock(m_inst);
    return true;
}

// The signal inside the definition on each of its ports stands for the
// instance's signal on that port; an open instance port gets a new signal.
void InstanceCopier::MapPortSignals() {
    for (Vyk_SnapshotItr<Vyk_Port*> it = m_definition->GetPortItr(); it.More();) {
        const Vyk_Port* port = it.GetAndIncrement();
        const Vyk_Edge* inner = port->GetSignal();
        if (!inner) continue;
        const Vyk_Port* outerPort = m_inst->GetPortByName(port->GetName());
        Vyk_Edge_Ptr outer = outerPort ? Vyk_Edge_Ptr(outerPort->GetSignal()) : Vyk_Edge_Ptr();
        m_portNets.AddPort(inner, outer);
        auto known = m_signals.find(inner);
        if (known != m_signals.end()) {
            if (outer && outer.get() != known->second.get()) m_joins.emplace_back(known->second, outer);
            continue;
        }
        if (!outer) {
            outer = m_block->CreateEdge(MergedName(m_prefix, inner->GetName()));
            CopyAttributes(outer.get(), inner);
            m_portNets.AddMadeSignal(inner, outer);
        }
        m_signals[inner] = outer;
    }
}

void InstanceCopier::CreateInnerSignals() {
    for (Vyk_HierBlock::EdgeItr it = m_definition->GetEdgeItr(); it.More();) {
        const Vyk_Edge* inner = it.GetAndIncrement();
        if (!inner || m_signals.count(inner)) continue;
        Vyk_Edge_Ptr copy = m_block->CreateEdge(MergedName(m_prefix, inner->GetName()));
        CopyAttributes(copy.get(), inner);
        m_signals[inner] = copy;
    }
}

bool InstanceCopier::CopyNodes() {
    for (Vyk_HierBlock::NodeItr it = m_definition->GetNodeItr(); it.More();) {
        const Vyk_Node* node = it.GetAndIncrement();
        if (node && !CopyNode(node)) return false;
    }
    return true;
}

bool InstanceCopier::CopyNode(const Vyk_Node* node) {
    if (node->GetNodeType() == Vyk_Node::TYPE_INST) return CopyInstance(static_cast<const Vyk_Inst*>(node));
    return CopyOperator(static_cast<const Base*>(node));
}

bool InstanceCopier::CopyInstance(const Vyk_Inst* inst) {
    Vyk_Inst* copy = m_block->CreateBlockInst(MergedName(m_prefix, inst->GetName()), inst->GetDefinition());
    if (!copy) return false;
    m_adopted.insert(copy->GetId());
    Vyk_PropertyHelper::CopyProperties(copy, inst);
    for (Vyk_SnapshotItr<Vyk_Port*> it = inst->GetPortItr(); it.More();) {
        const Vyk_Port* port = it.GetAndIncrement();
        Vyk_Port* copyPort = copy->GetPortByName(port->GetName());
        if (!port->GetSignal()) continue;
        if (!copyPort || !Map(port->GetSignal())->ConnectToPort(copyPort)) return false;
    }
    return true;
}

// The operator is made again by its kind's creation function over the
// copied signals; its new output signal is then joined onto the copy of the
// original output signal, which keeps its name and attributes. A creation
// that answers an existing signal of the block, onto a copy with drivers of
// its own (a bus), drives the copy through a buffer instead.
bool InstanceCopier::CopyOperator(const Base* op) {
    const Vyk_Edge* innerOutput = op->GetOutputPort()->GetSignal();
    Vyk_Edge_Ptr output = CreateOperator(op);
    if (!output) return false;
    AdoptNewNode(output, op);
    Vyk_Edge_Ptr target = Map(innerOutput);
    return Vyk_Edge_Utility::JoinCopy(output, target, false);
}

// The node that drives the new output, when the creation made it (a
// creation may answer an existing equivalent operator's output instead).
void InstanceCopier::AdoptNewNode(const Vyk_Edge_Ptr& output, const Base* original) {
    for (const Vyk_Port* port : output->GetSrcPorts()) {
        auto* node = dynamic_cast<Base*>(port->GetNode());
        if (!node || node->GetBlock() != m_block || node->GetId() <= m_baseline) continue;
        if (!m_adopted.insert(node->GetId()).second) continue;
        node->ChangeName(m_block->MakeUniqueNodeName(MergedName(m_prefix, original->GetName())));
        Vyk_PropertyHelper::CopyProperties(node, original);
        if (auto* memory = dynamic_cast<MemoryElement*>(node)) {
            const auto* from = static_cast<const MemoryElement*>(original);
            memory->SetProcessId(from->GetProcessId());
            memory->SetGroupId(from->GetGroupId());
            memory->SetStatementOrder(from->GetStatementOrder());
        }
    }
}

Vyk_Edge_Ptr InstanceCopier::Map(const Vyk_Edge* inner) const {
    auto it = m_signals.find(inner);
    return it == m_signals.end() ? Vyk_Edge_Ptr() : it->second;
}

std::vector<Vyk_Edge_Ptr> InstanceCopier::Inputs(const Base* op, int first, int count) const {
    std::vector<Vyk_Edge_Ptr> inputs;
    for (int i = first; i < first + count; ++i) inputs.push_back(In(op, i));
    return inputs;
}

Vyk_Edge_Ptr InstanceCopier::CreateOperator(const Base* op) {
    const Vyk_SourceInfo::Pointer src = op->GetSourceInfo();
    const bool flag0 = op->GetCreationFlag(0);
    const bool flag1 = op->GetCreationFlag(1);
    const int nbIn = op->GetNbInputPorts();
    switch (op->GetOperatorKind()) {
    case KIND_CONST: return Const::Create(static_cast<const Const*>(op)->GetConst(), src, m_block);
    case KIND_INDEX: return Index::Create(In(op, 0), static_cast<const Index*>(op)->GetIndex(), src, flag0, flag1);
    case KIND_SLICE: {
        const auto* slice = static_cast<const Slice*>(op);
        return Slice::Create(In(op, 0), slice->GetLeft(), slice->GetRight(), src, flag0);
    }
    case KIND_BUFFER: return Buffer::Create(In(op, 0), src, flag0);
    case KIND_CONV_BUFFER: return Conv_Buffer::Create(In(op, 0), op->GetOutputType(), src, flag0);
    case KIND_AND1: return And1::Create(In(op, 0), src, flag0);
    case KIND_OR1: return Or1::Create(In(op, 0), src, flag0);
    case KIND_XOR1: return Xor1::Create(In(op, 0), src, flag0);
    case KIND_ANDN: return AndN::Create(Inputs(op, 0, nbIn), src, flag0, flag1);
    case KIND_ORN: return OrN::Create(Inputs(op, 0, nbIn), src, flag0, flag1);
    case KIND_XORN: return XorN::Create(Inputs(op, 0, nbIn), src, flag0, flag1);
    case KIND_NOT: return Not::Create(In(op, 0), src, flag0);
    case KIND_PLUS2: return Plus2::Create(In(op, 0), In(op, 1), op->GetOutputType(), src, flag0);
    case KIND_MINUS2: return Minus2::Create(In(op, 0), In(op, 1), op->GetOutputType(), src, flag0);
    case KIND_MINUS1: return Minus1::Create(In(op, 0), src, flag0);
    case KIND_MULT2: return Mult2::Create(In(op, 0), In(op, 1), op->GetOutputType(), src, flag0);
    case KIND_MOD: return Mod::Create(In(op, 0), In(op, 1), src, flag0);
    case KIND_EQUAL: {
        const std::vector<Vyk_HdlType> types{op->GetInputPort(0)->GetHdlType(), op->GetInputPort(1)->GetHdlType()};
        return Equal::Create(In(op, 0), In(op, 1), types, src, flag0);
    }
    case KIND_SUP: return Sup::Create(In(op, 0), In(op, 1), src, flag0, static_cast<const Sup*>(op)->IsSigned());
    case KIND_SLL: return Sll::Create(In(op, 0), In(op, 1), src, flag0);
    case KIND_SRL: return Srl::Create(In(op, 0), In(op, 1), src, flag0);
    case KIND_SLA: return Sla::Create(In(op, 0), In(op, 1), src, flag0);
    case KIND_SRA: return Sra::Create(In(op, 0), In(op, 1), src, flag0);
    case KIND_ROL: return Rol::Create(In(op, 0), In(op, 1), src, flag0);
    case KIND_ROR: return Ror::Create(In(op, 0), In(op, 1), src, flag0);
    case KIND_MUXCOMPACT: {
        const int nbData = op->GetNbInputs();
        return MuxCompact::Create(Inputs(op, nbData, nbIn - nbData), Inputs(op, 0, nbData), src, flag0, flag1);
    }
    case KIND_ENCODER: {
        const auto* encoder = static_cast<const Encoder*>(op);
        const int nbData = encoder->GetNbInputs();
        return Encoder::Create(Inputs(op, nbData, nbIn - nbData), Inputs(op, 0, nbData), encoder->IsPriorityEncoder(),
                               src, flag0);
    }
    case KIND_DECODER: return Decoder::Create(In(op, 0), op->GetOutputType(), src, flag0);
    case KIND_AGGREGATE: return Aggregate::Create(Inputs(op, 0, nbIn), op->GetOutputType(), src, flag0);
    case KIND_TRI: return Tri::Create(Named(op, "input"), Named(op, "control"), src, flag0);
    case KIND_MEMORYREAD:
        return MemoryRead::Create(Named(op, "memory"), Named(op, "address"), Named(op, "enable"), op->GetOutputType(),
                                  src, flag0);
    case KIND_MEMORYWRITE:
        return MemoryWrite::Create(Named(op, "address"), Named(op, "enable"), Named(op, "data"),
                                   Map(op->GetOutputPort()->GetSignal()), src, flag0);
    case KIND_CLOCKEDMEMORYWRITE:
        return ClockedMemoryWrite::Create(Named(op, "address"), Named(op, "enable"), Named(op, "data"),
                                          Named(op, "clock"), Map(op->GetOutputPort()->GetSignal()), src, flag0);
    case KIND_DFFRS:
        return Dffrs::Create(Named(op, "D"), Named(op, "Reset"), Named(op, "Set"), Named(op, "Clock"), src, flag0);
    case KIND_LATCHRS:
        return Latchrs::Create(Named(op, "D"), Named(op, "Reset"), Named(op, "Set"), Named(op, "Enable"), src, flag0);
    case KIND_13: return OperatorKind13::Create(m_block, Inputs(op, 0, nbIn), op->GetOutputType(), src, flag0);
    case KIND_18: return OperatorKind18::Create(m_block, Inputs(op, 0, nbIn), op->GetOutputType(), src, flag0);
    case KIND_20: return OperatorKind20::Create(m_block, Inputs(op, 0, nbIn), op->GetOutputType(), src, flag0);
    case KIND_21: return OperatorKind21::Create(m_block, Inputs(op, 0, nbIn), op->GetOutputType(), src, flag0);
    case KIND_22: return OperatorKind22::Create(m_block, Inputs(op, 0, nbIn), op->GetOutputType(), src, flag0);
    default: return Vyk_Edge_Ptr();
    }
}

// An inner signal on several ports joins the outer signals of those ports:
// through the instance they were one net already, drivers and readers alike.
void InstanceCopier::JoinSharedPortSignals() {
    for (const auto& join : m_joins) Vyk_Edge_Utility::ConnectEdgeToEdge(join.first, join.second);
}

// Takes out what the copy made, newest first, leaving the block as it was.
void InstanceCopier::Undo() {
    std::vector<uint64_t> made;
    for (Vyk_HierBlock::NodeItr it = m_block->GetNodeItrAfter(m_baseline); it.More();) {
        made.push_back(it.GetAndIncrement()->GetId());
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (Vyk_Node* node = m_block->GetNodeById(*it)) m_block->DeleteNodeFromBlock(node);
    }
    std::vector<Vyk_Edge*> signals;
    for (Vyk_HierBlock::EdgeItr it = m_block->GetEdgeItrAfter(m_baseline); it.More();) {
        signals.push_back(it.GetAndIncrement());
    }
    for (Vyk_Edge* signal : signals) m_block->DeleteEdgeFromBlock(signal);
}

}  // namespace

int Vyk_GraphMerge::Execute() {
    if (!m_graph || !m_graph->GetTopNode()) return 0;
    m_flattened.clear();
    std::vector<Vyk_HierBlock*> blocks{m_graph->GetTopNode()};
    for (Vyk_SnapshotItr<Vyk_Node*> it = m_graph->GetDefinitionItr(); it.More();) {
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(it.GetAndIncrement())) blocks.push_back(block);
    }
    // Flattening never makes or breaks a cycle of the hierarchy (a copy
    // brings in the instances its definition had), so one walk tells them.
    m_onCycle = FindBlocksOnCycles(blocks);
    m_going.clear();
    int flattened = 0;
    std::vector<Vyk_HierBlock*> skipped;
    for (Vyk_HierBlock* block : blocks) {
        // A definition that is about to go needs no flattening of its own:
        // flattening every level of a deep hierarchy into every level
        // above it would cost the square of its depth.
        if (IsGoing(block)) {
            skipped.push_back(block);
            continue;
        }
        flattened += FlattenBlock(block);
    }
    RemoveFlattenedDefinitions();
    // One that stayed after all (a copy of it failed somewhere) is
    // flattened as any other block.
    bool again = false;
    for (Vyk_HierBlock* block : skipped) {
        if (!m_flattened.count(block)) continue;  // removed: not touched
        flattened += FlattenBlock(block);
        again = true;
    }
    if (again) RemoveFlattenedDefinitions();
    return flattened;
}

// A flattened definition is going when every instance of it sits in a block
// that is going too (none at all included). Memoised, and walked on an
// explicit stack: the hierarchy may be very deep.
bool Vyk_GraphMerge::IsGoing(const Vyk_Node* block) {
    std::vector<std::pair<const Vyk_Node*, std::vector<Vyk_Inst*>>> walk;
    auto open = [&](const Vyk_Node* node) {
        if (m_going.count(node)) return;
        if (!m_flattened.count(node)) {
            m_going[node] = false;
            return;
        }
        m_going[node] = false;  // while open: a loop never counts as going
        walk.emplace_back(node, node->GetInstanciatedBy());
    };
    open(block);
    while (!walk.empty()) {
        std::vector<Vyk_Inst*>& pending = walk.back().second;
        bool going = true;
        bool waiting = false;
        while (!pending.empty()) {
            const Vyk_Node* parent = pending.back()->GetBlock();
            auto known = parent ? m_going.find(parent) : m_going.end();
            if (parent && known == m_going.end()) {
                open(parent);
                waiting = true;
                break;
            }
            if (!parent || !known->second) {
                going = false;
                break;
            }
            pending.pop_back();
        }
        if (waiting) continue;
        m_going[walk.back().first] = going;
        walk.pop_back();
    }
    return m_going[block];
}

// The block's node walk is live: instances that a copy brings in are
// reached at its end.
int Vyk_GraphMerge::FlattenBlock(Vyk_HierBlock* block) {
    int flattened = 0;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        auto* inst = dynamic_cast<Vyk_Inst*>(it.GetAndIncrement());
        if (!inst) continue;
        auto* definition = dynamic_cast<Vyk_HierBlock*>(inst->GetDefinition());
        if (!definition || !definition->GetMergeMark() || definition == block || m_onCycle.count(definition) ||
            !HasOnlyCopyableNodes(definition))
            continue;
        if (FlattenInstance(inst, definition)) ++flattened;
    }
    return flattened;
}

bool Vyk_GraphMerge::FlattenInstance(Vyk_Inst* inst, Vyk_HierBlock* definition) {
    InstanceCopier copier(inst, definition);
    if (!copier.Copy()) return false;
    m_flattened.insert(definition);
    return true;
}

// Only definitions this merge flattened: a marked definition that was never
// instantiated stays a block of its own. Removing a definition removes the
// instances it held, which may free further definitions; the first free one
// in definition order always goes first.
void Vyk_GraphMerge::RemoveFlattenedDefinitions() {
    std::unordered_map<const Vyk_Node*, size_t> position;
    std::vector<Vyk_Node*> definitions = m_graph->GetDefinitionItr().Items();
    for (size_t i = 0; i < definitions.size(); ++i) position[definitions[i]] = i;
    std::set<size_t> ready;
    auto consider = [&](const Vyk_Node* definition) {
        auto at = position.find(definition);
        if (at != position.end() && m_flattened.count(definition) && definition->GetNbInstanciatedBy() == 0)
            ready.insert(at->second);
    };
    for (const Vyk_Node* definition : definitions) consider(definition);
    while (!ready.empty()) {
        Vyk_Node* definition = definitions[*ready.begin()];
        ready.erase(ready.begin());
        m_flattened.erase(definition);
        std::vector<const Vyk_Node*> freed;
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(definition)) {
            for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
                if (const auto* inst = dynamic_cast<const Vyk_Inst*>(it.GetAndIncrement()))
                    freed.push_back(inst->GetDefinition());
            }
        }
        if (!m_graph->RemoveDefinition(definition)) continue;
        for (const Vyk_Node* child : freed) consider(child);
    }
}

bool Vyk_GraphMerge::CanFlatten(const Vyk_HierBlock* definition) {
    return definition && !InstantiatesItself(definition) && HasOnlyCopyableNodes(definition);
}

bool Vyk_GraphMerge::HasOnlyCopyableNodes(const Vyk_HierBlock* definition) {
    for (Vyk_HierBlock::NodeItr it = definition->GetNodeItr(); it.More();) {
        const Vyk_Node* node = it.GetAndIncrement();
        if (node && !IsCopyable(node)) return false;
    }
    return true;
}

bool Vyk_GraphMerge::IsCopyable(const Vyk_Node* node) {
    if (node->GetNodeType() == Vyk_Node::TYPE_INST)
        return static_cast<const Vyk_Inst*>(node)->GetDefinition() != nullptr;
    const auto* op = dynamic_cast<const Base*>(node);
    if (!op || !op->GetOutputPort() || !op->GetOutputPort()->GetSignal()) return false;
    for (int i = 0; i < op->GetNbInputPorts(); ++i) {
        if (!op->GetInputPort(i)->GetSignal()) return false;
    }
    return true;
}

// The strongly connected components of the hierarchy (Tarjan's walk, kept
// on an explicit stack: a hierarchy may be very deep); a block is on a cycle
// when its component has several blocks or it instantiates itself.
std::unordered_set<const Vyk_HierBlock*> Vyk_GraphMerge::FindBlocksOnCycles(const std::vector<Vyk_HierBlock*>& blocks) {
    std::unordered_map<const Vyk_HierBlock*, size_t> indexOf;
    for (size_t i = 0; i < blocks.size(); ++i) indexOf.emplace(blocks[i], i);
    std::vector<std::vector<size_t>> children(blocks.size());
    std::vector<bool> selfLoop(blocks.size(), false);
    for (size_t i = 0; i < blocks.size(); ++i) {
        for (Vyk_HierBlock::NodeItr it = blocks[i]->GetNodeItr(); it.More();) {
            const auto* inst = dynamic_cast<const Vyk_Inst*>(it.GetAndIncrement());
            const auto* child = inst ? dynamic_cast<const Vyk_HierBlock*>(inst->GetDefinition()) : nullptr;
            auto at = child ? indexOf.find(child) : indexOf.end();
            if (at == indexOf.end()) continue;
            children[i].push_back(at->second);
            if (at->second == i) selfLoop[i] = true;
        }
    }
    const size_t unvisited = blocks.size();
    std::vector<size_t> order(blocks.size(), unvisited), low(blocks.size(), 0);
    std::vector<bool> onStack(blocks.size(), false);
    std::vector<size_t> component;
    std::vector<std::pair<size_t, size_t>> walk;  // block, next child
    std::unordered_set<const Vyk_HierBlock*> onCycle;
    size_t counter = 0;
    for (size_t root = 0; root < blocks.size(); ++root) {
        if (order[root] != unvisited) continue;
        order[root] = low[root] = counter++;
        component.push_back(root);
        onStack[root] = true;
        walk.emplace_back(root, 0);
        while (!walk.empty()) {
            const size_t block = walk.back().first;
            if (walk.back().second < children[block].size()) {
                const size_t child = children[block][walk.back().second++];
                if (order[child] == unvisited) {
                    order[child] = low[child] = counter++;
                    component.push_back(child);
                    onStack[child] = true;
                    walk.emplace_back(child, 0);
                } else if (onStack[child]) {
                    low[block] = std::min(low[block], order[child]);
                }
                continue;
            }
            walk.pop_back();
            if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[block]);
            if (low[block] != order[block]) continue;
            const size_t first =
                component.size() - 1 -
                static_cast<size_t>(std::find(component.rbegin(), component.rend(), block) - component.rbegin());
            const bool cycle = component.size() - first > 1 || selfLoop[block];
            for (size_t i = first; i < component.size(); ++i) {
                onStack[component[i]] = false;
                if (cycle) onCycle.insert(blocks[component[i]]);
            }
            component.resize(first);
        }
    }
    return onCycle;
}

bool Vyk_GraphMerge::InstantiatesItself(const Vyk_HierBlock* definition) {
    std::vector<const Vyk_HierBlock*> pending{definition};
    std::set<const Vyk_HierBlock*> seen;
    while (!pending.empty()) {
        const Vyk_HierBlock* block = pending.back();
        pending.pop_back();
        for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
            const auto* inst = dynamic_cast<const Vyk_Inst*>(it.GetAndIncrement());
            const auto* child = inst ? dynamic_cast<const Vyk_HierBlock*>(inst->GetDefinition()) : nullptr;
            if (!child) continue;
            if (child == definition) return true;
            if (seen.insert(child).second) pending.push_back(child);
        }
    }
    return false;
}
