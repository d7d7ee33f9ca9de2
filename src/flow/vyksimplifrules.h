// The rule table of the simplification step set: every callback the step
// set connects to its cleaning visitors 2 to 4, in connection order, with
// the name tests and traces give it, the parameter that gates it and the
// function that connects it. The step set connects each row whose gate is
// open to the cleaning visitor the row names; a test connects the rows of
// one name to a cleaning visitor of its own, the way the step set does.
#ifndef VYK_FLOW_VYKSIMPLIFRULES_H
#define VYK_FLOW_VYKSIMPLIFRULES_H

#include <string>
#include <vector>

class Vyk_AddSub;
class Vyk_Comparators;
class Vyk_ConstRegSimplif;
class Vyk_EncodeRange;
class Vyk_Encoder;
class Vyk_EquivCompactMux;
class Vyk_Latch;
class Vyk_MultSignSimplifier;
class Vyk_MuxBasic;
class Vyk_ParamDecl;
class Vyk_RTLCleanVisitor;
class Vyk_TriStates;

// The rule objects a connection binds: by pointer (the encoders and the
// sign simplifier) or as a copy made when it is connected (the others).
// They must outlive the cleaning visitors they are connected to.
struct Vyk_SimplifRuleObjects {
    Vyk_MuxBasic* muxBasic;
    Vyk_EquivCompactMux* equivCompactMux;
    Vyk_Latch* latch;
    Vyk_ConstRegSimplif* constRegSimplif;
    Vyk_EncodeRange* encodeRange;
    Vyk_Encoder* encoder;
    Vyk_AddSub* addSub;
    Vyk_Comparators* comparators;
    Vyk_TriStates* triStates;
    Vyk_MultSignSimplifier* multSign;
};

// The cleaning visitors of the simplification step set, numbered in step
// order: the first runs the built-in logic reductions alone, the rules go
// to the other three.
enum Vyk_SimplifCleaning {
    SIMPLIF_LOGIC_CLEANING = 1,
    SIMPLIF_RULE_CLEANING = 2,
    SIMPLIF_ENCODER_CLEANING = 3,
    SIMPLIF_CLOSING_CLEANING = 4,
};

struct Vyk_SimplifRule {
    const char* name;  // "comparators"
    // The switch's declaration, Vyk_Param::SIMPLIF_COMPARATORS
    // (util/vykparamtable.inc says when it is on).
    const Vyk_ParamDecl& gate;
    Vyk_SimplifCleaning cleanVisitor;
    const char* signal;    // the operator kind, "Equal"
    const char* callback;  // "Vyk_Comparators::SimplifyEqual"
    void (*connect)(Vyk_RTLCleanVisitor& clean, const Vyk_SimplifRuleObjects& objects);

    // Whether the gate parameter lets the step set connect the row.
    bool IsGateOpen() const;
};

// Every row, in the order the step set connects them: the slots of one
// signal run in this order.
const std::vector<Vyk_SimplifRule>& Vyk_SimplifRules();

#endif
