#ifndef VYK_NETLIST_SIGNALPORTS_H
#define VYK_NETLIST_SIGNALPORTS_H

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

class Vyk_Port;

// The ports on one side of a signal, in connection order. Nearly every
// signal has a single driver and one or two readers, so the first port is
// held in place and only a second one costs an allocation; the list takes
// sixteen bytes where a vector takes twenty-four plus its block. It reads
// like a vector (and converts to one) so that walks over a signal's ports
// need not care.
class Vyk_SignalPorts {
public:
    using value_type = Vyk_Port*;
    using iterator = Vyk_Port**;
    using const_iterator = Vyk_Port* const*;

    Vyk_SignalPorts() = default;
    Vyk_SignalPorts(const Vyk_SignalPorts&) = delete;
    Vyk_SignalPorts& operator=(const Vyk_SignalPorts&) = delete;
    ~Vyk_SignalPorts() { FreeBlock(); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Vyk_Port* operator[](size_t i) const { return data()[i]; }
    Vyk_Port*& operator[](size_t i) { return data()[i]; }
    Vyk_Port* back() const { return data()[m_size - 1]; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }

    void push_back(Vyk_Port* port) {
        if (m_size == m_capacity) Grow();
        data()[m_size++] = port;
    }
    void pop_back() {
        assert(m_size > 0);
        --m_size;
    }
    // Keeps the order of the ports after it.
    void erase(const_iterator position) {
        Vyk_Port** first = data();
        const size_t at = static_cast<size_t>(position - first);
        assert(at < m_size);
        for (size_t i = at + 1; i < m_size; ++i) first[i - 1] = first[i];
        --m_size;
    }
    // Cuts the list to its first count ports; a list cut to one port gives
    // its block back, since a signal that lost its fan-out rarely regains it.
    void truncate(size_t count) {
        assert(count <= m_size);
        m_size = static_cast<uint32_t>(count);
        if (count <= 1 && !IsInPlace()) MoveInPlace();
    }
    void clear() { truncate(0); }

    operator std::vector<Vyk_Port*>() const {
        return std::vector<Vyk_Port*>(begin(), end());
    }  // NOLINT: reads as a vector
    friend bool operator==(const Vyk_SignalPorts& list, const std::vector<Vyk_Port*>& ports) {
        return list.size() == ports.size() && std::equal(list.begin(), list.end(), ports.begin());
    }
    friend bool operator==(const std::vector<Vyk_Port*>& ports, const Vyk_SignalPorts& list) { return list == ports; }

private:
    bool IsInPlace() const { return m_capacity == 1; }
    Vyk_Port** data() { return IsInPlace() ? &m_first : m_block; }
    Vyk_Port* const* data() const { return IsInPlace() ? &m_first : m_block; }

    void Grow() {
        const uint32_t capacity = m_capacity * 2;
        Vyk_Port** block = new Vyk_Port*[capacity];
        Vyk_Port* const* from = data();
        std::copy(from, from + m_size, block);
        FreeBlock();
        m_block = block;
        m_capacity = capacity;
    }
    void MoveInPlace() {
        Vyk_Port* first = m_size ? m_block[0] : nullptr;
        FreeBlock();
        m_first = first;
        m_capacity = 1;
    }
    void FreeBlock() {
        if (!IsInPlace()) delete[] m_block;
    }

    union {
        Vyk_Port* m_first = nullptr;  // while the capacity is one
        Vyk_Port** m_block;           // above that
    };
    uint32_t m_size = 0;
    uint32_t m_capacity = 1;
};

#endif
