#ifndef VYK_TOOLS_EQUIVALENCE_EVALFSM_H
#define VYK_TOOLS_EQUIVALENCE_EVALFSM_H

#include "equivalence/vykevalmacros.h"

class Vyk_MacroFsm;

namespace VykEval {

// A cell for a state machine instance, by the rules [fsm.*] of
// docs/macro-objects.md.
std::unique_ptr<Cell> MakeFsmCell(const Vyk_MacroFsm& fsm, const MacroPinResolver& pinOf, std::string& note);

}  // namespace VykEval

#endif
