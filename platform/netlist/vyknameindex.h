#ifndef VYK_NETLIST_NAMEINDEX_H
#define VYK_NETLIST_NAMEINDEX_H

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

// The names of one name space of a block (its nodes, or its signals), and
// the fresh names made from a taken one: the first of stem_1, stem_2, ...
// that is free. A counter per stem remembers where the numbered names
// reached, and the numbers below it freed since, so a fresh name is found
// without trying the numbers from 1 again: a chain of creations under one
// name costs linear time, not quadratic.
//
// The keys view the objects' own name strings (no copy): an object's name
// must stay unchanged, and in place, while the index holds it.
template <class T>
class Vyk_NameIndex {
public:
    T* Find(std::string_view name) const {
        auto it = m_objects.find(name);
        return it == m_objects.end() ? nullptr : it->second;
    }
    // False (and nothing changes) when the name is taken.
    bool Insert(const std::string& name, T* object) { return m_objects.emplace(name, object).second; }
    void Erase(const std::string& name) {
        if (m_objects.erase(name)) NoteFreed(name);
    }
    void Clear() {
        m_objects.clear();
        m_stems.clear();
    }
    size_t Size() const { return m_objects.size(); }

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

    std::unordered_map<std::string_view, T*> m_objects;
    mutable std::unordered_map<std::string, Stem> m_stems;
};

#endif
