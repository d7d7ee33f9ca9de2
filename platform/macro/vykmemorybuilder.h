#ifndef VYK_MACRO_MEMORYBUILDER_H
#define VYK_MACRO_MEMORYBUILDER_H

#include "macro/vykmemory.h"
#include "netlist/vykedge.h"
#include "netlist/vyksourceinfo.h"

#include <string>
#include <vector>

class Vyk_HierBlock;

// Builds the flip-flop implementation of a memory signal: one register per
// granule of memory bits (Vyk_Memory::GetGranule), write decoders that load
// it and read multiplexers that pick the addressed word. Clocked writes give
// Dffrs registers, level writes Latchrs latches, a memory without writes
// constants; the registers start from the memory's initial contents. Each
// read's data signal is then driven by its multiplexer; the old reads and
// writes are left without connections and the memory signal without them,
// for the cleaning pass (callers may still hold the signal and look at it).
class Vyk_MemoryBuilder {
public:
    explicit Vyk_MemoryBuilder(Vyk_Memory& memory);
    virtual ~Vyk_MemoryBuilder();
    Vyk_MemoryBuilder(const Vyk_MemoryBuilder&) = delete;
    Vyk_MemoryBuilder& operator=(const Vyk_MemoryBuilder&) = delete;

    // Builds into block; src (may be null) goes on every node built and name
    // is the stem of the register names. False, with nothing changed, when
    // the memory cannot be built as registers (GetProblem says why).
    bool Generate(Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer* src, const std::string& name);
    bool Generate(Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer& src, const std::string& name) {
        return Generate(block, &src, name);
    }
    const std::string& GetProblem() const { return m_problem; }

    // One condition per value of address, from 0 to 2^width - 1: condition k
    // is '1' when the address, read as an unsigned number, is k.
    static std::vector<Vyk_Edge_Ptr> CreateDecoder(const Vyk_Edge_Ptr& address, const Vyk_SourceInfo::Pointer& src);

protected:
    Vyk_Memory& GetMemory() const { return m_memory; }
    // The names of the registers: stem "_" index, made safe for a netlist.
    virtual std::string RegisterName(const std::string& stem, long index) const;

private:
    bool Check(Vyk_HierBlock* block);

    Vyk_Memory& m_memory;
    std::string m_problem;
};

// The bus-level builder: each register holds a whole granule of the memory
// (Vyk_Memory::GetGranule) as one bus.
class Vyk_MemoryBuilderBus : public Vyk_MemoryBuilder {
public:
    explicit Vyk_MemoryBuilderBus(Vyk_Memory& memory);
    ~Vyk_MemoryBuilderBus() override;
};

#endif
