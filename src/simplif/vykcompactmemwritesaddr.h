// Two writes of one memory word under one common condition, each with a
// write enable of its own, become one write.
#ifndef VYK_SIMPLIF_VYKCOMPACTMEMWRITESADDR_H
#define VYK_SIMPLIF_VYKCOMPACTMEMWRITESADDR_H

#include "simplif/vykcompactmemoryports.h"

#include <map>
#include <vector>

struct MapCompactWrite_Key {
    int groupId = 0;
    Vyk_Edge_Ptr address;
    Vyk_Edge_Ptr clock;
    Vyk_Edge_Ptr selector;
    // By group id, then by the signals' names, signals of one name by
    // identity.
    bool operator<(const MapCompactWrite_Key& other) const;
};

struct MapCompactWrite_Entry {
    Vyk_HdlOperator::ClockedMemoryWrite* write = nullptr;
    Vyk_Edge_Ptr writeEnable;
};

typedef std::vector<MapCompactWrite_Entry> MapCompactWrite_Data;

class Vyk_CompactWriteToSameAddress : public Vyk_CompactMemoryPorts {
public:
    Vyk_CompactWriteToSameAddress() = default;
    ~Vyk_CompactWriteToSameAddress() override { m_writes.clear(); }

    void Collect() override;
    void Report() override;
    // Merges every key holding exactly two writes.
    void Compact() override;
    void Clear() override { m_writes.clear(); }

    // A one-bit constant '0'.
    static bool IsConstZero(const Vyk_Edge_Ptr& edge);
    const std::map<MapCompactWrite_Key, MapCompactWrite_Data>& GetWrites() const { return m_writes; }

private:
    void FileWrite(Vyk_HdlOperator::ClockedMemoryWrite* write);
    void PrintKey(const MapCompactWrite_Key& key, const MapCompactWrite_Data& data) const;
    void MergePair(const MapCompactWrite_Key& key, MapCompactWrite_Data pair);

    std::map<MapCompactWrite_Key, MapCompactWrite_Data> m_writes;
};

#endif
