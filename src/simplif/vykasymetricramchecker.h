// Builds a RAM macro at once for a memory whose two ports access different
// numbers of words at a time (a wide port made of word writes or reads at
// consecutive ranks under one address, and a narrower one), which the
// ordinary RAM inference, one word width per memory, cannot build. A
// memory that only a constant drives becomes a RAM whose ports never write.
#ifndef VYK_SIMPLIF_VYKASYMETRICRAMCHECKER_H
#define VYK_SIMPLIF_VYKASYMETRICRAMCHECKER_H

#include "memory/ram/vykramutil.h"
#include "simplif/vykcompactmemwritesslice.h"
#include "simplif/vykcompactslicekey.h"

#include <map>
#include <vector>

class Vyk_Edge;
class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_MacroRam;

// One port of the RAM to build: its reads and its writes (either may be
// missing), the ranks they cover and the write controls.
struct Vyk_AsymmetricPortPair {
    const Vyk_CompactSliceSet* readGroup = nullptr;
    // The port's writes: the writes of one group of the collector, or of
    // groups that differ only in their write enables (lanes each under its
    // own, which the RAM port takes as byte-write enables).
    Vyk_CompactSliceSet writes;
    Vyk_HdlRange readRange;
    Vyk_HdlRange writeRange;
    Vyk_Edge_Ptr clock;
    Vyk_Edge_Ptr ramEnable;
    // The write enable of every write, by rank.
    std::map<int64_t, Vyk_Edge_Ptr> writeEnables;

    bool HasWrites() const { return !writes.empty(); }
    // Memory words the port covers at once.
    long WordCount() const { return (readGroup ? readRange : writeRange).GetLength(); }
    // Whether the writes are under write enables of their own.
    bool HasByteWriteEnables() const;
    // The write enable pin's signal: the one write enable, or one bit per
    // rank, the highest rank leftmost (bit k enables the byte of rank k).
    Vyk_Edge_Ptr WriteEnablePin(const Vyk_SourceInfo::Pointer& src) const;
};

class Vyk_AsymetricRamChecker {
public:
    Vyk_AsymetricRamChecker();
    Vyk_AsymetricRamChecker(const Vyk_AsymetricRamChecker&) = delete;
    Vyk_AsymetricRamChecker& operator=(const Vyk_AsymetricRamChecker&) = delete;

    // True when the memory was built as a RAM macro (the memory signal is
    // then gone); false leaves the memory as it was.
    bool Check(Vyk_Edge* memory, Vyk_HierBlock* block);

    // Nothing writes the memory and something reads it (a constant may
    // drive it).
    bool IsReadOnly() const;
    // ram_extract (with writes) or rom_extract, else ram_extract (without)
    // is "no" or "false".
    bool IsExtractDisabled() const;
    // Writes of a signal (not a variable) from two processes in a block
    // that names its architecture: the RAM's port order would decide what
    // the design leaves to simulation.
    bool HasWritesFromSeveralProcesses() const;
    long MaxPortWidth() const;
    void RebuildMacroRam(Vyk_MacroRam& ram) const;
    // Connects the macro's pins; the reads lose their outputs to its lanes.
    void RebuildNode(Vyk_Inst* instance) const;
    void DisconnectOldWrites() const;
    // The initial words of the RAM, each of MaxPortWidth bits.
    std::vector<std::string> BuildInitialWords() const;

private:
    void CollectGroups(Vyk_Edge* memory, Vyk_HierBlock* block);
    bool EveryElementFiled(const Vyk_Edge* memory) const;
    bool FormPairs();
    bool AddReadGroups();
    bool AddWriteGroups();
    bool HasLaneShape(const Vyk_CompactSliceKey& key, const Vyk_AsymmetricPortPair& pair) const;
    bool OrderPorts();
    bool BuildRam(Vyk_Edge* memory);
    bool WorthARam(Vyk_RAMUtil& ram) const;
    // One port writes, or the memory is read-only.
    bool HasBuildablePorts() const;
    // The address width of the first port in key order.
    long FirstKeyAddressWidth() const;
    long DataWidth() const { return m_writeCollector.GetShape().GetDataRange().GetLength(); }
    long WordCount() const { return m_writeCollector.GetShape().GetAddressRange().GetLength(); }
    Vyk_Edge_Ptr PortAddress(const Vyk_CompactSliceKey& key) const;
    Vyk_Edge_Ptr PortDataIn(const Vyk_AsymmetricPortPair& pair) const;
    Vyk_Edge_Ptr ConstantBits(char bit, long width) const;
    void ConnectDataOut(Vyk_Inst* instance, const std::string& pin, const Vyk_AsymmetricPortPair& pair) const;

    std::map<Vyk_CompactSliceKey, Vyk_AsymmetricPortPair> m_pairs;
    std::vector<Vyk_CompactSliceKey> m_portKeys;
    Vyk_CompactWriteBySlice m_writeCollector{0x20FA};
    Vyk_CompactWriteBySlice m_readCollector{0x20C8};
};

// A RAM utility whose macro ports come from the checker's port pairs
// rather than from port records.
class Vyk_RAMUtilAsymetric : public Vyk_RAMUtil {
public:
    // origDepth: the declared depth (ORIG_DEPTH plus the address range's
    // low bound, as the RAM inference counts it), 0 without one.
    Vyk_RAMUtilAsymetric(const Vyk_AsymetricRamChecker& checker, Vyk_Edge* memory, int origDepth);

    bool PairPorts(int* status, PortPairList& pairs, Vyk_MacroRam* macro) override;
    void ConnectMacroPorts(Vyk_Inst* instance, const PortPairList& pairs) override;
    // Builds and reports the macro; false when nothing was built.
    bool Build();

private:
    const Vyk_AsymetricRamChecker& m_checker;
};

#endif
