// The steering property that lets an inference go ahead: a string value
// "no" or "false" (any case) refuses it, any other value accepts, and a
// missing property refuses.
#ifndef VYK_INFERENCE_VYKEXTRACTPROPERTY_H
#define VYK_INFERENCE_VYKEXTRACTPROPERTY_H

#include "macro/vykpatternerrorcode.h"
#include "netlist/vykedge.h"

#include <string>

namespace VykExtractProperty {

// property: the name looked up on the signal (inherit mode 0); shown: the
// name in the refusal texts.
Vyk_PatternErrorCode Check(const Vyk_Edge_Ptr& signal, const std::string& property, const std::string& shown);

}  // namespace VykExtractProperty

#endif
