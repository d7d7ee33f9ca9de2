/*
 * Accepts a constant only when its vector text, or its single bit value, consists entirely of '0'
 * characters.
 */
#include "inference/vykconstis0check.h"

Vyk_PatternErrorCode Vyk_ConstIs0Check::Check(Vyk_Node*, Vyk_HdlOperator::Const* constant) {
    const Vyk_HdlConst& value = constant->GetConst();
    if (!value.HasVectorValue() && value.GetType().GetType() != Vyk_HdlType::BIT)
        return Vyk_PatternErrorCode(false, "Const is not a vector or a bit");
    const std::string text = value.HasVectorValue() ? value.GetVectorValue() : std::string(1, value.GetBitValue());
    // Empty text holds no offending character, so it needs its own refusal; "0X0" fails on the X.
    if (text.empty() || text.find_first_not_of('0') != std::string::npos)
        return Vyk_PatternErrorCode(false, "Const value is not 0");
    return Vyk_PatternErrorCode(true, "");
}
