// Regrouping: multiplexers of one selector list, with constant inputs or
// read by one concatenation, become slices of one wider multiplexer.
#include "simplif/vykmuxbasic.h"

#include "memory/vykromexpander.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "simplif/vykmuxbasicutil.h"
#include "utility/mux/vykmuxbasictree.h"

#include <algorithm>
#include <unordered_set>

namespace Op = Vyk_HdlOperator;
using namespace VykMuxBasicUtil;

namespace {

// Merges multiplexers that share one selector list, compared position by position, into a single
// wider one. RegroupSharedSelectors gathers those with constant inputs, sorts them by input count
// and lets BuildSliceMux build the wide multiplexer and hand each old output its piece of it.
// RegroupAggregateMuxes serves multiplexers that together feed one Aggregate: the concatenation
// moves to the inputs, and the wide multiplexer drives the Aggregate's former output. Selector
// lists that led to no merge are kept in m_examinedSelectorKeys, so that RegroupSharedSelectors
// does not search them again.
bool SameSelectors(const Op::MuxCompact* mux, const std::vector<Vyk_Edge_Ptr>& selectors) {
    if (static_cast<size_t>(mux->GetNbSelectors()) != selectors.size()) return false;
    for (size_t i = 0; i < selectors.size(); ++i)
        if (mux->GetSelector(static_cast<int>(i)) != selectors[i]) return false;
    return true;
}

// Whether every data input has the output's width: the pieces of a wider
// multiplexer are cut by that width.
bool InputsMatchOutput(const Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (!output) return false;
    for (const Vyk_Edge_Ptr& input : mux->GetMuxInputs())
        if (!input || input->GetHdlType().GetCardinalityStatic() != output->GetHdlType().GetCardinalityStatic())
            return false;
    return true;
}

// The direction a regrouped multiplexer takes: descending only when the
// multiplexers it joins say so.
Vyk_HdlType::RangeType DirectionOf(Vyk_HdlType::RangeType rangeType) {
    return rangeType == Vyk_HdlType::DESCENDING ? Vyk_HdlType::DESCENDING : Vyk_HdlType::ASCENDING;
}

bool HasOneSourceAndReader(const Vyk_Edge_Ptr& signal) {
    return signal && signal->GetNbSrcPorts() == 1 && signal->GetNbDstPorts() == 1;
}

}  // namespace

// The order of the signals is part of the key, as it is part of the match in SameSelectors.
std::string ConcatEdgeNames(const std::vector<Vyk_Edge_Ptr>& signals) {
    std::string key;
    for (const Vyk_Edge_Ptr& signal : signals)
        if (signal) key += signal->GetHierName();
    return key;
}

bool AllInputsConstant(const Op::MuxCompact* mux) {
    for (const Vyk_Edge_Ptr& input : mux->GetMuxInputs())
        if (!Vyk_SoleDriver<Op::Const>(input)) return false;
    return true;
}

// Returns true once the search has run, even if it found nothing, so the caller must still check
// how many multiplexers were collected.
bool CollectSharedSelectorMuxes(const std::vector<Vyk_Edge_Ptr>& selectors, std::vector<Op::MuxCompact*>& muxes) {
    if (selectors.size() < 2) return false;
    Vyk_Edge_Ptr least;
    for (const Vyk_Edge_Ptr& selector : selectors) {
        // A multiplexer with the full selector list reads each of these selectors, so walking the
        // readers of the least read one finds the same candidates at the lowest cost.
        if (!least || selector->GetNbDstPorts() < least->GetNbDstPorts()) least = selector;
    }
    int value;
    if (ConstBitValue(least, value)) return false;
    // A multiplexer that uses this selector at two positions shows up twice among the readers; it
    // must be listed once, or it would be merged with itself.
    std::unordered_set<const Vyk_Node*> listed;
    for (Vyk_Port* reader : least->GetDstPorts()) {
        auto* mux = dynamic_cast<Op::MuxCompact*>(reader->GetNode());
        if (!mux || !mux->GetOutput() || !HasFullInputList(mux) || listed.count(mux)) continue;
        if (!SameSelectors(mux, selectors) || !AllInputsConstant(mux) || !InputsMatchOutput(mux)) continue;
        // A table the ROM inference refuses (an entry with 'Z', which
        // releases the output, or an output the user keeps from a ROM)
        // would make it refuse the merged table too, and the tables it
        // takes would lose their ROM: such a table stays apart.
        if (!Vyk_ROMExpander::CanTakeTable(mux)) continue;
        listed.insert(mux);
        muxes.push_back(mux);
    }
    return true;
}

// Adds up the widths and takes the direction from the first wider array that has one. Bits and
// one-element arrays count 1 and have no say in it: a bit, a descending array of 4 and another bit
// give a descending vector of 6. The caller passes rangeType as NO_RANGE_TYPE, and it stays so
// when nothing sets a direction.
bool Vyk_ConcatHdlType(const std::vector<Vyk_HdlType>& types, Vyk_HdlType& type, Vyk_HdlType::RangeType& rangeType) {
    long width = 0;
    for (const Vyk_HdlType& t : types) {
        if (t.GetType() == Vyk_HdlType::BIT ||
            (t.GetType() == Vyk_HdlType::ARRAY && t.GetArrayNbElemStatic() == 1 && t.GetNbDimensions() == 1)) {
            width += 1;
            continue;
        }
        // Words of a memory-like array would be cut into bits by the slices.
        if (t.GetType() != Vyk_HdlType::ARRAY || t.GetNbDimensions() != 1) return false;
        width += t.GetCardinalityStatic();
        if (rangeType == Vyk_HdlType::NO_RANGE_TYPE) rangeType = t.GetArrayRangeType();
        else if (t.GetArrayRangeType() != rangeType && t.GetArrayRangeType() != Vyk_HdlType::NO_RANGE_TYPE)
            return false;
    }
    if (width < 1) return false;
    // Types that are all bits give no direction: they join ascending.
    type = Vyk_HdlType::BitVector(width, Vyk_HdlType::NO_SIGN, DirectionOf(rangeType));
    return true;
}

// The multiplexers must share their selectors and their number of inputs, since both are read from
// the first one alone.
bool Vyk_MuxBasic::BuildSliceMux(const std::vector<Op::MuxCompact*>& muxes) {
    if (muxes.size() < 2) return false;
    std::vector<Vyk_HdlType> types;
    for (const Op::MuxCompact* mux : muxes) types.push_back(mux->GetOutput()->GetHdlType());
    Vyk_HdlType type;
    Vyk_HdlType::RangeType rangeType = Vyk_HdlType::NO_RANGE_TYPE;
    if (!Vyk_ConcatHdlType(types, type, rangeType)) return false;
    const bool descending = rangeType == Vyk_HdlType::DESCENDING;
    Op::MuxCompact* first = muxes.front();
    const size_t n = static_cast<size_t>(first->GetNbInputs());
    std::vector<Vyk_Edge_Ptr> inputs;
    for (size_t i = 0; i < n; ++i) {
        std::vector<Vyk_Edge_Ptr> elements;
        for (const Op::MuxCompact* mux : muxes) elements.push_back(mux->GetMuxInput(static_cast<int>(i)));
        // Offsets below are handed out from 0 in list order. In a descending vector index 0 is the
        // rightmost element, so the parts are reversed to put the first multiplexer there.
        if (descending) std::reverse(elements.begin(), elements.end());
        const Vyk_Edge_Ptr aggregate = Op::Aggregate::Create(elements, type, elements[0]->GetSourceInfo(), true);
        const Vyk_Edge_Ptr input = Vyk_Edge_Utility::ConvertToType(aggregate, type, true, Vyk_HdlType::NO_SIGN);
        if (!input) return false;
        inputs.push_back(input);
    }
    const Vyk_Edge_Ptr wide =
        Op::MuxCompact::Create(first->GetSelectors(), inputs, first->GetOutput()->GetSourceInfo(), false);
    // This is the last refusal; up to here no existing output has been rejoined, so giving up
    // leaves the old multiplexers in use.
    if (!wide) return false;
    // The offset grows by the widths Vyk_ConcatHdlType added up. Outputs of widths 4 and 2 are cut
    // from a vector of 6 at offsets 0 and 4.
    long offset = 0;
    for (Op::MuxCompact* mux : muxes) {
        const Vyk_Edge_Ptr output = mux->GetOutput();
        const Vyk_HdlType t = output->GetHdlType();
        Vyk_Edge_Ptr piece;
        // A one-element array also goes through Slice, with w = 1; Index serves the outputs that
        // are plain bits.
        if (t.GetType() == Vyk_HdlType::ARRAY) {
            const long w = t.GetCardinalityStatic();
            const Vyk_HdlRange bounds = Vyk_HdlRange::OfWidth(w, DirectionOf(rangeType), offset);
            piece = Op::Slice::Create(wide, bounds.GetLeft(), bounds.GetRight(), output->GetSourceInfo(), false);
            offset += w;
        } else {
            piece = Op::Index::Create(wide, offset, output->GetSourceInfo(), false, false);
            offset += 1;
        }
        JoinOutput(mux, output, output, piece);
    }
    return true;
}

// The search goes by the selector list, not by this multiplexer, whose own inputs may be variable.
// True therefore means that some multiplexers on these selectors were merged, not necessarily this
// one.
bool Vyk_MuxBasic::RegroupSharedSelectors(Op::MuxCompact* mux) {
    if (!mux || mux->GetNbSelectors() == 0 || !mux->ControlPinsConnected()) return false;
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    const std::string key = ConcatEdgeNames(selectors);
    if (m_examinedSelectorKeys.count(key)) return false;
    std::vector<Op::MuxCompact*> muxes;
    if (!CollectSharedSelectorMuxes(selectors, muxes) || muxes.size() < 2) {
        m_examinedSelectorKeys.insert(key);
        return false;
    }
    std::map<int, std::vector<Op::MuxCompact*>> byInputCount;
    for (Op::MuxCompact* candidate : muxes) byInputCount[candidate->GetNbInputs()].push_back(candidate);
    bool merged = false;
    for (const auto& group : byInputCount)
        if (group.second.size() >= 2 && BuildSliceMux(group.second)) merged = true;
    // After a merge the key is left out, so a later call with the same selectors searches again.
    if (!merged) m_examinedSelectorKeys.insert(key);
    return merged;
}

// Works only when each part of the Aggregate comes from its own multiplexer on these selectors;
// one part from elsewhere and nothing is changed.
bool Vyk_MuxBasic::RegroupAggregateMuxes(Op::MuxCompact* mux) {
    if (!mux || mux->GetNbSelectors() == 0 || !HasFullInputList(mux) || !mux->ControlPinsConnected()) return false;
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (!output || output->GetNbDstPorts() != 1) return false;
    if (Vyk_Prop::DO_NOT_REGROUP.IsSet(output)) return false;
    auto* aggregate = dynamic_cast<Op::Aggregate*>(output->GetDstPort(0)->GetNode());
    const Vyk_Edge_Ptr joined = aggregate ? aggregate->GetOutput() : Vyk_Edge_Ptr();
    if (!joined) return false;
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    const Vyk_Edge_Ptr first = selectors[0];
    std::unordered_set<const Vyk_Node*> candidates;
    for (Vyk_Port* reader : first->GetDstPorts()) {
        auto* candidate = dynamic_cast<Op::MuxCompact*>(reader->GetNode());
        if (!candidate || !SameSelectors(candidate, selectors)) continue;
        const Vyk_Edge_Ptr out = candidate->GetOutput();
        // The Aggregate must be the sole reader, because the old multiplexer outputs are not
        // rebuilt for anyone else.
        if (HasOneSourceAndReader(out) && out->GetDstPort(0)->GetNode() == aggregate) candidates.insert(candidate);
    }
    const int parts = aggregate->GetNbInPorts();
    if (candidates.size() < 2 || static_cast<int>(candidates.size()) != parts) return false;
    std::vector<std::vector<Vyk_Edge_Ptr>> lists;
    // The candidates sit in an unordered set, so the lists are gathered by walking the Aggregate's
    // parts, which fixes their order in the new inputs.
    for (int i = 0; i < parts; ++i) {
        const Vyk_Edge_Ptr part = aggregate->GetInput(i);
        const auto* driver = Vyk_SoleDriver<const Op::MuxCompact>(part);
        if (!HasOneSourceAndReader(part) || !driver || !candidates.count(driver) || !InputsMatchOutput(driver))
            return false;
        lists.push_back(driver->GetMuxInputs());
    }
    // Every list is indexed by the same k below, so their lengths have to agree.
    const size_t e = lists[0].size();
    for (const auto& list : lists)
        if (list.size() != e) return false;
    std::vector<Vyk_Edge_Ptr> inputs;
    const Vyk_HdlType type = joined->GetHdlType();
    // Parts A and B with inputs a0, a1 and b0, b1 give the wide inputs (a0, b0) and (a1, b1). The
    // Aggregate's own type and part order are kept, so no reversal is needed.
    for (size_t k = 0; k < e; ++k) {
        std::vector<Vyk_Edge_Ptr> elements;
        for (const auto& list : lists) elements.push_back(list[k]);
        const Vyk_Edge_Ptr input = Op::Aggregate::Create(elements, type, elements[0]->GetSourceInfo(), false);
        if (!input) return false;
        inputs.push_back(input);
    }
    const Vyk_Edge_Ptr wide = Op::MuxCompact::Create(selectors, inputs, joined->GetSourceInfo(), false);
    if (!wide || wide->GetHdlType().GetCardinalityStatic() != joined->GetHdlType().GetCardinalityStatic()) return false;
    Vyk_Port* port = aggregate->GetOutputPort();
    // The old driver is taken off first so that the joined signal does not end up with two
    // sources; if the join fails, the port is connected again and the Aggregate drives it as
    // before.
    joined->DisconnectFromPort(port);
    if (Vyk_Edge_Utility::JoinCopy(wide, joined, false, aggregate)) return true;
    joined->ConnectToPort(port);
    return false;
}
