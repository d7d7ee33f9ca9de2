/*
 * Builds, evaluates and simplifies the operators that pick, join or gate bits: elements and ranges
 * of a signal, multiplexers, encoders, decoders, concatenation and the tri-state driver. Constants
 * are text with the leftmost bit first and positions count the same way, so declared indexes are
 * turned into positions before bits are cut. Index and Slice share their evaluation and reduction
 * in Base and look through a concatenation or slice to an earlier signal. Aggregate goes the other
 * way and joins neighbouring pieces into their common base. Multiplexer and encoder store data
 * inputs first and selectors after them, and their getters and Compute rely on that order.
 */
#include "netlist/vykhdloperator.h"

#include "netlist/vykhierblock.h"

#include <algorithm>

namespace Vyk_HdlOperator {

namespace {
// Other types have no elements to pick, so Index and Slice refuse them and ElementWidth treats
// them as one piece.
bool IsIndexable(const Vyk_HdlType& type) {
    return type.GetType() == Vyk_HdlType::ARRAY || type.GetType() == Vyk_HdlType::INTEGER;
}

// Bits per element of the outer dimension (1 for scalars and bit vectors).
long ElementWidth(const Vyk_HdlType& type) {
    if (!IsIndexable(type)) return type.GetCardinalityStatic();
    return type.GetElementType().GetCardinalityStatic();
}

// A run of bits of a signal, counted from its left bound.
struct BitRange {
    // first is included and end is not, so the length is end - first, and two runs touch when the
    // end of one equals the first of the other.
    long first = 0;
    long end = 0;
};

// The bits of the elements at positions first..last of an array type.
BitRange ElementBits(const Vyk_HdlType& type, long first, long last) {
    // With 8-bit elements, positions 1 to 2 give first = 8 and end = 24.
    const long width = ElementWidth(type);
    return BitRange{first * width, (last + 1) * width};
}

// The input of the Aggregate that holds the whole bit range, and the range's
// offset in it; -1 when the range spans several inputs.
int InputHolding(const Aggregate& aggregate, const BitRange& range, long& offset) {
    // start is where input k begins within the concatenation, leftmost input first. With inputs of
    // 4 and 8 bits, the range 6..8 lies in input 1 at offset 2, while 3..5 crosses the border at 4
    // and gives -1.
    long start = 0;
    for (int k = 0, n = aggregate.GetNbInputPorts(); k < n; ++k) {
        const long width = aggregate.GetInputPort(k)->GetHdlType().GetCardinalityStatic();
        if (range.first >= start && range.end <= start + width) {
            offset = range.first - start;
            return k;
        }
        start += width;
    }
    return -1;
}

// The part of a signal at a bit range: the signal itself, or a new Index or
// Slice of it when the range falls on whole elements. Null otherwise.
Vyk_Edge_Ptr PartOf(const Vyk_Edge_Ptr& edge, const BitRange& range, bool create, const Vyk_SourceInfo::Pointer& src,
                    bool asIndex) {
    const Vyk_HdlType type = Base::TypeOf(edge);
    // The full range needs no node, so it is answered even when create is false or the type has no
    // elements.
    if (range.first == 0 && range.end == type.GetCardinalityStatic()) return edge;
    if (!create || !IsIndexable(type)) return Vyk_Edge_Ptr();
    const long width = ElementWidth(type);
    // A range that cuts through an element cannot be written as an Index or Slice. With 8-bit
    // elements, 8..24 becomes positions 1 to 2, but 4..12 is refused.
    if (width <= 0 || range.first % width != 0 || range.end % width != 0) return Vyk_Edge_Ptr();
    const long first = range.first / width;
    const long last = range.end / width - 1;
    // An Index yields one element, so a longer run is refused. Index::Create expects a declared
    // index, hence the way back from the position.
    if (asIndex) {
        if (first != last) return Vyk_Edge_Ptr();
        return Index::Create(edge, type.GetIndexAtPosition(first), src, false, false);
    }
    return Slice::CreateOfPositions(edge, first, last, src, false);
}

// The same bits taken further up: from the input of the concatenation that
// holds them, or from the base of the slice that took them. Null when the
// driver is neither or the bits straddle two inputs.
Vyk_Edge_Ptr PartThroughDriver(Base* driver, const BitRange& bits, bool create, const Vyk_SourceInfo::Pointer& src,
                               bool asIndex) {
    // bits is relative to the driver's output. For a concatenation it is made relative to the one
    // input that holds it.
    if (const auto* aggregate = dynamic_cast<const Aggregate*>(driver)) {
        long offset = 0;
        const int k = InputHolding(*aggregate, bits, offset);
        if (k < 0) return Vyk_Edge_Ptr();
        const BitRange inner{offset, offset + bits.end - bits.first};
        return PartOf(aggregate->GetInput(k), inner, create, src, asIndex);
    }
    if (const auto* slice = dynamic_cast<const Slice*>(driver)) {
        const Vyk_HdlType innerType = slice->GetBasePort()->GetHdlType();
        // The slice begins at the position of its left bound in the base, so that offset is added.
        // For a slice 15 downto 8 of a 31 downto 0 bit vector it is 16, and bits 2..3 of the slice
        // are bits 18..19 of the base.
        const long first = innerType.GetPositionOfIndex(slice->GetLeft());
        const BitRange sliceBits = ElementBits(innerType, first, first);
        const BitRange innerBits{sliceBits.first + bits.first, sliceBits.first + bits.end};
        return PartOf(slice->GetBase(), innerBits, create, src, asIndex);
    }
    return Vyk_Edge_Ptr();
}

// Merges the candidate values bit by bit: agreeing bits stay, others are 'X'.
std::string Merge(const std::vector<std::string>& candidates, size_t width) {
    // With no candidate nothing is known, hence all 'X'. The loop reads each candidate up to the
    // length of the first, so they must be equally long; both callers check the widths beforehand.
    // "1100" and "1010" merge to "1XX0".
    if (candidates.empty()) return std::string(width, 'X');
    std::string merged = candidates[0];
    for (const std::string& candidate : candidates)
        for (size_t i = 0; i < merged.size(); ++i)
            if (candidate[i] != merged[i]) merged[i] = 'X';
    return merged;
}

// An empty list passes, which allows a multiplexer without selectors over a single data input.
bool AllOneBit(const std::vector<Vyk_Edge_Ptr>& edges) {
    return std::all_of(edges.begin(), edges.end(), [](const Vyk_Edge_Ptr& e) { return Vyk_HdlType::WidthOf(e) == 1; });
}

// Joins data and selectors so that one CommonBlock call can check them together.
std::vector<Vyk_Edge_Ptr> Concat(const std::vector<Vyk_Edge_Ptr>& a, const std::vector<Vyk_Edge_Ptr>& b) {
    std::vector<Vyk_Edge_Ptr> all(a);
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// Element i of the result is input first + i, so places in the list keep matching the port layout.
std::vector<Vyk_Edge_Ptr> EdgesOf(const Base& op, int first, int count) {
    std::vector<Vyk_Edge_Ptr> edges;
    for (int i = 0; i < count; ++i) edges.push_back(op.GetInputEdge(first + i));
    return edges;
}
}  // namespace

// --- Index and Slice ------------------------------------------------------------------

bool Base::ComputeElements(long leftIndex, long rightIndex, const std::vector<Vyk_HdlConst>& inputs,
                           Vyk_HdlConst& value) const {
    // Cuts the elements between two declared indexes out of a constant. In a 7 downto 0 bit
    // vector, indexes 5 and 4 are positions 2 and 3, so "00110000" gives "11".
    if (inputs.size() != 1) return false;
    const Vyk_HdlType baseType = InputType(0);
    const long first = baseType.GetPositionOfIndex(leftIndex);
    const long last = baseType.GetPositionOfIndex(rightIndex);
    const BitRange bits = ElementBits(baseType, first, last);
    const std::string& text = inputs[0].GetText();
    // Negative or reversed positions and a text shorter than the range fail here, before substr,
    // which would throw on a start beyond the end.
    if (first < 0 || last < first || static_cast<size_t>(bits.end) > text.size()) return false;
    value = Vyk_HdlConst(text.substr(static_cast<size_t>(bits.first), static_cast<size_t>(bits.end - bits.first)),
                         GetOutputType());
    return true;
}

bool Base::ReduceElements(long leftIndex, long rightIndex, bool asIndex, Vyk_Edge_Ptr& result, bool follow, int mode,
                          const Vyk_HdlType& type) {
    // Tries the cheap answers first: the base itself, then a constant, then the driver behind the
    // base.
    const Vyk_Edge_Ptr base = GetInputEdge(0);
    if (!base || !GetOutput()) return false;
    const bool create = (mode & MODE_CREATE) != 0;
    // The whole base (for an Index, the one element of a one-element array).
    if (Vyk_HdlType::WidthOf(base) == Vyk_HdlType::WidthOf(GetOutput())) return AcceptReduction(base, type, result);
    Vyk_HdlConst constant;
    if (ConstValueOf(base.get(), constant)) {
        Vyk_HdlConst value;
        // A constant base is settled here either way: without MODE_CREATE the answer is false and
        // the driver is not looked at.
        return create && Compute({Vyk_HdlConst(constant.GetText(), InputType(0))}, value) &&
               AcceptReduction(MakeConst(value), type, result);
    }
    if (!follow) return false;
    const Vyk_HdlType baseType = InputType(0);
    const BitRange bits =
        ElementBits(baseType, baseType.GetPositionOfIndex(leftIndex), baseType.GetPositionOfIndex(rightIndex));
    // Climbs past one driver per call; an Index or Slice newly built on the earlier signal can be
    // reduced in its turn. A null driver makes both casts in PartThroughDriver fail, which gives a
    // null edge.
    return AcceptReduction(PartThroughDriver(Vyk_SoleDriver<Base>(base.get()), bits, create, GetSourceInfo(), asIndex),
                           type, result);
}

// --- Index ----------------------------------------------------------------------------

Vyk_Edge_Ptr Index::Create(const Vyk_Edge_Ptr& base, long index, const Vyk_SourceInfo::Pointer& src, bool flag0,
                           bool flag1) {
    Vyk_HierBlock* block = CommonBlock({base});
    const Vyk_HdlType baseType = TypeOf(base);
    // index is in the declared numbering of the base, not a position. The checks come before new,
    // so a refused call leaves no node behind.
    if (!block || !IsIndexable(baseType) || !baseType.ContainsIndex(index)) return Vyk_Edge_Ptr();
    auto* op = new Index("op_Index");
    op->m_index = index;
    return Build(block, op, {{"base", base, baseType}}, baseType.GetElementType(), src, flag0, flag1);
}

std::string Index::DescribeParameters() const { return "index=" + std::to_string(m_index); }

// One element is a range whose two bounds are the same index, here and in Reduce.
bool Index::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    return ComputeElements(m_index, m_index, inputs, value);
}

bool Index::Reduce(Vyk_Edge_Ptr& result, OpSet&, bool follow, int mode, const Vyk_HdlType& type) {
    return ReduceElements(m_index, m_index, true, result, follow, mode, type);
}

// --- Slice ----------------------------------------------------------------------------

Vyk_Edge_Ptr Slice::Create(const Vyk_Edge_Ptr& base, long left, long right, const Vyk_SourceInfo::Pointer& src,
                           bool flag) {
    Vyk_HierBlock* block = CommonBlock({base});
    const Vyk_HdlType baseType = TypeOf(base);
    if (!block || !IsIndexable(baseType)) return Vyk_Edge_Ptr();
    const long first = baseType.GetPositionOfIndex(left);
    const long last = baseType.GetPositionOfIndex(right);
    // Bounds outside the base, or against its direction, make no slice.
    if (first < 0 || last < 0 || first > last) return Vyk_Edge_Ptr();
    // The slice keeps the declared indexes and direction of the base. Elements 7 to 4 of a 31
    // downto 0 vector get the type 7 downto 4, so the leftmost bit of the slice has index 7, not
    // 3.
    const Vyk_HdlType type(Vyk_HdlRange(baseType.GetRange().GetDirection(), left, right), baseType.GetSign(),
                           baseType.GetElementType());
    auto* op = new Slice("op_Slice");
    op->m_left = left;
    op->m_right = right;
    return Build(block, op, {{"base", base, baseType}}, type, src, flag);
}

Vyk_Edge_Ptr Slice::CreateOfPositions(const Vyk_Edge_Ptr& base, long first, long last,
                                      const Vyk_SourceInfo::Pointer& src, bool flag) {
    // Takes positions counted from the left and turns them into the declared indexes that Create
    // wants: in a 31 downto 0 vector, positions 0 and 7 are the indexes 31 and 24.
    const Vyk_HdlType baseType = TypeOf(base);
    Vyk_Edge_Ptr bits = base;
    // An integer is first converted to a bit vector of the same width and sign. The indexes are
    // then looked up in the type of that vector, which is why bitsType is read from bits and not
    // from base.
    if (baseType.GetType() == Vyk_HdlType::INTEGER)
        bits = Conv_Buffer::Create(base, Vyk_HdlType::BitVector(baseType.GetCardinalityStatic(), baseType.GetSign()),
                                   src, flag);
    if (!bits) return bits;
    const Vyk_HdlType bitsType = TypeOf(bits);
    return Create(bits, bitsType.GetIndexAtPosition(first), bitsType.GetIndexAtPosition(last), src, flag);
}

std::string Slice::DescribeParameters() const {
    return "range=" + std::to_string(m_left) + ":" + std::to_string(m_right);
}

bool Slice::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    return ComputeElements(m_left, m_right, inputs, value);
}

// With asIndex false the replacement may be a Slice of several elements, where Index insists on
// exactly one.
bool Slice::Reduce(Vyk_Edge_Ptr& result, OpSet&, bool follow, int mode, const Vyk_HdlType& type) {
    return ReduceElements(m_left, m_right, false, result, follow, mode, type);
}

// --- MuxCompact -----------------------------------------------------------------------

Vyk_Edge_Ptr MuxCompact::Create(const std::vector<Vyk_Edge_Ptr>& selectors, const std::vector<Vyk_Edge_Ptr>& data,
                                const Vyk_SourceInfo::Pointer& src, bool flag0) {
    return Create(selectors, data, src, flag0, false);
}

Vyk_Edge_Ptr MuxCompact::Create(const std::vector<Vyk_Edge_Ptr>& selectors, const std::vector<Vyk_Edge_Ptr>& data,
                                const Vyk_SourceInfo::Pointer& src, bool flag0, bool flag1) {
    const size_t nbSelectors = selectors.size();
    // At least one data input is needed, as data[0] gives the result its type.
    if (data.empty() || !AllOneBit(selectors)) return Vyk_Edge_Ptr();
    // n selectors tell 2^n data inputs apart, so three data inputs need at least two selectors.
    // From 32 selectors on the test is skipped, which keeps the shift valid for a 32-bit size_t
    // too.
    if (nbSelectors < 32 && data.size() > (size_t(1) << nbSelectors)) return Vyk_Edge_Ptr();
    Vyk_HierBlock* block = CommonBlock(Concat(selectors, data));
    if (!block) return Vyk_Edge_Ptr();
    const Vyk_HdlType type = TypeOf(data[0]);
    std::vector<Vyk_Edge_Ptr> inputs;
    // Data of another width is converted to the type of data[0], since Compute accepts equal
    // widths only. This comes after the checks, so a call refused by them creates no buffers.
    for (const Vyk_Edge_Ptr& input : data)
        inputs.push_back(Vyk_HdlType::WidthOf(input) == type.GetCardinalityStatic()
                             ? input
                             : Conv_Buffer::Create(input, type, src, false));
    auto* op = new MuxCompact("op_MuxCompact");
    // Marks where the data ports end and the selector ports begin; the getters and Compute split
    // the inputs by it.
    op->m_nbData = static_cast<int>(inputs.size());
    std::vector<NewInput> ports = Numbered(inputs, "in");
    const std::vector<NewInput> selectorPorts = Numbered(selectors, "sel");
    ports.insert(ports.end(), selectorPorts.begin(), selectorPorts.end());
    return Build(block, op, ports, type, src, flag0, flag1);
}

// Without the range test, asking for input m_nbData would return the first selector.
Vyk_Edge_Ptr MuxCompact::GetMuxInput(int j) const { return j >= 0 && j < m_nbData ? GetInputEdge(j) : Vyk_Edge_Ptr(); }

Vyk_Edge_Ptr MuxCompact::GetSelector(int i) const {
    // Selector 0 sits right behind the last data input and is the most significant bit of the data
    // index in Compute.
    return i >= 0 && i < GetNbSelectors() ? GetInputEdge(m_nbData + i) : Vyk_Edge_Ptr();
}

Vyk_Port* MuxCompact::GetMuxInputPort(int j) const { return j >= 0 && j < m_nbData ? GetInputPort(j) : nullptr; }

Vyk_Port* MuxCompact::GetSelectorPort(int i) const {
    return i >= 0 && i < GetNbSelectors() ? GetInputPort(m_nbData + i) : nullptr;
}

std::vector<Vyk_Edge_Ptr> MuxCompact::GetMuxInputs() const { return EdgesOf(*this, 0, m_nbData); }

std::vector<Vyk_Edge_Ptr> MuxCompact::GetSelectors() const { return EdgesOf(*this, m_nbData, GetNbSelectors()); }

bool MuxCompact::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    const size_t nbData = static_cast<size_t>(m_nbData);
    // std::min keeps the unsigned subtraction from wrapping round when there are fewer inputs than
    // data ports; the next line then refuses that case.
    const size_t nbSelectors = inputs.size() - std::min(inputs.size(), nbData);
    if (inputs.size() < nbData || nbData == 0) return false;
    const size_t width = inputs[0].GetText().size();
    for (size_t j = 0; j < nbData; ++j)
        if (inputs[j].GetText().size() != width) return false;
    // Every data index the selectors may spell; unknown selectors widen it.
    std::vector<uint64_t> indexes{0};
    for (size_t i = 0; i < nbSelectors; ++i) {
        const char bit = inputs[nbData + i].GetText().empty() ? 'X' : inputs[nbData + i].GetText()[0];
        std::vector<uint64_t> next;
        for (uint64_t index : indexes) {
            // Each selector is shifted in from the right: '1' then '0' gives index 1, then 2. An
            // unknown selector pushes both outcomes, so '1' then 'X' gives 2 and 3.
            if (bit != '1') next.push_back(index << 1);
            if (bit != '0') next.push_back((index << 1) | 1u);
        }
        // An unknown selector doubles the list: 12 of them give 4096 indexes and are still
        // followed, while 13 end in an all-'X' result. More than 63 selectors give up on the first
        // pass, before an index could lose its high bits in a shift.
        if (next.size() > 4096 || nbSelectors - i > 63) {
            value = Vyk_HdlConst(std::string(width, 'X'), GetOutputType());
            return true;
        }
        indexes.swap(next);
    }
    std::vector<std::string> candidates;
    for (uint64_t index : indexes) {
        // A data index past the last data input selects nothing known.
        if (index >= nbData) {
            // One such index is enough, even if the other candidates agree: with three data
            // inputs, selectors '1' and 'X' reach index 3 and make the whole result unknown.
            value = Vyk_HdlConst(std::string(width, 'X'), GetOutputType());
            return true;
        }
        candidates.push_back(inputs[static_cast<size_t>(index)].GetText());
    }
    value = Vyk_HdlConst(Merge(candidates, width), GetOutputType());
    return true;
}

// --- Encoder ----------------------------------------------------------------------------

Vyk_Edge_Ptr Encoder::Create(const std::vector<Vyk_Edge_Ptr>& selectors, const std::vector<Vyk_Edge_Ptr>& inputs,
                             bool isPriority, const Vyk_SourceInfo::Pointer& src, bool flag) {
    if (inputs.empty() || selectors.size() != inputs.size() || !AllOneBit(selectors)) return Vyk_Edge_Ptr();
    Vyk_HierBlock* block = CommonBlock(Concat(inputs, selectors));
    if (!block) return Vyk_Edge_Ptr();
    const long width = Vyk_HdlType::WidthOf(inputs[0]);
    // Data of unequal width is refused, not converted as in MuxCompact::Create. Compute combines
    // the inputs bit by bit and needs them equally long.
    for (const Vyk_Edge_Ptr& input : inputs)
        if (Vyk_HdlType::WidthOf(input) != width) return Vyk_Edge_Ptr();
    auto* op = new Encoder("op_Encoder");
    op->m_nbData = static_cast<int>(inputs.size());
    // Chooses between two readings of the same ports: a chain in which the first active selector
    // wins, or an OR of the selected inputs.
    op->m_priority = isPriority;
    std::vector<NewInput> ports = Numbered(inputs, "in");
    const std::vector<NewInput> selectorPorts = Numbered(selectors, "sel");
    ports.insert(ports.end(), selectorPorts.begin(), selectorPorts.end());
    return Build(block, op, ports, TypeOf(inputs[0]), src, flag);
}

Vyk_Edge_Ptr Encoder::GetInput(int i) const { return i >= 0 && i < m_nbData ? GetInputEdge(i) : Vyk_Edge_Ptr(); }

Vyk_Edge_Ptr Encoder::GetSelector(int i) const {
    return i >= 0 && i < GetNbSelectors() ? GetInputEdge(m_nbData + i) : Vyk_Edge_Ptr();
}

std::vector<Vyk_Edge_Ptr> Encoder::GetInputs() const { return EdgesOf(*this, 0, m_nbData); }

std::vector<Vyk_Edge_Ptr> Encoder::GetSelectors() const { return EdgesOf(*this, m_nbData, GetNbSelectors()); }

std::vector<Vyk_Port*> Encoder::GetControlPorts() const {
    std::vector<Vyk_Port*> ports = Base::GetControlPorts();
    // A priority encoder falls back on its last input when no earlier selector is '1'. Compute
    // therefore does not read the last selector, and the last port is left out of the controls.
    if (m_priority && !ports.empty()) ports.pop_back();
    return ports;
}

std::string Encoder::DescribeParameters() const { return m_priority ? "priority" : "one-hot"; }

bool Encoder::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    const size_t n = static_cast<size_t>(m_nbData);
    // Data input i is paired with the selector at inputs[n + i], so the total must be exactly
    // twice the data count.
    if (n == 0 || inputs.size() != 2 * n) return false;
    const size_t width = inputs[0].GetText().size();
    for (size_t i = 0; i < n; ++i)
        if (inputs[i].GetText().size() != width) return false;
    auto selector = [&](size_t i) {
        const std::string& text = inputs[n + i].GetText();
        return text.empty() ? 'X' : text[0];
    };
    if (m_priority) {
        // Unknown selectors leave several inputs possible: merge them.
        std::vector<std::string> candidates;
        bool decided = false;
        // The bound i + 1 < n leaves the last selector unread. A '0' is passed over, an unknown
        // bit adds a candidate and goes on, and a '1' adds the final one. With four inputs, the
        // selectors '0', 'X', '1' leave inputs 1 and 2 as candidates.
        for (size_t i = 0; i + 1 < n && !decided; ++i) {
            const char bit = selector(i);
            if (bit == '0') continue;
            candidates.push_back(inputs[i].GetText());
            decided = bit == '1';
        }
        // No selector was surely '1', so the last input is possible too; when the earlier
        // selectors are all '0' it is the sole candidate and passes unchanged.
        if (!decided) candidates.push_back(inputs[n - 1].GetText());
        value = Vyk_HdlConst(Merge(candidates, width), GetOutputType());
        return true;
    }
    // ORs the inputs masked by their selectors. No active selector gives zeros, and two active
    // ones mix: "1100" and "1010" give "1110".
    std::string text(width, '0');
    for (size_t i = 0; i < n; ++i)
        for (size_t b = 0; b < width; ++b) text[b] = Bits::Or(text[b], Bits::And(inputs[i].GetText()[b], selector(i)));
    value = Vyk_HdlConst(text, GetOutputType());
    return true;
}

// --- Decoder ----------------------------------------------------------------------------

namespace {
// Caps the output, which doubles with each input bit: 24 bits already mean 16777216 characters in
// Compute.
const long kMaxDecoderInputWidth = 24;
}

Vyk_Edge_Ptr Decoder::Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag) {
    // A null edge counts as width 0 and is refused by the range test. The result gets one bit per
    // input code, so 3 input bits give 8 outputs.
    const long width = x ? Vyk_HdlType::WidthOf(x) : 0;
    if (width < 1 || width > kMaxDecoderInputWidth) return Vyk_Edge_Ptr();
    return Create(x, Vyk_HdlType::BitVector(1L << width), src, flag);
}

Vyk_Edge_Ptr Decoder::Create(const Vyk_Edge_Ptr& x, const Vyk_HdlType& outputType, const Vyk_SourceInfo::Pointer& src,
                             bool flag) {
    Vyk_HierBlock* block = CommonBlock({x});
    if (!block) return Vyk_Edge_Ptr();
    const long width = Vyk_HdlType::WidthOf(x);
    const long outputs = outputType.GetCardinalityStatic();
    // The width is tested before the shift, so the shift count is within 1 to 24 by the time it is
    // used.
    if (width < 1 || width > kMaxDecoderInputWidth || outputs < 1 || outputs > (1L << width)) return Vyk_Edge_Ptr();
    return Build(block, new Decoder("op_Decoder"), {{"in0", x, Vyk_HdlType()}}, outputType, src, flag);
}

bool Decoder::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    if (inputs.size() != 1) return false;
    const std::string& input = inputs[0].GetText();
    const size_t width = input.size();
    const size_t outputs = static_cast<size_t>(GetOutputType().GetCardinalityStatic());
    if (width < 1 || width > static_cast<size_t>(kMaxDecoderInputWidth)) return false;
    std::string text(outputs, '0');
    for (size_t p = 0; p < outputs; ++p) {
        // Output p stands for one input code, the highest at the left. For a two-bit input and
        // four outputs, p = 0 to 3 are the codes 3, 2, 1 and 0, so "01" sets p = 2 and gives
        // "0010".
        const uint64_t code = (uint64_t(1) << width) - 1 - p;
        char bit = '1';
        for (size_t k = 0; k < width && bit != '0'; ++k) {
            const char expected = (code >> (width - 1 - k)) & 1u ? '1' : '0';
            // An unknown bit makes the match uncertain, but the scan goes on, because a later
            // mismatch still rules the code out: "X1" gives "X0X0".
            if (input[k] != '0' && input[k] != '1') bit = 'X';
            else if (input[k] != expected) bit = '0';
        }
        text[p] = bit;
    }
    value = Vyk_HdlConst(text, GetOutputType());
    return true;
}

// --- Aggregate ----------------------------------------------------------------------------

Vyk_Edge_Ptr Aggregate::Create(const std::vector<Vyk_Edge_Ptr>& inputs, const Vyk_HdlType& type,
                               const Vyk_SourceInfo::Pointer& src, bool flag) {
    if (inputs.empty() || type.IsNull()) return Vyk_Edge_Ptr();
    Vyk_HierBlock* block = CommonBlock(inputs);
    if (!block) return Vyk_Edge_Ptr();
    long width = 0;
    for (const Vyk_Edge_Ptr& input : inputs) width += Vyk_HdlType::WidthOf(input);
    // The caller chooses the output type, so the inputs have to fill it exactly. InputHolding adds
    // up the same widths to find a bit and would miss the right input otherwise.
    if (width != type.GetCardinalityStatic()) return Vyk_Edge_Ptr();
    return Build(block, new Aggregate("op_Aggregate"), Numbered(inputs, "in"), type, src, flag, false, "Out");
}

int Aggregate::GetInputOfBit(long index, long& indexInInput) const {
    // Maps a declared index of the output to an input and an index there. With two 3 downto 0
    // inputs joined to 7 downto 0, index 2 is position 5, which is offset 1 in input 1 and so
    // index 2 of that input.
    const Vyk_HdlType type = GetOutputType();
    const long position = type.GetPositionOfIndex(index);
    if (position < 0) return -1;
    long offset = 0;
    const int k = InputHolding(*this, ElementBits(type, position, position), offset);
    // An output element spread over several inputs belongs to no single one and gives -1, with
    // indexInInput left as it was.
    if (k < 0) return -1;
    const Vyk_HdlType inputType = GetInputPort(k)->GetHdlType();
    const long width = ElementWidth(inputType);
    // An input without elements has no index of its own, so 0 is reported for it.
    if (!IsIndexable(inputType) || width <= 0) {
        indexInInput = 0;
        return k;
    }
    indexInInput = inputType.GetIndexAtPosition(offset / width);
    return k;
}

int Aggregate::GetInputAtPosition(long position, long& positionInInput) const {
    const Vyk_HdlType type = GetOutputType();
    // Positions outside the output are refused before they are turned into an index. The search
    // goes through declared indexes, as GetInputOfBit takes them, and the answer is turned back
    // into a position below.
    if (position < 0 || position >= type.GetArrayNbElemStatic()) return -1;
    long indexInInput = 0;
    const int k = GetInputOfBit(type.GetIndexAtPosition(position), indexInInput);
    if (k < 0) return -1;
    const Vyk_HdlType inputType = GetInputPort(k)->GetHdlType();
    positionInInput =
        IsIndexable(inputType) && ElementWidth(inputType) > 0 ? inputType.GetPositionOfIndex(indexInInput) : 0;
    return positionInInput < 0 ? -1 : k;
}

Vyk_Port* Aggregate::GetPortOfBitInput(long index, long& indexInInput) const {
    const int k = GetInputOfBit(index, indexInInput);
    return k < 0 ? nullptr : GetInputPort(k);
}

bool Aggregate::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    std::string text;
    // Joins the texts in port order, so the first input supplies the leftmost bits, as
    // InputHolding assumes.
    for (const Vyk_HdlConst& input : inputs) text += input.GetText();
    if (text.size() != static_cast<size_t>(GetOutputType().GetCardinalityStatic())) return false;
    value = Vyk_HdlConst(text, GetOutputType());
    return true;
}

namespace {
// The signal of which every input is a consecutive Index or Slice, and the
// bit range they cover together; null when the inputs are not such pieces.
Vyk_Edge_Ptr CommonBase(const std::vector<Vyk_Edge_Ptr>& inputs, BitRange& covered) {
    Vyk_Edge_Ptr base;
    for (size_t k = 0; k < inputs.size(); ++k) {
        Base* driver = Vyk_SoleDriver<Base>(inputs[k].get());
        Vyk_Edge_Ptr pieceBase;
        BitRange piece;
        if (const auto* index = dynamic_cast<const Index*>(driver)) {
            const Vyk_HdlType type = index->GetBasePort()->GetHdlType();
            const long position = type.GetPositionOfIndex(index->GetIndex());
            pieceBase = index->GetBase();
            piece = ElementBits(type, position, position);
        } else if (const auto* slice = dynamic_cast<const Slice*>(driver)) {
            const Vyk_HdlType type = slice->GetBasePort()->GetHdlType();
            pieceBase = slice->GetBase();
            piece = ElementBits(type, type.GetPositionOfIndex(slice->GetLeft()),
                                type.GetPositionOfIndex(slice->GetRight()));
        }
        // A piece must have the same base and start exactly where the last one ended. For an 8-bit
        // x, x(7 downto 4) then x(3 downto 0) covers 0..8; in the other order the second piece
        // starts at 0 instead of 8, and the result is null.
        if (!pieceBase || (base && pieceBase != base) || (k > 0 && piece.first != covered.end)) return Vyk_Edge_Ptr();
        if (k == 0) covered.first = piece.first;
        covered.end = piece.end;
        base = pieceBase;
    }
    return base;
}
}  // namespace

bool Aggregate::Reduce(Vyk_Edge_Ptr& result, OpSet&, bool follow, int mode, const Vyk_HdlType& type) {
    const std::vector<Vyk_Edge_Ptr> inputs = GetInputEdges();
    if (inputs.empty() || !GetOutput()) return false;
    for (const Vyk_Edge_Ptr& input : inputs)
        if (!input) return false;
    const bool create = (mode & MODE_CREATE) != 0;
    // A concatenation of one input is that input, whether or not nodes may be created.
    if (inputs.size() == 1) return AcceptReduction(inputs[0], type, result);
    std::vector<Vyk_HdlConst> values;
    for (const Vyk_Edge_Ptr& input : inputs) {
        Vyk_HdlConst value;
        // Stops at the first input that is no constant; comparing the counts below then shows
        // whether all of them were.
        if (!ConstValueOf(input.get(), value)) break;
        values.push_back(value);
    }
    if (values.size() == inputs.size()) {
        Vyk_HdlConst value;
        return create && Compute(values, value) && AcceptReduction(MakeConst(value), type, result);
    }
    if (!follow) return false;
    BitRange covered;
    const Vyk_Edge_Ptr base = CommonBase(inputs, covered);
    if (!base) return false;
    // Pieces that cover the whole base give the base itself. If they cover a part of it, PartOf
    // needs create to build a Slice.
    return AcceptReduction(PartOf(base, covered, create, GetSourceInfo(), false), type, result);
}

// --- Tri ---------------------------------------------------------------------------------

Vyk_Edge_Ptr Tri::Create(const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& control, const Vyk_SourceInfo::Pointer& src,
                         bool flag) {
    Vyk_HierBlock* block = CommonBlock({data, control});
    // A single control bit switches all data bits together, so a wider control is refused.
    if (!block || Vyk_HdlType::WidthOf(control) != 1) return Vyk_Edge_Ptr();
    return Build(block, new Tri("op_Tri"), {{"input", data, Vyk_HdlType()}, {"control", control, Vyk_HdlType()}},
                 TypeOf(data), src, flag);
}

bool Tri::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    if (inputs.size() != 2) return false;
    const std::string& data = inputs[0].GetText();
    const char control = inputs[1].GetText().empty() ? 'X' : inputs[1].GetText()[0];
    // The control enables at '0' and releases the output at '1'; an unknown or empty control gives
    // 'X'. Data "10" thus becomes "10", "ZZ" or "XX".
    const std::string text = control == '0' ? data : std::string(data.size(), control == '1' ? 'Z' : 'X');
    value = Vyk_HdlConst(text, GetOutputType());
    return true;
}

}  // namespace Vyk_HdlOperator
