#ifndef VYK_NETLIST_EDGE_H
#define VYK_NETLIST_EDGE_H

#include "netlist/vykiterator.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksignaljoints.h"
#include "netlist/vyksignalports.h"
#include "netlist/vyksourceinfo.h"
#include "netlist/vykuserobj.h"

#include <cstdint>
#include <string>
#include <vector>

class Vyk_BusInfo;
class Vyk_HdlInfo;
class Vyk_HdlType;
class Vyk_HierBlock;
class Vyk_Port;
class Vyk_Visitor;

// A signal of a block: the ports that drive it (sources) and the ports that
// read it (destinations), each in connection order. Signals are counted:
// the block holds one count while the signal is in it, every Vyk_Edge_Ptr
// holds another, and the signal is freed when the last count goes.
class Vyk_Edge : public Vyk_PropertyListHolder, public Vyk_UserObjContainer {
public:
    // Flag bits callers give a meaning to.
    enum Flags { FLAG_KEEP = 0x40, FLAG_INTERNAL = 0x200 };

    Vyk_Edge(const Vyk_Edge&) = delete;
    Vyk_Edge& operator=(const Vyk_Edge&) = delete;

    const std::string& GetName() const { return m_name; }
    std::string GetHierName() const;
    // Fails (false) when another signal of the block has the name.
    bool ChangeName(const std::string& name, bool unique = true);
    // The block that holds the signal; null once it left its block.
    Vyk_HierBlock* GetBlock() const { return m_block; }
    Vyk_HierBlock* GetParentBlock() const { return m_block; }
    bool IsInBlock() const { return m_block != nullptr; }

    int GetNbSrcPorts() const { return static_cast<int>(m_sources.size()); }
    Vyk_Port* GetSrcPort(int i = 0) const;
    const Vyk_SignalPorts& GetSrcPorts() const;
    Vyk_SnapshotItr<Vyk_Port*> GetSrcPortItr() const { return Vyk_SnapshotItr<Vyk_Port*>(GetSrcPorts()); }
    int GetNbDstPorts() const { return static_cast<int>(m_readers.size() - m_readerHoles); }
    Vyk_Port* GetDstPort(int i = 0) const;
    const Vyk_SignalPorts& GetDstPorts() const;
    Vyk_SnapshotItr<Vyk_Port*> GetDstPortItr() const { return Vyk_SnapshotItr<Vyk_Port*>(GetDstPorts()); }
    // How many of the drivers and readers are pins of instances of user
    // blocks and ports of the signal's own block (Vyk_SignalJoints): kept
    // at every connection, so that asking costs no walk of the ports.
    Vyk_SignalJoints::Counts GetJointCounts() const;
    // Whether one of its block's own ports among the readers (amongReaders)
    // or drivers joins the signal with more at an instance of the block:
    // answered from what each port was found to join, kept while the blocks
    // around the instances stay as they were.
    bool OwnPortsJoinMore(bool amongReaders) const;

    // A reader a rule keeps in mind for its next question on the signal (its
    // one inverter, for Not::Create): null until kept, and forgotten when
    // that port leaves the signal, so that it never outlives its place.
    Vyk_Port* GetKeptReader() const;
    // The port must read the signal.
    void KeepReader(Vyk_Port* port);

    // Connects the port (leaving any signal it had). The port's node must be
    // in this signal's block, or be the block itself.
    bool ConnectToPort(Vyk_Port* port);
    bool DisconnectFromPort(Vyk_Port* port);
    // Disconnects the signal from every driver.
    void DisconnectFromSources();
    void DisconnectAll();
    // Joins other onto this signal: this one survives (see
    // Vyk_Edge_Utility::ConnectEdgeToEdge).
    bool ConnectToEdge(Vyk_Edge* other);

    // The HDL record (type, signal kind, default value), or null.
    Vyk_HdlInfo* GetHdlInfo() const;
    // The type of the HDL record, or "no type".
    Vyk_HdlType GetHdlType() const;
    Vyk_SourceInfo::Pointer GetSourceInfo() const;

    unsigned GetMarks() const { return m_marks; }
    void SetMark(unsigned mark) { m_marks = static_cast<uint16_t>(m_marks | mark); }
    void ResetMark(unsigned mark) { m_marks = static_cast<uint16_t>(m_marks & ~mark); }
    bool HasMark(unsigned mark) const { return (m_marks & mark) != 0; }
    unsigned GetFlags() const { return m_flags; }
    void SetFlag(unsigned flag) { m_flags = static_cast<uint16_t>(m_flags | flag); }
    bool TestFlag(unsigned flag) const { return (m_flags & flag) != 0; }

    // Bus record shared by the bits of one bus; owned by the block.
    Vyk_BusInfo* GetBusInfo() const { return m_busInfo; }
    void SetBusInfo(Vyk_BusInfo* info) { m_busInfo = info; }

    // A number that grows with creation: a deterministic order of signals.
    uint64_t GetId() const { return m_id; }
    bool Accept(Vyk_Visitor* visitor);

    Vyk_PropertyHolder* GetEnclosingHolder() const override;

    void AddRef() { ++m_refs; }
    void Release();

private:
    friend class Vyk_HierBlock;
    friend class Vyk_Port;
    Vyk_Edge(Vyk_HierBlock* block, const std::string& name, uint64_t id);
    ~Vyk_Edge() override = default;
    // The lists of Vyk_Port::m_edgeLists, and above them the kind of joint
    // (Vyk_SignalJoints::Kind) the port was counted as.
    enum ListBits : uint8_t { IN_SOURCES = 1, IN_READERS = 2, JOINT_SHIFT = 2 };
    void Attach(Vyk_Port* port);
    void Detach(Vyk_Port* port);
    void CountJoint(Vyk_Port* port);
    void UncountJoint(const Vyk_Port* port);
    // Tells the block that its wiring changed (Vyk_HierBlock::GetWiringStamp).
    void NoteWiringChange() const;
    void DropReader(Vyk_Port* port);
    void CompactReaders() const;
    // Counts steps into the block's work meter (none once out of a block).
    void CountWork(uint64_t steps = 1) const;

    std::string m_name;
    Vyk_HierBlock* m_block;
    uint64_t m_id;
    int32_t m_refs = 0;
    // Null entries that readers left in m_readers: a reader leaves by its
    // position in O(1), and the list closes up before anyone reads it (or
    // once half of it is holes), so callers see connection order, no holes.
    mutable uint32_t m_readerHoles = 0;
    // Sixteen bits each hold every mark and flag in use, and leave room for
    // the kept reader without growing the signal.
    uint16_t m_marks = 0;
    uint16_t m_flags = 0;
    // One past the kept reader's place in m_readers; 0 for none.
    mutable uint32_t m_keptReaderPlace = 0;
    Vyk_BusInfo* m_busInfo = nullptr;
    Vyk_SignalPorts m_sources;
    mutable Vyk_SignalPorts m_readers;
};

// The counted handle to a signal. Every operator creation returns one for
// the signal that the new operator drives.
class Vyk_Edge_Ptr {
public:
    Vyk_Edge_Ptr() = default;
    Vyk_Edge_Ptr(Vyk_Edge* edge) : m_edge(edge) {  // NOLINT: handles convert from raw signals
        if (m_edge) m_edge->AddRef();
    }
    Vyk_Edge_Ptr(const Vyk_Edge_Ptr& other) : Vyk_Edge_Ptr(other.m_edge) {}
    Vyk_Edge_Ptr(Vyk_Edge_Ptr&& other) noexcept : m_edge(other.m_edge) { other.m_edge = nullptr; }
    Vyk_Edge_Ptr& operator=(const Vyk_Edge_Ptr& other) {
        Vyk_Edge_Ptr copy(other);
        std::swap(m_edge, copy.m_edge);
        return *this;
    }
    Vyk_Edge_Ptr& operator=(Vyk_Edge_Ptr&& other) noexcept {
        std::swap(m_edge, other.m_edge);
        return *this;
    }
    ~Vyk_Edge_Ptr() {
        if (m_edge) m_edge->Release();
    }

    Vyk_Edge* get() const { return m_edge; }
    Vyk_Edge* operator->() const { return m_edge; }
    Vyk_Edge& operator*() const { return *m_edge; }
    explicit operator bool() const { return m_edge != nullptr; }
    bool IsNull() const { return m_edge == nullptr; }
    void Reset() { *this = Vyk_Edge_Ptr(); }

    Vyk_HdlInfo* GetHdlInfo() const { return m_edge ? m_edge->GetHdlInfo() : nullptr; }
    Vyk_SourceInfo::Pointer GetSourceInfo() const {
        return m_edge ? m_edge->GetSourceInfo() : Vyk_SourceInfo::Pointer();
    }
    bool ConnectToEdge(const Vyk_Edge_Ptr& other) const { return m_edge && m_edge->ConnectToEdge(other.get()); }

    // Identity order, for sets and maps of signals.
    bool operator<(const Vyk_Edge_Ptr& other) const { return m_edge < other.m_edge; }
    bool operator==(const Vyk_Edge_Ptr& other) const { return m_edge == other.m_edge; }
    bool operator!=(const Vyk_Edge_Ptr& other) const { return m_edge != other.m_edge; }
    bool operator==(const Vyk_Edge* other) const { return m_edge == other; }
    bool operator!=(const Vyk_Edge* other) const { return m_edge != other; }

    // Creation order: the same on every run, for maps whose order reaches
    // the output.
    struct Deterministic_Inf {
        bool operator()(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) const {
            const uint64_t ia = a ? a->GetId() : 0;
            const uint64_t ib = b ? b->GetId() : 0;
            return ia < ib;
        }
    };

private:
    Vyk_Edge* m_edge = nullptr;
};

#endif
