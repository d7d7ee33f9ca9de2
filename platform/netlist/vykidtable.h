#ifndef VYK_NETLIST_IDTABLE_H
#define VYK_NETLIST_IDTABLE_H

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// The objects of a block (its nodes, or its signals) in creation order,
// found by creation number. A sorted array of (number, owner) pairs: a
// removed object leaves an empty owner behind until the empties outnumber
// the objects, then the array is compacted. Sixteen bytes an object where a
// tree map costs sixty-four, and a walk reads memory in order.
template <class Holder>
class Vyk_IdTable {
public:
    using Entry = std::pair<uint64_t, Holder>;

    size_t Size() const { return m_live; }

    // Numbers come from a counter, so an object is nearly always added at
    // the end.
    void Add(uint64_t id, Holder holder) {
        if (m_entries.empty() || m_entries.back().first < id) {
            m_entries.emplace_back(id, std::move(holder));
        } else {
            m_entries.emplace(LowerBound(id), id, std::move(holder));
        }
        ++m_live;
    }

    // The object of that number, or null once it was removed.
    const Holder* Find(uint64_t id) const {
        auto it = LowerBound(id);
        return it != m_entries.end() && it->first == id && it->second ? &it->second : nullptr;
    }

    // The first object numbered id or above, or null.
    const Entry* FirstFrom(uint64_t id) const {
        for (auto it = LowerBound(id); it != m_entries.end(); ++it)
            if (it->second) return &*it;
        return nullptr;
    }

    // As FirstFrom, starting at position hint when that is where id would
    // go (a walk in order then costs a step, not a search, per object);
    // hint becomes the position of the object found.
    const Entry* FirstFrom(uint64_t id, size_t& hint) const {
        const size_t size = m_entries.size();
        size_t pos = hint;
        const bool fits =
            pos <= size && (pos == size || m_entries[pos].first >= id) && (pos == 0 || m_entries[pos - 1].first < id);
        if (!fits) pos = static_cast<size_t>(LowerBound(id) - m_entries.begin());
        while (pos < size && !m_entries[pos].second) ++pos;
        hint = pos;
        return pos < size ? &m_entries[pos] : nullptr;
    }

    // Takes the object out and hands its owner back (the caller decides
    // when it goes); an empty owner when there is none.
    Holder Take(uint64_t id) {
        auto it = LowerBound(id);
        if (it == m_entries.end() || it->first != id || !it->second) return Holder();
        Holder taken = std::move(it->second);
        it->second = Holder();
        --m_live;
        if (m_entries.size() > 2 * m_live + 32) Compact();
        return taken;
    }

    // Hands every owner back, in creation order, and empties the table.
    std::vector<Entry> TakeAll() {
        std::vector<Entry> all;
        all.swap(m_entries);
        m_live = 0;
        return all;
    }

    template <class Visit>
    void ForEach(Visit visit) const {
        for (const Entry& entry : m_entries)
            if (entry.second) visit(entry.second);
    }

private:
    typename std::vector<Entry>::const_iterator LowerBound(uint64_t id) const {
        return std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                [](const Entry& entry, uint64_t value) { return entry.first < value; });
    }
    typename std::vector<Entry>::iterator LowerBound(uint64_t id) {
        return std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                [](const Entry& entry, uint64_t value) { return entry.first < value; });
    }
    void Compact() {
        m_entries.erase(
            std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return !entry.second; }),
            m_entries.end());
    }

    std::vector<Entry> m_entries;
    size_t m_live = 0;
};

#endif
