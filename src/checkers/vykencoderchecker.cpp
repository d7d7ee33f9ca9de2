/*
 * Checks an encoder in stages, from the operand counts through the output type to each selector
 * and input pair, and stops at the first mismatch. An operand without type information fails its
 * helper test.
 */
#include "checkers/vykencoderchecker.h"

#include "netlist/vykhdlinfo.h"

#include <vector>

namespace {

bool IsBitOrBoolean(const Vyk_HdlInfo* info) {
    if (!info) return false;
    const int kind = info->GetType().GetType();
    return kind == Vyk_HdlType::BOOLEAN || kind == Vyk_HdlType::BIT;
}

bool FitsOutput(const Vyk_HdlInfo* info, const Vyk_HdlType& outputType) {
    return info && info->GetType().IsCompatibleWith(outputType, false, true);
}

}  // namespace

Vyk_EncoderChecker::Vyk_EncoderChecker() {
    m_message =
        "Encoder nodes must have same number of inputs and selectors to be valid at RTL level. Furthermore, the "
        "selector type has to be boolean or bit. And the input type must be compatible with the output type.";
}

Vyk_EncoderChecker::~Vyk_EncoderChecker() = default;

Vyk_CheckResult Vyk_EncoderChecker::VisitEncoder(Vyk_HdlOperator::Encoder* op) {
    const int nbInputs = op->GetNbInputs();
    // With equal counts one index serves both lists below; 3 inputs with 2 selectors are rejected
    // here, before any type is read.
    if (nbInputs != op->GetNbSelectors()) return Vyk_CheckResult::INVALID;
    const std::vector<Vyk_Edge_Ptr> selectors = op->GetSelectors();
    const std::vector<Vyk_Edge_Ptr> inputs = op->GetInputs();
    // An encoder whose output or whose operands carry no type cannot be
    // judged: it is reported as malformed.
    const Vyk_HdlInfo* output = op->GetOutput().GetHdlInfo();
    if (!output) return Vyk_CheckResult::INVALID;
    for (int i = 0; i < nbInputs; ++i) {
        const size_t at = static_cast<size_t>(i);
        // The lists come from calls separate from the counts, so the index is tested against each
        // size before use; a list shorter than its count makes the encoder INVALID.
        if (at >= selectors.size() || !IsBitOrBoolean(selectors[at].GetHdlInfo())) return Vyk_CheckResult::INVALID;
        if (at >= inputs.size() || !FitsOutput(inputs[at].GetHdlInfo(), output->GetType()))
            return Vyk_CheckResult::INVALID;
    }
    // An encoder with no inputs and no selectors also gets here, provided its output has a type.
    return Vyk_CheckResult::VALID;
}
