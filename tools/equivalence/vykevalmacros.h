#ifndef VYK_TOOLS_EQUIVALENCE_EVALMACROS_H
#define VYK_TOOLS_EQUIVALENCE_EVALMACROS_H

#include "equivalence/vykevalcells.h"

#include <functional>
#include <memory>
#include <string>

class Vyk_MacroBas;

// Cells for macro instances: what each macro class computes from the values
// on its ports. The rules are those of docs/macro-objects.md, "What each
// macro computes"; each model cites the rules it follows by their tags
// ([register.sync], [decoder.onehot]...), and a test keeps the tags of the
// page and of vykevalmacros.cpp the same.
namespace VykEval {

// The pin of a macro port on the instance: the macro port of this
// identifier, found by name when the description has none under it.
using MacroPinResolver = std::function<Pin(int id, const std::string& name, size_t width)>;

// A cell for an instance of the macro, or null when the macro's function is
// not known (state machine macros have no ports yet). note tells
// what was approximated or left out, empty when nothing was.
std::unique_ptr<Cell> MakeMacroCell(const Vyk_MacroBas& macro, const MacroPinResolver& pinOf, std::string& note);

}  // namespace VykEval

#endif
