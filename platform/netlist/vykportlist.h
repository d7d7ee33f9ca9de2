#ifndef VYK_NETLIST_PORTLIST_H
#define VYK_NETLIST_PORTLIST_H

#include <cstddef>
#include <cstdint>

class Vyk_Port;

// The ports of a node, in creation order; the list owns them. A node that
// knows how many ports it is about to get (an operator is made with its
// inputs) reserves them: they are then made inside the list's own block,
// next to the list's slots, with no heap block and header per pin. A port
// past the reserved ones, or of a node that reserved none, is allocated on
// its own. A reserved port that goes leaves its room unused until the list
// goes (a node deletes few of its ports).
class Vyk_PortList {
public:
    Vyk_PortList() = default;
    Vyk_PortList(const Vyk_PortList&) = delete;
    Vyk_PortList& operator=(const Vyk_PortList&) = delete;
    ~Vyk_PortList() { Clear(); }

    Vyk_Port* const* begin() const { return m_block ? Slots(m_block) : nullptr; }
    Vyk_Port* const* end() const { return begin() + m_size; }
    size_t size() const { return m_size; }
    Vyk_Port* operator[](size_t i) const { return begin()[i]; }

    // Slots for count ports; on a list that has never held a port, also
    // room to make them in.
    void Reserve(size_t count);
    // Where the next port is to be made: reserved room, or null when it is
    // to be allocated on its own.
    void* RoomForNext() const;
    // Takes the port, made in RoomForNext's room or allocated with new.
    void Append(Vyk_Port* port);
    // Destroys the port at index i; the later ones move up.
    void Erase(size_t i);
    void Clear();

private:
    // Followed by the room for `reserved` ports, then by `capacity` slots.
    struct Block {
        // The block that holds the reserved room once the slots outgrew it.
        Block* roomHolder;
        uint32_t reserved;
        uint32_t made;
        uint32_t capacity;
    };
    static size_t RoomBytes(uint32_t reserved);
    static Vyk_Port** Slots(Block* block);
    static Block* NewBlock(uint32_t reserved, uint32_t capacity);
    static void FreeBlock(Block* block);
    Block* RoomBlock() const;
    bool InRoom(const Vyk_Port* port) const;
    void Destroy(Vyk_Port* port) const;
    void Grow(size_t capacity);

    Block* m_block = nullptr;
    uint32_t m_size = 0;
};

#endif
