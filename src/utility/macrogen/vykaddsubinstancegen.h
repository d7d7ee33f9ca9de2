// An adder or subtractor operator replaced by an instance of the
// adder/subtractor macro ("Madd" or "Msub"), reported as an adder or a
// subtractor: what adder and subtractor inference does for each Plus2,
// Minus2 and Minus1, and what a later rule that makes arithmetic (the
// counter modulo's subtraction) does for the one it makes.
#ifndef VYK_UTILITY_MACROGEN_VYKADDSUBINSTANCEGEN_H
#define VYK_UTILITY_MACROGEN_VYKADDSUBINSTANCEGEN_H

#include "macro/vykmacroregaddsub.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"

#include <optional>
#include <string>

class Vyk_AddSubInstanceGen {
public:
    // Replaces the operator (reading a and b into output) by an instance of
    // the direction given (Vyk_MacroRegAddSub::DIR_ADD or DIR_SUB), and
    // reports it; false when an operand or the output is missing.
    static bool Replace(Vyk_HdlOperator::Base* op, const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b,
                        const Vyk_Edge_Ptr& output, Vyk_MacroRegAddSub::Direction direction);
    // The representation that the debug switch force_adders_sign imposes,
    // if it imposes one.
    static std::optional<Vyk_MacroRegAddSub::Representation> ForcedRepresentation();
    // The instance's use_macblk choice from the output signal: "yes", "no",
    // or empty for no choice.
    static std::string UseMacblkChoice(const Vyk_Edge_Ptr& output);
};

#endif
