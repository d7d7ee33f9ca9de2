#ifndef VYK_NETLIST_PORTNAME_H
#define VYK_NETLIST_PORTNAME_H

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Port names repeat from node to node: every AND of eight bits names its
// pins in0 to in7 and out, every instance names its pins after its
// definition's ports. A port holds one shared copy of its name, found in its
// graph's table, instead of a string of its own: a pointer a pin instead of
// a 32-byte string.
//
// A name is held by count. The table forgets a name with its last holder;
// a table that goes first (a node moved to another graph outlives its
// first graph) leaves the names still held to their holders, who free them
// with the last hold.
class Vyk_PortNameTable {
public:
    struct Entry {
        std::string text;
        Vyk_PortNameTable* table = nullptr;
        uint32_t holds = 0;
    };

    Vyk_PortNameTable() = default;
    Vyk_PortNameTable(const Vyk_PortNameTable&) = delete;
    Vyk_PortNameTable& operator=(const Vyk_PortNameTable&) = delete;
    ~Vyk_PortNameTable();

    // A hold on the shared copy of name. Without a table (a node outside
    // any graph) the copy is the holder's own.
    static Entry* Hold(Vyk_PortNameTable* table, const std::string& name);
    static void Release(Entry* entry);

    // How many distinct names are held.
    size_t Size() const { return m_entries.size(); }

private:
    // Keyed by a view of the entry's own text: no second copy of a name.
    std::unordered_map<std::string_view, Entry*> m_entries;
};

#endif
