// A memory read whose bits each pass a two-input multiplexer under one
// selector, into one concatenation, gets bus-wide multiplexers on slices of
// the read data instead, so that the read stays one bus.
#ifndef VYK_SIMPLIF_VYKCOMPACTMEMREADMUXOUTPUT_H
#define VYK_SIMPLIF_VYKCOMPACTMEMREADMUXOUTPUT_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"

#include <map>
#include <set>
#include <vector>

class Vyk_HierBlock;
class Vyk_Port;

// The match of one read.
class Vyk_ReadMuxOutputMatch {
public:
    Vyk_ReadMuxOutputMatch(Vyk_Edge* memory, Vyk_HdlOperator::MemoryRead* read);

    // Whether every reader of the read data is a bit of it passing a
    // multiplexer into the common concatenation, the bits consecutive and
    // concatenated from the highest down.
    bool MatchReadOutputMuxes();
    // Replaces the matched concatenation.
    void CompactReadOutputSlice();

    // The Index (or one-bit Slice) chain of a reader: bit, multiplexer and
    // concatenation, when the reader is one.
    static bool IsReadIndexMuxChain(const Vyk_Port* reader, long& bit, Vyk_HdlOperator::MuxCompact*& mux,
                                    Vyk_HdlOperator::Aggregate*& aggregate);
    static bool IsReadSliceMuxChain(const Vyk_Port* reader, long& bit, Vyk_HdlOperator::MuxCompact*& mux,
                                    Vyk_HdlOperator::Aggregate*& aggregate);

private:
    bool MatchReader(const Vyk_Port* reader);
    bool MatchAggregateRun();

    Vyk_Edge* m_memory;
    Vyk_HdlOperator::MemoryRead* m_read;
    std::set<long> m_indexes;
    std::map<long, Vyk_Edge_Ptr> m_outputs;
    std::map<long, Vyk_Edge_Ptr> m_otherInputs;
    std::vector<Vyk_Edge_Ptr> m_newInputs;
    Vyk_HdlOperator::Aggregate* m_aggregate = nullptr;
    Vyk_Edge_Ptr m_selector;
    long m_lowIndex = 0;
    long m_highIndex = 0;
    int m_nbReaders = 0;
    size_t m_afterRun = 0;
};

// Runs the match and the rewrite on every read of the memory.
void CompactMemoryReadMuxOutput(Vyk_Edge* memory);

#endif
