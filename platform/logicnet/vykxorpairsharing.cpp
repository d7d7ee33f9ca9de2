#include "logicnet/vykxorpairsharing.h"

#include <algorithm>

namespace LogicNet {

using AbcI::Object;

namespace {

bool ById(const Object* a, const Object* b) { return a->id < b->id; }

bool HasRepeats(const std::vector<Object*>& sorted) {
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

}  // namespace

XorPairSharing::XorPairSharing(std::vector<Object*>& gates, int gainMin, GateMaker makeGate)
    : m_gates(gates), m_gainMin(gainMin), m_makeGate(std::move(makeGate)) {}

uint64_t XorPairSharing::Key(const Object* x, const Object* y) {
    if (y->id < x->id) std::swap(x, y);
    return (static_cast<uint64_t>(static_cast<uint32_t>(x->id)) << 32) | static_cast<uint32_t>(y->id);
}

void XorPairSharing::Remember(Object* object) {
    const size_t id = static_cast<size_t>(object->id);
    if (id >= m_objects.size()) m_objects.resize(id + 1, nullptr);
    m_objects[id] = object;
}

std::vector<size_t>& XorPairSharing::GroupsOf(const Object* object) {
    const size_t id = static_cast<size_t>(object->id);
    if (id >= m_groupsOf.size()) m_groupsOf.resize(id + 1);
    return m_groupsOf[id];
}

void XorPairSharing::Run() {
    BuildGroups();
    uint64_t key = 0;
    while (!BudgetSpent() && TakeBest(key)) {
        Object* a = m_objects[key >> 32];
        Object* b = m_objects[key & 0xffffffffu];
        Share(a, b);
    }
    WriteBack();
}

// A fanin read by one gate only can never be part of a shared pair, so it
// stays out of every group. A gate that reads one object twice (only a
// script without "collapse" makes one) keeps all its fanins as they are.
void XorPairSharing::BuildGroups() {
    long fanins = 0;
    std::vector<int>& readers = m_readers;
    m_firstNewGate = m_gates.size();
    for (Object* gate : m_gates) {
        fanins += static_cast<long>(gate->fanins.size());
        if (HasRepeats(gate->fanins)) continue;
        for (Object* fanin : gate->fanins) {
            const size_t id = static_cast<size_t>(fanin->id);
            if (id >= readers.size()) readers.resize(id + 1, 0);
            ++readers[id];
        }
    }
    m_budget = kBaseWork + kWorkPerFanin * fanins;
    m_gateWidth.resize(m_gates.size());
    m_changed.assign(m_gates.size(), 0);
    m_gateGroups.resize(m_gates.size());
    for (size_t g = 0; g < m_gates.size(); ++g) {
        const std::vector<Object*>& all = m_gates[g]->fanins;
        m_gateWidth[g] = all.size();
        if (HasRepeats(all)) continue;
        std::vector<Object*> shared;
        for (Object* fanin : all)
            if (IsShared(fanin)) shared.push_back(fanin);
        if (shared.size() < 2) continue;
        const size_t parts = (shared.size() + kGroupSize - 1) / kGroupSize;
        if (parts > 1) m_splitAny = true;
        for (size_t p = 0; p < parts; ++p) {
            const size_t begin = shared.size() * p / parts;
            const size_t end = shared.size() * (p + 1) / parts;
            AddGroup(g, std::vector<Object*>(shared.begin() + begin, shared.begin() + end));
        }
    }
    for (const auto& entry : m_counts)
        if (entry.second >= 2) m_best.push({entry.second, entry.first});
}

void XorPairSharing::AddGroup(size_t gate, std::vector<Object*> members) {
    const size_t index = m_groups.size();
    for (size_t i = 0; i < members.size(); ++i) {
        Object* x = members[i];
        Remember(x);
        GroupsOf(x).push_back(index);
        for (size_t j = i + 1; j < members.size(); ++j) ++m_counts[Key(x, members[j])];
    }
    m_work += static_cast<long>(members.size() * members.size() / 2 + 1);
    m_gateGroups[gate].push_back(index);
    m_groups.push_back({gate, std::move(members)});
}

// Counts change one step at a time; a count of two or more is offered
// again, and offers whose count has changed since are passed over.
void XorPairSharing::Change(const Object* x, const Object* y, int delta) {
    ++m_work;
    const uint64_t key = Key(x, y);
    auto it = m_counts.emplace(key, 0).first;
    it->second += delta;
    if (it->second <= 0) {
        m_counts.erase(it);
        return;
    }
    if (delta > 0 && it->second >= 2) m_best.push({it->second, key});
}

bool XorPairSharing::TakeBest(uint64_t& key) {
    while (!m_best.empty()) {
        const Candidate top = m_best.top();
        m_best.pop();
        ++m_work;
        const auto it = m_counts.find(top.key);
        if (it == m_counts.end() || it->second != top.count) {
            // A count that went down is offered again at its new value.
            if (it != m_counts.end() && it->second >= 2 && it->second < top.count) m_best.push({it->second, top.key});
            continue;
        }
        if (top.count < 2 || top.count - 1 <= m_gainMin) return false;
        key = top.key;
        return true;
    }
    return false;
}

// The groups that hold both objects, found from the object in fewer groups;
// groups an object has left are dropped from its list on the way.
std::vector<size_t> XorPairSharing::GroupsWithBoth(Object* a, Object* b) {
    std::vector<size_t>& ofA = GroupsOf(a);
    std::vector<size_t>& ofB = GroupsOf(b);
    Object* other = ofA.size() <= ofB.size() ? b : a;
    std::vector<size_t>& list = ofA.size() <= ofB.size() ? ofA : ofB;
    Object* self = other == b ? a : b;
    std::vector<size_t> both;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::vector<Object*>& members = m_groups[list[i]].members;
        m_work += 1 + static_cast<long>(members.size()) / 8;
        if (!std::binary_search(members.begin(), members.end(), self, ById)) continue;
        list[kept++] = list[i];
        if (std::binary_search(members.begin(), members.end(), other, ById)) both.push_back(list[i]);
    }
    list.resize(kept);
    return both;
}

// A gate over exactly these two objects serves as the divisor (the last
// such gate, as a recount in gate order would find it); otherwise a new one
// is made.
void XorPairSharing::Share(Object* a, Object* b) {
    if (b->id < a->id) std::swap(a, b);
    m_sharedAny = true;
    const std::vector<size_t> groups = GroupsWithBoth(a, b);
    size_t divisorGate = m_gates.size();
    for (size_t index : groups) {
        const size_t gate = m_groups[index].gate;
        if (m_gateWidth[gate] == 2 && (divisorGate == m_gates.size() || gate > divisorGate)) divisorGate = gate;
    }
    Object* divisor = nullptr;
    if (divisorGate < m_gates.size()) {
        divisor = m_gates[divisorGate];
    } else {
        divisor = m_makeGate(a, b);
        m_gates.push_back(divisor);
        m_gateWidth.push_back(2);
        m_changed.push_back(0);
        m_gateGroups.emplace_back();
        AddGroup(divisorGate, {a, b});
    }
    for (size_t index : groups)
        if (m_groups[index].gate != divisorGate) Substitute(m_groups[index], a, b, divisor);
}

// A group that already reads the divisor reads it twice after the swap,
// which cancels: all three go (groups never hold an object twice).
void XorPairSharing::Substitute(Group& group, Object* a, Object* b, Object* divisor) {
    std::vector<Object*>& members = group.members;
    const bool cancels = std::binary_search(members.begin(), members.end(), divisor, ById);
    for (Object* x : members) {
        if (x == a || x == b || x == divisor) continue;
        Change(a, x, -1);
        Change(b, x, -1);
        Change(divisor, x, cancels ? -1 : +1);
    }
    Change(a, b, -1);
    if (cancels) {
        Change(a, divisor, -1);
        Change(b, divisor, -1);
    }
    for (Object* gone : {a, b}) members.erase(std::find(members.begin(), members.end(), gone));
    if (cancels) {
        members.erase(std::find(members.begin(), members.end(), divisor));
        m_gateWidth[group.gate] -= 3;
    } else {
        members.insert(std::upper_bound(members.begin(), members.end(), divisor, ById), divisor);
        Remember(divisor);
        GroupsOf(divisor).push_back(static_cast<size_t>(&group - m_groups.data()));
        --m_gateWidth[group.gate];
    }
    m_changed[group.gate] = 1;
}

// A changed gate reads its unshared fanins as before, plus its groups; an
// object read twice (a divisor it also read directly) cancels.
void XorPairSharing::WriteBack() {
    for (size_t g = 0; g < m_gates.size(); ++g) {
        if (!m_changed[g]) continue;
        std::vector<Object*>& fanins = m_gates[g]->fanins;
        std::vector<Object*> rebuilt;
        rebuilt.reserve(m_gateWidth[g]);
        if (g < m_firstNewGate)
            for (Object* x : fanins)
                if (!IsShared(x)) rebuilt.push_back(x);
        for (size_t index : m_gateGroups[g]) {
            const std::vector<Object*>& members = m_groups[index].members;
            rebuilt.insert(rebuilt.end(), members.begin(), members.end());
        }
        std::sort(rebuilt.begin(), rebuilt.end(), ById);
        fanins.clear();
        for (Object* x : rebuilt) {
            if (!fanins.empty() && fanins.back() == x) fanins.pop_back();
            else fanins.push_back(x);
        }
    }
}

bool XorPairSharing::IsShared(const Object* fanin) const {
    const size_t id = static_cast<size_t>(fanin->id);
    return id < m_readers.size() && m_readers[id] >= 2;
}

}  // namespace LogicNet
