#ifndef VYK_NETLIST_NAMEINDEX_H
#define VYK_NETLIST_NAMEINDEX_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The names of one name space of a block (its nodes, or its signals), and
// the fresh names made from a taken one: the first of stem_1, stem_2, ...
// that is free. A counter per stem remembers where the numbered names
// reached, and the numbers below it freed since, so a fresh name is found
// without trying the numbers from 1 again: a chain of creations under one
// name costs linear time, not quadratic.
//
// The objects are found by the names they carry (T::GetName()), with no
// copy of the name: an object's name must stay unchanged, and in place,
// while the index holds it. The table is open addressing with linear
// probing over the objects themselves, a pointer and a hash a slot, since
// every signal and every node of a netlist is in one: about twenty bytes a
// name where a node-based map costs some sixty.
template <class T>
class Vyk_NameIndex {
public:
    T* Find(std::string_view name) const {
        const size_t slot = SlotOf(name);
        return slot == kNoSlot ? nullptr : m_objects[slot];
    }
    // False (and nothing changes) when the object's name is taken.
    bool Insert(T* object) {
        const std::string& name = object->GetName();
        if (Find(name)) return false;
        if ((m_count + 1) * 4 > m_objects.size() * 3) Rehash(std::max<size_t>(16, m_objects.size() * 2));
        Place(object, HashOf(name));
        ++m_count;
        return true;
    }
    void Erase(const std::string& name) {
        const size_t slot = SlotOf(name);
        if (slot == kNoSlot) return;
        Vacate(slot);
        --m_count;
        NoteFreed(name);
    }
    void Clear() {
        std::vector<T*>().swap(m_objects);
        std::vector<uint32_t>().swap(m_hashes);
        m_count = 0;
        m_stems.clear();
    }
    size_t Size() const { return m_count; }

    // The name itself when it is free and not empty; otherwise the first
    // free name of stem_1, stem_2, ..., the stem being the name, or
    // emptyStem for an empty name. A query: nothing is reserved.
    std::string MakeUnique(const std::string& name, const char* emptyStem) const {
        if (!name.empty() && !Find(name)) return name;
        const std::string stem = name.empty() ? std::string(emptyStem) : name;
        Stem& numbers = m_stems[stem];
        const std::string prefix = stem + "_";
        while (!numbers.freed.empty()) {
            std::string candidate = prefix + std::to_string(*numbers.freed.begin());
            if (!Find(candidate)) return candidate;
            numbers.freed.erase(numbers.freed.begin());  // taken again since, by name
        }
        for (;; ++numbers.next) {
            std::string candidate = prefix + std::to_string(numbers.next);
            if (!Find(candidate)) return candidate;
        }
    }

private:
    // Every number below next whose name is free is in freed (freed may
    // also hold numbers taken again since; MakeUnique drops them).
    struct Stem {
        unsigned long next = 1;
        std::set<unsigned long> freed;
    };

    // A freed name of the form stem_N, N below its stem's counter, is
    // remembered so that the next fresh name of the stem is N again.
    void NoteFreed(const std::string& name) {
        const size_t cut = name.rfind('_');
        if (cut == std::string::npos || cut + 1 == name.size() || name[cut + 1] == '0') return;
        if (name.size() - cut - 1 > 18) return;
        unsigned long number = 0;
        for (size_t i = cut + 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return;
            number = number * 10 + static_cast<unsigned long>(name[i] - '0');
        }
        auto stem = m_stems.find(name.substr(0, cut));
        if (stem != m_stems.end() && number < stem->second.next) stem->second.freed.insert(number);
    }

    static constexpr size_t kNoSlot = ~size_t(0);

    static uint32_t HashOf(std::string_view name) { return static_cast<uint32_t>(std::hash<std::string_view>()(name)); }
    size_t Mask() const { return m_objects.size() - 1; }

    size_t SlotOf(std::string_view name) const {
        if (m_count == 0) return kNoSlot;
        const uint32_t hash = HashOf(name);
        for (size_t slot = hash & Mask();; slot = (slot + 1) & Mask()) {
            const T* object = m_objects[slot];
            if (!object) return kNoSlot;
            if (m_hashes[slot] == hash && object->GetName() == name) return slot;
        }
    }
    void Place(T* object, uint32_t hash) {
        size_t slot = hash & Mask();
        while (m_objects[slot]) slot = (slot + 1) & Mask();
        m_objects[slot] = object;
        m_hashes[slot] = hash;
    }
    // The size is a power of two, and above the count: probes always end.
    void Rehash(size_t size) {
        std::vector<T*> objects(size, nullptr);
        std::vector<uint32_t> hashes(size, 0);
        objects.swap(m_objects);
        hashes.swap(m_hashes);
        for (size_t slot = 0; slot < objects.size(); ++slot)
            if (objects[slot]) Place(objects[slot], hashes[slot]);
    }
    // Empties the slot and moves back the entries after it that probed past
    // it, so that no search stops early at the hole (no tombstones needed).
    void Vacate(size_t hole) {
        for (size_t next = (hole + 1) & Mask(); m_objects[next]; next = (next + 1) & Mask()) {
            const size_t home = m_hashes[next] & Mask();
            const bool homeBetween = hole <= next ? hole < home && home <= next : hole < home || home <= next;
            if (homeBetween) continue;
            m_objects[hole] = m_objects[next];
            m_hashes[hole] = m_hashes[next];
            hole = next;
        }
        m_objects[hole] = nullptr;
    }

    std::vector<T*> m_objects;
    std::vector<uint32_t> m_hashes;
    size_t m_count = 0;
    mutable std::unordered_map<std::string, Stem> m_stems;
};

#endif
