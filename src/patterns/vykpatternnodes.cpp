/*
 * Defines the refusal texts, the multiplexer size check and the constructors of the ready-made
 * pattern nodes, whose names stack on their templates' prefixes.
 */
#include "patterns/vykpatternnodes.h"

namespace VykPatternText {
const char* const kWrongType = "The node does not match the expected type in Vyk_AnaNodeCheck";
const char* const kNotHdlOperator = "Node is not an HdlOperator";
const char* const kNotMacro = "Instance is not a Macro";
const char* const kMuxNot2to1 = "Mux is not of size 2->1";
}  // namespace VykPatternText

// A null multiplexer is refused like a wrong size; four inputs with two selectors also give
// kMuxNot2to1.
Vyk_PatternErrorCode Vyk_2to1Check::Check(Vyk_Node*, Vyk_HdlOperator::MuxCompact* mux) {
    if (mux && mux->GetNbInputs() == 2 && mux->GetNbSelectors() == 1) return Vyk_PatternErrorCode(true, "");
    return Vyk_PatternErrorCode(false, VykPatternText::kMuxNot2to1);
}

// With the name "A", the node ends up called "HDLOP_HdlMux_2to1A".
Vyk_HdlMux2to1::Vyk_HdlMux2to1(bool optional, const std::string& name)
    : Vyk_ModularHdlOp<Vyk_HdlOperator::MuxCompact>(optional, "_HdlMux_2to1" + name) {
    AppendCheck(new Vyk_2to1Check);
}

Vyk_BasicAddSubPattern::Vyk_BasicAddSubPattern(bool optional, const std::string& name)
    : Vyk_ModularMacro<Vyk_MacroRegAddSub>(optional, "_ADDSUB" + name) {}

Vyk_FFforBasicInf::Vyk_FFforBasicInf(const std::string& name) : Vyk_ModularMacro<Vyk_Macroff>(false, "_FF" + name) {}
