#include "core/vykportnets.h"

#include "netlist/vykhierblock.h"

void Vyk_PortNets::AddPort(const Vyk_Edge* inner, const Vyk_Edge_Ptr& outer) {
    if (!inner) return;
    const size_t member = MemberOf(inner, Vyk_Edge_Ptr(), false);
    if (outer) Unite(member, MemberOf(outer.get(), outer, false));
}

void Vyk_PortNets::AddMadeSignal(const Vyk_Edge* inner, const Vyk_Edge_Ptr& made) {
    if (!inner || !made) return;
    Unite(MemberOf(inner, Vyk_Edge_Ptr(), false), MemberOf(made.get(), made, true));
}

size_t Vyk_PortNets::MemberOf(const Vyk_Edge* signal, const Vyk_Edge_Ptr& outer, bool made) {
    auto known = m_memberOf.find(signal);
    if (known != m_memberOf.end()) return known->second;
    const size_t member = m_members.size();
    m_members.push_back(Member{signal, outer, made});
    m_parent.push_back(member);
    m_memberOf.emplace(signal, member);
    return member;
}

// With path halving, and the older member kept as the root: a net's root
// is its first signal in port order.
size_t Vyk_PortNets::Root(size_t member) {
    while (m_parent[member] != member) {
        m_parent[member] = m_parent[m_parent[member]];
        member = m_parent[member];
    }
    return member;
}

void Vyk_PortNets::Unite(size_t a, size_t b) {
    const size_t rootA = Root(a);
    const size_t rootB = Root(b);
    if (rootA == rootB) return;
    if (rootA < rootB) m_parent[rootB] = rootA;
    else m_parent[rootA] = rootB;
}

// The signals of a net are taken in port order, so that a signal that
// counts for nothing gives its initial value only where no earlier one
// could. A signal the merge made is a copy of its inner signal: it adds
// nothing of its own. A net none of whose signals has an initial value has
// nothing to give, and its drivers are not looked at: a bus that many
// instances drive is not walked once per instance.
bool Vyk_PortNets::AgreeOnInitialValues() {
    m_nets.clear();
    std::vector<std::vector<size_t>> members;
    std::vector<size_t> netOfRoot(m_members.size(), m_members.size());
    for (size_t member = 0; member < m_members.size(); ++member) {
        const size_t root = Root(member);
        if (netOfRoot[root] == m_members.size()) {
            netOfRoot[root] = members.size();
            members.emplace_back();
        }
        members[netOfRoot[root]].push_back(member);
    }
    for (const std::vector<size_t>& net : members) {
        if (!HasInitialValue(net)) continue;
        m_nets.emplace_back();
        if (!TakeIn(net, m_nets.back())) return false;
    }
    return true;
}

bool Vyk_PortNets::HasInitialValue(const std::vector<size_t>& net) const {
    for (size_t member : net) {
        if (Vyk_MergedInitialValue::HasInitialValue(m_members[member].signal)) return true;
    }
    return false;
}

bool Vyk_PortNets::TakeIn(const std::vector<size_t>& members, Net& net) const {
    for (size_t member : members) {
        const Member& m = m_members[member];
        if (m.outer) net.outers.push_back(m.outer);
        if (!m.made) net.value.Add(m.signal, Vyk_MergedInitialValue::StartsFrom(m.signal));
        if (net.value.Conflicts()) return false;
    }
    return true;
}

void Vyk_PortNets::GiveInitialValues(const Vyk_HierBlock* block) const {
    for (const Net& net : m_nets) {
        for (const Vyk_Edge_Ptr& outer : net.outers) {
            if (outer->GetBlock() == block) net.value.GiveTo(outer.get());
        }
    }
}
