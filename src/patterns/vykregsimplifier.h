// Replaces a register that can only ever hold one value by a constant: a
// register loading a constant that its INIT and controls cannot
// contradict, a register that holds its own value, and a register whose
// set (or clear) is tied active. A callback of the cleaning visitor's
// instance signal; no message is issued.
#ifndef VYK_PATTERNS_VYKREGSIMPLIFIER_H
#define VYK_PATTERNS_VYKREGSIMPLIFIER_H

#include "utility/graph/vykruleresult.h"

class Vyk_Inst;
class Vyk_Macroff;
class Vyk_RTLVisitor;

class Vyk_RegSimplifier {
public:
    // 0 when the register was replaced by a constant, 1 otherwise.
    Vyk_RuleResult SimplifyConstantRegister(Vyk_Inst* node, Vyk_RTLVisitor* visitor);

private:
    // Each answers 0 when it replaced the register, 1 when it does not apply.
    int ConstantDataRule(Vyk_Inst* node, const Vyk_Macroff& reg);
    int SelfLoopRule(Vyk_Inst* node, const Vyk_Macroff& reg);
    int ConstantSetRule(Vyk_Inst* node, const Vyk_Macroff& reg);
    int ConstantClearRule(Vyk_Inst* node, const Vyk_Macroff& reg);
    void ReplaceByConstant(Vyk_Inst* node, const Vyk_Macroff& reg, char value);
};

#endif
