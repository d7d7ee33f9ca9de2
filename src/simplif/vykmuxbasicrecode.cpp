// Recoding: a multiplexer of few distinct inputs becomes a two-input
// multiplexer on the cover of the rarer input's codes, or a priority chain.
#include "simplif/vykmuxbasic.h"
#include "util/vykrunvalue.h"

#include "netlist/vyksoledriver.h"
#include "simplif/vykmuxbasicutil.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "utility/mux/vykmuxbasictree.h"

#include <iterator>

namespace Op = Vyk_HdlOperator;
using namespace VykMuxBasicUtil;

// Replaces the decoding of a multiplexer with few distinct inputs by logic on the selector codes
// that reach each input. RecodeSelectors has EnumerateSelectorCodes group the codes by input edge.
// Two groups of unequal size become a two-input multiplexer steered by the smaller group's cover;
// other counts go through PassesRecodingTest to BuildPriorityChain. Its refusals come before any
// operator is created, so a declined multiplexer leaves the netlist as it was.
Vyk_RunParam Vyk_MuxBasic::s_recodingMode(Vyk_RunMoment::FLOW_RUN, Vyk_Param::NEWSEUIL2RECODE);

// Here n counts inputs and d distinct ones, and the divisions round down. By default 16 inputs
// pass with d = 3 but not 4, and 8 inputs pass only with d = 1; mode 1 lets 32 inputs pass up to d
// = 16.
bool Vyk_MuxBasic::PassesRecodingTest(size_t n, size_t d) {
    switch (s_recodingMode.Value()) {
    case 1: return n > 16 ? d <= n / 2 : d < n / 4;
    case 2: return n > 32 ? d <= n / 2 + 1 : d < n / 4;
    case 3: return true;
    default: return d < n / 4;
    }
}

// Halves the inputs once per selector, so the first character of a code belongs to selector 0.
// Inputs a, b, a, a under two selectors give a the codes 00, 10, 11 and b the code 01. The list
// must hold 2^selectorCount edges for each recursion to end on a pair.
void Vyk_MuxBasic::EnumerateSelectorCodes(std::string& prefix, CodeGroups& groups,
                                          const std::vector<Vyk_Edge_Ptr>& inputs, size_t index, size_t selectorCount) {
    if (inputs.size() < 2) return;
    if (index + 1 < selectorCount) {
        const size_t h = inputs.size() / 2;
        for (int bit = 0; bit < 2; ++bit) {
            const std::vector<Vyk_Edge_Ptr> half(bit ? inputs.begin() + h : inputs.begin(),
                                                 bit ? inputs.end() : inputs.begin() + h);
            prefix.push_back(bit ? '1' : '0');
            EnumerateSelectorCodes(prefix, groups, half, index + 1, selectorCount);
            // The prefix is shared by the whole recursion, so it must be restored before the other
            // half is walked.
            prefix.pop_back();
        }
        return;
    }
    groups[inputs[0]].push_back(prefix + '0');
    groups[inputs[1]].push_back(prefix + '1');
}

// The AND holds for exactly one code: 10 becomes selector 0 AND NOT selector 1.
Vyk_Edge_Ptr Vyk_MuxBasic::BuildCodeTerm(const std::vector<Vyk_Edge_Ptr>& selectors, const std::string& code) {
    if (code.size() != selectors.size())
        StatusMessage(__LINE__).Status("Vyk_MuxBasic:391: no bijection between code-size and selector-size...\n");
    const Vyk_SourceInfo::Pointer src = selectors[0]->GetSourceInfo();
    std::vector<Vyk_Edge_Ptr> literals;
    for (size_t j = 0; j < selectors.size() && j < code.size(); ++j)
        literals.push_back(code[j] == '1' ? selectors[j] : Op::Not::Create(selectors[j], src, false));
    return Op::AndN::Create(literals, src, false);
}

Vyk_Edge_Ptr Vyk_MuxBasic::BuildCodeCover(const std::vector<Vyk_Edge_Ptr>& selectors,
                                          const std::vector<std::string>& codes) {
    std::vector<Vyk_Edge_Ptr> terms;
    for (const std::string& code : codes) terms.push_back(BuildCodeTerm(selectors, code));
    if (terms.size() == 1) return terms[0];
    return Op::OrN::Create(terms, selectors[0]->GetSourceInfo(), false);
}

// Starts from the default input and wraps one two-input multiplexer around it per remaining group.
// A code belongs to a single group, so at most one cover holds at a time and the order of the
// links does not change the value.
Vyk_Edge_Ptr BuildPriorityChain(const std::vector<Vyk_Edge_Ptr>& selectors, const Vyk_MuxBasic::CodeGroups& groups,
                                const Vyk_Edge_Ptr& defaultGroup) {
    Vyk_Edge_Ptr accumulated = defaultGroup;
    for (const auto& group : groups) {
        if (group.first == defaultGroup) continue;
        std::vector<Vyk_Edge_Ptr> terms;
        for (const std::string& code : group.second) {
            std::vector<Vyk_Edge_Ptr> literals;
            for (size_t j = 0; j < selectors.size() && j < code.size(); ++j)
                literals.push_back(code[j] == '1'
                                       ? selectors[j]
                                       : Op::Not::Create(selectors[j], selectors[j]->GetSourceInfo(), false));
            terms.push_back(Op::AndN::Create(literals, literals[0]->GetSourceInfo(), false));
        }
        const Vyk_Edge_Ptr cover = Op::OrN::Create(terms, terms[0]->GetSourceInfo(), false);
        // Input 0 passes on the chain built so far; input 1 is taken when this group's cover
        // holds.
        accumulated = Op::MuxCompact::Create({cover}, {accumulated, group.first}, accumulated->GetSourceInfo(), false);
    }
    return accumulated;
}

// The allowRebuild flag guards the priority chain alone; the two-group form is built without it.
bool Vyk_MuxBasic::RecodeSelectors(Op::MuxCompact* mux, bool allowRebuild) {
    s_recodingMode.Value();
    const Vyk_Edge_Ptr output = mux ? mux->GetOutput() : Vyk_Edge_Ptr();
    if (!HasReaderAndSource(output) || !HasFullInputList(mux)) return false;
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    if (selectors.size() < 2 || !mux->ControlPinsConnected()) return false;
    for (const Vyk_Edge_Ptr& selector : selectors) {
        int value;
        if (ConstBitValue(selector, value)) return false;
    }
    const std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
    bool anyVariable = false;
    for (const Vyk_Edge_Ptr& input : inputs) {
        if (!input) return false;
        anyVariable = anyVariable || !Vyk_SoleDriver<Op::Const>(input);
    }
    // A multiplexer with constants on all inputs is left alone here; RegroupSharedSelectors merges
    // that kind.
    if (!anyVariable) return false;
    CodeGroups groups;
    std::string prefix;
    EnumerateSelectorCodes(prefix, groups, inputs, 0, selectors.size());
    const size_t n = inputs.size(), d = groups.size();
    if (d == 2) {
        auto small = groups.begin(), large = std::next(groups.begin());
        // With as many codes on each side there is no rarer input to cover.
        if (small->second.size() == large->second.size()) return false;
        if (small->second.size() > large->second.size()) std::swap(small, large);
        if (small->first->GetHdlType().GetCardinalityStatic() != large->first->GetHdlType().GetCardinalityStatic())
            return false;
        const Vyk_Edge_Ptr cover = BuildCodeCover(selectors, small->second);
        // For a, b, a, a the cover is NOT selector 0 AND selector 1, with a on input 0 and b on
        // input 1.
        const Vyk_Edge_Ptr made =
            Op::MuxCompact::Create({cover}, {large->first, small->first}, output->GetSourceInfo(), false);
        return JoinOutput(mux, output, output, made);
    }
    if (!allowRebuild || !PassesRecodingTest(n, d)) return false;
    auto defaultGroup = groups.begin();
    // The input with the most codes becomes the default because its codes then need no cover; on a
    // tie the first group met stays.
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (it->second.size() > defaultGroup->second.size()) defaultGroup = it;
    if (IsForcedMux(output)) return false;
    for (const auto& group : groups)
        if (group.first->GetHdlType().GetCardinalityStatic() != output->GetHdlType().GetCardinalityStatic())
            return false;
    return JoinOutput(mux, output, output, BuildPriorityChain(selectors, groups, defaultGroup->first));
}
