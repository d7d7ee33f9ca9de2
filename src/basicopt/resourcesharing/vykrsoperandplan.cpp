/*
 * Decides how one shared operator gets the operands of the two it replaces, with a[] the operands
 * of the Then side and b[] those of the Else side. Operands are first matched by signal; a port
 * whose two sides match is read directly, the other gets a multiplexer. Each source also records
 * which original port either signal came from, so that IsSound can compare the shared port's shape
 * with the right original shapes after operands have been crossed. Planning checks no widths, so a
 * plan has to pass IsSound before it is relied on.
 */
#include "basicopt/resourcesharing/vykrsoperandplan.h"

#include "basicopt/resourcesharing/vykrsnodequeries.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"

namespace {

// Looks back through one conversion buffer only; a signal without such a driver, or whose buffer
// has no input signal, stands for itself.
Vyk_Edge* ThroughConversion(Vyk_Edge* signal) {
    auto* buffer = Vyk_SoleDriver<Vyk_HdlOperator::Conv_Buffer>(signal);
    if (!buffer || buffer->GetNbInPorts() == 0) return signal;
    Vyk_Edge* input = buffer->GetInPort(0)->GetEdge();
    return input ? input : signal;
}

// Two missing signals do not count as a match. When y0 and y1 are the same signal, the first wins.
int Compare(Vyk_Edge* x, Vyk_Edge* y0, Vyk_Edge* y1) {
    if (x && x == y0) return Vyk_RSOperandPlanner::MATCH_FIRST;
    if (x && x == y1) return Vyk_RSOperandPlanner::MATCH_SECOND;
    return Vyk_RSOperandPlanner::MATCH_NONE;
}

}  // namespace

int Vyk_RSOperandPlanner::MatchOperand(Vyk_Edge* x, Vyk_Edge* y0, Vyk_Edge* y1) {
    // Identity is tried on both candidates before any conversion is looked through. With x = s, y0
    // a conversion of s and y1 = s, the answer is MATCH_SECOND; looking through at once would have
    // given MATCH_FIRST.
    const int plain = Compare(x, y0, y1);
    if (plain != MATCH_NONE) return plain;
    return Compare(ThroughConversion(x), ThroughConversion(y0), ThroughConversion(y1));
}

// Both signals are kept although they match, because they may be the two ends of a conversion and
// differ in width, which IsSound has to see.
Vyk_RSOperandSource Vyk_RSOperandPlanner::Direct(Vyk_Edge* signal, int thenPort, Vyk_Edge* elseSignal, int elsePort) {
    Vyk_RSOperandSource source;
    source.direct = true;
    source.thenSignal = signal;
    source.thenPort = thenPort;
    source.elseSignal = elseSignal;
    source.elsePort = elsePort;
    return source;
}

Vyk_RSOperandSource Vyk_RSOperandPlanner::Muxed(Vyk_Edge* thenSignal, int thenPort, Vyk_Edge* elseSignal,
                                                int elsePort) {
    Vyk_RSOperandSource source = Direct(thenSignal, thenPort, elseSignal, elsePort);
    source.direct = false;
    return source;
}

Vyk_RSOperandPlan Vyk_RSOperandPlanner::PlanAddSub(bool thenAdds, bool elseAdds, Vyk_Edge* const a[2],
                                                   Vyk_Edge* const b[2]) {
    const int o = MatchOperand(a[0], b[0], b[1]);
    const int t = MatchOperand(a[1], b[0], b[1]);
    Vyk_RSOperandPlan plan;
    // An operand matched at its own position keeps both sides in order, so this holds for
    // subtractions as well.
    if (o == MATCH_FIRST) {
        plan.port[0] = Direct(a[0], 0, b[0], 0);
        plan.port[1] = t == MATCH_SECOND ? Direct(a[1], 1, b[1], 1) : Muxed(a[1], 1, b[1], 1);
        return plan;
    }
    if (t == MATCH_SECOND) {
        plan.port[0] = Muxed(a[0], 0, b[0], 0);
        plan.port[1] = Direct(a[1], 1, b[1], 1);
        return plan;
    }
    // Crossed operands only line up through the commutativity of an
    // addition, on whichever side adds.
    if ((thenAdds || elseAdds) && o == MATCH_SECOND) {
        // The side that adds is the one whose operands are swapped; a subtracting side must keep
        // its order. Then x+y with Else z-x: x matches b[1], so port 0 multiplexes y and z and
        // port 1 reads x, giving y+x or z-x. When only Else adds, Then stays in order and Else is
        // swapped.
        plan.port[0] = thenAdds ? Muxed(a[1], 1, b[0], 0) : Direct(a[0], 0, b[1], 1);
        plan.port[1] = thenAdds ? Direct(a[0], 0, b[1], 1) : Muxed(a[1], 1, b[0], 0);
        return plan;
    }
    if ((thenAdds || elseAdds) && t == MATCH_FIRST) {
        plan.port[0] = thenAdds ? Direct(a[1], 1, b[0], 0) : Muxed(a[0], 0, b[1], 1);
        plan.port[1] = thenAdds ? Muxed(a[0], 0, b[1], 1) : Direct(a[1], 1, b[0], 0);
        return plan;
    }
    // Also reached by two subtractions with crossed operands, as x-y and z-x: neither may be
    // swapped, so both ports are multiplexed in order.
    plan.port[0] = Muxed(a[0], 0, b[0], 0);
    plan.port[1] = Muxed(a[1], 1, b[1], 1);
    return plan;
}

// A product commutes on both sides, so Then operands always stay on their own ports and only Else
// operands move. For x*y and z*x, port 0 reads x and port 1 multiplexes y and z. Matches in place
// are preferred to crossed ones, and crossWhenDistinct counts only when no operand matches.
Vyk_RSOperandPlan Vyk_RSOperandPlanner::PlanMult(bool crossWhenDistinct, Vyk_Edge* const a[2], Vyk_Edge* const b[2]) {
    const int c = MatchOperand(a[0], b[0], b[1]);
    const int d = MatchOperand(a[1], b[0], b[1]);
    Vyk_RSOperandPlan plan;
    if (c == MATCH_FIRST) {
        plan.port[0] = Direct(a[0], 0, b[0], 0);
        plan.port[1] = d == MATCH_SECOND ? Direct(a[1], 1, b[1], 1) : Muxed(a[1], 1, b[1], 1);
    } else if (d == MATCH_SECOND) {
        plan.port[0] = Muxed(a[0], 0, b[0], 0);
        plan.port[1] = Direct(a[1], 1, b[1], 1);
    } else if (c == MATCH_SECOND) {
        plan.port[0] = Direct(a[0], 0, b[1], 1);
        plan.port[1] = d == MATCH_FIRST ? Direct(a[1], 1, b[0], 0) : Muxed(a[1], 1, b[0], 0);
    } else if (d == MATCH_FIRST) {
        plan.port[0] = Muxed(a[0], 0, b[1], 1);
        plan.port[1] = Direct(a[1], 1, b[0], 0);
    } else if (!crossWhenDistinct) {
        plan.port[0] = Muxed(a[0], 0, b[0], 0);
        plan.port[1] = Muxed(a[1], 1, b[1], 1);
    } else {
        plan.port[0] = Muxed(a[0], 0, b[1], 1);
        plan.port[1] = Muxed(a[1], 1, b[0], 0);
    }
    return plan;
}

// The hint test is one-sided: a target hint of 0 accepts any origin, while a target hint of 1
// refuses an origin hint of 0.
bool Vyk_RSOperandPlanner::Fits(const Vyk_RSPortShape& target, const Vyk_RSPortShape& origin) {
    if (target.width != origin.width || target.representation != origin.representation) return false;
    // A hint of the shared port must hold for every operand it reads.
    return target.hint == 0 || target.hint == origin.hint;
}

bool Vyk_RSOperandPlanner::IsSound(const Vyk_RSOperandPlan& plan, const Vyk_RSPortShape target[2],
                                   const Vyk_RSPortShape thenShape[2], const Vyk_RSPortShape elseShape[2]) {
    for (int q = 0; q < 2; ++q) {
        const Vyk_RSOperandSource& source = plan.port[q];
        if (!source.thenSignal || !source.elseSignal) return false;
        // Shapes are looked up by the original port, not by q: after a crossing, port 0 may read
        // Else operand 1 and must then fit elseShape[1].
        if (!Fits(target[q], thenShape[source.thenPort]) || !Fits(target[q], elseShape[source.elsePort])) return false;
        // Both sides read the same bits: a matched operand seen through a
        // conversion must not change width there.
        if (Vyk_HdlType::WidthOf(source.thenSignal) != target[q].width) return false;
        // For example, a 16-bit operand converted from an 8-bit signal matches that signal in
        // planning, but on a 16-bit port the 8-bit side is refused here.
        if (Vyk_HdlType::WidthOf(source.elseSignal) != target[q].width) return false;
    }
    return true;
}

// Hint 0 leaves only width and representation to decide in Fits when an add/sub is the target.
void Vyk_RSOperandPlanner::ShapesOf(const Vyk_MacroRegAddSub& macro, Vyk_RSPortShape shapes[2]) {
    shapes[0] = Vyk_RSPortShape{macro.GetWidthA(), macro.GetRepresentationA(), 0};
    shapes[1] = Vyk_RSPortShape{macro.GetWidthB(), macro.GetRepresentationB(), 0};
}

// The multiplier has one representation for both operands, so operands that differ in sign are
// told apart by the hint alone.
void Vyk_RSOperandPlanner::ShapesOf(const Vyk_MacroMult& macro, Vyk_RSPortShape shapes[2]) {
    shapes[0] = Vyk_RSPortShape{macro.GetWidthA(), macro.GetRepresentation(), macro.GetSignA()};
    shapes[1] = Vyk_RSPortShape{macro.GetWidthB(), macro.GetRepresentation(), macro.GetSignB()};
}
