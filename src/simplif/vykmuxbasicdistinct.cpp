// Few distinct inputs: one distinct input replaces the multiplexer; repeated
// inputs drop the selectors that choose between equal halves, or make a
// tree of two-input multiplexers pay.
#include "simplif/vykmuxbasic.h"

#include "netlist/vykedge.h"
#include "simplif/vykmuxbasicutil.h"
#include "utility/mux/vykmuxbasictree.h"

#include <set>

namespace Op = Vyk_HdlOperator;
using namespace VykMuxBasicUtil;

namespace {

// Whether selector k (at any level) chooses between equal inputs
// everywhere: the output does not depend on it.
bool IsIdleSelector(const std::vector<Vyk_Edge_Ptr>& inputs, size_t selectorCount, size_t k) {
    const size_t bit = size_t(1) << (selectorCount - 1 - k);
    for (size_t i = 0; i < inputs.size(); ++i)
        if (!(i & bit) && ((i | bit) >= inputs.size() || inputs[i] != inputs[i | bit])) return false;
    return true;
}

// The selectors the output depends on, and the inputs of the multiplexer
// over them alone (each idle selector taken at 0).
bool DropIdleSelectorsAnywhere(const std::vector<Vyk_Edge_Ptr>& selectors, const std::vector<Vyk_Edge_Ptr>& inputs,
                               std::vector<Vyk_Edge_Ptr>& keptSelectors, std::vector<Vyk_Edge_Ptr>& keptInputs) {
    const size_t s = selectors.size();
    std::vector<size_t> keptBits;
    for (size_t k = 0; k < s; ++k) {
        if (IsIdleSelector(inputs, s, k)) continue;
        keptSelectors.push_back(selectors[k]);
        keptBits.push_back(s - 1 - k);
    }
    if (keptSelectors.size() == s) return false;
    const size_t count = size_t(1) << keptBits.size();
    for (size_t code = 0; code < count; ++code) {
        size_t index = 0;
        for (size_t j = 0; j < keptBits.size(); ++j)
            if (code & (size_t(1) << (keptBits.size() - 1 - j))) index |= size_t(1) << keptBits[j];
        keptInputs.push_back(inputs[index]);
    }
    return true;
}

}  // namespace

bool Vyk_MuxBasic::ReduceDistinctInputs(Op::MuxCompact* mux, bool allowRebuild) {
    const Vyk_Edge_Ptr output = mux ? mux->GetOutput() : Vyk_Edge_Ptr();
    if (!HasReaderAndSource(output) || !HasFullInputList(mux)) return false;
    const std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
    std::set<Vyk_Edge_Ptr> distinct;
    size_t dontCares = 0, variable = 0;
    Vyk_Edge_Ptr first;
    for (const Vyk_Edge_Ptr& input : inputs) {
        if (!input) return false;
        if (IsAllDontCare(input)) {
            ++dontCares;
            continue;
        }
        if (!first) first = input;
        int value;
        if (distinct.insert(input).second && !ConstBitValue(input, value)) ++variable;
    }
    const size_t n = inputs.size();
    if (distinct.size() >= 2) {
        if (!allowRebuild || variable == 0 || IsForcedMux(output)) return false;
        // Inputs repeated because a selector chooses between equal halves
        // lose that selector, wherever it sits; a tree would keep a level
        // for it. Only the inputs repeated beyond that make a tree pay.
        std::vector<Vyk_Edge_Ptr> selectors, kept;
        if (DropIdleSelectorsAnywhere(mux->GetSelectors(), inputs, selectors, kept)) {
            Vyk_Edge_Ptr made;
            if (distinct.size() <= kept.size() / 2) {
                made = BuildBinaryMuxTree(output, selectors, kept, 0, mux);
            } else {
                // The multiplexer it stands for is reported at M's line.
                const Vyk_SourceInfo::Pointer src =
                    mux->GetSourceInfo() ? mux->GetSourceInfo() : output->GetSourceInfo();
                made = Op::MuxCompact::Create(selectors, kept, src, false);
                CopyCeTreeMark(mux, Vyk_SoleDriver(made));
            }
            return made && JoinOutputByKind(mux, output, made, output);
        }
        if (distinct.size() > n / 2) return false;
        const Vyk_Edge_Ptr tree = BuildBinaryMuxTree(output, mux->GetSelectors(), inputs, 0, mux);
        return tree && JoinOutputByKind(mux, output, tree, output);
    }
    if (n == 2 && dontCares > 0 && first && output->GetNbDstPorts() == 1) {
        // A don't-care link of a two-input chain stays when the next link
        // has a real value of its own: the pair is a multiplexer to infer.
        const auto* reader = dynamic_cast<const Op::MuxCompact*>(output->GetDstPort(0)->GetNode());
        if (reader && reader->GetNbInputs() == 2) {
            const Vyk_Edge_Ptr other =
                reader->GetMuxInput(0) == output ? reader->GetMuxInput(1) : reader->GetMuxInput(0);
            if (!IsAllDontCare(other)) return false;
        }
    }
    const Vyk_Edge_Ptr replacement = first ? first : inputs[0];
    if (replacement->GetNbSrcPorts() != 1) return false;
    return JoinOutputByKind(mux, output, output, replacement);
}

bool DropIdleSelectors(Op::MuxCompact* mux, Vyk_Edge_Ptr& result) {
    if (!HasFullInputList(mux)) return false;
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
    size_t index = 0;
    while (index < selectors.size()) {
        const size_t h = inputs.size() / 2;
        if (!std::equal(inputs.begin(), inputs.begin() + h, inputs.begin() + h)) break;
        inputs.resize(h);
        ++index;
    }
    if (index == 0) return false;
    if (index == selectors.size()) {
        result = inputs.front();
        return true;
    }
    const std::vector<Vyk_Edge_Ptr> kept(selectors.begin() + index, selectors.end());
    result = Op::MuxCompact::Create(kept, inputs, mux->GetOutput()->GetSourceInfo(), false);
    return static_cast<bool>(result);
}
