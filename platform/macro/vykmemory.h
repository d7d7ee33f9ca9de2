#ifndef VYK_MACRO_MEMORY_H
#define VYK_MACRO_MEMORY_H

#include "netlist/vykedge.h"

#include <string>
#include <vector>

class Vyk_HierBlock;
class Vyk_Node;

// The view of one memory signal that the memory builders work from: its
// shape, its initial contents and its read and write elements, taken from
// the graph when the view is made.
//
// The memory is a row of bits from the signal's left bound. An element of
// data width w at address a reaches the bits a*w to a*w+w-1 of that row (the
// memory operators' reading); the granule is the largest width that divides
// the memory's width and every element's data width, so every element
// covers whole granules.
class Vyk_Memory {
public:
    // One MemoryRead, MemoryWrite or ClockedMemoryWrite of the memory, in
    // the signal's reader or driver order.
    struct Element {
        Vyk_Node* node = nullptr;
        bool isWrite = false;
        bool isClocked = false;
        Vyk_Edge_Ptr address;
        Vyk_Edge_Ptr enable;
        Vyk_Edge_Ptr data;  // data written, or the word read
        Vyk_Edge_Ptr clock;
        long dataWidth = 0;
    };

    explicit Vyk_Memory(Vyk_Edge* memory);

    Vyk_Edge* GetEdge() const { return m_edge; }
    std::string GetName() const;
    Vyk_HierBlock* GetBlock() const;
    // Width of the whole memory signal.
    long GetWidth() const { return m_width; }
    long GetGranule() const { return m_granule; }
    long GetNbGranules() const { return m_granule > 0 ? m_width / m_granule : 0; }
    // The memory's default value fitted to its width ('X' where unknown).
    const std::string& GetInitialContents() const { return m_initial; }

    const std::vector<Element>& GetWrites() const { return m_writes; }
    const std::vector<Element>& GetReads() const { return m_reads; }
    // A source of the signal that is no memory write (a Const driver, for
    // instance), which a builder does not replace.
    bool HasOtherDrivers() const { return m_otherDrivers; }
    // A reader of the signal that is no memory read (a block port, an
    // operator reading the whole array): it needs the memory signal itself.
    bool HasOtherReaders() const { return m_otherReaders; }
    // Why the memory cannot be built ("" when it can).
    const std::string& GetProblem() const { return m_problem; }

private:
    void Collect();
    void ComputeGranule();

    Vyk_Edge* m_edge;
    long m_width = 0;
    long m_granule = 0;
    std::string m_initial;
    std::vector<Element> m_writes;
    std::vector<Element> m_reads;
    bool m_otherDrivers = false;
    bool m_otherReaders = false;
    std::string m_problem;
};

#endif
