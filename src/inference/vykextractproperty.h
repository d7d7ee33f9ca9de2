// The steering property that lets an inference go ahead: a string value
// "no" or "false" (any case) refuses it, any other value accepts, and a
// missing property refuses.
#ifndef VYK_INFERENCE_VYKEXTRACTPROPERTY_H
#define VYK_INFERENCE_VYKEXTRACTPROPERTY_H

#include "macro/vykpatternerrorcode.h"
#include "netlist/vykedge.h"
#include "netlist/vykpropertydecl.h"

#include <string>

namespace VykExtractProperty {

// shown: the property's name in the refusal texts.
Vyk_PatternErrorCode Check(const Vyk_Edge_Ptr& signal, const Vyk_PropertyDecl& property, const std::string& shown);

}  // namespace VykExtractProperty

#endif
