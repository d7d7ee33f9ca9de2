/*
 * Classifies constants in the netlist and uses the answers to rebuild a multiplexer as a tree of
 * two-input ones. BuildBinaryMuxTree checks its arguments once, then BuildLevel recurses over the
 * selectors, halving the input list at each and dropping levels that would choose nothing. Each
 * multiplexer it makes goes through NewTwoInputMux, which also copies the source node's mark.
 * EqualMatchValue works on its own, turning a comparison with a constant into the number that
 * satisfies it.
 */
#include "utility/mux/vykmuxbasictree.h"

#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "utility/graph/vykffloopbackutil.h"

#include <algorithm>
#include <string>

namespace Op = Vyk_HdlOperator;

namespace {

// Whether the constant is width times the character (or, for a bit
// constant, that bit).
bool IsAll(const Vyk_Edge_Ptr& signal, char c) {
    const Op::Const* op = Vyk_SoleDriver<Op::Const>(signal);
    if (!op) return false;
    const Vyk_HdlConst value = op->GetConst();
    if (value.HasVectorValue()) {
        const long width = value.GetHdlType().GetCardinalityStatic();
        // Without the width test an empty vector would match every character, and so count as all
        // '0', all '1' and all 'X' at once.
        return width > 0 && value.GetVectorValue() == std::string(static_cast<size_t>(width), c);
    }
    return value.GetHdlType().GetType() == Vyk_HdlType::BIT && value.GetBitValue() == c;
}

bool IsPowerOfTwoCount(size_t count, int levels) {
    // The range is tested before the shift, which is undefined for a negative count.
    return levels >= 0 && levels < 31 && count == (size_t(1) << levels);
}

Vyk_Edge_Ptr NewTwoInputMux(const Vyk_Edge_Ptr& source, const Vyk_Edge_Ptr& selector, const Vyk_Edge_Ptr& low,
                            const Vyk_Edge_Ptr& high, Vyk_Node* sourceNode) {
    Vyk_Edge_Ptr out = Op::MuxCompact::Create({selector}, {low, high}, source->GetSourceInfo(), false);
    CopyCeTreeMark(sourceNode, Vyk_SoleDriver(out));
    return out;
}

// An empty list is a half past the multiplexer's last input: it reads 'X'
// and builds nothing (null).
Vyk_Edge_Ptr BuildLevel(const Vyk_Edge_Ptr& source, const std::vector<Vyk_Edge_Ptr>& selectors,
                        const std::vector<Vyk_Edge_Ptr>& inputs, size_t index, Vyk_Node* sourceNode) {
    if (inputs.empty()) return Vyk_Edge_Ptr();
    const size_t s = selectors.size();
    if (index + 1 < s) {
        // With three selectors at index 0 a half holds 4 inputs: five inputs split into 4 and 1,
        // three into 3 and none. The lower half is never empty here.
        const size_t half = std::min(size_t(1) << (s - index - 1), inputs.size());
        const std::vector<Vyk_Edge_Ptr> lower(inputs.begin(), inputs.begin() + half);
        const std::vector<Vyk_Edge_Ptr> upper(inputs.begin() + half, inputs.end());
        int value = -1;
        // A constant that is neither all '0' nor all '1' gives -1 and is treated like a variable
        // selector.
        if (ConstBitValue(selectors[index], value) && value != -1) {
            const Vyk_Edge_Ptr picked =
                BuildLevel(source, selectors, value == 0 ? lower : upper, index + 1, sourceNode);
            // A half past the last input may read anything: the other one.
            return picked ? picked : BuildLevel(source, selectors, value == 0 ? upper : lower, index + 1, sourceNode);
        }
        // Equal halves would give two copies of one subtree and a level
        // choosing between them.
        if (lower == upper) return BuildLevel(source, selectors, lower, index + 1, sourceNode);
        const Vyk_Edge_Ptr low = BuildLevel(source, selectors, lower, index + 1, sourceNode);
        const Vyk_Edge_Ptr high = BuildLevel(source, selectors, upper, index + 1, sourceNode);
        if (!high || IsAllDontCare(high)) return low;
        if (!low || IsAllDontCare(low)) return high;
        // Different lists can still reduce to one signal: {a, a} and {a, X} both come back as a,
        // which the list comparison above cannot see.
        if (low == high) return low;
        return NewTwoInputMux(source, selectors[index], low, high, sourceNode);
    }
    // At the last level at most two inputs remain. Its selector is not examined, so a constant one
    // still gets a multiplexer when the two inputs differ and neither is all 'X'.
    const Vyk_Edge_Ptr& i0 = inputs[0];
    if (inputs.size() < 2) return i0;
    const Vyk_Edge_Ptr& i1 = inputs[1];
    if (i0 == i1) return i0;
    if (IsAllDontCare(i0)) return i1;
    if (IsAllDontCare(i1)) return i0;
    return NewTwoInputMux(source, selectors[index], i0, i1, sourceNode);
}

}  // namespace

void CopyCeTreeMark(Vyk_Node* sourceNode, Vyk_Node* made) {
    if (!sourceNode || !dynamic_cast<Op::MuxCompact*>(made)) return;
    if (const Vyk_Property* mark = Vyk_CeTree::FF_LOOP_BACK.WholeProperty(sourceNode)) {
        made->CopyProperty(mark);
        Vyk_CeTree::RecordCeTreeMark(made);
    }
}

bool IsAllDontCare(const Vyk_Edge_Ptr& signal) { return IsAll(signal, 'X'); }
bool IsAllZeroConst(const Vyk_Edge_Ptr& signal) { return IsAll(signal, '0'); }
bool IsAllOneConst(const Vyk_Edge_Ptr& signal) { return IsAll(signal, '1'); }

bool ConstBitValue(const Vyk_Edge_Ptr& signal, int& value) {
    value = -1;
    if (!Vyk_SoleDriver<Op::Const>(signal)) return false;
    if (IsAllZeroConst(signal)) value = 0;
    else if (IsAllOneConst(signal)) value = 1;
    return true;
}

bool ConstIntegerValue(const Vyk_Edge_Ptr& signal, long long& value) {
    value = -1;
    const Op::Const* op = Vyk_SoleDriver<Op::Const>(signal);
    if (!op) return false;
    const Vyk_HdlConst constant = op->GetConst();
    if (!constant.HasVectorValue()) return false;
    const std::string& text = constant.GetVectorValue();
    // The empty text needs its own test, since the search for other characters finds nothing in
    // it.
    if (text.empty() || text.find_first_not_of("01") != std::string::npos) return false;
    value = constant.ExtractInteger();
    return true;
}

namespace {

// The text extended on the left to width bits: by its top bit when signed,
// by '0' otherwise (the way a comparator widens its narrower operand).
std::string Widened(const std::string& text, size_t width, bool isSigned) {
    if (text.size() >= width) return text;
    const char fill = isSigned && !text.empty() ? text[0] : '0';
    return std::string(width - text.size(), fill) + text;
}

}  // namespace

bool EqualMatchValue(const Op::Equal* equal, const Vyk_Edge_Ptr& compared, long long& value) {
    if (!equal || !compared) return false;
    const Vyk_Edge_Ptr left = equal->GetLeft(), right = equal->GetRight();
    const Vyk_Edge_Ptr other = left == compared ? right : right == compared ? left : Vyk_Edge_Ptr();
    // A signal compared with itself has no constant side and is refused.
    const Op::Const* constant = other == compared ? nullptr : Vyk_SoleDriver<Op::Const>(other);
    if (!constant) return false;
    const std::string text = constant->GetConst().GetText();
    const long own = Vyk_HdlType::WidthOf(compared);
    if (text.empty() || text.find_first_not_of("01") != std::string::npos || own < 1) return false;
    const size_t width = std::max(static_cast<size_t>(own), text.size());
    const std::string wide = Widened(text, width, equal->IsSigned());
    // The low bits of the widened constant are the only candidate for the compared signal. For a
    // 2-bit signal and unsigned "100" they are "00", which widens to "000" and not "100", so the
    // check below refuses it.
    const std::string bits = wide.substr(width - static_cast<size_t>(own));
    // The compared bits widened the same way must give the constant back;
    // otherwise no value of them equals it.
    if (Widened(bits, width, equal->IsSigned()) != wide) return false;
    // Bits above the lowest 62 must be '0' so that the sum fits. For 64 bits high is 2, and a '1'
    // at place 0 or 1 is refused; with no '1' at all, find returns its largest value and the test
    // passes.
    const size_t high = bits.size() > 62 ? bits.size() - 62 : 0;
    if (bits.find('1') < high) return false;
    value = 0;
    for (size_t i = high; i < bits.size(); ++i) value = 2 * value + (bits[i] == '1');
    return true;
}

bool HasFullInputList(const Op::MuxCompact* mux) {
    return mux && IsPowerOfTwoCount(static_cast<size_t>(mux->GetNbInputs()), mux->GetNbSelectors());
}

Vyk_Edge_Ptr BuildBinaryMuxTree(Vyk_Edge_Ptr source, const std::vector<Vyk_Edge_Ptr>& selectors,
                                const std::vector<Vyk_Edge_Ptr>& inputs, int index, Vyk_Node* sourceNode) {
    // BuildLevel dereferences the source and indexes the selectors unchecked, so both are settled
    // here.
    if (!source || index < 0 || static_cast<size_t>(index) >= selectors.size()) return Vyk_Edge_Ptr();
    const int levels = static_cast<int>(selectors.size()) - index;
    // Index 1 of four selectors leaves 3 levels and room for up to 8 inputs. The bound on levels
    // stands before the shift to keep it in range.
    if (inputs.empty() || levels >= 31 || inputs.size() > (size_t(1) << levels)) return Vyk_Edge_Ptr();
    // BuildLevel returns null to mean a half with no inputs, so a null input let through would be
    // taken for a missing one and silently dropped.
    for (const Vyk_Edge_Ptr& input : inputs)
        if (!input) return Vyk_Edge_Ptr();
    // This covers the selectors before index too, though the tree does not use them.
    for (const Vyk_Edge_Ptr& selector : selectors)
        if (!selector) return Vyk_Edge_Ptr();
    return BuildLevel(source, selectors, inputs, static_cast<size_t>(index), sourceNode);
}
