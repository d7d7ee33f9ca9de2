/*
 * Expands one table twice: into a constant for each row, then into the list All() hands out, so a
 * new row reaches both. The header's extern declarations come first, which gives the constexpr
 * constants external linkage.
 */
#include "util/vykparams.h"

namespace {

// The spellings the table uses.
constexpr Vyk_ParamDecl::Store PARAMETER = Vyk_ParamDecl::Store::PARAMETER;
constexpr Vyk_ParamDecl::Store DEBUG_SWITCH = Vyk_ParamDecl::Store::DEBUG_SWITCH;
constexpr Vyk_ParamDecl::Store COMMAND_LINE_SWITCH = Vyk_ParamDecl::Store::COMMAND_LINE_SWITCH;
constexpr Vyk_ParamDecl::Kind SWITCH = Vyk_ParamDecl::Kind::SWITCH;
constexpr Vyk_ParamDecl::Kind INTEGER = Vyk_ParamDecl::Kind::INTEGER;
constexpr Vyk_ParamDecl::Kind TEXT = Vyk_ParamDecl::Kind::TEXT;
constexpr Vyk_ParamDecl::Kind DELIMITERS = Vyk_ParamDecl::Kind::DELIMITERS;
constexpr int MIN = INT_MIN;
constexpr int MAX = INT_MAX;

}  // namespace

namespace Vyk_Param {
#define VYK_PARAM(ID, NAME, STORE, KIND, DEFAULT, LOWEST, HIGHEST) \
    constexpr Vyk_ParamDecl ID(NAME, STORE, KIND, DEFAULT, LOWEST, HIGHEST);
#include "util/vykparamtable.inc"
#undef VYK_PARAM
}  // namespace Vyk_Param

const std::vector<const Vyk_ParamDecl*>& Vyk_ParamDecl::All() {
// Only the row's name counts here: the variadic part takes the rest, and the list may end in a
// comma.
#define VYK_PARAM(ID, ...) &Vyk_Param::ID,
    static const std::vector<const Vyk_ParamDecl*> all = {
#include "util/vykparamtable.inc"
    };
#undef VYK_PARAM
    return all;
}
