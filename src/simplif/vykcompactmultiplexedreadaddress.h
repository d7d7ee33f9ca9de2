// Reads of one memory whose words feed one multiplexer become one read at a
// multiplexed address: the selection moves from the data to the address.
#ifndef VYK_SIMPLIF_VYKCOMPACTMULTIPLEXEDREADADDRESS_H
#define VYK_SIMPLIF_VYKCOMPACTMULTIPLEXEDREADADDRESS_H

#include "simplif/vykcompactmemwritesslice.h"

#include <map>
#include <set>

// The reads of the memory that make one data input of a multiplexer.
struct MuxInputReadGroup {
    const Vyk_CompactSliceKey* key = nullptr;
    Vyk_CompactSliceSet reads;
    // For each read in rank order, its input position in the key's
    // read-output concatenation; empty without one.
    std::vector<int> positions;
    int inputIndex = -1;
    bool operator<(const MuxInputReadGroup& other) const { return inputIndex < other.inputIndex; }
};

class Vyk_CompactMultiplexedReadAddress : public Vyk_CompactWriteBySlice {
public:
    explicit Vyk_CompactMultiplexedReadAddress(uint32_t keyMask = 0x2C08) : Vyk_CompactWriteBySlice(keyMask) {}
    ~Vyk_CompactMultiplexedReadAddress() override { m_muxes.clear(); }

    // The memory's reads.
    void Collect() override;
    // Reports a change for every multiplexer replaced.
    void Compact() override;
    void Clear() override;

private:
    struct ByNodeId {
        bool operator()(const Vyk_HdlOperator::Base* a, const Vyk_HdlOperator::Base* b) const {
            return a->GetId() < b->GetId();
        }
    };

    void GroupReads();
    bool FileGroup(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& reads);
    // Every group reads the same bits of its word in the same places.
    static bool SameSlicing(const std::set<MuxInputReadGroup>& groups);
    // The address of a group's word: the whole address of a lone read, the
    // variable part of sliced ones.
    static Vyk_Edge_Ptr GroupAddress(const MuxInputReadGroup& group);
    bool RewriteMux(Vyk_HdlOperator::Base* mux, const std::set<MuxInputReadGroup>& groups);
    Vyk_Edge_Ptr ReadSlicedWord(const MuxInputReadGroup& first, const Vyk_Edge_Ptr& address, const Vyk_HdlType& type);

    std::map<Vyk_HdlOperator::Base*, std::set<MuxInputReadGroup>, ByNodeId> m_muxes;
};

#endif
