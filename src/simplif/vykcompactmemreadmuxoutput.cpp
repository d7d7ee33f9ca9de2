/*
 * Replaces one-bit multiplexers behind a memory read by multiplexers on slices of the read data.
 * For each read, MatchReadOutputMuxes follows every reader of the data to its multiplexer and
 * concatenation, then MatchAggregateRun finds the bits as one run among the concatenation's
 * inputs. CompactReadOutputSlice relies on the state these two leave behind (bounds, selector,
 * other inputs, inputs before the run), so it may run only after a match that returned true.
 */
#include "simplif/vykcompactmemreadmuxoutput.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykutil.h"

using namespace Vyk_HdlOperator;

namespace {
const char* const kSource = "simplif/vykcompactmemreadmuxoutput";
const char* const kRevision = "1.0";

const Vyk_StatusWriter Status(kSource, __LINE__, kRevision);

// A signal with a second reader gives null, as does a reader that is no operator: the chain may be
// replaced only when nothing else uses its inner signals.
Base* SingleReader(const Vyk_Edge_Ptr& edge) {
    if (!edge || edge->GetNbDstPorts() != 1) return nullptr;
    return dynamic_cast<Base*>(edge->GetDstPort(0)->GetNode());
}

// The output of a bit selection goes through one two-input multiplexer, on
// its data input 0, into one concatenation.
bool FollowBitChain(const Vyk_Edge_Ptr& bitOutput, MuxCompact*& mux, Aggregate*& aggregate) {
    mux = dynamic_cast<MuxCompact*>(SingleReader(bitOutput));
    if (!mux || mux->GetNbInputs() != 2 || mux->GetNbSelectors() != 1 || mux->GetMuxInput(0) != bitOutput) return false;
    // An open selector is any value at every step: nothing to rebuild with.
    if (!mux->ControlPinsConnected()) return false;
    aggregate = dynamic_cast<Aggregate*>(SingleReader(mux->GetOutput()));
    return aggregate != nullptr;
}
}  // namespace

Vyk_ReadMuxOutputMatch::Vyk_ReadMuxOutputMatch(Vyk_Edge* memory, MemoryRead* read) : m_memory(memory), m_read(read) {}

bool Vyk_ReadMuxOutputMatch::IsReadIndexMuxChain(const Vyk_Port* reader, long& bit, MuxCompact*& mux,
                                                 Aggregate*& aggregate) {
    const auto* index = dynamic_cast<const Index*>(reader->GetNode());
    if (!index) return false;
    bit = index->GetIndex();
    return FollowBitChain(index->GetOutput(), mux, aggregate);
}

bool Vyk_ReadMuxOutputMatch::IsReadSliceMuxChain(const Vyk_Port* reader, long& bit, MuxCompact*& mux,
                                                 Aggregate*& aggregate) {
    const auto* slice = dynamic_cast<const Slice*>(reader->GetNode());
    // Only a slice of one bit, such as [5:5], stands for a bit selection; a wider one makes the
    // whole match fail.
    if (!slice || slice->GetLeft() != slice->GetRight()) return false;
    bit = slice->GetLeft();
    return FollowBitChain(slice->GetOutput(), mux, aggregate);
}

bool Vyk_ReadMuxOutputMatch::MatchReader(const Vyk_Port* reader) {
    long bit = 0;
    MuxCompact* mux = nullptr;
    Aggregate* aggregate = nullptr;
    if (!IsReadIndexMuxChain(reader, bit, mux, aggregate) && !IsReadSliceMuxChain(reader, bit, mux, aggregate))
        return false;
    const Vyk_Edge_Ptr selector = mux->GetSelector(0);
    // The first reader sets the selector and the concatenation that all later readers must share,
    // since one wide multiplexer has one selector and one place to drive.
    if (m_nbReaders == 0) {
        m_selector = selector;
        m_aggregate = aggregate;
    }
    if (selector != m_selector || aggregate != m_aggregate) return false;
    // The other value is put together bit by bit: it must be one bit wide.
    const Vyk_Edge_Ptr other = mux->GetMuxInput(1);
    if (!other || Vyk_HdlType::WidthOf(other) != 1 || Vyk_HdlType::WidthOf(mux->GetOutput()) != 1) return false;
    ++m_nbReaders;
    m_indexes.insert(bit);
    m_otherInputs[bit] = other;
    m_outputs[bit] = mux->GetOutput();
    return true;
}

bool Vyk_ReadMuxOutputMatch::MatchReadOutputMuxes() {
    const Vyk_Edge_Ptr data = m_read->GetDataOutput();
    // The slices are later cut as high:low, which needs a descending range, and bits are counted
    // one by one, which needs one-bit elements.
    if (!data || Base::TypeOf(data).GetType() != Vyk_HdlType::ARRAY || !Base::TypeOf(data).IsDescending() ||
        Base::TypeOf(data).GetElementType().GetCardinalityStatic() != 1)
        return false;
    m_indexes.clear();
    m_outputs.clear();
    m_otherInputs.clear();
    m_aggregate = nullptr;
    m_selector.Reset();
    m_nbReaders = 0;
    for (const Vyk_Port* reader : data->GetDstPorts())
        if (!MatchReader(reader)) return false;
    // Bits 3, 3 and 2 give three readers but two indexes, so a bit read twice is refused here. A
    // single reader leaves nothing to widen.
    if (m_nbReaders < 2 || static_cast<size_t>(m_nbReaders) != m_indexes.size()) return false;
    m_lowIndex = *m_indexes.begin();
    m_highIndex = *m_indexes.rbegin();
    // Indexes are distinct at this point, so the span equals the count only without gaps: bits 7,
    // 6, 5, 4 give 7 - 4 + 1 = 4, while bits 7, 6, 4 give 4 against 3 readers.
    if (m_highIndex - m_lowIndex + 1 != m_nbReaders) return false;
    return MatchAggregateRun();
}

bool Vyk_ReadMuxOutputMatch::MatchAggregateRun() {
    const std::vector<Vyk_Edge_Ptr> inputs = m_aggregate->GetInputEdges();
    m_newInputs.clear();
    // For inputs {x, b3, b2, b1, b0, y}, where b3 to b0 are the multiplexer outputs, x goes to
    // m_newInputs and m_afterRun becomes 5, the place of y. Other inputs may surround the run but
    // not interrupt it.
    size_t at = 0;
    while (at < inputs.size() && inputs[at] != m_outputs[m_highIndex]) m_newInputs.push_back(inputs[at++]);
    for (long bit = m_highIndex; bit >= m_lowIndex; --bit, ++at)
        if (at >= inputs.size() || inputs[at] != m_outputs[bit]) return false;
    m_afterRun = at;
    return true;
}

void Vyk_ReadMuxOutputMatch::CompactReadOutputSlice() {
    const bool debug = Vyk_Param::DEBUG_RAM.Value() > 0;
    const Vyk_Edge_Ptr data = m_read->GetDataOutput();
    if (debug) {
        Status("On Memory Link " + m_memory->GetName() + " Read output \n");
        Status("-- Find that slice " + data->GetName() + "[" + std::to_string(m_lowIndex) + ":" +
               std::to_string(m_highIndex) + "] can be compacted from Bit level to bus Level\n");
    }
    const long bits = m_highIndex - m_lowIndex + 1;
    // Nine is tried before eight, so 72 bits are cut by 9. 18 bits become two slices of 9 and 16
    // bits two of 8, while 12 bits stay one slice.
    const long width = bits % 9 == 0 ? 9 : (bits % 8 == 0 ? 8 : bits);
    if (width != bits && debug)
        Status("-- Compact operation limited to slice of " + std::to_string(width) + " bits wide\n");
    const Vyk_SourceInfo::Pointer src = data->GetSourceInfo();
    // The width divides the bit count, so the slices cover the run exactly: bits 17 to 0 give
    // [17:9], then [8:0].
    for (long high = m_highIndex, low = high - width + 1; low >= m_lowIndex; high -= width, low -= width) {
        const Vyk_Edge_Ptr slice = Slice::Create(data, high, low, src, true);
        std::vector<Vyk_Edge_Ptr> others;
        // The highest bit goes first, so each other value lines up with the same bit of the slice.
        for (long bit = high; bit >= low; --bit) others.push_back(m_otherInputs[bit]);
        const Vyk_Edge_Ptr other = Aggregate::Create(others, Base::TypeOf(slice), src, true);
        // The slice stays on input 0, where the single bits were, so the selector keeps its
        // meaning.
        m_newInputs.push_back(MuxCompact::Create({m_selector}, {slice, other}, src, false));
    }
    const std::vector<Vyk_Edge_Ptr> inputs = m_aggregate->GetInputEdges();
    // Inputs behind the run follow the new multiplexers, which keeps the concatenation's order
    // from left to right.
    for (size_t at = m_afterRun; at < inputs.size(); ++at) m_newInputs.push_back(inputs[at]);
    const Vyk_Edge_Ptr output = m_aggregate->GetOutput();
    // One entry means that the run was the whole concatenation and fitted one slice; that
    // multiplexer then drives the output by itself.
    const Vyk_Edge_Ptr replacement = m_newInputs.size() > 1
                                         ? Aggregate::Create(m_newInputs, m_aggregate->GetOutputType(), src, true)
                                         : m_newInputs.front();
    if (!replacement) return;
    m_aggregate->DisconnectNodeWithoutDelete();
    Vyk_Edge_Utility::JoinCopy(replacement, output, false, m_aggregate);
}

void CompactMemoryReadMuxOutput(Vyk_Edge* memory) {
    if (!memory) return;
    const std::vector<Vyk_Port*> readers = memory->GetDstPorts();
    for (Vyk_Port* port : readers) {
        auto* read = dynamic_cast<MemoryRead*>(port->GetNode());
        if (!read) continue;
        Vyk_ReadMuxOutputMatch match(memory, read);
        if (match.MatchReadOutputMuxes()) match.CompactReadOutputSlice();
    }
}
