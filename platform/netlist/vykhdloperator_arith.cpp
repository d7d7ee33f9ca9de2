/*
 * Builds and evaluates the two-operand and negating arithmetic, comparison, shift and rotation
 * operators of a netlist. A static Create derives the types, finds the common block and hands a
 * new operator to Build, or returns a null edge when that check fails. Compute folds constant
 * inputs as bit texts through the Bits helpers: a wrong input count returns false, while unknown
 * bits are a successful evaluation whose value may hold X. Mod::Reduce also replaces a modulus by
 * a constant power of two with plain selection of dividend bits, so it has to agree with
 * Mod::Compute.
 */
#include "netlist/vykhdloperator.h"

#include "netlist/vykhierblock.h"

#include <algorithm>
#include <cstdint>

namespace Vyk_HdlOperator {

namespace {
bool IsSignedType(const Vyk_HdlType& type) { return type.GetSign() == Vyk_HdlType::SIGNED; }

// Signed when both operands are; unsigned when either carries a sign.
Vyk_HdlType::Sign CombinedSign(const Vyk_HdlType& a, const Vyk_HdlType& b) {
    if (IsSignedType(a) && IsSignedType(b)) return Vyk_HdlType::SIGNED;
    if (a.GetSign() != Vyk_HdlType::NO_SIGN || b.GetSign() != Vyk_HdlType::NO_SIGN) return Vyk_HdlType::UNSIGNED;
    return Vyk_HdlType::NO_SIGN;
}

// A scalar type passes through as it is and the requested sign is dropped; other types are rebuilt
// with that sign.
Vyk_HdlType WithSignIfArray(const Vyk_HdlType& type, Vyk_HdlType::Sign sign) {
    return type.IsScalar() ? type : type.WithSign(sign);
}

// The wider operand's type (the left one on a tie).
Vyk_HdlType SumType(const Vyk_HdlType& a, const Vyk_HdlType& b) {
    // The width does not grow, so a carry out is lost: 4-bit operands 1111 and 0001 sum to 0000. A
    // caller that needs the carry gives Create a wider result type.
    const Vyk_HdlType& wider = a.GetCardinalityStatic() >= b.GetCardinalityStatic() ? a : b;
    return WithSignIfArray(wider, CombinedSign(a, b));
}

// The widths add up, so a product of two operands read the same way cannot overflow: 4-bit 1111
// times 1111 is 225, which fits in 8 bits.
Vyk_HdlType ProductType(const Vyk_HdlType& a, const Vyk_HdlType& b) {
    return Vyk_HdlType::BitVector(a.GetCardinalityStatic() + b.GetCardinalityStatic(), CombinedSign(a, b));
}

std::string Unknown(size_t width) { return std::string(width, 'X'); }

// Operand i extended (by its own sign) or cut to the width.
std::string Operand(const std::vector<Vyk_HdlConst>& inputs, size_t i, size_t width) {
    // Each operand follows its own sign, whatever the other one is: widened to 8 bits, a signed
    // 1111 becomes 11111111 and an unsigned one 00001111.
    return Bits::Resize(inputs[i].GetText(), width, IsSignedType(inputs[i].GetType()));
}

bool BothDefined(const std::vector<Vyk_HdlConst>& inputs) {
    return inputs.size() == 2 && Bits::IsDefined(inputs[0].GetText()) && Bits::IsDefined(inputs[1].GetText());
}

// An X does not count as a one, so the answer means something only for a text already known to be
// defined.
bool IsZero(const std::string& text) { return text.find('1') == std::string::npos; }

// Unsigned remainder of texts of one width.
std::string UnsignedRemainder(const std::string& a, const std::string& b) {
    // Long division, one dividend bit at a time from the left. The divisor must not be zero, which
    // Mod::Compute rules out before calling. For 111 and 011 the running remainder goes 1, then 3
    // reduced to 0, then 1.
    const size_t width = a.size();
    const std::string divisor = "0" + b;
    // The extra leading bit gives room for the shift: a remainder below the divisor can double,
    // plus one, past the original width before it is reduced.
    std::string remainder(width + 1, '0');
    for (char bit : a) {
        remainder = remainder.substr(1) + bit;
        // One subtraction is enough, because the remainder was below the divisor before the shift
        // and is therefore below twice the divisor after it. Adding the negated divisor subtracts
        // it.
        if (Bits::CompareUnsigned(remainder, divisor) >= 0) remainder = Bits::Add(remainder, Bits::Negate(divisor));
    }
    return remainder.substr(1);
}
}  // namespace

// --- Plus2, Minus2, Minus1, Mult2 ------------------------------------------------------

namespace {
Vyk_HierBlock* CheckOperands(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_HdlType& resultType) {
    // Callers run this before they allocate the operator, so a rejected type or a missing block
    // leaves nothing to free.
    if (resultType.IsNull() || resultType.GetCardinalityStatic() < 1) return nullptr;
    return Base::CommonBlock({a, b});
}
}  // namespace

Vyk_Edge_Ptr Plus2::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                           bool flag) {
    return Create(a, b, SumType(TypeOf(a), TypeOf(b)), src, flag);
}

// The result type also fixes the width at which Compute works. With a 5-bit unsigned result,
// unsigned 1111 plus 0001 gives 10000 instead of wrapping to 0000.
Vyk_Edge_Ptr Plus2::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_HdlType& resultType,
                           const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CheckOperands(a, b, resultType);
    if (!block) return Vyk_Edge_Ptr();
    return Build(block, new Plus2("op_Plus2"), Numbered({a, b}, "in"), resultType, src, flag);
}

bool Plus2::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    const size_t width = static_cast<size_t>(GetOutputType().GetCardinalityStatic());
    if (inputs.size() != 2) return false;
    // Both operands are brought to the output width first, since Bits::Add works on texts of one
    // length. A single unknown bit in either input makes the whole sum X, because a carry could
    // spread it.
    const std::string text =
        BothDefined(inputs) ? Bits::Add(Operand(inputs, 0, width), Operand(inputs, 1, width)) : Unknown(width);
    value = Vyk_HdlConst(text, GetOutputType());
    return true;
}

Vyk_Edge_Ptr Minus2::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                            bool flag) {
    return Create(a, b, SumType(TypeOf(a), TypeOf(b)), src, flag);
}

Vyk_Edge_Ptr Minus2::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_HdlType& resultType,
                            const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CheckOperands(a, b, resultType);
    if (!block) return Vyk_Edge_Ptr();
    return Build(block, new Minus2("op_Minus2"), Numbered({a, b}, "in"), resultType, src, flag);
}

bool Minus2::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    const size_t width = static_cast<size_t>(GetOutputType().GetCardinalityStatic());
    if (inputs.size() != 2) return false;
    // Subtraction adds the two's complement of the right operand, modulo 2^width: in 4 bits, 3 - 5
    // is 0011 + 1011 = 1110, which reads as -2 when signed and 14 when unsigned.
    const std::string text = BothDefined(inputs)
                                 ? Bits::Add(Operand(inputs, 0, width), Bits::Negate(Operand(inputs, 1, width)))
                                 : Unknown(width);
    value = Vyk_HdlConst(text, GetOutputType());
    return true;
}

Vyk_Edge_Ptr Minus1::Create(const Vyk_Edge_Ptr& x, const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CommonBlock({x});
    if (!block) return Vyk_Edge_Ptr();
    // The result keeps the operand's type, with no bit added, so the most negative value maps to
    // itself: 1000 negates to 1000.
    return Build(block, new Minus1("op_Minus1"), {{"in0", x, Vyk_HdlType()}}, TypeOf(x), src, flag);
}

bool Minus1::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    if (inputs.size() != 1) return false;
    const std::string& text = inputs[0].GetText();
    // The width comes from the input text here, not from the output type; the two agree because
    // Create gives the output the operand's type.
    value = Vyk_HdlConst(Bits::IsDefined(text) ? Bits::Negate(text) : Unknown(text.size()), GetOutputType());
    return true;
}

Vyk_Edge_Ptr Mult2::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                           bool flag) {
    return Create(a, b, ProductType(TypeOf(a), TypeOf(b)), src, flag);
}

Vyk_Edge_Ptr Mult2::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_HdlType& resultType,
                           const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CheckOperands(a, b, resultType);
    if (!block) return Vyk_Edge_Ptr();
    return Build(block, new Mult2("op_Mult2"), Numbered({a, b}, "in"), resultType, src, flag);
}

bool Mult2::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    const size_t width = static_cast<size_t>(GetOutputType().GetCardinalityStatic());
    if (inputs.size() != 2) return false;
    // Extending to the output width before multiplying makes one unsigned multiplication serve
    // signed operands too. For signed 1110 (-2) and 0011 (3) in 8 bits, 11111110 times 00000011
    // keeps the low bits 11111010, which is -6.
    const std::string text =
        BothDefined(inputs) ? Bits::Multiply(Operand(inputs, 0, width), Operand(inputs, 1, width)) : Unknown(width);
    value = Vyk_HdlConst(text, GetOutputType());
    return true;
}

// --- Mod -------------------------------------------------------------------------------

Vyk_Edge_Ptr Mod::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CommonBlock({a, b});
    if (!block) return Vyk_Edge_Ptr();
    // The divisor's type is wide enough for the result, whose magnitude stays below the divisor's.
    return Build(block, new Mod("op_Mod"), Numbered({a, b}, "in"), TypeOf(b), src, flag);
}

bool Mod::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    const size_t width = static_cast<size_t>(GetOutputType().GetCardinalityStatic());
    if (inputs.size() != 2) return false;
    // One spare bit keeps the magnitude of the most negative value.
    const size_t work = std::max(inputs[0].GetText().size(), inputs[1].GetText().size()) + 1;
    // Mixed signedness reads both operands unsigned, so neither is sign-extended.
    const bool isSigned = IsSignedType(inputs[0].GetType()) && IsSignedType(inputs[1].GetType());
    const std::string a = isSigned ? Operand(inputs, 0, work) : Bits::Resize(inputs[0].GetText(), work, false);
    const std::string b = isSigned ? Operand(inputs, 1, work) : Bits::Resize(inputs[1].GetText(), work, false);
    // A zero divisor is treated like an unknown input: the result is all X and evaluation still
    // succeeds. The order of the tests matters, as IsZero is meaningful only once both texts are
    // defined.
    if (!BothDefined(inputs) || IsZero(b)) {
        value = Vyk_HdlConst(Unknown(width), GetOutputType());
        return true;
    }
    std::string remainder;
    if (!isSigned) {
        remainder = UnsignedRemainder(a, b);
    } else {
        const bool negativeA = a[0] == '1';
        const bool negativeB = b[0] == '1';
        // The division runs on magnitudes and the signs are put back afterwards. For -7 and 3 the
        // magnitudes leave 1, the dividend's sign makes it -1, and adding the divisor gives 2. For
        // 7 and -3 it is 1, then 1 + -3 = -2.
        remainder = UnsignedRemainder(negativeA ? Bits::Negate(a) : a, negativeB ? Bits::Negate(b) : b);
        if (negativeA) remainder = Bits::Negate(remainder);
        // The result takes the divisor's sign.
        if (!IsZero(remainder) && negativeA != negativeB) remainder = Bits::Add(remainder, b);
    }
    value = Vyk_HdlConst(Bits::Resize(remainder, width, isSigned), GetOutputType());
    return true;
}

namespace {
// k when the text is the positive power of two 2^k, else -1.
long PowerOfTwoExponent(const std::string& text, bool isSigned) {
    if (text.empty() || !Bits::IsDefined(text) || std::count(text.begin(), text.end(), '1') != 1) return -1;
    const size_t one = text.find('1');
    // The sign bit alone is the most negative value.
    if (isSigned && one == 0) return -1;
    // Counts the positions to the right of the single one: in 00100 it stands at index 2 of 5, so
    // k is 5 - 1 - 2 = 2.
    return static_cast<long>(text.size() - 1 - one);
}

// The divisor's value when it is a constant, also behind conversions (the
// signed '%' a converter writes converts its constant): taken as the value
// the conversions give. Any other driver on the way is no constant here.
bool DivisorValue(const Vyk_Edge_Ptr& divisor, Vyk_HdlConst& value) {
    // Remembers the drivers already walked through, so that a loop of buffers ends the search with
    // false instead of running forever.
    OpSet passed;
    for (const Vyk_Edge* edge = divisor.get();;) {
        Base* driver = Vyk_SoleDriver<Base>(edge);
        if (!driver || !passed.insert(driver).second) return false;
        if (dynamic_cast<Const*>(driver)) break;
        if (!dynamic_cast<Conv_Buffer*>(driver) && !dynamic_cast<Buffer*>(driver)) return false;
        // The walk continues only through a converter or buffer with exactly one input port.
        const Vyk_Port* input = driver->GetNbInPorts() == 1 ? driver->GetInPort(0) : nullptr;
        edge = input ? input->GetEdge() : nullptr;
    }
    OpSet visited;
    // The walk only proves that a constant lies behind the signal. The value is evaluated from the
    // divisor edge itself, because a conversion on the way can change the constant's width or
    // sign.
    return Base::EvaluateSignal(divisor.get(), value, visited, /*follow=*/true, MODE_NONE);
}
}  // namespace

// For a positive divisor the result lies in [0, 2^k) whether the operands are
// read signed or not, and is the dividend modulo 2^k: its k low bits. A
// dividend narrower than k is first extended as the operator reads it (by
// its sign when both operands are signed).
bool Mod::Reduce(Vyk_Edge_Ptr& result, OpSet&, bool, int mode, const Vyk_HdlType& type) {
    // The reduction creates new operators, so it needs MODE_CREATE. A false return reports that no
    // reduction was made.
    if (!(mode & MODE_CREATE) || !GetOutput() || GetNbInPorts() != 2) return false;
    Vyk_HdlConst divisor;
    if (!DivisorValue(GetRight(), divisor)) return false;
    const bool isSigned = IsSignedType(InputType(0)) && IsSignedType(InputType(1));
    // The divisor port's own sign decides here, not the combined one. A signed 1000 is therefore
    // refused even beside an unsigned dividend, where Compute would read it as 8.
    const long k = PowerOfTwoExponent(divisor.GetText(), IsSignedType(InputType(1)));
    const Vyk_Edge_Ptr dividend = GetLeft();
    const Vyk_HdlType dividendType = TypeOf(dividend);
    if (k < 0 || !dividend || dividendType.IsNull() || dividendType.GetNbDimensions() > 1) return false;
    const long width = GetOutputType().GetCardinalityStatic();
    // The number of low result bits that can be non-zero, capped at the output width.
    const long low = std::min(k, width);
    // Divisor 1 has k = 0: nothing of the dividend survives and the result is a constant zero.
    if (low == 0) {
        return AcceptReduction(MakeConst(Vyk_HdlConst(std::string(width, '0'), GetOutputType())), type, result);
    }

    const long dividendWidth = dividendType.GetCardinalityStatic();
    Vyk_Edge_Ptr lowBits = dividend;
    // Positions count from the leftmost bit, so the low bits are the last ones: for an 8-bit
    // dividend modulo 4, low is 2 and positions 6 to 7 are taken.
    if (low < dividendWidth) {
        lowBits = Slice::CreateOfPositions(dividend, dividendWidth - low, dividendWidth - 1, GetSourceInfo());
        if (!lowBits) return false;
    }
    // How many bits a dividend narrower than low lacks. A signed 3-bit 101 (-3) modulo 16 with a
    // 6-bit result has low 4, so extension is 1 and is filled by one sign copy; zeros is 6 - 4 =
    // 2. The pieces 00, 1 and 101 form 001101, which is 13. An unsigned dividend takes 3 zeros
    // instead and gives 5.
    const long extension = std::max(0L, low - dividendWidth);
    const long signCopies = isSigned ? extension : 0;
    const long zeros = width - low + (isSigned ? 0 : extension);
    Vyk_Edge_Ptr sign;
    if (signCopies > 0) {
        // Position 0 is the leftmost bit, which carries the sign; it is translated to the index
        // the dividend's declared range uses there.
        sign = Index::Create(dividend, dividendType.GetIndexAtPosition(0), GetSourceInfo());
        if (!sign) return false;
    }
    std::vector<Vyk_Edge_Ptr> pieces;
    // The pieces are collected from the most significant end: zeros, sign copies, then the
    // dividend bits. Their widths add up to the output width.
    if (zeros > 0) pieces.push_back(MakeConst(Vyk_HdlConst(std::string(zeros, '0'), Vyk_HdlType::BitVector(zeros))));
    pieces.insert(pieces.end(), static_cast<size_t>(signCopies), sign);
    pieces.push_back(lowBits);
    // Without zeros or sign copies the low bits already fill the output, so no aggregate is
    // needed.
    if (pieces.size() == 1) return AcceptReduction(lowBits, type, result);
    return AcceptReduction(Aggregate::Create(pieces, GetOutputType(), GetSourceInfo()), type, result);
}

// --- Comparators -------------------------------------------------------------------------

Vyk_Edge_Ptr Comparator::Build(Comparator* op, const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_HdlType& ta,
                               const Vyk_HdlType& tb, bool isSigned, const Vyk_SourceInfo::Pointer& src, bool flag) {
    // Takes over op, which the caller has already allocated; this is why the failure path has to
    // delete it.
    Vyk_HierBlock* block = CommonBlock({a, b});
    if (!block) {
        delete op;
        return Vyk_Edge_Ptr();
    }
    // Compute and DescribeParameters depend on this flag, so it is set before the operator is
    // handed on.
    op->m_signed = isSigned;
    return Base::Build(block, op, {{"in0", a, ta}, {"in1", b, tb}}, Vyk_HdlType::Bit(), src, flag);
}

std::string Comparator::DescribeParameters() const { return m_signed ? "signed" : "unsigned"; }

// Both texts are brought to the wider width under one shared reading, so they can be compared
// position by position. Against 11111111, a 4-bit 1111 is equal when signed and different when
// unsigned, where it becomes 00001111. The callers check that there are two inputs first.
void Comparator::Operands(const std::vector<Vyk_HdlConst>& inputs, std::string& a, std::string& b) const {
    const size_t width = std::max(inputs[0].GetText().size(), inputs[1].GetText().size());
    a = Bits::Resize(inputs[0].GetText(), width, m_signed);
    b = Bits::Resize(inputs[1].GetText(), width, m_signed);
}

namespace {
// The port types of a comparison: the operands' types, marked with the way
// the comparison reads them.
Vyk_HdlType ReadAs(const Vyk_Edge_Ptr& edge, bool isSigned) {
    return Base::TypeOf(edge).WithSign(isSigned ? Vyk_HdlType::SIGNED : Vyk_HdlType::UNSIGNED);
}
}  // namespace

Vyk_Edge_Ptr Equal::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src,
                           bool flag) {
    if (!a || !b) return Vyk_Edge_Ptr();
    // One signed operand is not enough: a mixed pair is compared unsigned, and both ports are
    // marked that way.
    const bool isSigned = IsSignedType(TypeOf(a)) && IsSignedType(TypeOf(b));
    return Comparator::Build(new Equal("op_Equal"), a, b, ReadAs(a, isSigned), ReadAs(b, isSigned), isSigned, src,
                             flag);
}

Vyk_Edge_Ptr Equal::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const std::vector<Vyk_HdlType>& operandTypes,
                           const Vyk_SourceInfo::Pointer& src, bool flag) {
    if (!a || !b || operandTypes.size() != 2) return Vyk_Edge_Ptr();
    const Vyk_HdlType& ta = operandTypes[0];
    const Vyk_HdlType& tb = operandTypes[1];
    // The given types may change how the bits are read but not how many there are, so each must
    // match the width of its edge.
    if (ta.GetCardinalityStatic() != Vyk_HdlType::WidthOf(a) || tb.GetCardinalityStatic() != Vyk_HdlType::WidthOf(b))
        return Vyk_Edge_Ptr();
    const bool isSigned = IsSignedType(ta) && IsSignedType(tb);
    return Comparator::Build(new Equal("op_Equal"), a, b, ta, tb, isSigned, src, flag);
}

bool Equal::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    if (inputs.size() != 2) return false;
    std::string a, b;
    Operands(inputs, a, b);
    // Starts as equal, which is also the answer for two empty texts.
    char bit = '1';
    for (size_t i = 0; i < a.size(); ++i) {
        const bool defined = (a[i] == '0' || a[i] == '1') && (b[i] == '0' || b[i] == '1');
        // A defined mismatch settles the comparison whatever else is unknown: X0 against 11 is
        // first marked X and then becomes 0 at the second bit. This is why an unknown bit does not
        // end the loop.
        if (defined && a[i] != b[i]) {
            bit = '0';
            break;
        }
        if (!defined) bit = 'X';
    }
    value = Vyk_HdlConst(std::string(1, bit), GetOutputType());
    return true;
}

Vyk_Edge_Ptr Sup::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src, bool flag) {
    if (!a || !b) return Vyk_Edge_Ptr();
    return Create(a, b, src, flag, IsSignedType(TypeOf(a)) && IsSignedType(TypeOf(b)));
}

// The caller chooses the reading here regardless of the operand types: 1111 > 0001 is false when
// signed (-1 > 1) and true when unsigned (15 > 1).
Vyk_Edge_Ptr Sup::Create(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_SourceInfo::Pointer& src, bool flag,
                         bool isSigned) {
    if (!a || !b) return Vyk_Edge_Ptr();
    return Comparator::Build(new Sup("op_Sup"), a, b, ReadAs(a, isSigned), ReadAs(b, isSigned), isSigned, src, flag);
}

bool Sup::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    if (inputs.size() != 2) return false;
    std::string a, b;
    Operands(inputs, a, b);
    char bit = 'X';
    // Unlike Equal, one unknown bit in either operand makes the answer X, even where the leading
    // bits would already decide it.
    if (Bits::IsDefined(a) && Bits::IsDefined(b))
        bit = (m_signed ? Bits::CompareSigned(a, b) : Bits::CompareUnsigned(a, b)) > 0 ? '1' : '0';
    value = Vyk_HdlConst(std::string(1, bit), GetOutputType());
    return true;
}

// --- Shifts and rotations ------------------------------------------------------------------

template <class Op>
Vyk_Edge_Ptr Shift::Build(const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& amount, const Vyk_SourceInfo::Pointer& src,
                          bool flag) {
    Vyk_HierBlock* block = CommonBlock({data, amount});
    if (!block) return Vyk_Edge_Ptr();
    // The result has the type of the data operand; the amount does not influence its width.
    return Base::Build(block, new Op(std::string("op_") + GetKindName(Op::KIND)), Numbered({data, amount}, "in"),
                       TypeOf(data), src, flag);
}

bool Shift::Compute(const std::vector<Vyk_HdlConst>& inputs, Vyk_HdlConst& value) const {
    if (inputs.size() != 2) return false;
    const std::string& data = inputs[0].GetText();
    const size_t width = data.size();
    uint64_t amount = 0;
    // Only an unknown amount spoils the whole result; unknown data bits simply move along with the
    // others. The empty case must leave here too, since the code below divides by the width and
    // reads the first and last character.
    if (width == 0 || !Bits::IsDefined(inputs[1].GetText())) {
        value = Vyk_HdlConst(Unknown(width), GetOutputType());
        return true;
    }
    // The amount is read unsigned whatever its type. One that does not fit in 64 bits is taken as
    // the largest value, so the shifts move every data bit out.
    if (!Bits::ToUnsigned(inputs[1].GetText(), amount)) amount = UINT64_MAX;
    // Clamping keeps the substr calls in range: with an amount of width or more, kept is 0 and
    // moved is the full width. For 10011 shifted by 2, kept is 3 and moved is 2, so SLL gives
    // 01100 and SRL 00100.
    const size_t kept = amount >= width ? 0 : width - static_cast<size_t>(amount);
    const size_t moved = width - kept;
    std::string text;
    switch (GetOperatorKind()) {
    case KIND_SLL: text = data.substr(moved) + std::string(moved, '0'); break;
    case KIND_SRL: text = std::string(moved, '0') + data.substr(0, kept); break;
    // The arithmetic left shift repeats the rightmost bit instead of filling with zeros: 10011 by
    // 2 gives 01111. SRA below repeats the leftmost one and gives 11100.
    case KIND_SLA: text = data.substr(moved) + std::string(moved, data.back()); break;
    case KIND_SRA: text = std::string(moved, data.front()) + data.substr(0, kept); break;
    case KIND_ROL: {
        // A rotation loses no bits, so the amount counts modulo the width: 10011 rotated left by 7
        // moves by 2 and gives 01110.
        const size_t n = static_cast<size_t>(amount % width);
        text = data.substr(n) + data.substr(0, n);
        break;
    }
    // Serves the right rotation, the one operator of this group without a case of its own: 10011
    // by 2 gives 11100.
    default: {
        const size_t n = static_cast<size_t>(amount % width);
        text = data.substr(width - n) + data.substr(0, width - n);
        break;
    }
    }
    value = Vyk_HdlConst(text, GetOutputType());
    return true;
}

// The shift classes share one Create body and differ only in the class passed to Shift::Build,
// which supplies the kind and the operator name.
#define VYK_HDLOP_SHIFT_CREATE(NAME)                                                \
    Vyk_Edge_Ptr NAME::Create(const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& amount, \
                              const Vyk_SourceInfo::Pointer& src, bool flag) {      \
        return Shift::Build<NAME>(data, amount, src, flag);                         \
    }

VYK_HDLOP_SHIFT_CREATE(Sll)
VYK_HDLOP_SHIFT_CREATE(Srl)
VYK_HDLOP_SHIFT_CREATE(Sla)
VYK_HDLOP_SHIFT_CREATE(Sra)
VYK_HDLOP_SHIFT_CREATE(Rol)
VYK_HDLOP_SHIFT_CREATE(Ror)
#undef VYK_HDLOP_SHIFT_CREATE

}  // namespace Vyk_HdlOperator
