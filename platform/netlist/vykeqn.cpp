/*
 * Keeps the function of an equation node tied to the node's input ports. A tree arrives with
 * leaves that name ports or signals; BindVariables turns them into ids, positions in m_variables,
 * and makes the ports that are missing. CopyTreeOverSignals goes the other way on a copy, and
 * CollapseWithSons builds on it, since functions of different nodes can only be merged when their
 * leaves are signals and not node-local ids.
 */
#include "netlist/vykeqn.h"

#include "netlist/vykfcttree.h"
#include "netlist/vykhierblock.h"

#include <map>

namespace {

// Every node of the tree, pre-order, without recursion.
std::vector<DomFctTree*> CollectNodes(DomFctTree* tree) {
    std::vector<DomFctTree*> nodes;
    std::vector<DomFctTree*> pending;
    if (tree) pending.push_back(tree);
    while (!pending.empty()) {
        DomFctTree* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (int pos = node->GetNbSons(); pos >= 1; --pos) pending.push_back(node->GetSon(pos));
    }
    return nodes;
}

std::vector<DomFctTree*> CollectLeaves(DomFctTree* tree) {
    std::vector<DomFctTree*> leaves;
    // The leaves are gathered before a caller touches them, so it may rewrite each one during its
    // loop.
    for (DomFctTree* node : CollectNodes(tree))
        if (node->IsLeaf()) leaves.push_back(node);
    return leaves;
}

// Puts the tree `by` in the place of the leaf (`by` is used up).
void ReplaceLeaf(DomFctTree* leaf, DomFctTree* by) {
    leaf->ClearVar();
    leaf->TakeContentOf(by);
    FctTreeSimpleFree(by);
}

}  // namespace

Vyk_Eqn::~Vyk_Eqn() { FctTreeFullFree(m_tree); }

void Vyk_Eqn::SetTree(DomFctTree* tree) {
    // Freeing first would leave m_tree dangling when the same tree is set again.
    if (tree == m_tree) return;
    FctTreeFullFree(m_tree);
    m_tree = tree;
}

Vyk_Port* Vyk_Eqn::GetVariablePort(int id) const {
    if (id < 0 || id >= GetNbVariables()) return nullptr;
    Vyk_Port* port = m_variables[static_cast<size_t>(id)];
    // The stored pointer is only compared with the ports still present, and is not dereferenced.
    for (int i = 0; i < GetNbPorts(); ++i)
        if (GetPort(i) == port) return port;
    return nullptr;
}

int Vyk_Eqn::BindPort(Vyk_Port* port) {
    // Ids already in a tree stay valid because m_variables only grows; a port bound twice keeps
    // its first id.
    for (size_t k = 0; k < m_variables.size(); ++k)
        if (m_variables[k] == port) return static_cast<int>(k);
    m_variables.push_back(port);
    return static_cast<int>(m_variables.size()) - 1;
}

void Vyk_Eqn::BindVariables() {
    std::map<const Vyk_Edge*, Vyk_Port*> portOfSignal;
    for (DomFctTree* leaf : CollectLeaves(m_tree)) {
        Vyk_Port* port = nullptr;
        if (leaf->GetVarKind() == DomFctTree::VAR_NAME) {
            port = GetInPortByName(leaf->GetVarName());
            if (!port) port = CreatePort(leaf->GetVarName(), Vyk_Port::DIR_IN);
        } else if (leaf->GetVarKind() == DomFctTree::VAR_EDGE) {
            Vyk_Edge* edge = leaf->GetEdge();
            Vyk_Port*& bound = portOfSignal[edge];
            if (!bound) {
                std::string name = edge->GetName();
                // With a port "a" already there, signal "a" gets "a_0", then "a_1".
                for (int k = 0; GetPortByName(name); ++k) name = edge->GetName() + "_" + std::to_string(k);
                bound = CreatePort(name, Vyk_Port::DIR_IN);
                edge->ConnectToPort(bound);
            }
            port = bound;
        }
        // SetVarId drops the leaf's name or signal, so the port must be found and connected before
        // this.
        if (port) leaf->SetVarId(BindPort(port));
    }
}

DomFctTree* Vyk_Eqn::CopyTreeOverSignals() const {
    DomFctTree* copy = FctTreeCopy(m_tree);
    for (DomFctTree* leaf : CollectLeaves(copy)) {
        if (leaf->GetVarKind() != DomFctTree::VAR_ID) continue;
        const Vyk_Port* port = GetVariablePort(leaf->GetVarId());
        if (port && port->GetSignal()) leaf->SetEdge(port->GetSignal());
        else leaf->SetVarName(port ? port->GetName() : "open");
    }
    return copy;
}

DomFctTree* Vyk_Eqn::CollapseWithSons(const std::vector<Vyk_Eqn*>& sons) const {
    std::map<const Vyk_Edge*, const Vyk_Eqn*> sonOfSignal;
    for (const Vyk_Eqn* son : sons) {
        const Vyk_Port* out = son ? son->GetOutPort(0) : nullptr;
        if (out && out->GetSignal()) sonOfSignal[out->GetSignal()] = son;
    }
    DomFctTree* merged = CopyTreeOverSignals();
    // Leaves are listed once, before any replacement: leaves brought in by a son are not replaced
    // in turn, so only one level collapses.
    for (DomFctTree* leaf : CollectLeaves(merged)) {
        auto son = sonOfSignal.find(leaf->GetEdge());
        if (leaf->GetVarKind() == DomFctTree::VAR_EDGE && son != sonOfSignal.end())
            ReplaceLeaf(leaf, son->second->CopyTreeOverSignals());
    }
    return merged;
}

void Vyk_Eqn_Helper::CoverTreeAndCreatePorts(Vyk_Eqn* eqn, DomFctTree* tree) {
    if (!eqn) return;
    eqn->SetTree(tree);
    eqn->BindVariables();
}
