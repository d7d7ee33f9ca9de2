/*
 * Rewrites parallel encoders into priority encoders or multiplexers. SimplifyEncoder first looks
 * for a priority chain, then tries the don't-care, two-input and bus-compare rules until one
 * replaces the output. A rule builds its new logic beside the old operator and hands it to
 * ReplaceOutput, which moves the output signal over. When the compared constants are sparse,
 * Vyk_EncoderValueTable permutes and inverts the bus bits to make them dense, and the recoded
 * encoder goes through BuildCompareMux once more.
 */
#include "simplif/vykencoder.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "patterns/vykhdllogicop2tree.h"
#include "simplif/vyklowbits.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "utility/mux/vykselectorlogic.h"

#include <algorithm>
#include <cassert>
#include <climits>

namespace {

using Vyk_HdlOperator::Base;

// A signal without HDL information counts as generated, so it gives way to a named one in
// ReplaceOutput.
Vyk_HdlInfo::SignalKind KindWord(const Vyk_Edge_Ptr& edge) {
    const Vyk_HdlInfo* info = edge.GetHdlInfo();
    return info ? info->GetKind() : Vyk_HdlInfo::KIND_GENERATED;
}

// Moves the operator's output onto the replacement; a user-named
// replacement survives a generated output. The graph is left as it was when
// the join is refused.
bool ReplaceOutput(Base* op, const Vyk_Edge_Ptr& replacement) {
    const Vyk_Edge_Ptr output = op->GetOutput();
    if (!output || !replacement) return false;
    Vyk_Port* port = op->GetOutputPort();
    // The output leaves the old operator's port before the join, so that the joined signal is not
    // driven by both the operator and the replacement.
    output->DisconnectFromPort(port);
    // When both signals are named, or neither is, the flag is false: only a generated output gives
    // way, and only to a named replacement.
    const bool replacementSurvives =
        KindWord(output) == Vyk_HdlInfo::KIND_GENERATED && KindWord(replacement) == Vyk_HdlInfo::KIND_NAMED;
    const bool joined = Vyk_Edge_Utility::JoinCopy(replacement, output, replacementSurvives, op);
    if (joined) return true;
    // The join was refused: reconnecting the port restores the old driver, so the caller can
    // return false with the operator still in use.
    output->ConnectToPort(port);
    return false;
}

// Positions from 64 up repeat the sign, as in a sign-extended number; shifting a 64-bit value that
// far would be undefined.
bool BitOf(int64_t value, long position) {
    return position < 64 ? ((static_cast<uint64_t>(value) >> position) & 1u) != 0 : value < 0;
}

// The number of bits of the value: the smallest u with value < 2^u.
int BitsOf(int64_t value) {
    // The value 5 gives 3 and 0 gives 0. The limit of 63 keeps the shift in range, and a negative
    // value runs up to it.
    int bits = 0;
    while (bits < 63 && (static_cast<uint64_t>(value) >> bits) != 0) ++bits;
    return bits;
}

// Few enough values that a selection tree on their low bits is worth it.
bool IsDense(int bits, size_t count) {
    // Zero bits leave nothing to select on, and from 63 bits on the span below would no longer fit
    // in a positive int64_t.
    if (bits <= 0 || bits >= 63) return false;
    const int64_t span = int64_t(1) << bits;
    // More than half of the codes must be used: with 3 bits the span is 8, so 5 values pass (3 <
    // 4) and 4 values do not (4 < 4).
    return span - static_cast<int64_t>(count) < span / 2;
}

Vyk_RunParam g_sizeMin(Vyk_RunMoment::FLOW_RUN, Vyk_Param::ENCODE2MUX_SIZEMIN);
Vyk_RunParam g_startValueMax(Vyk_RunMoment::FLOW_RUN, Vyk_Param::ENCODE2MUX_STARTVALUEMAX);

int SizeMin() { return g_sizeMin.Value(); }
int StartValueMax() { return g_startValueMax.Value(); }

// A one-dimensional bit vector the rules may slice and split into bits.
bool IsPlainBitVector(const Vyk_HdlType& type) {
    return type.GetType() == Vyk_HdlType::ARRAY && type.GetNbDimensions() == 1 && type.GetCardinalityStatic() >= 1;
}

Vyk_Port* InputPort(Vyk_HdlOperator::Encoder* op, int i) { return op->GetInputPort(i); }
// The selector ports follow the data inputs in the port numbering: with 3 inputs, selector 1 is
// input port 4.
Vyk_Port* SelectorPort(Vyk_HdlOperator::Encoder* op, int i) { return op->GetInputPort(op->GetNbInputs() + i); }

std::vector<Vyk_Edge_Ptr> SelectorsOf(Vyk_HdlOperator::Encoder* op) {
    std::vector<Vyk_Edge_Ptr> selectors;
    for (int i = 0; i < op->GetNbSelectors(); ++i) selectors.push_back(op->GetSelector(i));
    return selectors;
}

// The list must not be empty. A single edge is returned as it is, without a gate, which
// MergeEqualNeighbours relies on when nothing merges.
Vyk_Edge_Ptr OrOf(const std::vector<Vyk_Edge_Ptr>& edges) {
    if (edges.size() == 1) return edges.front();
    return Vyk_HdlOperator::OrN::Create(edges, edges.front().GetSourceInfo(), false);
}

}  // namespace

// --- Value table -------------------------------------------------------------

size_t Vyk_EncoderBitRow::CountOnes() const { return static_cast<size_t>(std::count(bits.begin(), bits.end(), '1')); }

// The tie on the bus index makes the order total, so the sort has one possible result and rows
// with equally many ones stay in bus order.
bool Vyk_EncoderBitRow::RowOrder(const Vyk_EncoderBitRow& a, const Vyk_EncoderBitRow& b) {
    const size_t onesA = a.CountOnes();
    const size_t onesB = b.CountOnes();
    if (onesA != onesB) return onesA > onesB;
    return a.index < b.index;
}

bool Vyk_EncoderValueTable::ReadValue(const Vyk_HdlConst& constant, int64_t& value) {
    const std::string& text = constant.GetText();
    // A text with any other character, such as X, has no numeric value and is refused, as is an
    // empty one.
    if (text.empty() || text.find_first_not_of("01") != std::string::npos) return false;
    const size_t significant = text.size() > 63 ? text.size() - 63 : 0;
    // A '1' before the last 63 characters would not fit. For a text without any '1', find gives
    // npos, which is not below the limit, so zero is accepted at any length.
    if (text.find('1') < significant) return false;
    uint64_t result = 0;
    // The first character is the most significant bit: "0110" is read as 6.
    for (size_t i = significant; i < text.size(); ++i) result = (result << 1) | (text[i] == '1' ? 1u : 0u);
    value = static_cast<int64_t>(result);
    return true;
}

Vyk_EncoderValueTable::Vyk_EncoderValueTable(const std::vector<int64_t>& values, long width) {
    std::vector<int64_t> sorted(values);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Column k belongs to the k-th smallest value. Recode uses this map to find the column of a
    // value, and the characters of each row follow the same numbering.
    for (size_t k = 0; k < sorted.size(); ++k) m_columns[sorted[k]] = k;
    m_rows.resize(static_cast<size_t>(width > 0 ? width : 0));
    for (size_t p = 0; p < m_rows.size(); ++p) {
        Vyk_EncoderBitRow& row = m_rows[p];
        row.index = static_cast<int64_t>(p);
        row.bits.resize(sorted.size());
        for (size_t k = 0; k < sorted.size(); ++k) row.bits[k] = BitOf(sorted[k], static_cast<long>(p)) ? '1' : '0';
    }
}

// Rows that are 1 in all values are inverted to all 0, then the sort sends the rows without ones
// to the top. With the values 8, 9 and 10 on 4 bits, bit 3 is constantly 1 and gets inverted; bits
// 0 and 1 keep their places, and the codes become 0, 1 and 2.
bool Vyk_EncoderValueTable::Normalize() {
    bool changed = false;
    for (Vyk_EncoderBitRow& row : m_rows) {
        if (row.bits.empty() || row.bits.find('0') != std::string::npos) continue;
        row.direct = !row.direct;
        std::fill(row.bits.begin(), row.bits.end(), '0');
        changed = true;
    }
    std::sort(m_rows.begin(), m_rows.end(), Vyk_EncoderBitRow::RowOrder);
    // Without an inversion, the recoding differs from the identity only if some row left its
    // place.
    for (size_t p = 0; p < m_rows.size() && !changed; ++p)
        if (m_rows[p].index != static_cast<int64_t>(p)) changed = true;
    return changed;
}

// Row p supplies bit p of the code. Rows are only permuted and inverted as a whole, so distinct
// values keep distinct codes. For 4, 8 and 12 on 4 bits the rows end up in the order 2, 3, 0, 1,
// and the codes are 1, 2 and 3.
uint64_t Vyk_EncoderValueTable::Recode(int64_t value) const {
    const auto column = m_columns.find(value);
    if (column == m_columns.end()) return ~uint64_t(0);
    uint64_t result = 0;
    for (size_t p = 0; p < m_rows.size(); ++p) {
        if (m_rows[p].bits[column->second] != '1') continue;
        // Only non-negative values below 2^63 enter a table: no '1' is left
        // above position 62 once constant rows are at the top.
        if (p < 64) result |= uint64_t(1) << p;
    }
    return result;
}

Vyk_Edge_Ptr Vyk_EncoderValueTable::BuildRecodedBus(const Vyk_Edge_Ptr& bus) const {
    std::vector<Vyk_Edge_Ptr> bits = Vyk_Edge_Utility::Split(bus, 1, false);
    if (bits.size() != m_rows.size()) return Vyk_Edge_Ptr();
    // Split delivers the highest bit first; after the reversal, bits[i] is bit i of the bus, as
    // the row indexes expect.
    std::reverse(bits.begin(), bits.end());
    std::vector<Vyk_Edge_Ptr> recoded;
    recoded.reserve(m_rows.size());
    // The aggregate also takes its highest bit first, so the rows are walked from the top down.
    // This must mirror Recode: row p drives bit p of the recoded bus.
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
        // The rows are the bus's bits reordered: each index names one of them.
        assert(row->index >= 0 && static_cast<size_t>(row->index) < bits.size());
        Vyk_Edge_Ptr bit = bits[static_cast<size_t>(row->index)];
        if (!row->direct) bit = Vyk_HdlOperator::Not::Create(bit, bit.GetSourceInfo(), false);
        if (!bit) return Vyk_Edge_Ptr();
        recoded.push_back(bit);
    }
    return Vyk_HdlOperator::Aggregate::Create(recoded, Base::TypeOf(bus), bus.GetSourceInfo(), false);
}

// The rows must be normalized, since constant rows are counted from the top down to the first row
// that holds a '1'. The map is keyed by code here, not by original value. With no varying row
// there is nothing to select, and the cost is 0.
float Vyk_EncoderValueTable::EstimateMuxCost(const Vyk_EncoderValueMap& values) const {
    size_t constantRows = 0;
    size_t active = m_rows.size();
    for (size_t p = m_rows.size(); p-- > 0;) {
        if (!m_rows[p].AllZero()) {
            active = p;
            break;
        }
        ++constantRows;
    }
    if (active == m_rows.size()) return 0.0f;

    // A null entry stands for a code without an input, and later for the output of a counted
    // multiplexer.
    std::vector<Vyk_Edge_Ptr> level(m_columns.size());
    for (size_t k = 0; k < level.size(); ++k) {
        const auto found = values.find(static_cast<int64_t>(k));
        if (found != values.end()) level[k] = found->second.second;
    }
    float cost = 0.0f;
    // Each pass is one level of the tree, steered by one code bit. For the inputs A, A, B, C the
    // first pass merges A with A for free and counts one multiplexer for B and C; the second
    // counts one more, for a total of 2.
    for (size_t pass = 0; pass <= active && level.size() > 1; ++pass) {
        std::vector<Vyk_Edge_Ptr> next;
        next.reserve(level.size() / 2 + 1);
        for (size_t k = 0; k + 1 < level.size(); k += 2) {
            if (level[k] && level[k] == level[k + 1]) {
                next.push_back(level[k]);
            } else {
                next.push_back(Vyk_Edge_Ptr());
                cost += 1.0f;
            }
        }
        // An odd last entry has no partner and moves up a level at no cost.
        if (level.size() % 2 != 0) next.push_back(level.back());
        level.swap(next);
    }
    // Two constant rows, for example, add 1.5.
    if (constantRows > 0) cost += 1.0f + 0.25f * static_cast<float>(constantRows);
    return cost;
}

// --- Encoder rule --------------------------------------------------------------

Vyk_Encoder::~Vyk_Encoder() = default;

Vyk_RuleResult Vyk_Encoder::SimplifyEncoder(Vyk_HdlOperator::Encoder* op, Vyk_RTLVisitor* visitor) {
    // The rules read the output signal, so an encoder without one is left alone.
    if (!op || !op->GetOutput()) return Vyk_RuleResult::NOT_APPLIED;
    bool rewritten = DetectPriorityChain(op);
    if (!rewritten && !op->IsPriorityEncoder()) {
        bool rewired = false;
        // The order matters: don't-care inputs are moved first, so that the two multiplexer rules
        // see fewer distinct inputs. Once a rule returns true the others are skipped, because the
        // output no longer belongs to this operator.
        rewritten = AssignDontCareInputs(op, rewired) || ConvertToMuxCompact(op) || SplitEncoderToMux(op);
        // Inputs moved onto a real input are a change too: the walk must
        // take the encoder in again.
        rewritten = rewritten || rewired;
    }
    if (!rewritten) return Vyk_RuleResult::NOT_APPLIED;
    if (visitor) visitor->SetChanged();
    return Vyk_RuleResult::APPLIED;
}

// The OR may be built from several gates: its logic is read into a function tree that is compacted
// before the test.
bool Vyk_Encoder::IsNoneOfConditions(const Vyk_Edge_Ptr& edge, const std::set<Vyk_Edge_Ptr>& conditions) {
    const auto* inverter = Vyk_SoleDriver<Vyk_HdlOperator::Not>(edge);
    if (!inverter) return false;
    const Vyk_Edge_Ptr orEdge = inverter->GetInput();
    if (!Vyk_SoleDriver<Vyk_HdlOperator::OrN>(orEdge)) return false;
    Vyk_HdlLogicOp2Tree builder(INT32_MAX);
    Vyk_HdlLogicOp2Tree::EdgeSet leaves;
    DomFctTree* tree = builder.BuildTree(orEdge.get(), conditions, leaves);
    if (!tree) return false;
    tree = FctCompactFctTree(tree);
    // Equal leaf sets are not enough, since another function could read the same signals. The tree
    // must be a single OR with one leaf son per condition.
    bool none = tree && leaves == conditions && tree->GetType() == DomFctTree::KIND_OR &&
                tree->GetNbSons() == static_cast<int>(conditions.size());
    for (int i = 1; none && i <= tree->GetNbSons(); ++i) none = tree->GetSon(i) && tree->GetSon(i)->IsLeaf();
    // The tree is owned here and is released whether or not the pattern matched.
    FctTreeFullFree(tree);
    return none;
}

// Matches the selectors c0, c1 & !c0, c2 & !(c0 | c1) and, in last place, !(c0 | c1 | c2). The
// bare conditions c0, c1 and c2 then become the selectors, while the last selector is kept as it
// is.
bool Vyk_Encoder::DetectPriorityChain(Vyk_HdlOperator::Encoder* op) {
    if (op->IsPriorityEncoder()) return false;
    const int n = op->GetNbSelectors();
    // A single selector chooses between its input and nothing: a priority
    // encoder would always give the input.
    if (n < 2 || op->GetNbInputs() != n) return false;
    // Holds the conditions of the selectors passed so far; selector i must exclude exactly these.
    std::set<Vyk_Edge_Ptr> conditions = {op->GetSelector(0)};
    std::vector<Vyk_Edge_Ptr> bare;
    for (int i = 1; i < n; ++i) {
        const Vyk_Edge_Ptr selector = op->GetSelector(i);
        const auto* conjunction = Vyk_SoleDriver<Vyk_HdlOperator::AndN>(selector);
        // The last selector is not read by a priority encoder: only "none of
        // the conditions" may be dropped there.
        if (i == n - 1 || !conjunction || conjunction->GetNbInputs() != 2) {
            if (i != n - 1 || !IsNoneOfConditions(selector, conditions)) return false;
            bare.push_back(selector);
            continue;
        }
        const Vyk_Edge_Ptr a = conjunction->GetInput(0);
        const Vyk_Edge_Ptr b = conjunction->GetInput(1);
        Vyk_Edge_Ptr condition;
        // With one earlier condition there is no OR to look for, just its inverter. The match is
        // by edge: the inverter obtained here must be the very signal that feeds the conjunction.
        if (conditions.size() == 1) {
            const Vyk_Edge_Ptr first = *conditions.begin();
            const Vyk_Edge_Ptr inverted = Vyk_HdlOperator::Not::Create(first, first.GetSourceInfo(), false);
            if (inverted && a == inverted) condition = b;
            else if (inverted && b == inverted) condition = a;
        } else if (IsNoneOfConditions(b, conditions)) {
            condition = a;
        } else if (IsNoneOfConditions(a, conditions)) {
            condition = b;
        }
        if (!condition) return false;
        bare.push_back(condition);
        conditions.insert(condition);
    }
    // The ports are changed only after the whole chain has matched, so a refusal above leaves the
    // selectors as they were.
    for (int j = 1; j < n; ++j) bare[static_cast<size_t>(j - 1)]->ConnectToPort(SelectorPort(op, j));
    // Set before the merge, because the merged encoder takes the flag over from this one.
    op->SetPriorityEncoder(true);
    MergeEqualNeighbours(op);
    return true;
}

// Inputs A, A, B with selectors s0, s1, s2 become A, B with s0 | s1, s2. Only neighbours are
// joined, because position decides in a priority encoder: A, B, A stays as it is.
bool Vyk_Encoder::MergeEqualNeighbours(Vyk_HdlOperator::Encoder* op) {
    const int n = op->GetNbSelectors();
    if (n < 3) return false;
    std::vector<Vyk_Edge_Ptr> selectors;
    std::vector<Vyk_Edge_Ptr> inputs;
    std::vector<Vyk_Edge_Ptr> group = {op->GetSelector(0)};
    Vyk_Edge_Ptr current = op->GetInput(0);
    auto close = [&]() {
        inputs.push_back(current);
        selectors.push_back(OrOf(group));
    };
    for (int i = 1; i < n; ++i) {
        if (op->GetInput(i) == current) {
            group.push_back(op->GetSelector(i));
            continue;
        }
        // The finished group must be stored before group and current are overwritten, as close
        // reads both by reference.
        close();
        group = {op->GetSelector(i)};
        current = op->GetInput(i);
    }
    close();
    // As many groups as selectors means that no neighbours were equal; each group then held one
    // edge, so no OR gate was created.
    if (static_cast<int>(selectors.size()) == n) return false;
    for (const Vyk_Edge_Ptr& s : selectors)
        if (!s) return false;
    const Vyk_Edge_Ptr merged = Vyk_HdlOperator::Encoder::Create(selectors, inputs, op->IsPriorityEncoder(),
                                                                 op->GetInput(0).GetSourceInfo(), false);
    return ReplaceOutput(op, merged);
}

bool Vyk_Encoder::IsDontCareConstant(const Vyk_Edge_Ptr& edge) {
    const auto* constant = Vyk_SoleDriver<Vyk_HdlOperator::Const>(edge);
    if (!constant) return false;
    const Vyk_HdlConst value = constant->GetConst();
    const std::string& text = value.GetText();
    if (value.GetType().GetType() == Vyk_HdlType::BIT) return value.GetBitValue() == 'X';
    // The text must cover the full width of the type: a shorter one is not taken as don't-care,
    // even if it holds nothing but X.
    return value.HasVectorValue() && !text.empty() &&
           static_cast<long>(text.size()) == value.GetType().GetCardinalityStatic() &&
           text.find_first_not_of('X') == std::string::npos;
}

bool Vyk_Encoder::AssignDontCareInputs(Vyk_HdlOperator::Encoder* op, bool& rewired) {
    rewired = false;
    Vyk_Edge_Ptr dontCare;
    std::map<Vyk_Edge_Ptr, int, Vyk_Edge_Ptr::Deterministic_Inf> counts;
    for (int i = 0; i < op->GetNbInputs(); ++i) {
        const Vyk_Edge_Ptr input = op->GetInput(i);
        // Real inputs are counted by edge. The last don't-care edge seen is kept, and the loop at
        // the end moves the ports that read this edge.
        if (IsDontCareConstant(input)) dontCare = input;
        else ++counts[input];
    }
    if (!dontCare) return false;
    if (counts.size() <= 1) {
        // With no selector set the encoder gives 0, which a single input
        // does not: only selectors that are never all 0 leave one input.
        Vyk_SelectorLogic logic;
        if (!logic.IsAlwaysOne(SelectorsOf(op))) return false;
        return ReplaceOutput(op, counts.empty() ? dontCare : counts.begin()->first);
    }
    // This switch stops only the rewiring below; the reduction to a single input above does not
    // depend on it.
    if (Vyk_Param::DO_NOT_OPTIMIZE_SMALL_DC.IsOn()) return false;

    auto frequent = counts.begin();
    // The strict comparison leaves a tie to the first input in the map's deterministic order, so
    // the choice is repeatable.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > frequent->second) frequent = it;
    for (int i = 0; i < op->GetNbInputs(); ++i) {
        if (op->GetInput(i) != dontCare) continue;
        Vyk_Port* port = InputPort(op, i);
        dontCare->DisconnectFromPort(port);
        frequent->first->ConnectToPort(port);
        rewired = true;
    }
    // The operator still drives its output, so the multiplexer rules may go on with it; the change
    // is reported through rewired.
    return false;
}

// --- Conversion to multiplexers --------------------------------------------------

bool Vyk_Encoder::ConvertToMuxCompact(Vyk_HdlOperator::Encoder* op) {
    SelectorGroups groups;
    const int n = std::min(op->GetNbSelectors(), op->GetNbInputs());
    // Inputs are grouped by edge: A, B, A, B gives A the selectors 0 and 2 and B the selectors 1
    // and 3.
    for (int i = 0; i < n; ++i) groups[op->GetInput(i)].push_back(op->GetSelector(i));
    // Three or more distinct inputs are left to the split.
    if (groups.size() != 2) return false;
    return TwoInputsToMuxCompact(op, groups);
}

bool Vyk_Encoder::TwoInputsToMuxCompact(Vyk_HdlOperator::Encoder* op, const SelectorGroups& groups) {
    if (groups.size() != 2) return false;
    auto fewer = groups.begin();
    auto more = std::next(fewer);
    // The smaller group is the one that gets ORed: with three selectors for A and one for B, the
    // selector of B steers the multiplexer directly and no OR is needed.
    if (more->second.size() < fewer->second.size()) std::swap(fewer, more);
    // The multiplexer takes one input exactly when the encoder would: the
    // encoder ORs the inputs of all its set selectors and gives 0 when none
    // is set.
    Vyk_SelectorLogic logic;
    if (!logic.AreComplements(fewer->second, more->second)) return false;
    const Vyk_Edge_Ptr select = OrOf(fewer->second);
    const Vyk_Edge_Ptr output = op->GetOutput();
    // The second data input is taken when select is 1, so the input of the ORed group must come
    // last.
    const Vyk_Edge_Ptr mux =
        Vyk_HdlOperator::MuxCompact::Create({select}, {more->first, fewer->first}, output.GetSourceInfo(), false);
    if (!mux) return false;
    Vyk_PropertyHelper::CopyProperties(Vyk_SoleDriver<Vyk_HdlOperator::Base>(mux.get()), op);
    return ReplaceOutput(op, mux);
}

bool Vyk_Encoder::SplitEncoderToMux(Vyk_HdlOperator::Encoder* op) {
    const int n = op->GetNbSelectors();
    if (n != op->GetNbInputs()) return false;
    Vyk_Edge_Ptr bus;
    Vyk_EncoderValueMap values;
    std::vector<std::pair<Vyk_Edge_Ptr, Vyk_Edge_Ptr>> others;
    for (int i = 0; i < n; ++i) {
        const Vyk_Edge_Ptr selector = op->GetSelector(i);
        const Vyk_Edge_Ptr input = op->GetInput(i);
        const auto* equal = Vyk_SoleDriver<Vyk_HdlOperator::Equal>(selector);
        Vyk_Edge_Ptr compared;
        int64_t value = 0;
        // A signed comparison reads the constant by its sign: not a value of
        // the bus as an unsigned number.
        if (equal && !equal->IsSigned()) {
            const Vyk_Edge_Ptr operands[2] = {equal->GetLeft(), equal->GetRight()};
            // The constant may stand on either side of the comparison; the other operand is then
            // the candidate for the bus.
            for (int side = 0; side < 2 && !compared; ++side) {
                const auto* constant = Vyk_SoleDriver<Vyk_HdlOperator::Const>(operands[side]);
                if (constant && constant->GetConst().HasVectorValue() &&
                    Vyk_EncoderValueTable::ReadValue(constant->GetConst(), value))
                    compared = operands[1 - side];
            }
        }
        // The first comparison found fixes the bus. A comparison of another signal lands in others
        // and competes for the single default place.
        if (compared && !bus) bus = compared;
        if (compared && compared == bus) {
            // A repeated value with the same input adds nothing, and its second selector is
            // dropped.
            const auto entry = values.emplace(value, std::make_pair(selector, input));
            // Both inputs of a value compared twice are ORed by the encoder.
            if (!entry.second && entry.first->second.second != input) return false;
        } else {
            others.emplace_back(selector, input);
        }
    }
    // Exactly one selector may remain as the default. A bus that is set also means that values is
    // not empty, which the access to its last entry below needs. The size limit counts the default
    // selector too.
    if (!bus || others.size() != 1 || n < SizeMin()) return false;
    const Vyk_HdlType type = Base::TypeOf(bus);
    const long width = type.GetCardinalityStatic();
    if (width >= 64 || type.GetSign() == Vyk_HdlType::SIGNED || !IsPlainBitVector(type)) return false;
    // A value the bus cannot hold never matches; it would alias a real value
    // once cut to the bus width.
    if (values.rbegin()->first >= (int64_t(1) << width)) return false;
    // The default input is taken whenever no value matches: its selector
    // must be set exactly then.
    std::vector<Vyk_Edge_Ptr> compared;
    for (const auto& entry : values) compared.push_back(entry.second.first);
    Vyk_SelectorLogic logic;
    // Tests the default selector against the comparisons of the bus. Without this proof the
    // encoder could give 0, or the OR of two inputs, where the multiplexers would give one input.
    if (!logic.AreComplements({others.front().first}, compared)) return false;
    return BuildCompareMux(op, bus, values, others.front().second, true);
}

bool Vyk_Encoder::BuildCompareMux(Vyk_HdlOperator::Encoder* op, const Vyk_Edge_Ptr& bus,
                                  const Vyk_EncoderValueMap& values, const Vyk_Edge_Ptr& defaultInput,
                                  bool recodingAllowed) {
    if (!Vyk_Param::WIDE_2_COMPACTMUX.IsOn() || values.empty()) return false;
    const long width = Vyk_HdlType::WidthOf(bus);
    const Vyk_Edge_Ptr output = op->GetOutput();
    const int64_t largest = values.rbegin()->first;
    const int bits = BitsOf(largest);
    if (IsDense(bits, values.size())) {
        // The values are sorted, so this tests the smallest one against the configured limit.
        if (values.begin()->first > StartValueMax()) return false;
        Vyk_Edge_Ptr chain = BuildEqualMuxChain(bus, bits, values, defaultInput, output);
        if (!chain) return false;
        // The chain compares only the low bits, so larger bus values would alias. With the values
        // 0, 1, 2, 4 and 5 on a 4-bit bus, 13 has the low bits of 5; its high bit is set and
        // selects the default instead.
        if (bits < width) {
            std::vector<Vyk_Edge_Ptr> split = Vyk_Edge_Utility::Split(bus, 1, false);
            if (static_cast<long>(split.size()) != width) return false;
            // Split puts the highest bits first, so cutting the list leaves just the bits above
            // the compared ones.
            split.resize(static_cast<size_t>(width - bits));
            const Vyk_Edge_Ptr high = OrOf(split);
            chain = Vyk_HdlOperator::MuxCompact::Create({high}, {chain, defaultInput}, output.GetSourceInfo(), false);
        }
        return ReplaceOutput(op, chain);
    }
    // Distinct non-negative values whose largest is one less than their number are already 0, 1, 2
    // and so on: recoding cannot pack them better. The flag limits recoding to one round.
    if (!recodingAllowed || largest == static_cast<int64_t>(values.size()) - 1) return false;

    std::vector<int64_t> keys;
    keys.reserve(values.size());
    for (const auto& entry : values) keys.push_back(entry.first);
    Vyk_EncoderValueTable table(keys, width);
    if (!table.Normalize()) return false;
    uint64_t recodedLargest = 0;
    for (int64_t key : keys) recodedLargest = std::max(recodedLargest, table.Recode(key));
    // The values 8, 9 and 10 need 4 bits and fill 3 of 16 codes; recoded to 0, 1 and 2 they need 2
    // bits and fill 3 of 4, which is dense.
    if (!IsDense(BitsOf(static_cast<int64_t>(recodedLargest)), keys.size())) return false;

    const Vyk_Edge_Ptr recodedBus = table.BuildRecodedBus(bus);
    if (!recodedBus) return false;
    const Vyk_HdlType busType = Base::TypeOf(bus);
    Vyk_EncoderValueMap recodedValues;
    for (const auto& entry : values) {
        const int64_t code = static_cast<int64_t>(table.Recode(entry.first));
        const Vyk_Edge_Ptr constant = Vyk_HdlOperator::Const::Create(
            Vyk_HdlConst::FromInteger(code, busType), recodedBus.GetSourceInfo(), recodedBus->GetBlock());
        const Vyk_Edge_Ptr selector = Vyk_HdlOperator::Equal::Create(recodedBus, constant, bus.GetSourceInfo(), false);
        if (!selector) return false;
        // Distinct values have distinct codes, so no entry is lost here. The map also puts the
        // inputs into code order for the new encoder.
        recodedValues.emplace(code, std::make_pair(selector, entry.second.second));
    }
    if (recodedValues.begin()->first > StartValueMax()) return false;

    std::vector<Vyk_Edge_Ptr> selectors;
    std::vector<Vyk_Edge_Ptr> inputs;
    for (const auto& entry : recodedValues) {
        selectors.push_back(entry.second.first);
        inputs.push_back(entry.second.second);
    }
    // The default selector is rebuilt from the new comparisons, so that it is set exactly when
    // none of the codes matches.
    const Vyk_Edge_Ptr none = Vyk_HdlOperator::Not::Create(OrOf(selectors), selectors.front().GetSourceInfo(), false);
    selectors.push_back(none);
    inputs.push_back(defaultInput);
    const Vyk_Edge_Ptr encoded = Vyk_HdlOperator::Encoder::Create(selectors, inputs, op->IsPriorityEncoder(),
                                                                  inputs.front().GetSourceInfo(), false);
    auto* next = Vyk_SoleDriver<Vyk_HdlOperator::Encoder>(encoded);
    if (!next || !ReplaceOutput(op, encoded)) return false;
    // Decoding the recoded bus at once; when that is refused the recoded
    // encoder stays, equivalent to the old one.
    BuildCompareMux(next, recodedBus, recodedValues, defaultInput, false);
    return true;
}

// Starts from the default and puts one multiplexer per value on top. For 0 with A and 1 with B,
// the outer stage gives B when low is 1, the inner one gives A when low is 0, and other codes fall
// through to start. The values are distinct, so at most one select is set and the stage order does
// not affect the result. Bits above the low ones are left to the caller.
Vyk_Edge_Ptr Vyk_Encoder::BuildEqualMuxChain(const Vyk_Edge_Ptr& bus, int bits, const Vyk_EncoderValueMap& values,
                                             const Vyk_Edge_Ptr& start, const Vyk_Edge_Ptr& output) {
    const Vyk_HdlType codeType = VykLowBits::ConstantType(Base::TypeOf(bus), bits);
    const Vyk_Edge_Ptr low = VykLowBits::Slice(bus, bits, bus.GetSourceInfo());
    if (!low) return Vyk_Edge_Ptr();
    Vyk_Edge_Ptr chain = start;
    for (const auto& entry : values) {
        const Vyk_Edge_Ptr constant = Vyk_HdlOperator::Const::Create(Vyk_HdlConst::FromInteger(entry.first, codeType),
                                                                     bus.GetSourceInfo(), bus->GetBlock());
        const Vyk_Edge_Ptr select = Vyk_HdlOperator::Equal::Create(low, constant, bus.GetSourceInfo(), false);
        // The chain so far is the first data input, passed on when the comparison fails; a match
        // takes the input of this value.
        chain =
            Vyk_HdlOperator::MuxCompact::Create({select}, {chain, entry.second.second}, output.GetSourceInfo(), false);
        if (!chain) return Vyk_Edge_Ptr();
    }
    return chain;
}
