#ifndef VYK_MACRO_FSMSTATECONTAINER_H
#define VYK_MACRO_FSMSTATECONTAINER_H

#include "macro/vykfsmstate.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// An ordered list of state machine records (states, inputs or outputs) in
// insertion order, found by id, creation name, display name or code. Ids
// are given in creation order and never reused, so removing a record
// leaves the ids of the others valid.
class StateContainer {
public:
    StateContainer() = default;
    StateContainer(const StateContainer& other);
    StateContainer& operator=(const StateContainer& other);
    // Records point at the container's flag: a moved container would leave
    // them pointing at the old one.
    StateContainer(StateContainer&&) = delete;
    StateContainer& operator=(StateContainer&&) = delete;

    // The record created under the name, or a new one at the end.
    FsmState* Add(const std::string& name);
    FsmState* FindFromId(int id) const;
    // By creation name, then by display name; null when none.
    FsmState* FindFromName(const std::string& name) const;
    FsmState* FindFromCode(const std::string& code) const;
    bool Remove(int id);
    // Removes every record of the set in one pass; answers how many went.
    int Remove(const std::set<int>& ids);

    int Size() const { return static_cast<int>(m_records.size()); }
    bool IsEmpty() const { return m_records.empty(); }
    // The record at a list position (0 first); null outside the list.
    FsmState* At(int index) const;
    const std::vector<std::unique_ptr<FsmState>>& GetRecords() const { return m_records; }
    // The ids in list order.
    std::vector<int> GetIds() const;

private:
    void Reindex();

    std::vector<std::unique_ptr<FsmState>> m_records;
    std::unordered_map<std::string, FsmState*> m_byKey;
    std::unordered_map<int, FsmState*> m_byId;
    int m_nextId = 0;
    // Some record has a display name of its own: only then are display names
    // looked through.
    bool m_renamed = false;
};

#endif
