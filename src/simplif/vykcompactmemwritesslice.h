// The port collector of the memory rules, and the rule that merges one-bit
// writes of a word (or of whole bytes of it) into wider writes.
#ifndef VYK_SIMPLIF_VYKCOMPACTMEMWRITESSLICE_H
#define VYK_SIMPLIF_VYKCOMPACTMEMWRITESSLICE_H

#include "netlist/vykmemoryfullrange.h"
#include "simplif/vykcompactmemoryports.h"
#include "simplif/vykcompactslicekey.h"

#include <map>
#include <vector>

class Vyk_Port;

class Vyk_CompactWriteBySlice : public Vyk_CompactMemoryPorts {
public:
    explicit Vyk_CompactWriteBySlice(uint32_t keyMask = 0x104F) : m_keyMask(keyMask) {}
    ~Vyk_CompactWriteBySlice() override { Vyk_CompactWriteBySlice::Clear(); }

    // The memory's writes.
    void Collect() override;
    void Report() override;
    void Compact() override;
    void Clear() override;

    // Files the memory elements among the ports under their keys.
    void CollectPorts(const std::vector<Vyk_Port*>& ports);
    void PrintReport(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& set) const;

    // The data of a merged write (the writes' data, left to right in rank
    // order), disconnecting the merged writes from the memory.
    virtual Vyk_Edge_Ptr Merge(const Vyk_CompactSliceSet& set, const Vyk_HdlRange& range,
                               const Vyk_SourceInfo::Pointer& src);
    // Creates the merged write at the key's address (followed by a constant
    // of constantWidth bits holding value when constantWidth > 0). enable:
    // the key's own enable when null.
    bool CreateMergedWrite(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& set, const Vyk_HdlRange& range,
                           uint64_t value, long constantWidth, const Vyk_Edge_Ptr& enable = Vyk_Edge_Ptr());

    const Vyk_MemoryFullRange& GetShape() const { return m_shape; }
    const std::map<Vyk_CompactSliceKey, Vyk_CompactSliceSet>& GetPorts() const { return m_ports; }
    // Whether a second port of an already filed rank met the key: such a
    // group cannot be merged without changing which write wins.
    bool HasDuplicateRank(const Vyk_CompactSliceKey& key) const;
    // Whether the memory's shape is one the rules know and its bit count
    // matches the memory signal's width.
    bool HasModelledShape() const { return m_shapeOk; }

protected:
    std::vector<Vyk_Port*> SourcePorts() const;
    std::vector<Vyk_Port*> ReaderPorts() const;
    std::vector<Vyk_HdlOperator::ClockedMemoryWrite*> WritesOf(const Vyk_CompactSliceSet& set) const;
    // Whether every write of the set has its control pins connected: an
    // open clock, enable or address is any value at every step, apart for
    // each write, and no merged write could stand for it.
    bool AllWritesConnected(const Vyk_CompactSliceSet& set) const;

private:
    void FilePort(Vyk_HdlOperator::MemoryElement* element);
    void CompactGroup(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& set);
    void CompactBytes(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& set);

    Vyk_MemoryFullRange m_shape;
    bool m_shapeOk = false;
    std::map<Vyk_CompactSliceKey, Vyk_CompactSliceSet> m_ports;
    std::set<Vyk_CompactSliceKey> m_duplicates;
    uint32_t m_keyMask;
};

#endif
