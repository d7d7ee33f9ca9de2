#include "macro/vykmemorybuilder.h"

Vyk_MemoryBuilder::Vyk_MemoryBuilder(Vyk_Memory& memory) : m_memory(memory) {}

Vyk_MemoryBuilder::~Vyk_MemoryBuilder() = default;

bool Vyk_MemoryBuilder::Generate(Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer* src, const std::string& name) {
    (void)block;
    (void)src;
    (void)name;
    return Check();
}

std::vector<Vyk_Edge_Ptr> Vyk_MemoryBuilder::CreateDecoder(const Vyk_Edge_Ptr& address,
                                                           const Vyk_SourceInfo::Pointer& src) {
    (void)address;
    (void)src;
    return {};
}

std::string Vyk_MemoryBuilder::RegisterName(const std::string& stem, long index) const {
    return stem + "_" + std::to_string(index);
}

bool Vyk_MemoryBuilder::Check() { return false; }

Vyk_MemoryBuilderBus::Vyk_MemoryBuilderBus(Vyk_Memory& memory) : Vyk_MemoryBuilder(memory) {}

Vyk_MemoryBuilderBus::~Vyk_MemoryBuilderBus() = default;
