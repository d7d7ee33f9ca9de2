/*
 * Compares two types from the outside in and returns the first difference found as text: kind,
 * then sign, then bounds and direction, then the element types by recursion.
 */
#include "equivalence/vykporttype.h"

#include "netlist/vykhdltype.h"

namespace {

// A null type counts as a bit, so it matches a declared bit or boolean.
bool IsScalar(const Vyk_HdlType& type) {
    return type.GetType() == Vyk_HdlType::BIT || type.GetType() == Vyk_HdlType::BOOLEAN || type.IsNull();
}

bool IsSigned(const Vyk_HdlType& type) { return type.GetSign() == Vyk_HdlType::SIGNED; }

std::string KindText(const Vyk_HdlType& type) {
    if (IsScalar(type)) return "a bit";
    if (type.GetType() == Vyk_HdlType::INTEGER) return "an integer";
    return "an array";
}

std::string RangeText(const Vyk_HdlType& type) {
    const long left = type.GetArrayLeftStatic();
    const long right = type.GetArrayRightStatic();
    return std::to_string(left) + (left > right ? " downto " : " to ") + std::to_string(right);
}

// The direction as declared, else as the bounds give it.
bool Descends(const Vyk_HdlType& type) {
    if (type.GetArrayRangeType() != Vyk_HdlType::NO_RANGE_TYPE)
        return type.GetArrayRangeType() == Vyk_HdlType::DESCENDING;
    return type.GetArrayLeftStatic() > type.GetArrayRightStatic();
}

}  // namespace

std::string Vyk_PortTypeDifference(const Vyk_HdlType& original, const Vyk_HdlType& rewritten) {
    if (IsScalar(original) && IsScalar(rewritten)) return std::string();
    // Two scalars have already returned, so one scalar here is a mismatch; past this check both
    // types are non-scalar and of one kind.
    if (IsScalar(original) != IsScalar(rewritten) || original.GetType() != rewritten.GetType())
        return KindText(original) + " against " + KindText(rewritten);
    if (IsSigned(original) != IsSigned(rewritten))
        return std::string(IsSigned(original) ? "signed" : "unsigned") + " against " +
               (IsSigned(rewritten) ? "signed" : "unsigned");
    // With equal bounds the direction changes nothing: 5 downto 5 matches 5 to 5.
    const bool oneElement = original.GetArrayLeftStatic() == original.GetArrayRightStatic();
    if (original.GetArrayLeftStatic() != rewritten.GetArrayLeftStatic() ||
        original.GetArrayRightStatic() != rewritten.GetArrayRightStatic() ||
        (!oneElement && Descends(original) != Descends(rewritten)))
        return RangeText(original) + " against " + RangeText(rewritten);
    // Integers are settled by sign and range; the other kinds go on to their elements.
    if (original.GetType() == Vyk_HdlType::INTEGER) return std::string();
    const std::string element = Vyk_PortTypeDifference(original.GetElementType(), rewritten.GetElementType());
    // Each level with a difference below it adds its own prefix, so a mismatch two levels down
    // starts with "elements elements".
    return element.empty() ? element : "elements " + element;
}
