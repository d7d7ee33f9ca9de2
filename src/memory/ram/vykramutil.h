// The analysis and generation object of one memory signal: it collects a
// record per memory element, settles the memory's shape, depth and initial
// contents, decides between RAM macros and flip-flops, and builds them.
//
// One class spread over several sources: the object, its port operations,
// implementation choice, messages and address analysis (vykramutil*.cpp of
// this folder), the check (vykramutil_check.cpp), the combination rules
// (vykramutil_rules.cpp), the pairing and macro construction
// (vykramutil_pairing.cpp) and the generation (vykramutil_generate.cpp).
#ifndef VYK_MEMORY_RAM_VYKRAMUTIL_H
#define VYK_MEMORY_RAM_VYKRAMUTIL_H

#include "macro/vykmacroram.h"
#include "memory/ram/vykramutil_ramport.h"
#include "netlist/vykedge.h"
#include "netlist/vykmemoryfullrange.h"
#include "utility/vykworkingmark.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Vyk_HdlConst;
namespace Vyk_HdlOperator {
class MemoryRead;
class MuxCompact;
}  // namespace Vyk_HdlOperator
class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_Macroff;
class Vyk_Node;
class Vyk_Port;
class Vyk_Property;

class Vyk_RAMUtil {
public:
    // Owned records; an entry may be null once a grouping freed it.
    using PortList = std::vector<Vyk_RamPort*>;
    // Port i of a RAM macro: its read side, its write side (either may be
    // null).
    struct PortPair {
        Vyk_RamPort* read = nullptr;
        Vyk_RamPort* write = nullptr;
    };
    using PortPairList = std::vector<PortPair>;
    // Ports of one word, each with its lane number.
    using LaneList = std::vector<std::pair<uint32_t, Vyk_RamPort*>>;

    // Numbers of the message catalogue.
    enum MessageId {
        MSG_FLIPFLOP_ADVICE = 0,
        MSG_FLIPFLOP_NO_EXTRACT = 1,
        MSG_INDEX_RANGE_MISMATCH = 2,
        MSG_DEPTH_REDUCED = 3,
        MSG_FOUND_RAM = 4,
        MSG_TOO_MANY_WRITE_PORTS = 6,
        MSG_CONVERSION_FAILED = 7,
        MSG_SIGNAL_TWO_WRITE_PORTS = 8
    };

    Vyk_RAMUtil();
    virtual ~Vyk_RAMUtil();
    Vyk_RAMUtil(const Vyk_RAMUtil&) = delete;
    Vyk_RAMUtil& operator=(const Vyk_RAMUtil&) = delete;

    // --- The object and its marks ------------------------------------------

    // Frees every port record and removes genere_ffs from the memory signal.
    void ClearPorts();
    // The memory signal of a memory element (read: its memory input; write:
    // its memory output); null for other nodes.
    static Vyk_Edge* GetMemoryEdge(Vyk_Node* node);
    // On every memory element a RAM or ROM covers.
    static const Vyk_WorkingMark COVERED_MARK;
    static void MarkRamCovered(Vyk_Node* node);
    // Marks every reader, then every writer of the memory signal, except
    // the given node.
    void MarkOtherElementsCovered(Vyk_Node* node);
    // Selects the memory signal (and its block) to analyse, without the
    // checks of CheckIsOk.
    void SetMemory(Vyk_Edge* memory);
    // Builds a record per reader (destination order), then per writer
    // (source order) of the memory signal; readPorts then writePorts.
    // A record that cannot be built ends the session.
    void CollectPortRecords();

    // --- Port operations ----------------------------------------------------

    // The signal on a pin of the element chosen by name: "clk", "enab",
    // "addr", "di" (write) and "do" (read); null otherwise.
    static Vyk_Edge_Ptr GetPortSignal(const Vyk_RamPort& port, const std::string& pinName);
    // Refreshes addressWidth and dataWidth of every record in the range.
    static void UpdatePortWidths(PortList::iterator first, PortList::iterator last);
    static void UpdatePortWidths(PortList& ports) { UpdatePortWidths(ports.begin(), ports.end()); }
    // The number of RAM ports needed (a read that a write's port can serve
    // is not counted); sets writePortCount.
    int CountPorts();
    // False when a write port disagrees with the widths; narrowed reads
    // behind a slice are re-wired to full words; sets widthMismatch.
    bool CheckPortWidths(int addressWidth, int dataWidth);
    // The read's address register and a register on its data within four
    // steps both have an asynchronous control in use.
    bool HasAsyncControlledReadRegisters(const Vyk_RamPort& readPort) const;

    // --- Implementation choice ---------------------------------------------

    bool IsExtractDisabled(const Vyk_Edge* edge) const;
    // ram_style of the memory signal, "auto" when absent.
    std::string GetRamStyle() const;
    // The style setting that decides: rom_style unless it is "auto" while a
    // non-automatic ram_style is set; null when neither is set.
    const Vyk_PropertyDecl* GoverningStyle(const Vyk_Edge* edge) const;
    // 1 for a block RAM, 2 for anything else.
    static Vyk_MacroRam::RamType GetRamTypeCode(const Vyk_Edge* edge);
    void ApplyStyleProperty(Vyk_Node* node, const Vyk_PropertyDecl& style) const;
    void ApplyRamStyle(Vyk_Node* node, const std::string& style) const;
    // Register mode: whether the memory is better built as flip-flops.
    bool PreferFlipFlops(const Vyk_Edge* edge) const;
    bool PreferMultiPortLutRam() const;
    std::string GetLocProperty() const;
    std::string GetRlocProperty() const;

    static std::string ConstToString(const Vyk_HdlConst& value);
    static std::string GetConstNodeValue(const Vyk_Node* node);
    static std::string GetDrivingConstValue(const Vyk_Edge* edge);
    static Vyk_Macroff* GetRegisterMacro(const Vyk_Inst* instance);

    // --- Messages -----------------------------------------------------------

    // Queues catalogue message id for the memory signal, once per signal.
    // Only message 4 uses the texts.
    void IssueMessage(int id, std::string text1, std::string text2);
    // The summary table of a created RAM macro, issued at once.
    void PrintRamTable(Vyk_Inst* ramInstance, Vyk_MacroRam* ram) const;
    void PrintRamTableRow(Vyk_Port* port, const std::string& label, Vyk_Polarity polarity, bool isInput) const;

    // --- Address analysis and initial contents -----------------------------

    // Cuts a constant input off the high ("HIGH") or low end of an address
    // concatenation; answers the remaining address (or the address itself).
    Vyk_Edge_Ptr SplitConstantAddressPart(const Vyk_Edge_Ptr& address, std::string& constant, const std::string& side,
                                          bool checkWidth) const;
    // The signal followed by the constant bits.
    Vyk_Edge_Ptr AppendConstantBits(const Vyk_Edge_Ptr& edge, const std::string& bits) const;
    // Drops a constant high address part that every port shares.
    bool ReduceDepth();
    // Records constant, prefixed, suffixed and don't-care addresses.
    void ReportAddressKinds();
    // Reads narrower than a word, or with a shorter address, brought to the
    // memory's shape (apply), or only tested.
    bool ConvertAsymmetricAddresses(int& converted, bool apply);
    // The depth to use for the address width (messages 2 and 3).
    int CheckDepth(int addressWidth);
    // The declared depth in words of the ports' data width.
    int64_t DeclaredWordsOfPortWidth() const;
    // The words the memory declares: ORIG_DEPTH, else the elements of its
    // type; 0 for a memory whose type is no array.
    static int DeclaredDepth(const Vyk_Edge* memory);
    // Fills initWords (one word per address from 0) and initString.
    void ReadInitialContents(const Vyk_Edge_Ptr& dataEdge);
    // A '0'/'1' text as an unsigned 32-bit number; errors are reported only
    // when report is above 0. value is untouched on failure.
    static bool ParseBinaryUnsigned(uint32_t& value, const std::string& text, int report);
    // Whether a range text (none: yes) runs downwards.
    static bool IsDescendingRange(const Vyk_Property* range);

    // --- Check --------------------------------------------------------------

    bool CheckIsOk(Vyk_Node* node, bool registerMode);
    bool GetRamInfo(Vyk_Node* node);
    // Two write ports of a signal memory from different processes.
    bool CheckProcesses();

    // --- Generation ---------------------------------------------------------

    void Generate(Vyk_Node* node);
    // Ports of one word address and controls that differ only in a
    // constant low address part holding every lane number become one port
    // of the whole word (the records of the others are freed); writes with
    // write enables of their own become a port with byte-write enables.
    void SortAndGroupPorts(PortList& ports);
    void GenerateImplementation(Vyk_Node* node);

    // --- Pairing and macro construction ------------------------------------

    virtual bool PairPorts(int* status, PortPairList& pairs, Vyk_MacroRam* macro);
    virtual void ConnectMacroPorts(Vyk_Inst* instance, const PortPairList& pairs);
    bool AssignPorts();
    bool GenerateMacroRam(Vyk_Node* node);
    bool GenerateFlipFlops();

    // --- Combination rules --------------------------------------------------

    void CombineCommonResetWrites(bool apply);
    // Writes of one word at one edge take effect in driver order, the
    // later winning; a rule that joins writes puts the joined write at the
    // place of one of them. It keeps the order only when no other write
    // that can land on their bits stands between the first and the last
    // (writes: the memory's write records in driver order).
    static bool KeepsWriteOrder(const PortList& writes, const PortList& group);
    PortList ResetMembers(const Vyk_RamPort& reset, bool& sameAddress) const;
    bool CombineMultiplexedWrites(bool apply);
    bool CombineMultiplexedAddresses(bool apply);
    bool CombineSameAddressWrites(bool apply);
    Vyk_Edge_Ptr BuildReadMux(const Vyk_Edge_Ptr& select, Vyk_Polarity selectPolarity, const Vyk_Edge_Ptr& a,
                              const Vyk_Edge_Ptr& b);
    Vyk_Edge_Ptr BuildWriteEnabledOr(const PortList& ports, int width, const std::string& partName);

    // --- State --------------------------------------------------------------

    PortList& GetWritePorts() { return m_writePorts; }
    PortList& GetReadPorts() { return m_readPorts; }
    const PortList& GetWritePorts() const { return m_writePorts; }
    const PortList& GetReadPorts() const { return m_readPorts; }
    int GetOrigDepth() const { return m_origDepth; }
    int GetOrigWidth() const { return m_origWidth; }
    const std::vector<std::string>& GetInitWords() const { return m_initWords; }
    // The initial words cut at another word width.
    std::vector<std::string> InitialWordsOfWidth(int width) const;
    int GetDepth() const { return m_depth; }
    int GetDataWidth() const { return m_dataWidth; }
    int GetAddressWidth() const { return m_addressWidth; }
    Vyk_Edge* GetMemory() const { return m_memoryEdge; }
    Vyk_HierBlock* GetBlock() const { return m_block; }
    int GetDebugLevel() const { return m_debugLevel; }
    bool HasWidthMismatch() const { return m_widthMismatch; }
    bool HasInitContents() const { return m_hasInitContents; }
    int GetWritePortCount() const { return m_writePortCount; }
    int GetMaxConstAddress() const { return m_maxConstAddress; }
    bool HasConversionFailed() const { return m_conversionFailed != 0; }
    bool HasPrefixedAddress() const { return m_prefixedAddress; }
    bool HasSuffixedAddress() const { return m_suffixedAddress; }
    bool HasDontCareAddress() const { return m_dontCareAddress; }
    const std::string& GetInitString() const { return m_initString; }

    // Test hooks and settings for callers that drive single steps.
    void SetShape(int dataWidth, int addressWidth) {
        m_dataWidth = dataWidth;
        m_addressWidth = addressWidth;
    }
    void SetDepth(int origDepth, int depth) {
        m_origDepth = origDepth;
        m_depth = depth;
    }
    void SetPortCounts(int writePortCount, int portCount) {
        m_writePortCount = writePortCount;
        m_portCount = portCount;
    }
    void SetOrigWidth(int origWidth) { m_origWidth = origWidth; }
    void SetRegisterMode(bool registerMode) { m_registerMode = registerMode; }
    void SetDebugLevel(int level) { m_debugLevel = level; }

protected:
    // The memory has no writer, or only a constant drives it.
    bool IsConstantMemory() const;
    void ApplyConstantAddressRule(const std::string& text);
    bool ConvertNarrowRead(Vyk_RamPort& port, int& converted, bool apply);
    void BecomeWordRead(Vyk_RamPort& port, Vyk_HdlOperator::MemoryRead* oldRead, const Vyk_Edge_Ptr& word,
                        const Vyk_Edge_Ptr& wordAddress, const Vyk_Edge_Ptr& lanes) const;
    bool ConvertVariableLaneRead(Vyk_RamPort& port, int laneBits, int& converted, bool apply);
    bool ReachesWholeWordsOnly(int wordBits) const;
    bool ConvertShortAddressRead(Vyk_RamPort& port, bool apply);
    int CommonAddressWidth() const;
    void BringAddressesToWidth(int width);
    void CutInitialWords(const std::string& text);
    int ConstantMemoryDepth() const;
    std::string MessageName() const;
    std::string ConnectionText(Vyk_Port* port, bool substituteSupplies) const;
    void PrintRamTablePort(Vyk_Inst* ramInstance, Vyk_MacroRam* ram, int index) const;

    // Steps of the check, the rules, the pairing and the generation.
    void DumpBlock(int stage) const;
    void TakeWidthsOfFirstPort();
    void TakeOffNeverWritingWrites();
    bool SettleDepth();
    bool IsSeenBeyondItsElements() const;
    bool HasReaderBeyondItsReads() const;
    void DriveWholeReadersWithContents();
    bool IsDrivenByConstant() const;
    bool HasWriteElements() const;
    bool HasForeignDriver() const;
    bool LeaveForeignMemory(Vyk_Node* node);
    bool GiveSharedMemoryToRegisters(Vyk_Node* node);
    bool RefuseSharedMemory(Vyk_Node* node);
    int TypeWords() const;
    int WordsReached() const;
    Vyk_Edge_Ptr FirstPortData() const;
    void RunCombinationTests();
    bool ChooseFlipFlops();
    void AdviseOnWriteWidths();
    bool ConvertAsymmetricAddressesTest();
    bool GiveToStorageElements(Vyk_Node* node);
    bool IsUndrivenAndEmpty() const;
    bool KeepPairableOrGiveToFlipFlops();
    void MergeMultiplexedWrite(Vyk_RamPort& p, Vyk_RamPort& q);
    void MergeMultiplexedRead(Vyk_RamPort& p, Vyk_RamPort& q, Vyk_HdlOperator::MuxCompact& mux);
    void MergeSameAddressWrite(Vyk_RamPort& p, Vyk_RamPort& q);
    Vyk_RamPort* FindPartnerRead(const Vyk_RamPort& write);
    static bool Fail(int* status);
    bool AllReadsDone() const;
    void AddMacroPort(Vyk_MacroRam& macro, bool hasWrite, bool hasRead, const Vyk_RamPort& port,
                      Vyk_Polarity writeEnablePolarity) const;
    void ApplyInstanceProperties(Vyk_Inst* inst);
    void ConnectRomWriteSide(Vyk_Inst* inst, const Vyk_MacroRam& macro, const Vyk_RamPort& read);
    void ReportMacroRam(Vyk_Inst* inst);
    void ClearAssigned();
    void ApplyCombinationRules();
    void RemoveBuiltRams();
    void ReportUnbuiltStorage();
    void KeepReadsFromRomExtraction();
    bool GroupWriteLanes(Vyk_RamPort& first, const PortList& ports, const LaneList& lanes);
    bool GroupReadLanes(Vyk_RamPort& record, const LaneList& lanes);
    void TakeGroup(Vyk_RamPort& port, int size, int width);
    Vyk_Edge_Ptr KeepGroupNode(const Vyk_Edge_Ptr& output);
    void ReleaseGroupNodes();
    void MakeRegisterMacros(uint64_t before);

    // The RAM macro instances built by the current generation.
    std::vector<Vyk_Inst*> m_builtRams;
    // Identities of the nodes the port grouping built for its records.
    std::vector<uint64_t> m_groupNodes;

    PortList m_writePorts;
    PortList m_readPorts;
    int m_origDepth = 0;
    int m_origWidth = 0;
    std::vector<std::string> m_initWords;
    int m_depth = 0;
    int m_dataWidth = 0;
    int m_addressWidth = 0;
    Vyk_Edge* m_memoryEdge = nullptr;
    Vyk_HierBlock* m_block = nullptr;
    int m_debugLevel = 0;
    bool m_widthMismatch = false;
    bool m_hasInitContents = false;
    int m_writePortCount = 0;
    int m_portCount = 0;
    int m_maxConstAddress = -1;
    int m_conversionFailed = 0;
    bool m_prefixedAddress = false;
    bool m_suffixedAddress = false;
    bool m_dontCareAddress = false;
    bool m_multiPortLutRam = false;
    bool m_registerMode = false;
    std::string m_initString;
    Vyk_MemoryFullRange m_fullRange;
    // Some address is constant, prefixed or suffixed (the last GetRamInfo's
    // finding); kept per object, CheckProcesses reads it after GetRamInfo.
    bool m_constAddressFlag = false;
};

// Small memory test shared with the ROM inference: fewer than 4 entries,
// or under smartromfilter 1 a size that a few lookup tables hold.
bool IsSmallMemory(int entries, int width);

// Disconnects the data output of every MemoryRead of the memory signal and
// the signal from every ClockedMemoryWrite that drives it.
void DisconnectMemoryElements(Vyk_Edge* memory);

#endif  // VYK_MEMORY_RAM_VYKRAMUTIL_H
