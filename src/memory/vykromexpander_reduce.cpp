// The preparations of constant multiplexers that the reduce-only ROM
// expander runs before registers are inferred.
#include "memory/vykromexpander.h"

#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "port/vykstring.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykutil.h"

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kSource = "memory/vykromexpander";
const char* const kRevision = "$Revision: 1.6 $";

Port::Message ReduceMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

// Below this many entries a ROM keeps its trailing don't-cares.
const int kDefaultDontCareThreshold = 32786;

bool IsOperatorKind(const Vyk_Node* node, Op::Kind kind) {
    return node && node->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR &&
           static_cast<const Op::Base*>(node)->GetOperatorKind() == kind;
}

// Gives null when the signal has no reader or several, so a caller that gets a node knows it is
// the only consumer of the signal.
const Vyk_Node* OnlyReader(const Vyk_Edge* signal) {
    return signal && signal->GetNbDstPorts() == 1 ? signal->GetDstPort(0)->GetNode() : nullptr;
}

// The smallest of 4, 8, 16... below the last entry after which every entry
// repeats it; 0 when there is none.
int FindRepeatBoundary(const std::vector<std::string>& entries) {
    const int count = static_cast<int>(entries.size());
    // The bound leaves at least one entry after b, so five entries give 0 at once. With 16 entries
    // where 8 to 15 are equal and 5 differs from 4, b = 4 fails at entry 5 and b = 8 is returned.
    for (int b = 4; b < count - 1; b *= 2) {
        bool repeats = true;
        for (int k = b + 1; k < count && repeats; ++k)
            repeats = StrEqualNoCase(entries[static_cast<size_t>(k)], entries[static_cast<size_t>(b)]);
        if (repeats) return b;
    }
    return 0;
}

// Turns down a word that is all zeros or holds a character other than 0 and 1: "0100" passes,
// while "0000", "1X00" and an empty text do not.
bool IsPlainNonZero(const std::string& tail) {
    if (tail.find_first_not_of("01") != std::string::npos) return false;
    return tail.find('1') != std::string::npos;
}

void DumpBlock(const Vyk_HierBlock* block, const char* file) {
    if (block) block->PrintDbg(file, 0, "");
}

}  // namespace

// Accepts a register that reads the signal directly, or one behind a two-input multiplexer that
// also takes the register's own output. That second shape is a register holding its value, so q
// must come back as one of the two data inputs.
bool Vyk_ROMExpander::FeedsRegister(const Vyk_Edge* signal) {
    const Vyk_Node* reader = OnlyReader(signal);
    if (IsOperatorKind(reader, Op::KIND_DFFRS)) return true;
    if (!IsOperatorKind(reader, Op::KIND_MUXCOMPACT)) return false;
    auto* hold = Op::KindCast<const Op::MuxCompact>(reader);
    if (hold->GetNbInputs() != 2) return false;
    const Vyk_Edge_Ptr holdOutput = hold->GetOutput();
    const Vyk_Node* reg = OnlyReader(holdOutput.get());
    if (!IsOperatorKind(reg, Op::KIND_DFFRS)) return false;
    const Vyk_Edge_Ptr q = static_cast<const Op::Base*>(reg)->GetOutput();
    return q && (q == hold->GetMuxInput(0) || q == hold->GetMuxInput(1));
}

// Splits the multiplexer in two: a narrow one for the entries below the boundary, then a two-input
// one that picks the repeated constant. With 16 entries and boundary 4, the two low selectors
// address entries 0 to 3 and the two upper ones, ORed, choose entry 4. Each false return comes
// before a reader is moved, so the old multiplexer then still drives them.
bool Vyk_ROMExpander::ReduceMux() {
    Op::MuxCompact* mux = m_mux;
    if (!mux || mux->GetNbInputs() <= 4) return false;
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (!output || output->GetNbDstPorts() == 0 || !FeedsRegister(output.get())) return false;
    if (!Vyk_Param::ROM_MUX_REDUCE.IsOn()) return false;
    const int boundary = FindRepeatBoundary(m_entries);
    if (boundary == 0 || !IsPlainNonZero(m_entries[static_cast<size_t>(boundary)])) return false;
    if (m_debug) DumpBlock(mux->GetBlock(), "rom_mux_reduce.g");

    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    const std::vector<Vyk_Edge_Ptr> data = mux->GetMuxInputs();
    const int c = static_cast<int>(selectors.size());
    const int w = IntSupLog2(boundary);
    // At least one selector must remain above the low ones, because it becomes the condition of
    // the second multiplexer.
    if (w >= c) return false;
    // The selectors run from the most significant to the least, so the low address bits are the
    // last w.
    const std::vector<Vyk_Edge_Ptr> low(selectors.end() - w, selectors.end());
    const std::vector<Vyk_Edge_Ptr> lowData(data.begin(), data.begin() + boundary);
    const Vyk_Edge_Ptr narrow = Op::MuxCompact::Create(low, lowData, data[0]->GetSourceInfo());
    if (!narrow) return false;
    if (m_debug)
        ReduceMessage(__LINE__).Status("   Creating new mux %s for ROM %s\n", narrow->GetName().c_str(),
                                       mux->GetName().c_str());

    // Any upper address bit set reads the repeated constant.
    Vyk_Edge_Ptr condition = selectors[0];
    // With c = 4 and w = 3, selectors[0] is the only upper bit and needs no gate; with w = 2,
    // selectors[1] and selectors[0] are ORed.
    if (c != w + 1) {
        std::vector<Vyk_Edge_Ptr> upper;
        for (int i = c - w - 1; i >= 0; --i) upper.push_back(selectors[static_cast<size_t>(i)]);
        condition = Op::OrN::Create(upper, selectors[static_cast<size_t>(c - w - 1)]->GetSourceInfo());
    }
    const Vyk_Edge_Ptr reset =
        Op::MuxCompact::Create({condition}, {narrow, data[static_cast<size_t>(boundary)]}, narrow->GetSourceInfo());
    if (!reset) return false;
    if (m_debug)
        ReduceMessage(__LINE__).Status("   Creating reset mux %s for ROM %s\n", reset->GetName().c_str(),
                                       mux->GetName().c_str());

    // The loop walks a copy of the reader list, because each disconnect changes the signal's own
    // list.
    for (Vyk_Port* reader : std::vector<Vyk_Port*>(output->GetDstPorts())) {
        output->DisconnectFromPort(reader);
        reset->ConnectToPort(reader);
    }
    if (m_debug) {
        const std::string narrowNode = narrow->GetNbSrcPorts() ? narrow->GetSrcPort(0)->GetNode()->GetName() : "";
        ReduceMessage(__LINE__).Status("    Mux reducing size: %s -> %s from %d to %d\n", mux->GetName().c_str(),
                                       narrowNode.c_str(), mux->GetNbInputs(), boundary);
        DumpBlock(mux->GetBlock(), "rom_mux_reduce_gener.g");
    }
    return true;
}

unsigned Vyk_ROMExpander::ComputeDontCareReduction() const {
    // The loop below indexes m_entries by m_entryCount, so the two sizes must agree.
    if (m_entryCount != static_cast<int>(m_entries.size())) return 0;
    const PM_DEVKEY* device = Vyk_Env::GetDevKey("vyk2.acd");
    int threshold = device ? device->GetInt32ByKey("ROM_OPT_MINSIZE") : 0;
    if (threshold <= 0) threshold = kDefaultDontCareThreshold;
    if (m_entryCount <= threshold) return 0;
    const std::string dontCare(static_cast<size_t>(m_dataWidth > 0 ? m_dataWidth : 0), 'X');
    int keep = m_entryCount;
    while (keep > 0 && StrEqualNoCase(m_entries[static_cast<size_t>(keep - 1)], dontCare)) --keep;
    // The result is the number of entries to keep, and 0 means no reduction. With the default
    // threshold, 40000 entries of which the last 5000 are all X give 35000; a ROM holding nothing
    // but X also gives 0.
    return keep == m_entryCount ? 0 : static_cast<unsigned>(keep);
}
