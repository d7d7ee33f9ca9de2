// The declarations of every parameter and switch the library reads (the
// table is util/vykparamtable.inc): Vyk_Param::FSM_MAX_PATHS.Value().
#ifndef VYK_UTIL_VYKPARAMS_H
#define VYK_UTIL_VYKPARAMS_H

#include "util/vykparamdecl.h"

namespace Vyk_Param {
#define VYK_PARAM(ID, ...) extern const Vyk_ParamDecl ID;
#include "util/vykparamtable.inc"
#undef VYK_PARAM
}  // namespace Vyk_Param

#endif
