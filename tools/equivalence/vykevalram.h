#ifndef VYK_TOOLS_EQUIVALENCE_EVALRAM_H
#define VYK_TOOLS_EQUIVALENCE_EVALRAM_H

#include "equivalence/vykevalmacros.h"

#include <memory>
#include <string>

class Vyk_MacroRam;

namespace VykEval {

// A cell for an instance of a RAM macro, by the rules of docs/macro-objects.md
// "RAM". Null (with note) when the macro is too large to model.
std::unique_ptr<Cell> MakeRamCell(const Vyk_MacroRam& ram, const MacroPinResolver& pinOf, std::string& note);

}  // namespace VykEval

#endif
