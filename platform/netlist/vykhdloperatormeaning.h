// Which operators the library knows the function of: every kind but those
// without semantics (13, 18, 20, 21, 22), which are never evaluated nor
// reduced. An operator of such a kind is a black box, as an instance of a
// macro block without a description is: what it does with its inputs,
// and whether it releases its output, is its own.
#ifndef VYK_NETLIST_HDLOPERATORMEANING_H
#define VYK_NETLIST_HDLOPERATORMEANING_H

#include "netlist/vykhdloperator.h"

namespace Vyk_HdlOperator {

inline bool HasKnownMeaning(Kind kind) {
    switch (kind) {
    case KIND_13:
    case KIND_18:
    case KIND_20:
    case KIND_21:
    case KIND_22: return false;
    default: return kind >= KIND_FIRST && kind <= KIND_LAST;
    }
}

// An operator of a kind without semantics (false for any other node).
inline bool IsWithoutSemantics(const Vyk_Node* node) {
    const auto* op = dynamic_cast<const Base*>(node);
    return op && !HasKnownMeaning(op->GetOperatorKind());
}

}  // namespace Vyk_HdlOperator

#endif
