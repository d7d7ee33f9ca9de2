// The simplification rules every MuxCompact goes through before and during
// inference, as callbacks of the cleaning visitors' MuxCompact signal. A
// callback returns APPLIED when it rewrote the multiplexer and NOT_APPLIED
// when it changed nothing.
//
// A multiplexer is rewritten by taking its output signal off its output
// port and joining it with the replacement; the old operator, left without
// output, goes in the next cleaning pass. Multiplexers whose data input
// list is not exactly 2^s long are left alone by every rule.
//
// The callbacks are in vykmuxbasic.cpp; each rule has a file of its own
// (constant selectors: vykmuxbasicconstselect.cpp, distinct inputs and idle
// selectors: vykmuxbasicdistinct.cpp, don't-cares: vykmuxbasicdontcare.cpp,
// bit splitting: vykmuxbasicbitsplit.cpp, recoding: vykmuxbasicrecode.cpp,
// comparison context: vykmuxbasiccontext.cpp, regrouping:
// vykmuxbasicregroup.cpp); what they share is in vykmuxbasicutil.h.
#ifndef VYK_SIMPLIF_VYKMUXBASIC_H
#define VYK_SIMPLIF_VYKMUXBASIC_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "utility/graph/vykruleresult.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

class Vyk_Port;
class Vyk_RTLVisitor;

class Vyk_MuxBasic {
public:
    // The selector codes (one '0'/'1' per selector, selector 0 first) that
    // pick each distinct data signal.
    typedef std::map<Vyk_Edge_Ptr, std::vector<std::string>, Vyk_Edge_Ptr::Deterministic_Inf> CodeGroups;

    static const int64_t kMinusInfinity = -9223372036854775807LL;
    static const int64_t kPlusInfinity = 9223372036854775807LL;

    // Whether the inference rule regroups multiplexers on shared selectors.
    enum Regrouping { KEEP_GROUPS = 0, REGROUP_SHARED_SELECTORS = 1 };

    explicit Vyk_MuxBasic(Regrouping regrouping);

    // Comparison context of one-selector multiplexers.
    Vyk_RuleResult SimplifyContext(Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor* visitor);
    // Constant selectors, recoding, few distinct inputs, bit splitting.
    Vyk_RuleResult SimplifyRecode(Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor* visitor);
    // NOT_APPLIED when the multiplexer's output has no signal; otherwise the
    // reduction without rebuilding.
    Vyk_RuleResult SimplifyDistinctInputs(Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor* visitor);
    // Before multiplexer inference: don't-care filling, recoding and
    // rebuilding as a two-input tree.
    Vyk_RuleResult SimplifyForInference(Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor* visitor);

    // Each rule: whether it rewrote the multiplexer.
    bool SelectConstantInput(Vyk_HdlOperator::MuxCompact* mux);
    bool ReduceDistinctInputs(Vyk_HdlOperator::MuxCompact* mux, bool allowRebuild);
    void AssignDontCares(Vyk_HdlOperator::MuxCompact* mux);
    bool RecodeSelectors(Vyk_HdlOperator::MuxCompact* mux, bool allowRebuild);
    bool SimplifyZeroCompare(Vyk_HdlOperator::MuxCompact* mux);
    bool PropagateSelectorBounds(Vyk_Node* node, Vyk_Edge_Ptr& tracked, int64_t lo, int64_t hi);
    bool RegroupSharedSelectors(Vyk_HdlOperator::MuxCompact* mux);
    bool RegroupAggregateMuxes(Vyk_HdlOperator::MuxCompact* mux);
    // Multiplexers of one selector list and one input count, with constant
    // inputs, become slices of one multiplexer of concatenated inputs.
    bool BuildSliceMux(const std::vector<Vyk_HdlOperator::MuxCompact*>& muxes);

    void EnumerateSelectorCodes(std::string& prefix, CodeGroups& groups, const std::vector<Vyk_Edge_Ptr>& inputs,
                                size_t index, size_t selectorCount);
    Vyk_Edge_Ptr BuildCodeTerm(const std::vector<Vyk_Edge_Ptr>& selectors, const std::string& code);
    Vyk_Edge_Ptr BuildCodeCover(const std::vector<Vyk_Edge_Ptr>& selectors, const std::vector<std::string>& codes);

    int GetRegroupSharedSelectors() const { return m_regroupSharedSelectors; }

private:
    bool MarkInputBounds(const Vyk_Edge_Ptr& signal, const Vyk_Edge_Ptr& tracked, int64_t lo, int64_t hi,
                         std::unordered_set<const Vyk_Node*>& visited);
    // Whether it replaced a comparison on one of the node's selectors.
    bool NarrowSelectorsOf(Vyk_Node* node, const Vyk_Edge_Ptr& tracked, int64_t hi);
    // Whether it replaced the comparison on the selector port.
    bool NarrowEqualSelector(Vyk_Port* selector, const Vyk_Edge_Ptr& tracked, int64_t hi);
    bool PassesRecodingTest(size_t inputs, size_t groups);

    // Selector keys for which regrouping failed (bucket count the first at
    // or above 100, load factor 1).
    std::unordered_set<std::string> m_examinedSelectorKeys;
    // Multiplexers whose tree had its don't-cares tied by AssignDontCares
    // (a node deleted since, its address reused, costs at most a missed
    // tie, never a wrong one).
    std::unordered_set<const Vyk_Node*> m_dontCaresTied;
    int m_regroupSharedSelectors;

    static Vyk_RunParam s_recodingMode;
};

// Inputs under a selector level: a subtree whose only real value is one
// signal takes it everywhere; a don't-care input takes the value of its
// partner in the other half. Ports are re-read at each step.
void FillDontCareInputs(size_t selectorCount, const std::vector<Vyk_Port*>& ports, size_t depth);
// Drops leading selectors whose halves are the same signals: result is the
// one remaining input or a new multiplexer over the kept selectors. False
// when no selector could be dropped.
bool DropIdleSelectors(Vyk_HdlOperator::MuxCompact* mux, Vyk_Edge_Ptr& result);
// A multiplexer read only through bits by registers, latches or
// multiplexers becomes one multiplexer per output bit.
bool SplitToBitMuxes(Vyk_HdlOperator::MuxCompact* mux);
// A chain of two-input multiplexers: the last group in map order is tested
// first; defaultGroup's signal is the value when no code holds.
Vyk_Edge_Ptr BuildPriorityChain(const std::vector<Vyk_Edge_Ptr>& selectors, const Vyk_MuxBasic::CodeGroups& groups,
                                const Vyk_Edge_Ptr& defaultGroup);

// Regrouping of multiplexers that share their selectors.
// The hierarchical names of the signals, joined without separator.
std::string ConcatEdgeNames(const std::vector<Vyk_Edge_Ptr>& signals);
// Every data input has one source, a Const.
bool AllInputsConstant(const Vyk_HdlOperator::MuxCompact* mux);
// The multiplexers (each once) on exactly these selectors, with constant
// inputs of their output's width, found among the readers of the least
// read selector. False for fewer than two selectors or a constant one.
bool CollectSharedSelectorMuxes(const std::vector<Vyk_Edge_Ptr>& selectors,
                                std::vector<Vyk_HdlOperator::MuxCompact*>& muxes);
// The bit vector as wide as the types together, in the direction of the
// first multi-element vector (rangeType in/out, NO_RANGE_TYPE until one is seen). False
// for another kind of type or vectors of both directions.
bool Vyk_ConcatHdlType(const std::vector<Vyk_HdlType>& types, Vyk_HdlType& type, Vyk_HdlType::RangeType& rangeType);

#endif
