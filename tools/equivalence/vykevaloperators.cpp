/*
 * Computes the output value of a netlist operator from its input values, held as texts with one
 * character per bit, the most significant first. Describe reads an operator into an OperatorSpec,
 * and the Evaluate overloads then need just that spec and the input texts, in port order.
 * EvaluateCombinational first tries ComputeInPlace, which reuses the output string, and hands
 * whatever that declines to Compute. Bits that cannot be settled come out as X, and an
 * out-of-range choice can be filled by the caller's FreeValue function. The output string must not
 * be one of the inputs, since some kinds write it while inputs are still being read.
 */
#include "equivalence/vykevaloperators.h"

#include "equivalence/vykevalbits.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"

#include <algorithm>
#include <functional>

namespace VykEvalOperators {
namespace {

using namespace Vyk_HdlOperator;
namespace B = VykEvalBits;

// The type a port reads its signal by: the port's own type, else the
// signal's (a signal without HDL information is one bit).
Vyk_HdlType PortType(const Vyk_Port* port) {
    if (!port) return Vyk_HdlType::Bit();
    Vyk_HdlType type = port->GetHdlType();
    if (type.IsNull()) type = Base::TypeOf(Vyk_Edge_Ptr(port->GetSignal()));
    return type.IsNull() ? Vyk_HdlType::Bit() : type;
}

// An index with no recorded type counts as unsigned, so a missing operand is never sign-extended.
bool IsSignedPort(const OperatorSpec& op, int i) {
    return i >= 0 && static_cast<size_t>(i) < op.inputTypes.size() &&
           op.inputTypes[static_cast<size_t>(i)].GetSign() == Vyk_HdlType::SIGNED;
}

// The -1 for an absent name is meant to be passed on: Context::Input turns it into an empty text,
// which the evaluators treat as unknown.
int InputIndex(const OperatorSpec& op, const char* name) {
    for (size_t i = 0; i < op.inputNames.size(); ++i)
        if (op.inputNames[i] == name) return static_cast<int>(i);
    return -1;
}

// The fallback is static because a reference to it leaves the function.
const Vyk_HdlType& InputType(const OperatorSpec& op, int i) {
    static const Vyk_HdlType kBit = Vyk_HdlType::Bit();
    return i >= 0 && static_cast<size_t>(i) < op.inputTypes.size() ? op.inputTypes[static_cast<size_t>(i)] : kBit;
}

// Everything an operator's evaluation reads.
struct Context {
    // Holds references and pointers to the caller's spec, inputs and free function, so a Context
    // must not outlive the call that builds it. The input pointers are dereferenced unchecked and
    // must not be null.
    const OperatorSpec& op;
    const std::vector<const std::string*>& in;
    size_t width;  // output width
    const FreeValue* free;

    // Two cases mean no free values: a null pointer, as EvaluateGate passes, and a pointer to an
    // empty function. Both give unknown bits; otherwise the answer is fitted to w, so the caller's
    // function may return another width.
    std::string Free(size_t w, uint64_t choice, bool pastEnd) const {
        return free && *free ? B::Fit((*free)(w, choice, pastEnd), w, 'X') : B::Unknown(w);
    }

    // An index out of range, negative ones included, reads as an empty text instead of failing.
    // Callers that look at a first or last character must test for empty before doing so.
    const std::string& Input(int i) const {
        static const std::string kNone;
        return i >= 0 && static_cast<size_t>(i) < in.size() ? *in[static_cast<size_t>(i)] : kNone;
    }
    const std::string& Named(const char* name) const { return Input(InputIndex(op, name)); }
    std::string Unknown() const { return B::Unknown(width); }
};

// Width of one element of the outer dimension of a type.
size_t ElementWidth(const Vyk_HdlType& type) {
    // A cardinality that is zero or negative becomes 1, so element offsets always advance by at
    // least one bit.
    const long w = type.GetElementType().GetCardinalityStatic();
    return w > 0 ? static_cast<size_t>(w) : 1;
}

// A one-bit result into the output's room.
void SetBit(std::string& out, char bit) {
    if (out.size() == 1) out[0] = bit;
    else out.assign(1, bit);
}

// The elements first to last of the first input, fitted to the output
// width: a copy into the output's room where the widths agree.
void ReadElements(const Context& c, std::string& out) {
    // Positions count elements from the left of the text. With elements of 4 bits, positions 1 to
    // 2 need (2 + 1) * 4 = 12 characters and copy 8 of them, starting at character 4. A negative
    // position, a reversed range or a range past the end gives all X.
    const long pl = c.op.firstPosition;
    const long pr = c.op.lastPosition;
    const size_t ew = c.op.elementWidth;
    const std::string& base = c.Input(0);
    if (pl < 0 || pr < pl || (static_cast<size_t>(pr) + 1) * ew > base.size()) {
        out.assign(c.width, 'X');
        return;
    }
    const size_t length = static_cast<size_t>(pr - pl + 1) * ew;
    if (length == c.width) out.assign(base, static_cast<size_t>(pl) * ew, length);
    else out = B::Fit(base.substr(static_cast<size_t>(pl) * ew, length), c.width, 'X');
}

// Turns declared indexes into positions once, so that each evaluation is a plain substring. It
// reads the input types and the index, left and right fields, so all of them must be filled before
// it runs.
void PlaceElements(OperatorSpec& spec) {
    const Vyk_HdlType& type = InputType(spec, 0);
    spec.elementWidth = type.IsScalar() ? 1 : ElementWidth(type);
    if (spec.kind == KIND_INDEX) {
        spec.firstPosition = spec.lastPosition = type.GetPositionOfIndex(spec.index);
    } else if (spec.kind == KIND_SLICE) {
        spec.firstPosition = type.GetPositionOfIndex(spec.left);
        spec.lastPosition = type.GetPositionOfIndex(spec.right);
    }
}

// start must be the neutral value of the gate ('1' for and, '0' for or and xor), and it is also
// the result for an empty text.
std::string ReduceBits(const std::string& text, char start, char (*gate)(char, char)) {
    char acc = start;
    for (char bit : text) acc = gate(acc, bit);
    return std::string(1, acc);
}

// The text as wide as width: itself where it is, else fitted into scratch.
const std::string& Fitted(const std::string& text, size_t width, std::string& scratch) {
    // The result refers either to text or to scratch, so it holds until the next call with the
    // same scratch.
    if (text.size() == width) return text;
    return scratch = B::Fit(text, width, 'X');
}

// The first input fitted to the output width, into the output's room.
void FitFirst(const Context& c, std::string& out) {
    const std::string& first = c.Input(0);
    if (first.size() == c.width) out.assign(first);
    else out = B::Fit(first, c.width, 'X');
}

// The rightmost bit of a text, as a fit to one bit reads it.
char LastBit(const std::string& text) { return text.empty() ? 'X' : text.back(); }

using Gate = char (*)(char, char);

// One bit: a gate of many one-bit inputs (a decoder's product term) stops
// at the first input that decides it (dominant: the value that does, or
// none).
inline void BitwiseOneBit(const Context& c, Gate gate, char dominant, std::string& out) {
    // Stopping early is right as long as the gate gives dominant whenever one operand is dominant.
    // Xor passes '\0', which no bit equals, so it reads each input. Without inputs the result is
    // X.
    char bit = c.in.empty() ? 'X' : LastBit(*c.in[0]);
    for (size_t i = 1; i < c.in.size() && bit != dominant; ++i) bit = gate(bit, LastBit(*c.in[i]));
    SetBit(out, bit);
}

// The wide form uses dominant just to pass it on for one-bit outputs; here each input is combined
// position by position. A single input comes out as itself, fitted to the width.
inline void Bitwise(const Context& c, Gate gate, char dominant, std::string& out) {
    if (c.width == 1) return BitwiseOneBit(c, gate, dominant, out);
    FitFirst(c, out);
    std::string scratch;
    for (size_t i = 1; i < c.in.size(); ++i) {
        const std::string& other = Fitted(*c.in[i], c.width, scratch);
        for (size_t k = 0; k < c.width; ++k) out[k] = gate(out[k], other[k]);
    }
}

void EvalNot(const Context& c, std::string& out) {
    FitFirst(c, out);
    for (char& bit : out) bit = B::Not(bit);
}

// Both operands extended or cut to the output width by their own signs.
void ArithmeticOperands(const Context& c, std::string& a, std::string& b) {
    // Each operand follows the sign of its own port, so they may differ: at width 5, a signed 110
    // becomes 11110 and an unsigned 110 becomes 00110.
    a = B::Resize(c.Input(0), c.width, IsSignedPort(c.op, 0));
    b = B::Resize(c.Input(1), c.width, IsSignedPort(c.op, 1));
}

// Bit by bit from the right: the low bits of a result whose operands know
// their low bits are known, so that a search through the values of a
// register settles a sum's low bits, and a comparison of them, first.
std::string EvalPlusMinusMult(const Context& c, Kind kind) {
    std::string a, b;
    ArithmeticOperands(c, a, b);
    if (kind == KIND_PLUS2) return B::AddBits(a, b, '0');
    if (kind == KIND_MINUS2) return B::SubtractBits(a, b);
    return B::MultiplyBits(a, b);
}

std::string EvalMinus1(const Context& c) { return B::NegateBits(B::Fit(c.Input(0), c.width, 'X')); }

std::string EvalMod(const Context& c) {
    // The operation is signed when both ports are signed; with one unsigned port, both operands
    // are taken as unsigned.
    const bool isSigned = IsSignedPort(c.op, 0) && IsSignedPort(c.op, 1);
    const std::string& left = c.Input(0);
    const std::string& right = c.Input(1);
    // One unknown bit in either operand, or a zero divisor, makes the whole result unknown; there
    // is no bit-by-bit answer as for sums.
    if (!B::AllKnown(left) || !B::AllKnown(right) || B::IsZero(right)) return c.Unknown();
    // One bit more than the wider operand holds every magnitude.
    const size_t w = std::max(left.size(), right.size()) + 1;
    // For example, the signed 4-bit 1000 is -8, whose magnitude 8 does not fit in 4 signed bits;
    // widened to 11000 it negates to 01000.
    std::string a = B::Resize(left, w, isSigned);
    std::string b = B::Resize(right, w, isSigned);
    const bool aNegative = isSigned && a[0] == '1';
    const bool bNegative = isSigned && b[0] == '1';
    std::string quotient, rest;
    B::DivideUnsigned(aNegative ? B::Negate(a) : a, bNegative ? B::Negate(b) : b, quotient, rest);
    // rem takes the dividend's sign; mod moves it to the divisor's side.
    if (aNegative) rest = B::Negate(rest);
    // b still has its own sign here, since the division took a negated copy. For -7 mod 3 the rest
    // is 1, negated to -1, and -1 + 3 = 2; for 7 mod -3 it is 1 + -3 = -2. A zero rest stays zero,
    // and operands of equal sign need no correction.
    if (!B::IsZero(rest) && aNegative != bNegative) rest = B::Add(rest, b);
    return B::Resize(rest, c.width, isSigned);
}

// The two operands of a comparator, extended to the wider width.
void ComparatorOperands(const Context& c, std::string& a, std::string& b) {
    // The comparator's own flag decides the extension of both operands; the signs of the port
    // types play no part, unlike in arithmetic.
    const bool isSigned = c.op.comparatorSigned;
    const size_t w = std::max(c.Input(0).size(), c.Input(1).size());
    a = B::Resize(c.Input(0), w, isSigned);
    b = B::Resize(c.Input(1), w, isSigned);
}

// A pair of known, different bits settles the answer even when other bits are unknown: 1X against
// 0X gives '0', while 1X against 1X gives 'X'. Both texts must have the same length, because b is
// indexed by the length of a.
char EqualBits(const std::string& a, const std::string& b) {
    bool unknown = false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (B::IsKnown(a[i]) && B::IsKnown(b[i])) {
            if (a[i] != b[i]) return '0';
        } else {
            unknown = true;
        }
    }
    return unknown ? 'X' : '1';
}

// Operands of one width are compared where they stand.
char EvalEqual(const Context& c) {
    if (c.Input(0).size() == c.Input(1).size()) return EqualBits(c.Input(0), c.Input(1));
    std::string a, b;
    ComparatorOperands(c, a, b);
    return EqualBits(a, b);
}

std::string EvalSup(const Context& c) {
    std::string a, b;
    ComparatorOperands(c, a, b);
    return std::string(1, B::GreaterBits(a, b, c.op.comparatorSigned));
}

std::string EvalShift(const Context& c, Kind kind) {
    // The data takes the output width before it moves, so the fill and wrapped bits come from the
    // fitted text, not from the input as it arrived.
    const std::string data = B::Fit(c.Input(0), c.width, 'X');
    const std::string& amount = c.Input(1);
    const size_t w = data.size();
    // The modulo by w and the front and back characters read below need at least one bit.
    if (w == 0) return data;
    if (!B::AllKnown(amount)) return c.Unknown();
    if (kind == KIND_ROL || kind == KIND_ROR) {
        // Both rotations become one left rotation. For 1000 rotated right by 1, left is 4 - 1 = 3
        // and the result is 0 followed by 100, that is 0100. Rotating right by 0 gives left = w,
        // where substr yields an empty text and the data returns unchanged.
        const size_t n = static_cast<size_t>(B::ModuloSmall(amount, w));
        const size_t left = kind == KIND_ROL ? n : w - n;
        return data.substr(left) + data.substr(0, left);
    }
    const uint64_t value = B::ToUnsignedSaturated(amount);
    // Clamping to w keeps the substr calls in range and leaves nothing but fill for larger
    // amounts. On 1011 moved by 1, SLA repeats the last bit and gives 0111, while SRA repeats the
    // first and gives 1101.
    const size_t moved = value >= w ? w : static_cast<size_t>(value);
    const size_t kept = w - moved;
    switch (kind) {
    case KIND_SLL: return data.substr(moved) + std::string(moved, '0');
    case KIND_SRL: return std::string(moved, '0') + data.substr(0, kept);
    case KIND_SLA: return data.substr(moved) + std::string(moved, data.back());
    default:  // KIND_SRA
        return std::string(moved, data.front()) + data.substr(0, kept);
    }
}

std::string EvalMuxCompact(const Context& c) {
    const int n = c.op.nbData;
    const int s = c.op.nbSelectors;
    // Every index the selectors may spell (selector 0 most significant).
    std::vector<uint64_t> indexes{0};
    // A known selector extends each index by one bit and an unknown one doubles the set. Selectors
    // 1 then X lead from {0} to {1} to {2, 3}, so data inputs 2 and 3 are merged.
    for (int k = 0; k < s; ++k) {
        const char bit = c.Input(n + k).empty() ? 'X' : c.Input(n + k)[0];
        std::vector<uint64_t> next;
        for (uint64_t index : indexes) {
            if (bit != '1') next.push_back(index << 1);
            if (bit != '0') next.push_back((index << 1) | 1u);
        }
        indexes.swap(next);
        // Bounds the work: twelve unknown selectors still give 4096 indexes, and a thirteenth
        // makes the result unknown.
        if (indexes.size() > 4096) return c.Unknown();
    }
    std::vector<std::string> candidates;
    for (uint64_t index : indexes) {
        // An index past the data inputs gives any value.
        if (index >= static_cast<uint64_t>(n)) {
            // A free value is asked for just when the selectors spell a single index. Where that
            // index is one of several, the whole output is unknown.
            if (indexes.size() > 1) return c.Unknown();
            candidates.push_back(c.Free(c.width, index, false));
        } else {
            candidates.push_back(c.Input(static_cast<int>(index)));
        }
    }
    return B::MergeAll(candidates, c.width);
}

std::string EvalEncoder(const Context& c) {
    const int n = c.op.nbData;
    auto selector = [&](int i) { return c.Input(n + i).empty() ? 'X' : c.Input(n + i)[0]; };
    // Without priority this is an or of the data inputs, each masked by its selector, so several
    // active selectors mix their data: 01 and 10 both selected give 11.
    if (!c.op.priority) {
        std::string out(c.width, '0');
        for (int i = 0; i < n; ++i) {
            const std::string data = B::Fit(c.Input(i), c.width, 'X');
            for (size_t k = 0; k < c.width; ++k) out[k] = B::Or(out[k], B::And(data[k], selector(i)));
        }
        return out;
    }
    std::vector<std::string> candidates;
    // The first selector at '1' wins, and an unknown one keeps its input as a candidate while the
    // search goes on. With selectors X then 1, inputs 0 and 1 are merged and later ones cannot
    // matter. The last data input has no selector test: it is the choice when no earlier selector
    // is '1'.
    for (int i = 0; i + 1 < n; ++i) {
        const char sel = selector(i);
        if (sel == '0') continue;
        candidates.push_back(c.Input(i));
        if (sel == '1') return B::MergeAll(candidates, c.width);
    }
    candidates.push_back(c.Input(n - 1));
    return B::MergeAll(candidates, c.width);
}

}  // namespace

// Shared with the decoder macro: output position p (from the left) stands
// for the input value 2^b - 1 - p.
std::string DecodeValue(const std::string& input, size_t outputs) {
    const size_t b = input.size();
    std::string out(outputs, '0');
    // An empty input, or one wider than 24 bits, gives an all-unknown output instead of a decoded
    // one.
    if (b == 0 || b > 24) return B::Unknown(outputs);
    const uint64_t top = (uint64_t(1) << b) - 1;
    if (B::AllKnown(input)) {
        const uint64_t value = B::ToUnsignedSaturated(input);
        // Input 10 has top 3 and value 2, hence position 1, and four outputs read 0100. With only
        // three outputs, value 0 falls on position 3, past the end, and all outputs stay '0'.
        const uint64_t position = top - value;
        if (position < outputs) out[static_cast<size_t>(position)] = '1';
        return out;
    }
    // With unknown input bits, an output is '0' if a known bit contradicts its code and X if not:
    // 1X on four outputs gives XX00.
    for (size_t p = 0; p < outputs; ++p) {
        const std::string code = B::FromUnsigned(top - p, b);
        char bit = 'X';
        for (size_t k = 0; k < b; ++k)
            if (B::IsKnown(input[k]) && input[k] != code[k]) bit = '0';
        out[p] = bit;
    }
    return out;
}

namespace {

std::string EvalTri(const Context& c) {
    // The control is active low: '0' passes the input and '1' releases the output to Z. The ports
    // are found by name, so their order does not matter.
    const std::string& control = c.Named("control");
    const char bit = control.empty() ? 'X' : control[0];
    if (bit == '0') return B::Fit(c.Named("input"), c.width, 'X');
    if (bit == '1') return std::string(c.width, 'Z');
    return c.Unknown();
}

std::string EvalMemoryRead(const Context& c) {
    const std::string& memory = c.Named("memory");
    const std::string& address = c.Named("address");
    const std::string& enable = c.Named("enable");
    // A missing enable port reads as an empty text, which is not "1", so the result is unknown.
    // The width test also guards the division below.
    if (enable != "1" || !B::AllKnown(address) || c.width == 0) return c.Unknown();
    // The memory is one flat text with word 0 at the left and words as wide as the output: at
    // width 8, address 2 reads characters 16 to 23. An address past the last whole word asks for a
    // free value with pastEnd set, which tells it apart from a multiplexer's request.
    const uint64_t words = memory.size() / c.width;
    const uint64_t a = B::ToUnsignedSaturated(address);
    if (a >= words) return c.Free(c.width, a, true);
    return memory.substr(static_cast<size_t>(a) * c.width, c.width);
}

// A multiplexer whose selectors are all known and spell one of its data
// inputs passes that input on; false for any other (EvalMuxCompact).
bool SelectKnown(const Context& c, std::string& out) {
    const int n = c.op.nbData;
    const int s = c.op.nbSelectors;
    // At most 62 selectors keep the shifted index within 64 bits. Each false return leaves out
    // untouched, and EvalMuxCompact then handles the case from the start.
    if (s < 0 || s > 62) return false;
    uint64_t index = 0;
    for (int k = 0; k < s; ++k) {
        const std::string& selector = c.Input(n + k);
        const char bit = selector.empty() ? 'X' : selector[0];
        if (!B::IsKnown(bit)) return false;
        index = (index << 1) | (bit == '1' ? 1u : 0u);
    }
    // The max keeps a negative count from turning into a huge unsigned bound.
    if (index >= static_cast<uint64_t>(std::max(0, n))) return false;
    const std::string& chosen = c.Input(static_cast<int>(index));
    if (chosen.size() == c.width) out.assign(chosen);
    else out = B::Fit(chosen, c.width, 'X');
    return true;
}

// The kinds evaluated most, written into the output's room; false for the
// others.
bool ComputeInPlace(const Context& c, std::string& out) {
    switch (c.op.kind) {
    case KIND_MUXCOMPACT: return SelectKnown(c, out);
    case KIND_INDEX:
    case KIND_SLICE: ReadElements(c, out); return true;
    case KIND_BUFFER: FitFirst(c, out); return true;
    case KIND_ANDN: Bitwise(c, B::And, '0', out); return true;
    case KIND_ORN: Bitwise(c, B::Or, '1', out); return true;
    // Unlike and and or, xor has no input value that fixes the result alone.
    case KIND_XORN: Bitwise(c, B::Xor, '\0', out); return true;
    case KIND_NOT: EvalNot(c, out); return true;
    case KIND_EQUAL: SetBit(out, EvalEqual(c)); return true;
    case KIND_AGGREGATE:
        // Clearing first drops the previous value held in the reused string. The first input ends
        // up leftmost, so it supplies the most significant bits.
        out.clear();
        for (const std::string* piece : c.in) out += *piece;
        return true;
    default: return false;
    }
}

std::string Compute(const Context& c) {
    const Kind kind = c.op.kind;
    // Reached when ComputeInPlace returns false. The multiplexer is in both switches because its
    // unknown or out-of-range selectors are resolved here. Results may differ from the output
    // width, as the one-bit reductions can, and the caller fits them.
    switch (kind) {
    case KIND_CONST: return B::Fit(c.op.constant, c.width, 'X');
    case KIND_CONV_BUFFER: return B::Resize(c.Input(0), c.width, IsSignedPort(c.op, 0));
    case KIND_AND1: return ReduceBits(c.Input(0), '1', B::And);
    case KIND_OR1: return ReduceBits(c.Input(0), '0', B::Or);
    case KIND_XOR1: return ReduceBits(c.Input(0), '0', B::Xor);
    case KIND_PLUS2:
    case KIND_MINUS2:
    case KIND_MULT2: return EvalPlusMinusMult(c, kind);
    case KIND_MINUS1: return EvalMinus1(c);
    case KIND_MOD: return EvalMod(c);
    case KIND_SUP: return EvalSup(c);
    case KIND_SLL:
    case KIND_SRL:
    case KIND_SLA:
    case KIND_SRA:
    case KIND_ROL:
    case KIND_ROR: return EvalShift(c, kind);
    case KIND_MUXCOMPACT: return EvalMuxCompact(c);
    case KIND_ENCODER: return EvalEncoder(c);
    case KIND_DECODER: return DecodeValue(c.Input(0), c.width);
    case KIND_TRI: return EvalTri(c);
    case KIND_MEMORYREAD: return EvalMemoryRead(c);
    default: return c.Unknown();
    }
}

}  // namespace

// This is the test by which Evaluate refuses a kind. A kind it accepts but Compute has no case for
// yields an unknown output, not a failure.
bool IsCombinational(Kind kind) {
    switch (kind) {
    case KIND_13:
    case KIND_18:
    case KIND_20:
    case KIND_21:
    case KIND_22:
    case KIND_MEMORYWRITE:
    case KIND_CLOCKEDMEMORYWRITE:
    case KIND_DFFRS:
    case KIND_LATCHRS: return false;
    default: return kind >= KIND_FIRST && kind <= KIND_LAST;
    }
}

// Sources are tried in order: the output port's type, the operator's output type, then the signal
// on the output. A cardinality of zero or less counts as no answer and moves on to the next; with
// no output signal the width is 1.
long OutputWidth(const Base& op) {
    if (Vyk_Port* port = op.GetOutputPort()) {
        const long w = port->GetHdlType().GetCardinalityStatic();
        if (w > 0) return w;
    }
    const long w = op.GetOutputType().GetCardinalityStatic();
    if (w > 0) return w;
    return op.GetOutput() ? Vyk_HdlType::WidthOf(op.GetOutput()) : 1;
}

namespace {

// What only some kinds carry; each kind is one class, looked for only
// where the kind says it may be (a design has hundreds of thousands).
void DescribeOwnFields(const Base& op, OperatorSpec& spec) {
    // If the object is not of the class its kind suggests, the field keeps the default from
    // OperatorSpec.
    switch (spec.kind) {
    case KIND_INDEX:
        if (const auto* index = dynamic_cast<const Index*>(&op)) spec.index = index->GetIndex();
        break;
    case KIND_SLICE:
        if (const auto* slice = dynamic_cast<const Slice*>(&op)) {
            spec.left = slice->GetLeft();
            spec.right = slice->GetRight();
        }
        break;
    case KIND_EQUAL:
    case KIND_SUP:
        if (const auto* comparator = dynamic_cast<const Comparator*>(&op))
            spec.comparatorSigned = comparator->IsSigned();
        break;
    case KIND_ENCODER:
        if (const auto* encoder = dynamic_cast<const Encoder*>(&op)) spec.priority = encoder->IsPriorityEncoder();
        break;
    case KIND_CONST:
        if (const auto* constant = dynamic_cast<const Const*>(&op)) spec.constant = constant->GetConst().GetText();
        break;
    default: break;
    }
}

}  // namespace

// The order matters: types and kind first, then the kind's own fields, then PlaceElements, which
// reads both. A caller that evaluates an operator repeatedly can keep the spec and avoid this
// work.
OperatorSpec Describe(const Base& op) {
    OperatorSpec spec;
    spec.kind = op.GetOperatorKind();
    spec.width = static_cast<size_t>(OutputWidth(op));
    // Types and names share the port index with the input texts given to Evaluate. Multiplexers
    // and encoders further expect their data inputs first, with selector k at index nbData + k.
    for (int i = 0; i < op.GetNbInputPorts(); ++i) {
        spec.inputTypes.push_back(PortType(op.GetInputPort(i)));
        spec.inputNames.push_back(op.GetInputPort(i)->GetName());
    }
    spec.nbData = op.GetNbInputs();
    spec.nbSelectors = op.GetNbSelectors();
    DescribeOwnFields(op, spec);
    PlaceElements(spec);
    return spec;
}

namespace {

// Whichever path computes the value, the output leaves with exactly the spec's width.
void EvaluateCombinational(const Context& context, std::string& output) {
    if (ComputeInPlace(context, output)) {
        if (output.size() != context.width) output = B::Fit(output, context.width, 'X');
        return;
    }
    std::string computed = Compute(context);
    if (computed.size() == context.width) output = std::move(computed);
    else output = B::Fit(computed, context.width, 'X');
}

}  // namespace

bool Evaluate(const OperatorSpec& spec, const std::vector<const std::string*>& inputs, std::string& output,
              const FreeValue& free) {
    // On a refused kind the output is left as it was, so the caller must check the return value
    // before reading it.
    if (!IsCombinational(spec.kind)) return false;
    EvaluateCombinational(Context{spec, inputs, spec.width, &free}, output);
    return true;
}

// Skips the kind check and has no free values: an out-of-range selection gives X, and so does a
// kind without a model.
void EvaluateGate(const OperatorSpec& spec, const std::vector<const std::string*>& inputs, std::string& output) {
    EvaluateCombinational(Context{spec, inputs, spec.width, nullptr}, output);
}

bool Evaluate(const OperatorSpec& spec, const std::vector<std::string>& inputs, std::string& output,
              const FreeValue& free) {
    // The pointers refer to the caller's strings, so nothing is copied, and they are used only
    // during this call.
    std::vector<const std::string*> read(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) read[i] = &inputs[i];
    return Evaluate(spec, read, output, free);
}

bool Evaluate(const OperatorSpec& spec, const std::vector<std::string>& inputs, std::string& output) {
    return Evaluate(spec, inputs, output, FreeValue());
}

// These are the kinds whose evaluation calls Context::Free; the list must grow with any new
// evaluator that does so.
bool AsksFreeValues(Kind kind) { return kind == KIND_MUXCOMPACT || kind == KIND_MEMORYREAD; }

// True for pins whose bits can reach the output as they are, without going through a gate. Pins
// that merely steer the choice give false: with four data inputs and two selectors, multiplexer
// pins 0 to 3 pass and pins 4 and 5 do not. An encoder qualifies just with priority, since the
// other form masks its data through and and or.
bool PassesZ(const OperatorSpec& spec, size_t pin) {
    const std::string name = pin < spec.inputNames.size() ? spec.inputNames[pin] : std::string();
    switch (spec.kind) {
    case KIND_BUFFER:
    case KIND_CONV_BUFFER:
    case KIND_INDEX:
    case KIND_SLICE:
    case KIND_AGGREGATE: return true;
    case KIND_SLL:
    case KIND_SRL:
    case KIND_SLA:
    case KIND_SRA:
    case KIND_ROL:
    case KIND_ROR: return pin == 0;
    case KIND_MUXCOMPACT: return pin < static_cast<size_t>(std::max(0, spec.nbData));
    case KIND_ENCODER: return spec.priority && pin < static_cast<size_t>(std::max(0, spec.nbData));
    case KIND_TRI: return name == "input";
    case KIND_MEMORYREAD: return name == "memory";
    default: return false;
    }
}

// Describes the operator anew on each call, which suits a single evaluation better than a loop.
bool Evaluate(const Base& op, const std::vector<std::string>& inputs, std::string& output) {
    return Evaluate(Describe(op), inputs, output);
}

}  // namespace VykEvalOperators
