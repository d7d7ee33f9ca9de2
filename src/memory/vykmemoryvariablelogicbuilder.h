// A memory that stands for a variable (integer property IS_VARIABLE = 1):
// a read must see the data that the writes before it in the same process
// wrote. The builder makes that visible in the netlist as forwarding
// multiplexers after each read, unless it proves that every user of the
// read value ignores it whenever the write is enabled.
#ifndef VYK_MEMORY_VYKMEMORYVARIABLELOGICBUILDER_H
#define VYK_MEMORY_VYKMEMORYVARIABLELOGICBUILDER_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"

#include <map>

class Vyk_Inst;
#include <vector>

class Vyk_MemoryVariableLogicBuilder {
public:
    explicit Vyk_MemoryVariableLogicBuilder(Vyk_Edge* memory);
    ~Vyk_MemoryVariableLogicBuilder();
    Vyk_MemoryVariableLogicBuilder(const Vyk_MemoryVariableLogicBuilder&) = delete;
    Vyk_MemoryVariableLogicBuilder& operator=(const Vyk_MemoryVariableLogicBuilder&) = delete;

    // Builds the forwarding logic. When every read could be given what it
    // must see, the memory no longer stands for a variable (IS_VARIABLE 0):
    // its reads read it as it stands, like any other memory's.
    void Run();

private:
    // Process id to statement order to element. One write per order (the
    // first among the memory's drivers, as a read sees them); every read.
    typedef std::map<int, std::map<int, Vyk_HdlOperator::MemoryElement*>> WritesByProcess;
    typedef std::map<int, std::multimap<int, Vyk_HdlOperator::MemoryElement*>> ReadsByProcess;

    void BuildProcessReads(const std::multimap<int, Vyk_HdlOperator::MemoryElement*>& reads,
                           const std::map<int, Vyk_HdlOperator::MemoryElement*>& writes);
    // Whether the write can be skipped for the read, or its forwarding
    // built; false when neither is possible.
    bool ForwardWrite(Vyk_HdlOperator::MemoryRead& read, Vyk_HdlOperator::MemoryElement& write);

    bool ReadersIgnoreWrite(const Vyk_HdlOperator::MemoryElement& write, const Vyk_Edge_Ptr& value) const;
    bool IsReaderProven(const Vyk_HdlOperator::MemoryElement& write, const Vyk_Edge_Ptr& enable, const Vyk_Port& reader,
                        std::vector<Vyk_Edge_Ptr>& followed) const;
    bool IsRegisterMacroProven(const Vyk_HdlOperator::MemoryElement& write, const Vyk_Edge_Ptr& enable,
                               const Vyk_Inst& instance, const Vyk_Port& reader) const;
    // Whether p and e are never true together (inverted: p implies e).
    bool CompareWriteEnables(const Vyk_HdlOperator::MemoryElement& write, const Vyk_Edge_Ptr& p, const Vyk_Edge_Ptr& e,
                             bool inverted) const;
    // The condition under which the register loads its data input, from
    // the hold multiplexers in front of it; null when it has none.
    static Vyk_Edge_Ptr LoadCondition(const Vyk_HdlOperator::Dffrs& reg);

    std::vector<Vyk_Edge_Ptr> WriteTerms(const Vyk_HdlOperator::MemoryElement& write) const;
    // The AND of the terms; '1' without any; null when one is missing.
    static Vyk_Edge_Ptr JoinTerms(const std::vector<Vyk_Edge_Ptr>& terms, const Vyk_HdlOperator::MemoryElement& write);
    Vyk_Edge_Ptr BuildHitCondition(const Vyk_HdlOperator::MemoryElement& write,
                                   const Vyk_HdlOperator::MemoryRead& read) const;
    static void InsertForwardMux(const std::vector<Vyk_Edge_Ptr>& selectors, const std::vector<Vyk_Edge_Ptr>& inputs);
    bool BuildReadWriteMux(Vyk_HdlOperator::MemoryRead& read, Vyk_HdlOperator::MemoryElement& write);
    static bool HasForwardMux(const Vyk_HdlOperator::MemoryElement& write, const Vyk_HdlOperator::MemoryRead& read,
                              const Vyk_Edge_Ptr& hit);
    bool BuildPieceForwarding(Vyk_HdlOperator::MemoryRead& read, Vyk_HdlOperator::MemoryElement& write);
    long PieceAddressBits(long g) const;
    static Vyk_Edge_Ptr LowAddressBits(const Vyk_Edge_Ptr& address, long bits);
    std::vector<Vyk_Edge_Ptr> BuildSliceSelects(const Vyk_HdlOperator::MemoryRead& read,
                                                const Vyk_HdlOperator::MemoryElement& write) const;
    Vyk_Edge_Ptr SelectWriteSlice(const Vyk_HdlOperator::MemoryRead& read,
                                  const Vyk_HdlOperator::MemoryElement& write) const;

    Vyk_Edge* m_memory;
    ReadsByProcess m_reads;
    WritesByProcess m_writes;
    bool m_allHandled = true;
};

#endif
