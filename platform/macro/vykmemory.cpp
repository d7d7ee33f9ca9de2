#include "macro/vykmemory.h"

Vyk_Memory::Vyk_Memory(Vyk_Edge* memory) : m_edge(memory) {}

std::string Vyk_Memory::GetName() const { return std::string(); }

Vyk_HierBlock* Vyk_Memory::GetBlock() const { return nullptr; }

void Vyk_Memory::Collect() {}

void Vyk_Memory::ComputeGranule() {}
