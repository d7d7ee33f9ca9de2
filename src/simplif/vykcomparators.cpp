/*
 * Replaces an equality operator by something cheaper once constant bits settle part of the
 * comparison. SimplifyEqual first rejects operands that cannot gain, then splits both into bits
 * and walks them in pairs. A pair either decides the result, drops out or is collected, and the
 * number collected picks the replacement. Each outcome goes through ReplaceOutput, the one place
 * that rewires the comparator's output and that puts the old connection back when the join is
 * refused.
 */
#include "simplif/vykcomparators.h"
#include "patterns/vykedgehelpers.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"
#include "util/vykbitvector.h"

#include <vector>

namespace {

// Other characters, 'Z' and 'U' included, are compared literally by the callers.
bool IsDontCare(char bit) { return bit == 'x' || bit == 'X'; }

// An edge without info counts as generated, so it gives way to a user-named replacement.
Vyk_HdlInfo::SignalKind KindWord(const Vyk_Edge_Ptr& edge) {
    const Vyk_HdlInfo* info = edge.GetHdlInfo();
    return info ? info->GetKind() : Vyk_HdlInfo::KIND_GENERATED;
}

// Replaces the comparator's output by the replacement; a user-named or
// kept replacement survives a generated output, and two kept signals are
// never joined.
Vyk_Visitor::Status ReplaceOutput(Vyk_HdlOperator::Equal* op, const Vyk_Edge_Ptr& output,
                                  const Vyk_Edge_Ptr& replacement) {
    // Callers pass the result of a Create call unchecked, so a null must stop here, before the
    // output loses its driver.
    if (!replacement) return Vyk_Visitor::FAILURE;
    const bool replacementKept = Vyk_EdgeIsKept(replacement);
    if (replacementKept && Vyk_EdgeIsKept(output)) return Vyk_Visitor::FAILURE;
    Vyk_Port* port = op->GetOutputPort();
    output->DisconnectFromPort(port);
    // With neither signal kept, a generated output yields to a named replacement, but two named
    // signals give false and the output survives.
    const bool replacementSurvives = replacementKept || (KindWord(output) == Vyk_HdlInfo::KIND_GENERATED &&
                                                         KindWord(replacement) == Vyk_HdlInfo::KIND_NAMED);
    const bool joined = Vyk_Edge_Utility::JoinCopy(replacement, output, replacementSurvives, op);
    if (joined) return Vyk_Visitor::SUCCESS;
    output->ConnectToPort(port);
    return Vyk_Visitor::FAILURE;
}

// Bits of the operand can be constant only when it is one bit, a constant
// or a concatenation. A wider comparison simplifies only where both sides
// hold a constant bit, so unless both may, nothing is split: the split bits
// would be left to the cleaning, a handful per comparison (on a case
// statement, one comparison per branch).
bool MayHoldConstantBits(const Vyk_Edge_Ptr& operand) {
    // A one-bit operand passes whatever drives it, because a plain signal against a one-bit
    // constant can still become a wire or an inverter.
    if (Vyk_HdlType::WidthOf(operand) == 1) return true;
    const Vyk_HdlOperator::Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(operand.get());
    return dynamic_cast<const Vyk_HdlOperator::Const*>(driver) ||
           dynamic_cast<const Vyk_HdlOperator::Aggregate*>(driver);
}

// The constant takes the output's own type and block, since it stands in for that edge.
Vyk_Edge_Ptr ConstantBit(const Vyk_Edge_Ptr& output, char bit) {
    const Vyk_HdlType type = Vyk_HdlOperator::Base::TypeOf(output);
    return Vyk_HdlOperator::Const::Create(Vyk_HdlConst(std::string(1, bit), type), output.GetSourceInfo(),
                                          output->GetBlock());
}

}  // namespace

Vyk_Comparators::~Vyk_Comparators() = default;

bool Vyk_Comparators::GetConstantBit(const Vyk_Edge_Ptr& edge, char& bit) {
    const Vyk_HdlOperator::Base* driver = edge ? Vyk_SoleDriver<Vyk_HdlOperator::Base>(edge.get()) : nullptr;
    // A null driver fails these casts and the one to Const below, so a null or undriven edge
    // answers false and leaves bit untouched.
    if (dynamic_cast<const Vyk_HdlOperator::Buffer*>(driver) ||
        dynamic_cast<const Vyk_HdlOperator::Conv_Buffer*>(driver)) {
        const Vyk_Edge_Ptr input = driver->GetInputEdge(0);
        driver = input ? Vyk_SoleDriver<Vyk_HdlOperator::Base>(input.get()) : nullptr;
    }
    const auto* constant = dynamic_cast<const Vyk_HdlOperator::Const*>(driver);
    if (!constant || !constant->GetConst().GetType().IsScalar()) return false;
    bit = constant->GetConst().GetBitValue();
    return true;
}

bool Vyk_Comparators::BitsCompatible(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) {
    char bitA = 0;
    char bitB = 0;
    // False also covers a pair with a non-constant side: it means the pair is not settled, not
    // that the bits differ.
    if (!GetConstantBit(a, bitA) || !GetConstantBit(b, bitB)) return false;
    return bitA == bitB || IsDontCare(bitA) || IsDontCare(bitB);
}

Vyk_Visitor::Status Vyk_Comparators::SimplifyEqual(Vyk_HdlOperator::Equal* op, Vyk_RTLVisitor*) {
    if (!op) return Vyk_Visitor::FAILURE;
    const Vyk_Edge_Ptr output = op->GetOutput();
    const Vyk_Edge_Ptr left = op->GetLeft();
    const Vyk_Edge_Ptr right = op->GetRight();
    if (!output || !left || !right) return Vyk_Visitor::FAILURE;
    const long width = Vyk_HdlType::WidthOf(left);
    if (width < 1 || width != Vyk_HdlType::WidthOf(right)) return Vyk_Visitor::FAILURE;
    if (!MayHoldConstantBits(left) || !MayHoldConstantBits(right)) return Vyk_Visitor::FAILURE;

    const std::vector<Vyk_Edge_Ptr> leftBits = Vyk_Edge_Utility::Split(left, 1, true);
    const std::vector<Vyk_Edge_Ptr> rightBits = Vyk_Edge_Utility::Split(right, 1, true);
    // Arrays of words split into words, not bits: not compared bit by bit.
    if (static_cast<long>(leftBits.size()) != width || static_cast<long>(rightBits.size()) != width)
        return Vyk_Visitor::FAILURE;

    std::vector<Vyk_Edge_Ptr> remainingLeft;
    std::vector<Vyk_Edge_Ptr> remainingRight;
    for (size_t i = 0; i < leftBits.size(); ++i) {
        char bitL = 0;
        char bitR = 0;
        // Tested before BitsCompatible, whose false cannot tell a contradiction from an open pair.
        // One contradiction settles the whole result: {a,'0'} against "11" is false whatever a is,
        // and the pairs collected so far are discarded.
        if (GetConstantBit(leftBits[i], bitL) && GetConstantBit(rightBits[i], bitR) && !IsDontCare(bitL) &&
            !IsDontCare(bitR) && bitL != bitR)
            return ReplaceOutput(op, output, ConstantBit(output, '0'));
        // A don't care facing a signal is not dropped, as both sides must be constant.
        if (BitsCompatible(leftBits[i], rightBits[i])) continue;
        remainingLeft.push_back(leftBits[i]);
        remainingRight.push_back(rightBits[i]);
    }

    // Every pair was settled as compatible, as with "1x" against "10".
    if (remainingLeft.empty()) return ReplaceOutput(op, output, ConstantBit(output, '1'));

    // Example: {a,'1'} against "01" drops the second pair and leaves a against '0', which becomes
    // an inverter on a.
    if (remainingLeft.size() == 1) {
        Vyk_Edge_Ptr constantSide = remainingLeft[0];
        Vyk_Edge_Ptr other = remainingRight[0];
        char bit = 0;
        if (!GetConstantBit(constantSide, bit)) {
            // The constant may be on either side. The other edge is then no constant, because the
            // loop has already settled pairs with two constants.
            std::swap(constantSide, other);
            if (!GetConstantBit(constantSide, bit)) return Vyk_Visitor::FAILURE;
        }
        // Only a known bit decides: a signal never equals 'Z' or 'U', so
        // those comparisons are left to the comparator.
        if (bit == '1') return ReplaceOutput(op, output, other);
        if (bit == '0') return ReplaceOutput(op, output, Vyk_HdlOperator::Not::Create(other, output.GetSourceInfo()));
        return Vyk_Visitor::FAILURE;
    }

    // With no pair dropped, the new comparator would be as wide as the old one, and the rule could
    // apply to its own result without end.
    if (static_cast<long>(remainingLeft.size()) >= width) return Vyk_Visitor::FAILURE;

    // Here k is at least 2 and below width. Both aggregates list the pairs in the same order, so
    // each bit still faces its original partner.
    const long k = static_cast<long>(remainingLeft.size());
    const Vyk_HdlType narrow = Vyk_HdlType::BitVector(k, Vyk_HdlType::UNSIGNED, Vyk_HdlType::ASCENDING);
    const Vyk_Edge_Ptr newLeft = Vyk_HdlOperator::Aggregate::Create(remainingLeft, narrow, left.GetSourceInfo(), true);
    const Vyk_Edge_Ptr newRight =
        Vyk_HdlOperator::Aggregate::Create(remainingRight, narrow, right.GetSourceInfo(), true);
    if (!newLeft || !newRight) return Vyk_Visitor::FAILURE;
    const Vyk_Edge_Ptr equal =
        Vyk_HdlOperator::Equal::Create(newLeft, newRight, {narrow, narrow}, output.GetSourceInfo(), true);
    return ReplaceOutput(op, output, equal);
}
