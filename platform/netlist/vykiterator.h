#ifndef VYK_NETLIST_ITERATOR_H
#define VYK_NETLIST_ITERATOR_H

#include <cstddef>
#include <vector>

// An iterator over a snapshot of a list: what the list held when the
// iterator was made, in order. Rewiring or deleting while iterating never
// invalidates it (the caller must still not use an object it deleted).
template <class T>
class Vyk_SnapshotItr {
public:
    Vyk_SnapshotItr() = default;
    explicit Vyk_SnapshotItr(std::vector<T> items) : m_items(std::move(items)) {}
    bool More() const { return m_pos < m_items.size(); }
    T Get() const { return More() ? m_items[m_pos] : T(); }
    T GetAndIncrement() { return More() ? m_items[m_pos++] : T(); }
    void Next() { ++m_pos; }
    void Reset() { m_pos = 0; }
    size_t Count() const { return m_items.size(); }
    const std::vector<T>& Items() const { return m_items; }

private:
    std::vector<T> m_items;
    size_t m_pos = 0;
};

#endif
