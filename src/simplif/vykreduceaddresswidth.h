// A memory that every port addresses through one constant high address part
// (a memory declared larger than the part in use) loses that part: each
// address keeps its variable bits and the memory shrinks to the words they
// reach.
#ifndef VYK_SIMPLIF_VYKREDUCEADDRESSWIDTH_H
#define VYK_SIMPLIF_VYKREDUCEADDRESSWIDTH_H

#include "simplif/vykcompactmemwritesslice.h"

class Vyk_ReduceAddressWidth : public Vyk_CompactWriteBySlice {
public:
    explicit Vyk_ReduceAddressWidth(uint32_t keyMask = 0x2100) : Vyk_CompactWriteBySlice(keyMask) {}

    // The memory's writes, then its reads.
    void Collect() override;
    // Does not report a change: one pass per memory.
    void Compact() override;

    // Removes input 0 of every port's address concatenation.
    void DropAddressPrefix(const std::vector<Vyk_Port*>& ports);

private:
    // The bits every port reaches: [first, first + count) of the memory,
    // the same for all ports; false when the ports disagree or a port
    // would be left without an address.
    bool WindowOfPorts(const Vyk_Edge_Ptr& prefix, long& first, long& count) const;
    void ShrinkMemory(long first, long count);
    void RebuildWrites();
};

#endif
