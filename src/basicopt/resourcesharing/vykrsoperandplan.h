// How the two operand ports of a shared operator are fed: each port reads
// either one signal that both operators had (matched operands) or a 2-to-1
// multiplexer choosing the Then operator's operand or the Else operator's.
//
// A plan is only sound when every operand reaches the shared operator as
// the operator it came from read it: the same number of bits, extended the
// same way. IsSound checks that before anything is built, so operators of
// different operand widths, or signed against unsigned operands, are never
// merged into one.
#ifndef VYK_BASICOPT_RESOURCESHARING_VYKRSOPERANDPLAN_H
#define VYK_BASICOPT_RESOURCESHARING_VYKRSOPERANDPLAN_H

class Vyk_Edge;
class Vyk_MacroMult;
class Vyk_MacroRegAddSub;

// The shape of one operand port: width, representation code and operand
// hint (0 when the macro has none).
struct Vyk_RSPortShape {
    long width = 0;
    int representation = 0;
    int hint = 0;
};

struct Vyk_RSOperandSource {
    bool direct = false;             // one signal, no multiplexer
    Vyk_Edge* thenSignal = nullptr;  // from the Then operator (the signal read when direct)
    int thenPort = 0;                // its operand port (0 or 1)
    Vyk_Edge* elseSignal = nullptr;  // from the Else operator
    int elsePort = 0;
};

struct Vyk_RSOperandPlan {
    Vyk_RSOperandSource port[2];
};

class Vyk_RSOperandPlanner {
public:
    enum Match { MATCH_NONE = 0, MATCH_FIRST = 3, MATCH_SECOND = 4 };

    // 3 when x is y0, 4 when x is y1; else the same after looking through
    // a conversion buffer on each signal; 0 when neither matches.
    static int MatchOperand(Vyk_Edge* x, Vyk_Edge* y0, Vyk_Edge* y1);

    // a and b: the operand signals (0, 1) of the Then and Else operators.
    static Vyk_RSOperandPlan PlanAddSub(bool thenAdds, bool elseAdds, Vyk_Edge* const a[2], Vyk_Edge* const b[2]);
    // crossWhenDistinct: the Else operator's operand widths are crossed
    // with the Then operator's (its first operand as wide as the other's
    // second).
    static Vyk_RSOperandPlan PlanMult(bool crossWhenDistinct, Vyk_Edge* const a[2], Vyk_Edge* const b[2]);

    static bool IsSound(const Vyk_RSOperandPlan& plan, const Vyk_RSPortShape target[2],
                        const Vyk_RSPortShape thenShape[2], const Vyk_RSPortShape elseShape[2]);

    static void ShapesOf(const Vyk_MacroRegAddSub& macro, Vyk_RSPortShape shapes[2]);
    static void ShapesOf(const Vyk_MacroMult& macro, Vyk_RSPortShape shapes[2]);

private:
    static Vyk_RSOperandSource Direct(Vyk_Edge* signal, int thenPort, Vyk_Edge* elseSignal, int elsePort);
    static Vyk_RSOperandSource Muxed(Vyk_Edge* thenSignal, int thenPort, Vyk_Edge* elseSignal, int elsePort);
    static bool Fits(const Vyk_RSPortShape& target, const Vyk_RSPortShape& origin);
};

#endif
