/*
 * Owns the records in a vector that gives their order, with two hash maps of plain pointers into
 * it for lookup by creation name and by id. Each change of the vector must be followed in both
 * maps, or they would point at freed records. Records also hold a pointer to the container's
 * rename flag, which decides whether a name search goes on to display names.
 */
#include "macro/vykfsmstatecontainer.h"

#include <algorithm>

StateContainer::StateContainer(const StateContainer& other) { *this = other; }

StateContainer& StateContainer::operator=(const StateContainer& other) {
    if (this == &other) return *this;
    m_records.clear();
    m_records.reserve(other.m_records.size());
    for (const auto& record : other.m_records) {
        m_records.push_back(std::make_unique<FsmState>(*record));
        // The copied record still points at the other container's flag, so it is redirected to
        // this one.
        m_records.back()->SetRenameFlag(&m_renamed);
    }
    m_nextId = other.m_nextId;
    // Copying records does not go through SetName, so the flag has to be carried over for display
    // names to be found.
    m_renamed = other.m_renamed;
    Reindex();
    return *this;
}

void StateContainer::Reindex() {
    m_byKey.clear();
    m_byId.clear();
    for (const auto& record : m_records) {
        m_byKey.emplace(record->GetKey(), record.get());
        m_byId.emplace(record->GetId(), record.get());
    }
}

FsmState* StateContainer::Add(const std::string& name) {
    // By creation name only: display names are looked through one by one,
    // which a machine adding thousands of states cannot afford per state.
    const auto existing = m_byKey.find(name);
    if (existing != m_byKey.end()) return existing->second;
    m_records.push_back(std::make_unique<FsmState>(m_nextId++, name));
    FsmState* record = m_records.back().get();
    record->SetRenameFlag(&m_renamed);
    m_byKey.emplace(name, record);
    m_byId.emplace(record->GetId(), record);
    return record;
}

FsmState* StateContainer::FindFromId(int id) const {
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

FsmState* StateContainer::FindFromName(const std::string& name) const {
    const auto found = m_byKey.find(name);
    // A creation name wins over a display name: if one record was renamed to "idle" and another
    // was created as "idle", the second is found.
    if (found != m_byKey.end()) return found->second;
    if (!m_renamed) return nullptr;
    for (const auto& record : m_records) {
        if (record->GetName() == name) return record.get();
    }
    return nullptr;
}

FsmState* StateContainer::FindFromCode(const std::string& code) const {
    for (const auto& record : m_records) {
        if (record->GetCode() == code) return record.get();
    }
    return nullptr;
}

bool StateContainer::Remove(int id) {
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if ((*it)->GetId() != id) continue;
        // The maps are cleaned first, because the key is read from the record that the vector
        // erase destroys.
        m_byKey.erase((*it)->GetKey());
        m_byId.erase(id);
        m_records.erase(it);
        return true;
    }
    return false;
}

int StateContainer::Remove(const std::set<int>& ids) {
    const size_t before = m_records.size();
    m_records.erase(
        std::remove_if(m_records.begin(), m_records.end(),
                       [&ids](const std::unique_ptr<FsmState>& record) { return ids.count(record->GetId()); }),
        m_records.end());
    // The erased records are still in both maps at this point; rebuilding once costs a single pass
    // however many went.
    if (m_records.size() != before) Reindex();
    return static_cast<int>(before - m_records.size());
}

FsmState* StateContainer::At(int index) const {
    if (index < 0 || index >= Size()) return nullptr;
    return m_records[static_cast<size_t>(index)].get();
}

std::vector<int> StateContainer::GetIds() const {
    std::vector<int> ids;
    ids.reserve(m_records.size());
    for (const auto& record : m_records) ids.push_back(record->GetId());
    return ids;
}
