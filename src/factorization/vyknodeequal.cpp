/*
 * Decides whether two operator nodes are interchangeable, by comparing the signals they read and
 * the settings that change their result. The kind equalities build on a few shared comparisons:
 * port by port, edge list by edge list, or two operands in either order. They cast both nodes to
 * the kind they expect, so a caller must pair each equality with nodes of that kind. Signals are
 * compared by identity: two different signals carrying equal values still count as different.
 */
#include "factorization/vyknodeequal.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "util/vykutil.h"

#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

const Vyk_Edge* OutputSignal(const Vyk_Node* node) {
    const Vyk_Port* out = node->GetOutPort(0);
    return out ? out->GetSignal() : nullptr;
}

// A missing port and a port without type information both read as NO_SIGN, so they match each
// other and a port whose type says NO_SIGN.
Vyk_HdlType::Sign PortSign(const Vyk_Port* port) {
    const Vyk_HdlInfo* info = port ? port->GetHdlInfo() : nullptr;
    return info ? info->GetType().GetSign() : Vyk_HdlType::NO_SIGN;
}

std::vector<Vyk_Edge_Ptr> InputEdges(const Vyk_Node* node) {
    std::vector<Vyk_Edge_Ptr> edges;
    node->GetInputEdges(edges);
    return edges;
}

// Position matters, and so does repetition: the same signals in another order are a different
// list.
bool SameEdgeLists(const std::vector<Vyk_Edge_Ptr>& a, const std::vector<Vyk_Edge_Ptr>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// How the operands of a and b pair up: 0 none, 1 in order, 2 swapped
// (tried only when the order fails). Lists shorter than two compare as they
// are, in order.
int CommutativePairing(const Vyk_Node* a, const Vyk_Node* b, bool withSigns) {
    const std::vector<Vyk_Edge_Ptr> left = InputEdges(a);
    const std::vector<Vyk_Edge_Ptr> right = InputEdges(b);
    // The lines below read elements 0 and 1 of both lists, so shorter lists must be settled here.
    if (left.size() < 2 || right.size() < 2) return SameEdgeLists(left, right) ? 1 : 0;
    // Operand i is taken to be the edge on input port i, so the edge list and the ports must run
    // in the same order. Without withSigns every operand answers NO_SIGN and the sign tests below
    // always pass.
    auto sign = [withSigns](const Vyk_Node* node, int i) {
        return withSigns ? PortSign(node->GetInPort(i)) : Vyk_HdlType::NO_SIGN;
    };
    if (left[0] == right[0] && left[1] == right[1] && sign(a, 0) == sign(b, 0) && sign(a, 1) == sign(b, 1)) return 1;
    // The sign travels with its signal. If a reads s signed and t unsigned, b matches with t
    // unsigned and s signed, but not with t signed and s unsigned. The callers here test only for
    // a nonzero result.
    if (left[1] == right[0] && left[0] == right[1] && sign(a, 1) == sign(b, 0) && sign(a, 0) == sign(b, 1)) return 2;
    return 0;
}

// Compares signs alone; the caller has to check the signals separately.
bool SameOperandSigns(const Vyk_Node* a, const Vyk_Node* b) {
    if (a->GetNbInPorts() != b->GetNbInPorts()) return false;
    for (int i = 0, n = a->GetNbInPorts(); i < n; ++i) {
        if (PortSign(a->GetInPort(i)) != PortSign(b->GetInPort(i))) return false;
    }
    return true;
}

Vyk_HdlType::Sign ResultSign(const Vyk_Node* node) { return PortSign(node->GetOutPort(0)); }

bool SameSignalOn(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) { return a == b; }

bool SameRegisterSettings(const Vyk_Node* a, const Vyk_Node* b) {
    // All three settings must agree. Each is looked up on the node, its output port and its output
    // signal, so a setting on one register's node can match the same setting on the other's
    // signal.
    for (const Vyk_PropertyDecl* name :
         {&Vyk_Prop::INIT, &Vyk_Prop::SAFE_RECOVERY_STATE, &Vyk_Prop::REGISTER_POWERUP}) {
        if (!Vyk_SamePropertyValue(Vyk_PropertyOnNodePortOrSignal(*name, a), Vyk_PropertyOnNodePortOrSignal(*name, b)))
            return false;
    }
    return true;
}

}  // namespace

bool Vyk_NodeStructEqual(const Vyk_Node* a, const Vyk_Node* b) {
    if (a == b) return true;
    if (a->GetNbInPorts() != b->GetNbInPorts()) return false;
    for (int i = 0, n = a->GetNbInPorts(); i < n; ++i) {
        const Vyk_Port* pa = a->GetInPort(i);
        const Vyk_Port* pb = b->GetInPort(i);
        // The port name takes part, so the same signals attached to differently named ports do not
        // make two nodes equal.
        if (pa->GetName() != pb->GetName() || pa->GetSignal() != pb->GetSignal()) return false;
    }
    return true;
}

bool Vyk_SliceEqual(const Vyk_Node* a, const Vyk_Node* b) {
    if (a == b) return true;
    const Op::Slice* x = Op::KindCast<const Op::Slice>(a);
    const Op::Slice* y = Op::KindCast<const Op::Slice>(b);
    // Both bounds are compared as they stand, so slices 7 to 0 and 0 to 7 of one base differ.
    return SameSignalOn(x->GetBase(), y->GetBase()) && x->GetLeft() == y->GetLeft() && x->GetRight() == y->GetRight();
}

bool Vyk_IndexEqual(const Vyk_Node* a, const Vyk_Node* b) {
    const Op::Index* x = Op::KindCast<const Op::Index>(a);
    const Op::Index* y = Op::KindCast<const Op::Index>(b);
    return x->GetIndex() == y->GetIndex() && SameSignalOn(x->GetBase(), y->GetBase());
}

bool Vyk_MuxCompactEqual(const Vyk_Node* a, const Vyk_Node* b) {
    if (a == b) return true;
    const Op::MuxCompact* x = Op::KindCast<const Op::MuxCompact>(a);
    const Op::MuxCompact* y = Op::KindCast<const Op::MuxCompact>(b);
    // The counts must agree before the loops, which use the bounds of a to index into b as well.
    if (x->GetNbInputs() != y->GetNbInputs() || x->GetNbSelectors() != y->GetNbSelectors()) return false;
    for (int i = 0, n = x->GetNbSelectors(); i < n; ++i) {
        if (!SameSignalOn(x->GetSelector(i), y->GetSelector(i))) return false;
    }
    for (int j = 0, n = x->GetNbInputs(); j < n; ++j) {
        if (!SameSignalOn(x->GetMuxInput(j), y->GetMuxInput(j))) return false;
    }
    return true;
}

bool Vyk_CommutativeEqual(const Vyk_Node* a, const Vyk_Node* b) {
    return a == b || CommutativePairing(a, b, false) != 0;
}

bool Vyk_AdderEqual(const Vyk_Node* a, const Vyk_Node* b) { return a == b || CommutativePairing(a, b, true) != 0; }

bool Vyk_EqualityEqual(const Vyk_Node* a, const Vyk_Node* b) {
    if (a == b) return true;
    // The signedness belongs to the comparison as a whole here, so the pairing is asked to ignore
    // the signs of the single operands.
    return Op::KindCast<const Op::Comparator>(a)->IsSigned() == Op::KindCast<const Op::Comparator>(b)->IsSigned() &&
           CommutativePairing(a, b, false) != 0;
}

bool Vyk_SubtracterEqual(const Vyk_Node* a, const Vyk_Node* b) {
    // Operands are not tried in swapped order, because subtraction depends on it: 5 - 3 is not 3 -
    // 5.
    return Vyk_NodeStructEqual(a, b) && SameOperandSigns(a, b);
}

bool Vyk_MultEqual(const Vyk_Node* a, const Vyk_Node* b) {
    if (a == b) return true;
    // The operands may swap, but the result sign is read from output port 0 and is independent of
    // their order.
    return CommutativePairing(a, b, true) != 0 && ResultSign(a) == ResultSign(b);
}

// Unlike Vyk_NodeStructEqual this looks at the input edges only and ignores port names.
bool Vyk_OrderedInputsEqual(const Vyk_Node* a, const Vyk_Node* b) {
    return a == b || SameEdgeLists(InputEdges(a), InputEdges(b));
}

bool Vyk_SupEqual(const Vyk_Node* a, const Vyk_Node* b) {
    // The order of the inputs counts, and so does signedness: with the same bits, a signed and an
    // unsigned comparison can answer differently.
    return Vyk_NodeStructEqual(a, b) &&
           Op::KindCast<const Op::Sup>(a)->IsSigned() == Op::KindCast<const Op::Sup>(b)->IsSigned();
}

bool Vyk_EncoderEqual(const Vyk_Node* a, const Vyk_Node* b) {
    if (a == b) return true;
    const Op::Encoder* x = Op::KindCast<const Op::Encoder>(a);
    const Op::Encoder* y = Op::KindCast<const Op::Encoder>(b);
    // The priority flag is part of the function: with several inputs active, the same input list
    // can encode to different results.
    return x->GetNbInputs() == y->GetNbInputs() && SameEdgeLists(x->GetAllInputs(), y->GetAllInputs()) &&
           x->IsPriorityEncoder() == y->IsPriorityEncoder();
}

bool Vyk_RegisterEqual(const Vyk_Node* a, const Vyk_Node* b) {
    // This shortcut is more than a saving: Vyk_SamePropertyValue refuses values that are not
    // strings, so without it a register carrying such a setting would not equal itself.
    if (a == b) return true;
    const Op::Dffrs* x = Op::KindCast<const Op::Dffrs>(a);
    const Op::Dffrs* y = Op::KindCast<const Op::Dffrs>(b);
    if (!SameSignalOn(x->GetData(), y->GetData()) || !SameSignalOn(x->GetReset(), y->GetReset()) ||
        !SameSignalOn(x->GetSet(), y->GetSet()))
        return false;
    // The structural test covers the input ports beyond data, reset and set. The settings and the
    // initial value come last because they involve property lookups and text comparison.
    return Vyk_NodeStructEqual(a, b) && SameRegisterSettings(a, b) && Vyk_SameInitialValue(a, b);
}

// A latch starts from its INIT before its default value (the latch macro
// is given the INIT): two latches set to start apart stay apart.
bool Vyk_LatchEqual(const Vyk_Node* a, const Vyk_Node* b) {
    if (a == b) return true;
    return Vyk_NodeStructEqual(a, b) &&
           Vyk_SamePropertyValue(Vyk_PropertyOnNodePortOrSignal(Vyk_Prop::INIT, a),
                                 Vyk_PropertyOnNodePortOrSignal(Vyk_Prop::INIT, b)) &&
           Vyk_SameInitialValue(a, b);
}

bool Vyk_MemoryPortEqual(const Vyk_Node* a, const Vyk_Node* b) {
    if (a == b) return true;
    const Op::MemoryElement* x = Op::KindCast<const Op::MemoryElement>(a);
    const Op::MemoryElement* y = Op::KindCast<const Op::MemoryElement>(b);
    // Ports of different processes or groups stay apart even when they read the same signals.
    return x->GetProcessId() == y->GetProcessId() && x->GetGroupId() == y->GetGroupId() && Vyk_NodeStructEqual(a, b);
}

bool Vyk_MemoryWriteEqual(const Vyk_Node* a, const Vyk_Node* b) {
    // The written memory hangs on the output port, which the input comparison does not see.
    // Without this test, writes of the same data to two memories would fall into one class.
    return Vyk_MemoryPortEqual(a, b) && OutputSignal(a) == OutputSignal(b);
}

bool Vyk_SameOutputType(const Vyk_Node* a, const Vyk_Node* b) {
    if (a == b) return true;
    const Vyk_Edge* x = OutputSignal(a);
    const Vyk_Edge* y = OutputSignal(b);
    // With one output missing the answer is false; with both missing it is true.
    if (!x || !y) return x == y;
    return x == y || x->GetHdlType() == y->GetHdlType();
}

bool Vyk_SameInitialValue(const Vyk_Node* a, const Vyk_Node* b) {
    const Vyk_Edge* x = OutputSignal(a);
    const Vyk_Edge* y = OutputSignal(b);
    const Vyk_HdlInfo* ix = x ? x->GetHdlInfo() : nullptr;
    const Vyk_HdlInfo* iy = y ? y->GetHdlInfo() : nullptr;
    const bool hasX = ix && ix->HasDefaultValue();
    const bool hasY = iy && iy->HasDefaultValue();
    // A signal without a default differs from one with a default, whatever that default is.
    if (hasX != hasY) return false;
    // Defaults are compared as text, so two different spellings of one value keep the nodes apart.
    return !hasX || ix->GetDefaultValue().GetText() == iy->GetDefaultValue().GetText();
}

Vyk_Property* Vyk_PropertyOnNodePortOrSignal(const Vyk_PropertyDecl& name, const Vyk_Node* node) {
    // The nearest carrier wins: a property found on the node hides one on its port, and one on the
    // port hides one on the signal.
    if (Vyk_Property* own = name.WholeProperty(node, Vyk_PropertyHelper::INHERIT_ENCLOSING)) return own;
    const Vyk_Port* out = node->GetOutPort(0);
    if (!out) return nullptr;
    if (Vyk_Property* onPort = name.WholeProperty(out, Vyk_PropertyHelper::INHERIT_ENCLOSING)) return onPort;
    const Vyk_Edge* signal = out->GetSignal();
    return name.WholeProperty(signal, Vyk_PropertyHelper::INHERIT_ENCLOSING);
}

bool Vyk_SamePropertyValue(const Vyk_Property* p, const Vyk_Property* q) {
    if (!p || !q) return p == q;
    // Only strings can match. Any other value type answers false, which at worst keeps two equal
    // nodes unmerged.
    if (p->GetValueType() != q->GetValueType() || p->GetValueType() != Vyk_Property::STRING) return false;
    return StrEqualNoCase(p->GetValue(), q->GetValue());
}
