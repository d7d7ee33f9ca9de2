/*
 * Decides from one property on a signal whether an inference may proceed, and returns the reason
 * along with any refusal.
 */
#include "inference/vykextractproperty.h"

#include "netlist/vykproperty.h"
#include "util/vykutil.h"

namespace VykExtractProperty {

Vyk_PatternErrorCode Check(const Vyk_Edge_Ptr& signal, const Vyk_PropertyDecl& property, const std::string& shown) {
    if (!property.IsSet(signal)) return Vyk_PatternErrorCode(false, "The property does not exist.\n");
    std::string value;
    // A property that is set but yields no text cannot read "no" or "false", so its presence alone
    // accepts.
    if (!property.TextValue(signal, &value)) return Vyk_PatternErrorCode(true, "");
    if (StrEqualNoCase(value, "no")) return Vyk_PatternErrorCode(false, "The property " + shown + " is set to NO.\n");
    if (StrEqualNoCase(value, "false"))
        return Vyk_PatternErrorCode(false, "The property " + shown + " is set to FALSE.\n");
    return Vyk_PatternErrorCode(true, "");
}

}  // namespace VykExtractProperty
