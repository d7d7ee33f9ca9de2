#include "logic/mux/vykmuxcollapsevisitor.h"

#include "inference/vykcompactmuxexpander.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "util/vykutil.h"
#include "utility/mux/vykmuxbasictree.h"

#include <boost/bind/bind.hpp>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Op = Vyk_HdlOperator;

namespace {

// The comparison that alone drives the multiplexer's first selector, or null.
const Op::Equal* SelectingEqual(const Op::MuxCompact* mux) {
    return Vyk_SoleDriver<const Op::Equal>(mux->GetSelector(0));
}

std::vector<Vyk_Edge_Ptr> VariableOperands(const Op::Equal* equal) {
    std::vector<Vyk_Edge_Ptr> operands;
    for (const Vyk_Edge_Ptr& operand : {equal->GetLeft(), equal->GetRight()})
        if (operand && !Vyk_SoleDriver<const Op::Const>(operand)) operands.push_back(operand);
    return operands;
}

bool Contains(const std::vector<Vyk_Edge_Ptr>& list, const Vyk_Edge_Ptr& signal) {
    return std::find(list.begin(), list.end(), signal) != list.end();
}

// The position the selector's Equal puts its link at: the value of the
// compared signal for which it holds, read as the Equal reads its operands.
// An 'X' bit, or a constant no value of the compared signal equals, would
// put an entry at a position the comparison never selects.
bool SelectorConstant(const Vyk_Edge_Ptr& selector, const Vyk_Edge_Ptr& compared, long long& value) {
    return EqualMatchValue(Vyk_SoleDriver<const Op::Equal>(selector), compared, value);
}

// A latch control that is absent or a constant of '0' bits never acts.
bool IsIdleControl(const Vyk_Edge_Ptr& control) {
    return !control || control->GetNbSrcPorts() == 0 || IsAllZeroConst(control);
}

// The latch whose D port alone reads the chain output, with no set or reset
// that could ever act; null otherwise.
Op::Latchrs* FedLatch(const Vyk_Edge_Ptr& output) {
    if (!output || output->GetNbDstPorts() != 1) return nullptr;
    Vyk_Port* reader = output->GetDstPort(0);
    auto* latch = dynamic_cast<Op::Latchrs*>(reader->GetNode());
    if (!latch || latch->GetInPortByName("D") != reader || !latch->GetOutput()) return nullptr;
    if (!IsIdleControl(latch->GetReset()) || !IsIdleControl(latch->GetSet())) return nullptr;
    const Vyk_Edge_Ptr enable = latch->GetEnable();
    if (!enable || enable->GetNbSrcPorts() != 1) return nullptr;
    return latch;
}

// A constant of all 'X' in the shape of the signal: a bit, or a vector of
// its width. Null for other kinds (an integer keeps its default).
Vyk_Edge_Ptr DontCareLike(const Vyk_Edge_Ptr& signal, Vyk_HierBlock* block) {
    const Vyk_HdlType type = signal->GetHdlType();
    std::string text;
    if (type.GetType() == Vyk_HdlType::BIT) text = "X";
    else if (type.GetType() == Vyk_HdlType::ARRAY && type.GetCardinalityStatic() > 0)
        text = std::string(static_cast<size_t>(type.GetCardinalityStatic()), 'X');
    else return Vyk_Edge_Ptr();
    return Op::Const::Create(Vyk_HdlConst(text, type), signal->GetSourceInfo(), block);
}

// A default a driver's parameter lets the collapse leave out: a lone
// vector constant of all 'X'.
bool IsRemovableDefault(const Vyk_Edge_Ptr& signal) {
    const auto* constant = Vyk_SoleDriver<const Op::Const>(signal);
    if (!constant) return false;
    const Vyk_HdlConst value = constant->GetConst();
    const long width = value.GetHdlType().GetCardinalityStatic();
    return value.HasVectorValue() && width > 0 &&
           value.GetVectorValue() == std::string(static_cast<size_t>(width), 'X');
}

}  // namespace

// Each OR is entered once, so a tree that shares ORs stays linear.
Vyk_MuxCollapseVisitor::EnableTerms Vyk_MuxCollapseVisitor::CollectEnableTerms(const Vyk_Edge_Ptr& enable,
                                                                               const Vyk_Edge_Ptr& compared) {
    EnableTerms terms;
    std::unordered_set<const Vyk_Node*> visited;
    std::vector<Vyk_Edge_Ptr> pending{enable};
    while (!pending.empty()) {
        const Vyk_Edge_Ptr signal = pending.back();
        pending.pop_back();
        Vyk_Node* driver = Vyk_SoleDriver(signal);
        if (!driver) {
            terms.onlyComparisons = false;
            continue;
        }
        if (!visited.insert(driver).second) continue;
        long long value = 0;
        const auto* equal = dynamic_cast<const Op::Equal*>(driver);
        if (equal && EqualMatchValue(equal, compared, value)) {
            terms.comparisons.push_back({signal, value});
        } else if (const auto* any = dynamic_cast<const Op::OrN*>(driver)) {
            for (int i = any->GetNbInPorts() - 1; i >= 0; --i)
                pending.push_back(Vyk_Edge_Ptr(any->GetInPort(i)->GetEdge()));
        } else {
            terms.onlyComparisons = false;
        }
    }
    return terms;
}

// The enable is 1 for every value of the compared signal when its OR holds
// an equality with each of them: the other terms of the OR can only add to
// it, so they are no reason to refuse, and nothing else counts (neither the
// chain's own comparisons nor values above the constants' width).
bool Vyk_MuxCollapseVisitor::EnableCoversEveryValue(const Vyk_Edge_Ptr& enable, const Vyk_Edge_Ptr& compared) {
    const long width = compared->GetHdlType().GetCardinalityStatic();
    if (width < 1 || width > 20) return false;
    const EnableTerms terms = CollectEnableTerms(enable, compared);
    const size_t count = size_t(1) << width;
    if (terms.comparisons.size() < count) return false;
    std::vector<bool> seen(count, false);
    size_t covered = 0;
    for (const EnableTerms::Term& term : terms.comparisons) {
        if (term.value < 0 || static_cast<size_t>(term.value) >= count || seen[static_cast<size_t>(term.value)])
            continue;
        seen[static_cast<size_t>(term.value)] = true;
        ++covered;
    }
    return covered == count;
}

// A latch that is always transparent is its data: its readers read the
// chain output (or, when the latch output is kept, the other way round).
bool Vyk_MuxCollapseVisitor::RemoveTransparentLatch(Vyk_Edge_Ptr& chainOutput, const Vyk_Edge_Ptr& compared) {
    Op::Latchrs* latch = FedLatch(chainOutput);
    if (!latch || !EnableCoversEveryValue(latch->GetEnable(), compared)) return false;
    const Vyk_Edge_Ptr latched = latch->GetOutput();
    if (latched->GetHdlType().GetCardinalityStatic() != chainOutput->GetHdlType().GetCardinalityStatic()) return false;
    Vyk_Port* outPort = latch->GetOutputPort();
    Vyk_Port* dataPort = latch->GetInPortByName("D");
    latched->DisconnectFromPort(outPort);
    chainOutput->DisconnectFromPort(dataPort);
    const bool keep = Vyk_IsKeptSignal(latched);
    const bool joined = Vyk_Edge_Utility::JoinCopy(chainOutput, latched, !keep, latch);
    if (!joined) {
        latched->ConnectToPort(outPort);
        chainOutput->ConnectToPort(dataPort);
        return false;
    }
    if (keep) chainOutput = latched;
    return true;
}

Vyk_RunParam Vyk_MuxCollapseVisitor::s_limit(Vyk_RunMoment::FLOW_BUILD, Vyk_Param::MAX_MUX_INPUTS_COLLAPSE);

Vyk_MuxCollapseVisitor::Vyk_MuxCollapseVisitor() {
    SetName("Mux Collapse");
    m_checker.sigMuxCompact.connect(boost::bind(&Vyk_MuxCollapseVisitor::IsChainRoot, this, boost::placeholders::_1));
    s_limit.Value();
}

Vyk_MuxCollapseVisitor::~Vyk_MuxCollapseVisitor() = default;

bool Vyk_MuxCollapseVisitor::IsChainLink(const Op::MuxCompact* mux) {
    if (!mux || mux->GetNbInputs() != 2 || mux->GetNbSelectors() != 1) return false;
    const Op::Equal* equal = SelectingEqual(mux);
    return equal &&
           (Vyk_SoleDriver<const Op::Const>(equal->GetLeft()) || Vyk_SoleDriver<const Op::Const>(equal->GetRight()));
}

bool Vyk_MuxCollapseVisitor::ContinuesChain(const Vyk_Edge_Ptr& signal, const std::vector<Vyk_Edge_Ptr>& operands) {
    if (!signal || signal->GetNbDstPorts() > 1) return false;
    const Op::MuxCompact* link = Vyk_SoleDriver<Op::MuxCompact>(signal);
    if (!IsChainLink(link)) return false;
    for (const Vyk_Edge_Ptr& operand : VariableOperands(SelectingEqual(link)))
        if (Contains(operands, operand)) return true;
    return false;
}

bool Vyk_MuxCollapseVisitor::IsChainRoot(Op::MuxCompact* mux) {
    if (!IsChainLink(mux)) return false;
    const std::vector<Vyk_Edge_Ptr> operands = VariableOperands(SelectingEqual(mux));
    if (ContinuesChain(mux->GetMuxInput(0), operands) || ContinuesChain(mux->GetMuxInput(1), operands)) return false;
    return true;
}

struct Vyk_MuxCollapseVisitor::Chain {
    // Each distinct selector once, in the order of its first link.
    std::vector<Vyk_Edge_Ptr> selectors;
    // Where each selector sits in selectors: a long chain looks its links
    // up in constant time.
    std::unordered_map<const Vyk_Edge*, size_t> position;
    // Every link from the default outwards: its selector's place in
    // selectors and its data. A link nearer the output has priority, so
    // the entries are filled in this order and a later link overwrites.
    std::vector<std::pair<size_t, Vyk_Edge_Ptr>> links;
    // The value each selector names, in the order of selectors.
    std::vector<long long> constants;
    // Comparisons of the fed latch's enable that no selector makes: each
    // is an entry whose data is enableData, the default the chain had.
    std::vector<EnableTerms::Term> enableTerms;
    Vyk_Edge_Ptr enableData;
    Vyk_Edge_Ptr defaultSignal, compared, output;
    Vyk_Port* lastPort = nullptr;
    // The selector bits the entries need.
    int q = 0;

    size_t EntryCount() const { return selectors.size() + enableTerms.size(); }
};

bool Vyk_MuxCollapseVisitor::WalkChain(Op::MuxCompact* root, Chain& chain) {
    chain.position.emplace(root->GetSelector(0).get(), 0);
    chain.selectors.push_back(root->GetSelector(0));
    chain.links.emplace_back(0, root->GetMuxInput(1));
    chain.defaultSignal = root->GetMuxInput(0);
    std::vector<Vyk_Edge_Ptr> operands = VariableOperands(SelectingEqual(root));
    chain.lastPort = root->GetOutputPort();
    chain.output = root->GetOutput();

    std::unordered_set<const Vyk_Node*> walked{root};
    while (chain.output->GetNbSrcPorts() == 1 && chain.output->GetNbDstPorts() == 1) {
        auto* reader = dynamic_cast<Op::MuxCompact*>(chain.output->GetDstPort(0)->GetNode());
        if (!IsChainLink(reader) || !walked.insert(reader).second) break;
        const std::vector<Vyk_Edge_Ptr> next = VariableOperands(SelectingEqual(reader));
        Vyk_Edge_Ptr shared;
        for (const Vyk_Edge_Ptr& operand : next)
            if (!shared && Contains(operands, operand)) shared = operand;
        if (!shared || (chain.compared && chain.compared != shared)) break;
        chain.compared = shared;
        // A chain that goes on through input 1 is no priority chain.
        if (reader->GetMuxInput(0) != chain.output) return false;
        const Vyk_Edge_Ptr selector = reader->GetSelector(0);
        const Vyk_Edge_Ptr data = reader->GetMuxInput(1);
        if (!data) return false;
        const auto at = chain.position.find(selector.get());
        if (at != chain.position.end()) {
            chain.links.emplace_back(at->second, data);
        } else {
            chain.position.emplace(selector.get(), chain.selectors.size());
            chain.links.emplace_back(chain.selectors.size(), data);
            chain.selectors.push_back(selector);
            operands = next;
        }
        chain.lastPort = reader->GetOutputPort();
        chain.output = reader->GetOutput();
        if (!chain.output) return false;
    }
    // A lone link compares the first operand of its Equal that is no
    // constant.
    if (!chain.compared) {
        const std::vector<Vyk_Edge_Ptr> own = VariableOperands(SelectingEqual(root));
        if (own.empty()) return false;
        chain.compared = own.front();
    }
    return true;
}

bool Vyk_MuxCollapseVisitor::ReadSelectorWidth(Chain& chain) {
    long long largest = -1;
    chain.constants.clear();
    for (const Vyk_Edge_Ptr& selector : chain.selectors) {
        long long value = 0;
        if (!SelectorConstant(selector, chain.compared, value)) return false;
        chain.constants.push_back(value);
        largest = std::max(largest, value);
    }
    for (const EnableTerms::Term& term : chain.enableTerms) largest = std::max(largest, term.value);
    chain.q = largest == 0 ? 1 : IntSupLog2(static_cast<long>(largest) + 1);
    // The chain must name at least as many entries as it takes selector
    // bits, and the compared signal must have those bits.
    return chain.q < 31 && static_cast<size_t>(chain.q) <= chain.EntryCount() &&
           chain.compared->GetHdlType().GetCardinalityStatic() >= chain.q;
}

// Where the enable is 1 the latch passes the chain output, so the enable's
// own comparisons take the chain's default as data. Where the enable is 0
// the latch holds whatever the chain gives: when the enable holds nothing
// but comparisons, every value no entry names is such a value and may read
// 'X'. Other terms of the OR (any signal at all) could open the latch there
// and keep the default.
bool Vyk_MuxCollapseVisitor::TakeLatchEnableTerms(Chain& chain, Op::MuxCompact* root) {
    Op::Latchrs* latch = FedLatch(chain.output);
    if (!latch) return true;
    const EnableTerms terms = CollectEnableTerms(latch->GetEnable(), chain.compared);
    for (const EnableTerms::Term& term : terms.comparisons)
        if (!chain.position.count(term.signal.get())) chain.enableTerms.push_back(term);
    if (chain.enableTerms.empty()) return true;
    if (!ReadSelectorWidth(chain)) return false;
    chain.enableData = chain.defaultSignal;
    if (terms.onlyComparisons) {
        const Vyk_Edge_Ptr dontCare = DontCareLike(chain.defaultSignal, root->GetBlock());
        if (dontCare) chain.defaultSignal = dontCare;
    }
    return true;
}

Vyk_RuleResult Vyk_MuxCollapseVisitor::VisitMuxCompact(Op::MuxCompact* root) {
    if (!IsChainLink(root) || !root->GetOutput() || !root->GetMuxInput(0) || !root->GetMuxInput(1))
        return Vyk_RuleResult::NOT_APPLIED;
    Chain chain;
    if (!WalkChain(root, chain)) return Vyk_RuleResult::NOT_APPLIED;
    if (chain.compared->GetHdlType().GetSign() == Vyk_HdlType::SIGNED) return Vyk_RuleResult::NOT_APPLIED;
    // Every position below 2^q is filled (with the default when no link
    // names it) unless the default may be left out.
    if (!ReadSelectorWidth(chain)) return Vyk_RuleResult::NOT_APPLIED;

    const bool latchRemoved = RemoveTransparentLatch(chain.output, chain.compared);
    if (!latchRemoved && !TakeLatchEnableTerms(chain, root)) return Vyk_RuleResult::NOT_APPLIED;
    if (chain.links.size() < 2) return latchRemoved ? Vyk_RuleResult::APPLIED : Vyk_RuleResult::NOT_APPLIED;

    const size_t entries = CollapsedInputCount(chain);
    if (entries > static_cast<size_t>(s_limit.Value())) return Vyk_RuleResult::NOT_APPLIED;
    if (!ValuesFit(chain, entries)) {
        RebuildWithoutRepeats(chain);
        return Vyk_RuleResult::NOT_APPLIED;
    }
    return ReplaceChain(root, chain, entries);
}

// Without its all-'X' default the multiplexer has one input per entry
// (never more than its selectors address): the values past them read 'X' as
// the default did.
size_t Vyk_MuxCollapseVisitor::CollapsedInputCount(const Chain& chain) {
    size_t entries = size_t(1) << chain.q;
    if (Vyk_Param::MUX_REMOVE_DEFAULT.IsOn() && IsRemovableDefault(chain.defaultSignal))
        entries = std::min(entries, chain.EntryCount());
    return entries;
}

bool Vyk_MuxCollapseVisitor::ValuesFit(const Chain& chain, size_t entries) {
    bool fits = true;
    for (long long value : chain.constants) fits = fits && static_cast<size_t>(value) < entries;
    for (const EnableTerms::Term& term : chain.enableTerms) fits = fits && static_cast<size_t>(term.value) < entries;
    return fits;
}

Vyk_RuleResult Vyk_MuxCollapseVisitor::ReplaceChain(Op::MuxCompact* root, Chain& chain, size_t entries) {
    const Vyk_HdlType type = chain.compared->GetHdlType();
    const long width = type.GetCardinalityStatic();
    const int q = chain.q;
    std::vector<Vyk_Edge_Ptr> data(entries, chain.defaultSignal);
    // The enable's comparisons first: where a link names the same value,
    // the chain's data is what the open latch passes.
    for (const EnableTerms::Term& term : chain.enableTerms) data[static_cast<size_t>(term.value)] = chain.enableData;
    for (const auto& link : chain.links) data[static_cast<size_t>(chain.constants[link.first])] = link.second;
    const std::vector<Vyk_Edge_Ptr> bits =
        Vyk_Edge_Utility::Split(chain.compared, std::max(1, type.GetNbDimensions()), false);
    if (static_cast<long>(bits.size()) != width) return Vyk_RuleResult::NOT_APPLIED;
    const std::vector<Vyk_Edge_Ptr> upper(bits.begin(), bits.end() - q);
    const std::vector<Vyk_Edge_Ptr> selectors(bits.end() - q, bits.end());
    const Vyk_SourceInfo::Pointer src = chain.output->GetSourceInfo();
    const bool inBlock = root->GetBlock() != nullptr;
    Vyk_Edge_Ptr result = Op::MuxCompact::Create(selectors, data, src, inBlock);
    if (!result) return Vyk_RuleResult::NOT_APPLIED;
    bool guarded = false;
    if (!upper.empty()) {
        const Vyk_Edge_Ptr anyUpper = upper.size() == 1 ? upper[0] : Op::OrN::Create(upper, src, false);
        Vyk_HdlConst value;
        if (Vyk_Edge_Utility::IsConstExpression(anyUpper, value, /*follow=*/true, Op::OpSet(), Op::MODE_CREATE)) {
            if (value.GetText() == "1") result = chain.defaultSignal;
        } else {
            // The guard is part of the collapsed multiplexer: when that one
            // is inferred, the guard is not inferred on its own.
            auto* collapsed = Vyk_SoleDriver<Op::MuxCompact>(result);
            guarded = collapsed && static_cast<bool>(Vyk_CompactMuxExpander::CheckMux(collapsed));
            result = Op::MuxCompact::Create({anyUpper}, {result, chain.defaultSignal}, src, inBlock);
        }
    }
    if (!result || result->GetHdlType().GetCardinalityStatic() != chain.output->GetHdlType().GetCardinalityStatic())
        return Vyk_RuleResult::NOT_APPLIED;
    chain.output->DisconnectFromPort(chain.lastPort);
    if (!Vyk_Edge_Utility::JoinCopy(result, chain.output, false, chain.lastPort->GetNode())) {
        chain.output->ConnectToPort(chain.lastPort);
        return Vyk_RuleResult::NOT_APPLIED;
    }
    // The chain output now carries the guard; a mux_extract the design set
    // on it stays.
    if (guarded && !Vyk_Prop::MUX_EXTRACT.IsSet(chain.output))
        chain.output->AddPropertyString(Vyk_Prop::MUX_EXTRACT, "no");
    return Vyk_RuleResult::APPLIED;
}

// The link nearest the output wins wherever several selectors hold at once
// (two comparisons with one value), so each selector's link goes where its
// last use was: ordered by that, outermost last. The enable's comparisons,
// which only give the default back, go innermost.
void Vyk_MuxCollapseVisitor::RebuildWithoutRepeats(Chain& chain) {
    if (chain.selectors.size() >= chain.links.size()) return;
    std::vector<size_t> lastUse(chain.selectors.size(), 0);
    for (size_t i = 0; i < chain.links.size(); ++i) lastUse[chain.links[i].first] = i;
    std::vector<std::pair<size_t, size_t>> order;  // (last use, selector)
    for (size_t k = 0; k < chain.selectors.size(); ++k) order.emplace_back(lastUse[k], k);
    std::sort(order.begin(), order.end());

    const Vyk_SourceInfo::Pointer src = chain.output->GetSourceInfo();
    Vyk_Edge_Ptr result = chain.defaultSignal;
    for (const EnableTerms::Term& term : chain.enableTerms) {
        result = Op::MuxCompact::Create({term.signal}, {result, chain.enableData}, src, false);
        if (!result) return;
    }
    for (const auto& use : order) {
        const Vyk_Edge_Ptr data = chain.links[use.first].second;
        result = Op::MuxCompact::Create({chain.selectors[use.second]}, {result, data}, src, false);
        if (!result) return;
    }
    if (result->GetHdlType().GetCardinalityStatic() != chain.output->GetHdlType().GetCardinalityStatic()) return;
    chain.output->DisconnectFromPort(chain.lastPort);
    if (!Vyk_Edge_Utility::JoinCopy(result, chain.output, false, chain.lastPort->GetNode()))
        chain.output->ConnectToPort(chain.lastPort);
}
