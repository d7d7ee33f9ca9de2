// Placeholders of the RTL simplification rules, replaced by the issue that
// builds them. See vykpendingbase.h.
//
// The rules are callbacks of the RTL clean visitor's signals: each takes the
// operator and the clean visitor and answers SUCCESS when it rewrote the
// operator. The placeholders answer FAILURE (nothing done).
#ifndef VYK_PENDING_VYKPENDINGSIMPLIF_H
#define VYK_PENDING_VYKPENDINGSIMPLIF_H

#include "pending/vykpendingbase.h"

class Vyk_MultSignSimplifier {
public:
    Vyk_Visitor::Status SimplifyMult2(Vyk_HdlOperator::Mult2* op, Vyk_RTLVisitor* visitor);
};

#endif
