/*
 * Merges one signal's flags or one port's in/out mark into another; null on either side does
 * nothing.
 */
#include "netlist/vykmarkpropertyvisitor.h"

#include "netlist/vykedge.h"
#include "netlist/vykport.h"

void Vyk_MarkPropertyVisitor::CopyPropertyMarks(Vyk_Edge* to, const Vyk_Edge* from) {
    if (to && from) to->SetFlag(from->GetFlags());
}

void Vyk_MarkPropertyVisitor::CopyPropertyMarks(Vyk_Port* to, const Vyk_Port* from) {
    if (to && from && from->IsInOut()) to->SetInOut(true);
}
