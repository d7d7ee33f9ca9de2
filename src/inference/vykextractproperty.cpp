#include "inference/vykextractproperty.h"

#include "netlist/vykproperty.h"
#include "util/vykutil.h"

namespace VykExtractProperty {

Vyk_PatternErrorCode Check(const Vyk_Edge_Ptr& signal, const Vyk_PropertyDecl& property, const std::string& shown) {
    const Vyk_Property* prop = property.In(signal);
    if (!prop) return Vyk_PatternErrorCode(false, "The property does not exist.\n");
    if (prop->GetValueType() != Vyk_Property::STRING) return Vyk_PatternErrorCode(true, "");
    const std::string& value = prop->GetValue();
    if (StrEqualNoCase(value, "no")) return Vyk_PatternErrorCode(false, "The property " + shown + " is set to NO.\n");
    if (StrEqualNoCase(value, "false"))
        return Vyk_PatternErrorCode(false, "The property " + shown + " is set to FALSE.\n");
    return Vyk_PatternErrorCode(true, "");
}

}  // namespace VykExtractProperty
