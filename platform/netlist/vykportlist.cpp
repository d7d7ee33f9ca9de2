#include "netlist/vykportlist.h"

#include "netlist/vykport.h"

#include <algorithm>
#include <cstring>
#include <new>

// Room of a destroyed port is poisoned for the address sanitizer, which
// would otherwise take it for live memory of the list's block: a use of a
// deleted port is then reported as it is for a port allocated on its own.
#if defined(__SANITIZE_ADDRESS__)
#define VYK_PORTLIST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYK_PORTLIST_ASAN 1
#endif
#endif
#ifdef VYK_PORTLIST_ASAN
#include <sanitizer/asan_interface.h>
#define VYK_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VYK_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VYK_POISON(address, size) ((void)(address), (void)(size))
#define VYK_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

size_t Vyk_PortList::RoomBytes(uint32_t reserved) { return sizeof(Block) + reserved * sizeof(Vyk_Port); }

Vyk_Port** Vyk_PortList::Slots(Block* block) {
    return reinterpret_cast<Vyk_Port**>(reinterpret_cast<char*>(block) + RoomBytes(block->reserved));
}

Vyk_PortList::Block* Vyk_PortList::NewBlock(uint32_t reserved, uint32_t capacity) {
    static_assert(sizeof(Block) % alignof(Vyk_Port) == 0 && sizeof(Vyk_Port) % alignof(Vyk_Port*) == 0,
                  "ports and slots follow the header aligned");
    void* memory = ::operator new(RoomBytes(reserved) + capacity * sizeof(Vyk_Port*));
    return new (memory) Block{nullptr, reserved, 0, capacity};
}

void Vyk_PortList::FreeBlock(Block* block) {
    if (!block) return;
    VYK_UNPOISON(block, RoomBytes(block->reserved));
    ::operator delete(block);
}

Vyk_PortList::Block* Vyk_PortList::RoomBlock() const {
    if (!m_block) return nullptr;
    return m_block->reserved ? m_block : m_block->roomHolder;
}

bool Vyk_PortList::InRoom(const Vyk_Port* port) const {
    const Block* block = RoomBlock();
    if (!block) return false;
    // Compared as integers: the port may lie in another allocation.
    const auto first = reinterpret_cast<uintptr_t>(block) + sizeof(Block);
    const auto address = reinterpret_cast<uintptr_t>(port);
    return address >= first && address < first + block->reserved * sizeof(Vyk_Port);
}

void Vyk_PortList::Destroy(Vyk_Port* port) const {
    if (!InRoom(port)) {
        delete port;
        return;
    }
    port->~Vyk_Port();
    VYK_POISON(port, sizeof(Vyk_Port));
}

void Vyk_PortList::Reserve(size_t count) {
    if (!m_block && count > 0) {
        const auto reserved = static_cast<uint32_t>(count);
        m_block = NewBlock(reserved, reserved);
        return;
    }
    if (count > (m_block ? m_block->capacity : 0)) Grow(count);
}

void* Vyk_PortList::RoomForNext() const {
    Block* block = RoomBlock();
    if (!block || block->made == block->reserved) return nullptr;
    return reinterpret_cast<char*>(block) + sizeof(Block) + block->made * sizeof(Vyk_Port);
}

void Vyk_PortList::Grow(size_t capacity) {
    Block* grown = NewBlock(0, static_cast<uint32_t>(capacity));
    if (m_block) {
        std::copy(begin(), end(), Slots(grown));
        // The reserved room stays where its ports were made.
        grown->roomHolder = RoomBlock();
        if (m_block->reserved == 0) FreeBlock(m_block);
    }
    m_block = grown;
}

void Vyk_PortList::Append(Vyk_Port* port) {
    if (Block* room = RoomBlock(); room && RoomForNext() == port) ++room->made;
    if (m_size == (m_block ? m_block->capacity : 0)) Grow(std::max<size_t>(4, 2 * m_size));
    Slots(m_block)[m_size++] = port;
}

void Vyk_PortList::Erase(size_t i) {
    Vyk_Port** slots = Slots(m_block);
    Vyk_Port* port = slots[i];
    std::copy(slots + i + 1, slots + m_size, slots + i);
    --m_size;
    Destroy(port);
}

void Vyk_PortList::Clear() {
    if (!m_block) return;
    // A port leaves its signal as it goes: later ports stay listed until
    // then, as with a list of owned pointers destroyed front to back.
    for (Vyk_Port* port : *this) Destroy(port);
    m_size = 0;
    Block* room = RoomBlock();
    if (room != m_block) FreeBlock(room);
    FreeBlock(m_block);
    m_block = nullptr;
}
