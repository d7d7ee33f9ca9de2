#include "simplif/vykmuxbasic.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "port/vykmsg.h"
#include "simplif/vykmuxbasictree.h"
#include "util/vykparam.h"
#include "utility/graph/vykffloopbackutil.h"
#include "utility/graph/vykrtlvisitor.h"

#include <algorithm>
#include <set>
#include <strings.h>

namespace Op = Vyk_HdlOperator;

int Vyk_MuxBasic::s_recodingMode = -1;

namespace {

const char* const kSource = "simplif/vykmuxbasic";
const char* const kRevision = "$Revision: 1.1 $";

Port::Message StatusMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

int SignalKind(const Vyk_Edge_Ptr& signal) {
    const Vyk_HdlInfo* info = signal ? signal->GetHdlInfo() : nullptr;
    return info ? info->GetKind() : 0;
}

bool HasReaderAndSource(const Vyk_Edge_Ptr& signal) {
    return signal && signal->GetNbDstPorts() > 0 && signal->GetNbSrcPorts() > 0;
}

bool IsForcedMux(const Vyk_Edge_Ptr& output) {
    const Vyk_Property* prop = output->GetProperty("mux_extract", 0);
    return prop && strcasecmp(prop->GetPropertyString().c_str(), "force") == 0;
}

// Takes the output off the multiplexer and joins first with second. A
// refused join (different widths, a signal joined with itself) puts the
// output back, so the graph is never left with a floating output.
bool JoinOutput(Op::MuxCompact* mux, const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& first,
                const Vyk_Edge_Ptr& second) {
    const Vyk_Edge_Ptr& other = first == output ? second : first;
    if (!other || other == output ||
        other->GetHdlType().GetCardinalityStatic() != output->GetHdlType().GetCardinalityStatic())
        return false;
    Vyk_Port* port = mux->GetOutputPort();
    output->DisconnectFromPort(port);
    if (Vyk_Edge_Utility::ConnectEdgeToEdge(first, second)) return true;
    output->ConnectToPort(port);
    return false;
}

// The survivor is a, when a is a named signal and b a generated one.
bool JoinOutputByKind(Op::MuxCompact* mux, const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) {
    if (SignalKind(a) == 2 && SignalKind(b) == 1) return JoinOutput(mux, output, a, b);
    return JoinOutput(mux, output, b, a);
}

std::vector<Vyk_Port*> DataPorts(const Op::MuxCompact* mux) {
    std::vector<Vyk_Port*> ports;
    for (int i = 0; i < mux->GetNbInputs(); ++i) ports.push_back(mux->GetMuxInputPort(i));
    return ports;
}

void Rewire(Vyk_Port* port, const Vyk_Edge_Ptr& signal) {
    if (Vyk_Edge* old = port->GetEdge()) old->DisconnectFromPort(port);
    signal->ConnectToPort(port);
}

Vyk_Edge_Ptr PortSignal(const Vyk_Port* port) { return Vyk_Edge_Ptr(port->GetEdge()); }

int KindOf(const Vyk_Node* node) {
    const auto* op = dynamic_cast<const Op::Base*>(node);
    return op ? op->GetOperatorKind() : -1;
}

// The tree below a multiplexer: its don't-care input ports, its leaves and
// its multiplexers, each multiplexer entered once (a shared one, or a loop,
// does not make the walk repeat itself).
struct MuxTree {
    std::vector<Vyk_Port*> dontCares;
    std::vector<Vyk_Edge_Ptr> leaves;
    std::vector<Op::MuxCompact*> muxes;
};

// A multiplexer in `settled` has had the don't-cares below it tied already:
// it counts as a multiplexer of the tree but is not entered again, so a
// deep chain costs one walk in all and not one per link.
void CollectMuxTree(Op::MuxCompact* root, MuxTree& tree, const std::unordered_set<const Vyk_Node*>& settled) {
    std::unordered_set<const Vyk_Node*> visited;
    std::vector<std::pair<Op::MuxCompact*, int>> stack;
    visited.insert(root);
    tree.muxes.push_back(root);
    stack.push_back({root, 0});
    while (!stack.empty()) {
        Op::MuxCompact* mux = stack.back().first;
        const int i = stack.back().second++;
        if (i >= mux->GetNbInputs()) {
            stack.pop_back();
            continue;
        }
        Vyk_Port* port = mux->GetMuxInputPort(i);
        const Vyk_Edge_Ptr signal = PortSignal(port);
        if (!signal) continue;
        if (IsAllDontCare(signal)) {
            tree.dontCares.push_back(port);
        } else if (auto* child = dynamic_cast<Op::MuxCompact*>(DriverNode(signal))) {
            if (visited.insert(child).second) {
                tree.muxes.push_back(child);
                if (!settled.count(child)) stack.push_back({child, 0});
            }
        } else {
            tree.leaves.push_back(signal);
        }
    }
}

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

void PrintNonDontCareInputs(const Op::MuxCompact* mux, const std::vector<Vyk_Edge_Ptr>& leaves) {
    StatusMessage(__LINE__).Status("Mux_Tree_NonDC_Inputs starting from %s:\n", mux->GetName().c_str());
    for (const Vyk_Edge_Ptr& leaf : leaves) {
        const auto* aggregate = dynamic_cast<const Op::Aggregate*>(DriverNode(leaf));
        // The operator's text ends without a newline: the line gets one like
        // every other, or the next input would run on in it.
        if (aggregate) StatusMessage(__LINE__).Status("... %s\n", aggregate->ToString("").c_str());
        else StatusMessage(__LINE__).Status("... %s\n", leaf->GetName().c_str());
    }
}

}  // namespace

Vyk_MuxBasic::Vyk_MuxBasic(int regroupSharedSelectors)
    : m_examinedSelectorKeys(101), m_regroupSharedSelectors(regroupSharedSelectors) {
    m_examinedSelectorKeys.max_load_factor(1.0f);
}

// ---------------------------------------------------------------- callbacks

Vyk_Visitor::Status Vyk_MuxBasic::SimplifyContext(Op::MuxCompact* mux, Vyk_RTLVisitor* visitor) {
    if (!mux || !mux->GetOutput() || !HasFullInputList(mux)) return Vyk_Visitor::FAILURE;
    if (SimplifyZeroCompare(mux)) {
        if (visitor) visitor->SetChanged();
        return Vyk_Visitor::SUCCESS;
    }
    Vyk_Edge_Ptr tracked;
    return PropagateSelectorBounds(mux, tracked, kMinusInfinity, kPlusInfinity) ? Vyk_Visitor::SUCCESS
                                                                                : Vyk_Visitor::FAILURE;
}

Vyk_Visitor::Status Vyk_MuxBasic::SimplifyRecode(Op::MuxCompact* mux, Vyk_RTLVisitor* visitor) {
    if (!mux || !mux->GetOutput() || !HasFullInputList(mux)) return Vyk_Visitor::FAILURE;
    if (m_regroupSharedSelectors && RegroupSharedSelectors(mux)) return Vyk_Visitor::SUCCESS;
    if (ParamDefGetInt("mux_assign_dc") == 1) AssignDontCares(mux);
    if (Vyk_HierBlock* block = mux->GetBlock()) {
        if (!block->GetProperty("ce_mux_marked", 1)) {
            MarkClockEnableTrees(block);
            block->AddPropertyString("ce_mux_marked", "done", 0);
        }
    }
    // A multiplexer folded to one of its inputs is a change like any other:
    // the cleaning visitor must walk the block again.
    const bool rewritten = SelectConstantInput(mux) || RecodeSelectors(mux, false) ||
                           ReduceDistinctInputs(mux, false) || RegroupAggregateMuxes(mux) || SplitToBitMuxes(mux);
    if (!rewritten) return Vyk_Visitor::FAILURE;
    if (visitor) visitor->SetChanged();
    return Vyk_Visitor::SUCCESS;
}

Vyk_Visitor::Status Vyk_MuxBasic::SimplifyDistinctInputs(Op::MuxCompact* mux, Vyk_RTLVisitor*) {
    if (!mux || !mux->GetOutput()) return Vyk_Visitor::FAILURE;
    return ReduceDistinctInputs(mux, false) ? Vyk_Visitor::SUCCESS : Vyk_Visitor::FAILURE;
}

Vyk_Visitor::Status Vyk_MuxBasic::SimplifyForInference(Op::MuxCompact* mux, Vyk_RTLVisitor* visitor) {
    if (!mux || !mux->GetOutput() || !HasFullInputList(mux)) return Vyk_Visitor::FAILURE;
    if (m_regroupSharedSelectors && RegroupSharedSelectors(mux)) return Vyk_Visitor::SUCCESS;
    bool rewritten = SelectConstantInput(mux);
    if (!rewritten) {
        const std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
        if (std::any_of(inputs.begin(), inputs.end(), [](const Vyk_Edge_Ptr& e) { return IsAllDontCare(e); })) {
            FillDontCareInputs(static_cast<size_t>(mux->GetNbSelectors()), DataPorts(mux), 0);
            Vyk_Edge_Ptr result;
            const Vyk_Edge_Ptr output = mux->GetOutput();
            rewritten = DropIdleSelectors(mux, result) && JoinOutputByKind(mux, output, result, output);
        }
    }
    if (!rewritten)
        rewritten = RecodeSelectors(mux, true) || ReduceDistinctInputs(mux, true) || RegroupAggregateMuxes(mux);
    if (!rewritten) return Vyk_Visitor::FAILURE;
    if (visitor) visitor->SetChanged();
    return Vyk_Visitor::SUCCESS;
}

// ---------------------------------------------------------------- rules

bool Vyk_MuxBasic::SelectConstantInput(Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (!HasReaderAndSource(output) || !HasFullInputList(mux)) return false;
    const int s = mux->GetNbSelectors();
    if (s >= 31) return false;
    int64_t v = 0;
    for (int i = 0; i < s; ++i) {
        int value = -1;
        if (!ConstBitValue(mux->GetSelector(i), value) || value == -1) return false;
        v = 2 * v + value;
    }
    return JoinOutputByKind(mux, output, mux->GetMuxInput(static_cast<int>(v)), output);
}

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
                const Vyk_SourceInfo::Pointer src = mux->GetSourceInfo() ? mux->GetSourceInfo() : output->GetSourceInfo();
                made = Op::MuxCompact::Create(selectors, kept, src, false);
                CopyCeTreeMark(mux, DriverNode(made));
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
            const Vyk_Edge_Ptr other = reader->GetMuxInput(0) == output ? reader->GetMuxInput(1) : reader->GetMuxInput(0);
            if (!IsAllDontCare(other)) return false;
        }
    }
    const Vyk_Edge_Ptr replacement = first ? first : inputs[0];
    if (replacement->GetNbSrcPorts() != 1) return false;
    return JoinOutputByKind(mux, output, output, replacement);
}

void Vyk_MuxBasic::AssignDontCares(Op::MuxCompact* mux) {
    if (!mux || mux->GetNbInputs() < 3) return;
    std::vector<Vyk_Port*> dontCares;
    Vyk_Edge_Ptr zero, one;
    for (Vyk_Port* port : DataPorts(mux)) {
        const Vyk_Edge_Ptr signal = PortSignal(port);
        if (IsAllDontCare(signal)) dontCares.push_back(port);
        else if (IsAllZeroConst(signal)) zero = signal;
        else if (IsAllOneConst(signal)) one = signal;
    }
    if (dontCares.empty()) return;
    Vyk_Edge_Ptr target = zero;
    if (!target && one && ParamDefGetInt("mux_assign_dc_2_1") == 1) target = one;
    if (target) {
        for (Vyk_Port* port : dontCares)
            if (PortSignal(port)->GetHdlType().GetCardinalityStatic() == target->GetHdlType().GetCardinalityStatic())
                Rewire(port, target);
        return;
    }
    MuxTree tree;
    CollectMuxTree(mux, tree, m_dontCaresTied);
    if (tree.muxes.size() < 2) return;
    PrintNonDontCareInputs(mux, tree.leaves);
    for (const Op::MuxCompact* walked : tree.muxes) m_dontCaresTied.insert(walked);
    if (tree.dontCares.empty()) return;
    const Vyk_Edge_Ptr model = PortSignal(tree.dontCares.front());
    const Vyk_HdlType type = model->GetHdlType();
    const std::string zeros(static_cast<size_t>(std::max(1L, type.GetCardinalityStatic())), '0');
    const Vyk_Edge_Ptr constant = Op::Const::Create(Vyk_HdlConst(zeros, type), model->GetSourceInfo(), model->GetBlock());
    if (!constant) return;
    for (Vyk_Port* port : tree.dontCares)
        if (PortSignal(port)->GetHdlType().GetCardinalityStatic() == constant->GetHdlType().GetCardinalityStatic())
            Rewire(port, constant);
}

// ---------------------------------------------------------------- free rules

void FillDontCareInputs(size_t selectorCount, const std::vector<Vyk_Port*>& ports, size_t depth) {
    if (depth >= selectorCount || ports.size() < 2) return;
    const size_t h = ports.size() / 2;
    size_t real = 0;
    Vyk_Edge_Ptr last;
    bool anyDontCare = false, lowerDontCare = false, upperDontCare = false;
    for (size_t i = 0; i < ports.size(); ++i) {
        const Vyk_Edge_Ptr signal = PortSignal(ports[i]);
        if (!signal) return;
        if (IsAllDontCare(signal)) {
            anyDontCare = true;
            (i < h ? lowerDontCare : upperDontCare) = true;
        } else {
            ++real;
            last = signal;
        }
    }
    const std::vector<Vyk_Port*> lower(ports.begin(), ports.begin() + h);
    const std::vector<Vyk_Port*> upper(ports.begin() + h, ports.end());
    if (real == 1 && anyDontCare) {
        for (Vyk_Port* port : ports)
            if (PortSignal(port) != last &&
                PortSignal(port)->GetHdlType().GetCardinalityStatic() == last->GetHdlType().GetCardinalityStatic())
                Rewire(port, last);
    } else {
        if (lowerDontCare) FillDontCareInputs(selectorCount, lower, depth + 1);
        if (upperDontCare) FillDontCareInputs(selectorCount, upper, depth + 1);
    }
    for (size_t i = 0; i < h && i < upper.size(); ++i) {
        const Vyk_Edge_Ptr li = PortSignal(lower[i]);
        const Vyk_Edge_Ptr ui = PortSignal(upper[i]);
        if (!li || !ui || li->GetHdlType().GetCardinalityStatic() != ui->GetHdlType().GetCardinalityStatic()) continue;
        if (IsAllDontCare(li) && !IsAllDontCare(ui)) Rewire(lower[i], ui);
        else if (IsAllDontCare(ui) && !IsAllDontCare(li)) Rewire(upper[i], li);
    }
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

bool SplitToBitMuxes(Op::MuxCompact* mux) {
    if (ParamDefGetInt("basicmux_split2bitmux") == 0) return false;
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (!output || output->GetHdlType().GetCardinalityStatic() < 2 || !HasFullInputList(mux)) return false;
    const std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
    for (const Vyk_Edge_Ptr& input : inputs) {
        if (!input || input->GetHdlType().GetCardinalityStatic() != output->GetHdlType().GetCardinalityStatic())
            return false;
        const int kind = KindOf(DriverNode(input));
        if (kind == Op::KIND_PLUS2 || kind == Op::KIND_MINUS2 || kind == Op::KIND_MULT2) return false;
    }
    for (Vyk_Port* reader : output->GetDstPorts()) {
        const auto* index = dynamic_cast<const Op::Index*>(reader->GetNode());
        const Vyk_Edge_Ptr bit = index ? index->GetOutput() : Vyk_Edge_Ptr();
        if (!bit) return false;
        bool kept = false;
        for (Vyk_Port* user : bit->GetDstPorts()) {
            const int kind = KindOf(user->GetNode());
            kept = kept || kind == Op::KIND_DFFRS || kind == Op::KIND_MUXCOMPACT || kind == Op::KIND_LATCHRS;
        }
        if (!kept) return false;
    }
    // Each bit reader gets its own one-bit multiplexer over the same bit of
    // every input; the whole multiplexer goes once it has no reader left.
    const Vyk_HdlType type = output->GetHdlType();
    for (const Vyk_Edge_Ptr& input : inputs)
        if (!(input->GetHdlType() == type)) return false;
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    bool split = false;
    for (Vyk_Port* reader : std::vector<Vyk_Port*>(output->GetDstPorts())) {
        auto* index = dynamic_cast<Op::Index*>(reader->GetNode());
        const Vyk_Edge_Ptr bit = index->GetOutput();
        std::vector<Vyk_Edge_Ptr> data;
        for (const Vyk_Edge_Ptr& input : inputs)
            data.push_back(Op::Index::Create(input, index->GetIndex(), input->GetSourceInfo(), false, false));
        if (std::any_of(data.begin(), data.end(), [](const Vyk_Edge_Ptr& e) { return !e; })) continue;
        const Vyk_Edge_Ptr made = Op::MuxCompact::Create(selectors, data, data[0]->GetSourceInfo(), false);
        if (!made || made->GetHdlType().GetCardinalityStatic() != bit->GetHdlType().GetCardinalityStatic()) continue;
        Vyk_Port* port = index->GetOutputPort();
        bit->DisconnectFromPort(port);
        const bool joined = SignalKind(made) == 2 && SignalKind(bit) == 1 ? Vyk_Edge_Utility::ConnectEdgeToEdge(made, bit)
                                                                          : Vyk_Edge_Utility::ConnectEdgeToEdge(bit, made);
        if (!joined) bit->ConnectToPort(port);
        split = split || joined;
    }
    return split;
}

// ---------------------------------------------------------------- recoding

bool Vyk_MuxBasic::PassesRecodingTest(size_t n, size_t d) {
    switch (s_recodingMode) {
    case 1:
        return n > 16 ? d <= n / 2 : d < n / 4;
    case 2:
        return n > 32 ? d <= n / 2 + 1 : d < n / 4;
    case 3:
        return true;
    default:
        return d < n / 4;
    }
}

void Vyk_MuxBasic::EnumerateSelectorCodes(std::string& prefix, CodeGroups& groups,
                                          const std::vector<Vyk_Edge_Ptr>& inputs, size_t index,
                                          size_t selectorCount) {
    if (inputs.size() < 2) return;
    if (index + 1 < selectorCount) {
        const size_t h = inputs.size() / 2;
        for (int bit = 0; bit < 2; ++bit) {
            const std::vector<Vyk_Edge_Ptr> half(bit ? inputs.begin() + h : inputs.begin(),
                                                 bit ? inputs.end() : inputs.begin() + h);
            prefix.push_back(bit ? '1' : '0');
            EnumerateSelectorCodes(prefix, groups, half, index + 1, selectorCount);
            prefix.pop_back();
        }
        return;
    }
    groups[inputs[0]].push_back(prefix + '0');
    groups[inputs[1]].push_back(prefix + '1');
}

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

Vyk_Edge_Ptr BuildPriorityChain(const std::vector<Vyk_Edge_Ptr>& selectors, const Vyk_MuxBasic::CodeGroups& groups,
                                const Vyk_Edge_Ptr& defaultGroup) {
    Vyk_Edge_Ptr accumulated = defaultGroup;
    for (const auto& group : groups) {
        if (group.first == defaultGroup) continue;
        std::vector<Vyk_Edge_Ptr> terms;
        for (const std::string& code : group.second) {
            std::vector<Vyk_Edge_Ptr> literals;
            for (size_t j = 0; j < selectors.size() && j < code.size(); ++j)
                literals.push_back(code[j] == '1' ? selectors[j]
                                                  : Op::Not::Create(selectors[j], selectors[j]->GetSourceInfo(), false));
            terms.push_back(Op::AndN::Create(literals, literals[0]->GetSourceInfo(), false));
        }
        const Vyk_Edge_Ptr cover = Op::OrN::Create(terms, terms[0]->GetSourceInfo(), false);
        accumulated = Op::MuxCompact::Create({cover}, {accumulated, group.first}, accumulated->GetSourceInfo(), false);
    }
    return accumulated;
}

bool Vyk_MuxBasic::RecodeSelectors(Op::MuxCompact* mux, bool allowRebuild) {
    if (s_recodingMode < 0) {
        s_recodingMode = ParamDefGetInt("newseuil2recode");
        if (s_recodingMode < 0) s_recodingMode = 2;
    }
    const Vyk_Edge_Ptr output = mux ? mux->GetOutput() : Vyk_Edge_Ptr();
    if (!HasReaderAndSource(output) || !HasFullInputList(mux)) return false;
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    if (selectors.size() < 2) return false;
    for (const Vyk_Edge_Ptr& selector : selectors) {
        int value;
        if (!selector || ConstBitValue(selector, value)) return false;
    }
    const std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
    bool anyVariable = false;
    for (const Vyk_Edge_Ptr& input : inputs) {
        if (!input) return false;
        anyVariable = anyVariable || !DrivingConst(input);
    }
    if (!anyVariable) return false;
    CodeGroups groups;
    std::string prefix;
    EnumerateSelectorCodes(prefix, groups, inputs, 0, selectors.size());
    const size_t n = inputs.size(), d = groups.size();
    if (d == 2) {
        auto small = groups.begin(), large = std::next(groups.begin());
        if (small->second.size() == large->second.size()) return false;
        if (small->second.size() > large->second.size()) std::swap(small, large);
        if (small->first->GetHdlType().GetCardinalityStatic() != large->first->GetHdlType().GetCardinalityStatic())
            return false;
        const Vyk_Edge_Ptr cover = BuildCodeCover(selectors, small->second);
        const Vyk_Edge_Ptr made =
            Op::MuxCompact::Create({cover}, {large->first, small->first}, output->GetSourceInfo(), false);
        return JoinOutput(mux, output, output, made);
    }
    if (!allowRebuild || !PassesRecodingTest(n, d)) return false;
    auto defaultGroup = groups.begin();
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (it->second.size() > defaultGroup->second.size()) defaultGroup = it;
    if (IsForcedMux(output)) return false;
    for (const auto& group : groups)
        if (group.first->GetHdlType().GetCardinalityStatic() != output->GetHdlType().GetCardinalityStatic())
            return false;
    return JoinOutput(mux, output, output, BuildPriorityChain(selectors, groups, defaultGroup->first));
}

// ---------------------------------------------------------------- context

bool Vyk_MuxBasic::SimplifyZeroCompare(Op::MuxCompact* mux) {
    if (mux->GetNbSelectors() != 1) return false;
    const auto* sup = dynamic_cast<const Op::Sup*>(DriverNode(mux->GetSelector(0)));
    if (!sup || sup->IsSigned()) return false;
    const Vyk_Edge_Ptr output = mux->GetOutput();
    const Vyk_Edge_Ptr left = sup->GetLeft(), right = sup->GetRight();
    int value = -1;
    if (ConstBitValue(left, value) && value == 0) return JoinOutput(mux, output, output, mux->GetMuxInput(0));
    if (!ConstBitValue(right, value) || value != 0) return false;
    const Vyk_Edge_Ptr equal = Op::Equal::Create(left, right, mux->GetSelector(0)->GetSourceInfo(), false);
    const Vyk_Edge_Ptr made = Op::MuxCompact::Create({equal}, {mux->GetMuxInput(1), mux->GetMuxInput(0)},
                                                     output->GetSourceInfo(), false);
    return JoinOutput(mux, output, output, made);
}

namespace {

// An unsigned constant that fits a 64-bit integer.
bool UnsignedConstant(const Vyk_Edge_Ptr& signal, long long& value) {
    const Op::Const* op = DrivingConst(signal);
    if (!op || op->GetConst().GetVectorValue().size() > 62) return false;
    return ConstIntegerValue(signal, value) && value >= 0;
}

bool IsFull(int64_t lo, int64_t hi) { return lo == Vyk_MuxBasic::kMinusInfinity && hi == Vyk_MuxBasic::kPlusInfinity; }

void MarkBound(Vyk_Node* node, const Vyk_Edge_Ptr& tracked, int64_t lo, int64_t hi) {
    node->AddPropertyString("boundary_sig", tracked ? tracked->GetName() : std::string(), 0);
    if (lo == Vyk_MuxBasic::kMinusInfinity) node->AddPropertyInt32("boundary_sup", static_cast<int32_t>(hi), 0);
    else node->AddPropertyInt32("boundary_inf", static_cast<int32_t>(lo), 0);
}

struct Interval {
    int64_t lo, hi;
};

}  // namespace

bool Vyk_MuxBasic::PropagateSelectorBounds(Vyk_Node* node, Vyk_Edge_Ptr& tracked, int64_t lo, int64_t hi) {
    if (!node) return false;
    if (ParamDefGetInt("old_mux_simplif") != 1 && node->GetProperty("boundary_sig", 1, true)) return false;
    if (!IsFull(lo, hi)) MarkBound(node, tracked, lo, hi);
    auto* mux = dynamic_cast<Op::MuxCompact*>(node);
    if (!mux || mux->GetNbSelectors() != 1 || !HasFullInputList(mux)) return false;
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (output && output->GetNbDstPorts() == 1 && dynamic_cast<Op::MuxCompact*>(output->GetDstPort(0)->GetNode()))
        return false;

    Vyk_Node* driver = DriverNode(mux->GetSelector(0));
    bool exchanged = false;
    if (auto* inverter = dynamic_cast<Op::Not*>(driver)) {
        driver = DriverNode(inverter->GetInputEdge(0));
        exchanged = true;
    }
    const auto* sup = dynamic_cast<const Op::Sup*>(driver);
    // Only an unsigned comparison tells a range; anything else is no
    // context (and no change).
    if (!sup || sup->IsSigned()) return false;
    const Vyk_Edge_Ptr left = sup->GetLeft(), right = sup->GetRight();
    if (tracked && tracked != left && tracked != right) return false;
    Interval branch[2] = {{lo, hi}, {lo, hi}};
    Vyk_Edge_Ptr compared;
    long long c = 0;
    if (UnsignedConstant(left, c)) {  // c > x: x >= c on input 0, x <= c - 1 on input 1
        compared = right;
        branch[0] = {std::max<int64_t>(lo, c), hi};
        branch[1] = {lo, std::min<int64_t>(hi, c - 1)};
    } else if (UnsignedConstant(right, c)) {  // x > c: x <= c on input 0, x >= c + 1 on input 1
        compared = left;
        branch[0] = {lo, std::min<int64_t>(hi, c)};
        branch[1] = {std::max<int64_t>(lo, c + 1), hi};
    }
    if (exchanged) std::swap(branch[0], branch[1]);
    if (!tracked) tracked = compared;
    if (!tracked) return false;

    // The bound holds only in what is read through this branch alone:
    // MarkInputBounds stops at any signal with another reader.
    bool narrowed = false;
    std::unordered_set<const Vyk_Node*> visited;
    visited.insert(mux);
    for (int i = 0; i < 2; ++i)
        narrowed = MarkInputBounds(mux->GetMuxInput(i), tracked, branch[i].lo, branch[i].hi, visited) || narrowed;
    return narrowed;
}

// A branch can be a chain of tens of thousands of multiplexers: the walk
// keeps its own stack. Each multiplexer or encoder is marked when entered
// and has its comparisons narrowed once everything below it was walked.
bool Vyk_MuxBasic::MarkInputBounds(const Vyk_Edge_Ptr& signal, const Vyk_Edge_Ptr& tracked, int64_t lo, int64_t hi,
                                   std::unordered_set<const Vyk_Node*>& visited) {
    if (IsFull(lo, hi)) return false;
    struct Item {
        Vyk_Edge_Ptr signal;
        Vyk_Node* leaving;  // set: narrow this node's selectors
    };
    bool narrowed = false;
    std::vector<Item> stack{{signal, nullptr}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        if (item.leaving) {
            narrowed = NarrowSelectorsOf(item.leaving, tracked, hi) || narrowed;
            continue;
        }
        if (!item.signal || item.signal->GetNbDstPorts() > 1) continue;
        Vyk_Node* driver = DriverNode(item.signal);
        auto* mux = dynamic_cast<Op::MuxCompact*>(driver);
        auto* encoder = dynamic_cast<Op::Encoder*>(driver);
        if ((!mux && !encoder) || !visited.insert(driver).second) continue;
        MarkBound(driver, tracked, lo, hi);
        stack.push_back({Vyk_Edge_Ptr(), driver});
        const std::vector<Vyk_Edge_Ptr> inputs = mux ? mux->GetMuxInputs() : encoder->GetInputs();
        for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) stack.push_back({*it, nullptr});
    }
    return narrowed;
}

bool Vyk_MuxBasic::NarrowSelectorsOf(Vyk_Node* node, const Vyk_Edge_Ptr& tracked, int64_t hi) {
    auto* mux = dynamic_cast<Op::MuxCompact*>(node);
    auto* encoder = dynamic_cast<Op::Encoder*>(node);
    if (!mux && !encoder) return false;
    bool narrowed = false;
    const int selectors = mux ? mux->GetNbSelectors() : encoder->GetNbSelectors();
    const int first = mux ? mux->GetNbInputs() : encoder->GetNbInputs();
    for (int i = 0; i < selectors; ++i) {
        Vyk_Port* port = node->GetInPort(first + i);
        if (port && port->GetEdge() && NarrowEqualSelector(port, tracked, hi)) narrowed = true;
    }
    return narrowed;
}

// x = c where x <= hi < 2^k: only x's low k bits can differ from 0. A
// constant with a '1' at bit k or above never equals x here; the comparison
// is then left as it is rather than narrowed into one that can hold.
bool Vyk_MuxBasic::NarrowEqualSelector(Vyk_Port* selector, const Vyk_Edge_Ptr& tracked, int64_t hi) {
    const Vyk_Edge_Ptr signal = PortSignal(selector);
    const auto* equal = dynamic_cast<const Op::Equal*>(DriverNode(signal));
    if (!equal || hi == kPlusInfinity || hi <= 0) return false;
    // The Equal reads its constant by its own sign: the value of the
    // tracked signal it holds at, not the constant's bits read unsigned.
    long long c = 0;
    if (!EqualMatchValue(equal, tracked, c)) return false;
    long k = 0;
    while (k < 63 && (hi >> k) != 0) ++k;
    const Vyk_HdlType type = tracked->GetHdlType();
    const long g = type.GetCardinalityStatic();
    if (k >= g || (c >> k) != 0 || type.GetType() == 1) return false;
    const int rangeType = type.GetArrayRangeType();
    const Vyk_HdlType narrow = rangeType == 1 ? Vyk_HdlType(1, 0, k - 1, 0) : Vyk_HdlType(rangeType, k - 1, 0, 0);
    const Vyk_Edge_Ptr constant = Op::Const::Create(Vyk_HdlConst::FromInteger(c, narrow), signal->GetSourceInfo(),
                                                    signal->GetBlock());
    const long r = type.GetArrayRightStatic();
    const long u = rangeType == 2 ? -1 : 1;
    const Vyk_Edge_Ptr low = Op::Slice::Create(tracked, r - (k - 1) * u, r, tracked->GetSourceInfo(), false);
    const Vyk_Edge_Ptr narrowed = Op::Equal::Create(low, constant, signal->GetSourceInfo(), false);
    if (!constant || !low || !narrowed) return false;
    Rewire(selector, narrowed);
    return true;
}

// ---------------------------------------------------------------- regrouping

namespace {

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

bool HasOneSourceAndReader(const Vyk_Edge_Ptr& signal) {
    return signal && signal->GetNbSrcPorts() == 1 && signal->GetNbDstPorts() == 1;
}

}  // namespace

std::string ConcatEdgeNames(const std::vector<Vyk_Edge_Ptr>& signals) {
    std::string key;
    for (const Vyk_Edge_Ptr& signal : signals)
        if (signal) key += signal->GetHierName();
    return key;
}

bool AllInputsConstant(const Op::MuxCompact* mux) {
    for (const Vyk_Edge_Ptr& input : mux->GetMuxInputs())
        if (!input || input->GetNbSrcPorts() != 1 || !DrivingConst(input)) return false;
    return true;
}

bool CollectSharedSelectorMuxes(const std::vector<Vyk_Edge_Ptr>& selectors, std::vector<Op::MuxCompact*>& muxes) {
    if (selectors.size() < 2) return false;
    Vyk_Edge_Ptr least;
    for (const Vyk_Edge_Ptr& selector : selectors) {
        if (!selector) return false;
        if (!least || selector->GetNbDstPorts() < least->GetNbDstPorts()) least = selector;
    }
    int value;
    if (ConstBitValue(least, value)) return false;
    std::unordered_set<const Vyk_Node*> listed;
    for (Vyk_Port* reader : least->GetDstPorts()) {
        auto* mux = dynamic_cast<Op::MuxCompact*>(reader->GetNode());
        if (!mux || !mux->GetOutput() || !HasFullInputList(mux) || listed.count(mux)) continue;
        if (!SameSelectors(mux, selectors) || !AllInputsConstant(mux) || !InputsMatchOutput(mux)) continue;
        listed.insert(mux);
        muxes.push_back(mux);
    }
    return true;
}

bool Vyk_ConcatHdlType(const std::vector<Vyk_HdlType>& types, Vyk_HdlType& type, int& rangeType) {
    long width = 0;
    for (const Vyk_HdlType& t : types) {
        if (t.GetType() == Vyk_HdlType::BIT || (t.GetType() == Vyk_HdlType::ARRAY && t.GetArrayNbElemStatic() == 1 &&
                                                t.GetNbDimensions() == 1)) {
            width += 1;
            continue;
        }
        // Words of a memory-like array would be cut into bits by the slices.
        if (t.GetType() != Vyk_HdlType::ARRAY || t.GetNbDimensions() != 1) return false;
        width += t.GetCardinalityStatic();
        if (rangeType == 0) rangeType = t.GetArrayRangeType();
        else if (t.GetArrayRangeType() != rangeType && t.GetArrayRangeType() != 0) return false;
    }
    if (width < 1) return false;
    type =
        Vyk_HdlType::BitVector(width, Vyk_HdlType::NO_SIGN,
                               rangeType == Vyk_HdlType::DESCENDING ? Vyk_HdlType::DESCENDING : Vyk_HdlType::ASCENDING);
    return true;
}

bool Vyk_MuxBasic::BuildSliceMux(const std::vector<Op::MuxCompact*>& muxes) {
    if (muxes.size() < 2) return false;
    std::vector<Vyk_HdlType> types;
    for (const Op::MuxCompact* mux : muxes) types.push_back(mux->GetOutput()->GetHdlType());
    Vyk_HdlType type;
    int rangeType = 0;
    if (!Vyk_ConcatHdlType(types, type, rangeType)) return false;
    const bool descending = rangeType == Vyk_HdlType::DESCENDING;
    Op::MuxCompact* first = muxes.front();
    const size_t n = static_cast<size_t>(first->GetNbInputs());
    std::vector<Vyk_Edge_Ptr> inputs;
    for (size_t i = 0; i < n; ++i) {
        std::vector<Vyk_Edge_Ptr> elements;
        for (const Op::MuxCompact* mux : muxes) elements.push_back(mux->GetMuxInput(static_cast<int>(i)));
        if (descending) std::reverse(elements.begin(), elements.end());
        const Vyk_Edge_Ptr aggregate = Op::Aggregate::Create(elements, type, elements[0]->GetSourceInfo(), true);
        const Vyk_Edge_Ptr input = Vyk_Edge_Utility::ConvertToType(aggregate, type, true, 0);
        if (!input) return false;
        inputs.push_back(input);
    }
    const Vyk_Edge_Ptr wide = Op::MuxCompact::Create(first->GetSelectors(), inputs, first->GetOutput()->GetSourceInfo(), false);
    if (!wide) return false;
    long offset = 0;
    for (Op::MuxCompact* mux : muxes) {
        const Vyk_Edge_Ptr output = mux->GetOutput();
        const Vyk_HdlType t = output->GetHdlType();
        Vyk_Edge_Ptr piece;
        if (t.GetType() == Vyk_HdlType::ARRAY) {
            const long w = t.GetCardinalityStatic();
            piece = descending ? Op::Slice::Create(wide, offset + w - 1, offset, output->GetSourceInfo(), false)
                               : Op::Slice::Create(wide, offset, offset + w - 1, output->GetSourceInfo(), false);
            offset += w;
        } else {
            piece = Op::Index::Create(wide, offset, output->GetSourceInfo(), false, false);
            offset += 1;
        }
        JoinOutput(mux, output, output, piece);
    }
    return true;
}

bool Vyk_MuxBasic::RegroupSharedSelectors(Op::MuxCompact* mux) {
    if (!mux || mux->GetNbSelectors() == 0) return false;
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
    if (!merged) m_examinedSelectorKeys.insert(key);
    return merged;
}

bool Vyk_MuxBasic::RegroupAggregateMuxes(Op::MuxCompact* mux) {
    if (!mux || mux->GetNbSelectors() == 0 || !HasFullInputList(mux)) return false;
    const Vyk_Edge_Ptr output = mux->GetOutput();
    if (!output || output->GetNbDstPorts() != 1) return false;
    if (output->GetProperty("DO_NOT_REGROUP", 0, false)) return false;
    auto* aggregate = dynamic_cast<Op::Aggregate*>(output->GetDstPort(0)->GetNode());
    const Vyk_Edge_Ptr joined = aggregate ? aggregate->GetOutput() : Vyk_Edge_Ptr();
    if (!joined) return false;
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    const Vyk_Edge_Ptr first = selectors[0];
    if (!first) return false;
    std::unordered_set<const Vyk_Node*> candidates;
    for (Vyk_Port* reader : first->GetDstPorts()) {
        auto* candidate = dynamic_cast<Op::MuxCompact*>(reader->GetNode());
        if (!candidate || !SameSelectors(candidate, selectors)) continue;
        const Vyk_Edge_Ptr out = candidate->GetOutput();
        if (HasOneSourceAndReader(out) && out->GetDstPort(0)->GetNode() == aggregate) candidates.insert(candidate);
    }
    const int parts = aggregate->GetNbInPorts();
    if (candidates.size() < 2 || static_cast<int>(candidates.size()) != parts) return false;
    std::vector<std::vector<Vyk_Edge_Ptr>> lists;
    for (int i = 0; i < parts; ++i) {
        const Vyk_Edge_Ptr part = aggregate->GetInput(i);
        const auto* driver = dynamic_cast<const Op::MuxCompact*>(DriverNode(part));
        if (!HasOneSourceAndReader(part) || !driver || !candidates.count(driver) || !InputsMatchOutput(driver))
            return false;
        lists.push_back(driver->GetMuxInputs());
    }
    const size_t e = lists[0].size();
    for (const auto& list : lists)
        if (list.size() != e) return false;
    std::vector<Vyk_Edge_Ptr> inputs;
    const Vyk_HdlType type = joined->GetHdlType();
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
    joined->DisconnectFromPort(port);
    if (Vyk_Edge_Utility::ConnectEdgeToEdge(joined, wide)) return true;
    joined->ConnectToPort(port);
    return false;
}
