// A clocked memory write whose enable is the constant '0' never writes: it
// is taken off its memory, unless the user fixed the memory's RAM style,
// and a memory left without any write is reported as read-only.
#ifndef VYK_MEMORY_VYKRAMSIMPLIF_H
#define VYK_MEMORY_VYKRAMSIMPLIF_H

#include "netlist/vykhdloperator.h"
#include "utility/graph/vykruleresult.h"

class Vyk_RTLVisitor;

class Vyk_RamSimplif {
public:
    // 0 when the write was taken off its memory, 1 when nothing changed.
    Vyk_RuleResult SimplifyClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* write, Vyk_RTLVisitor* visitor);

    // The enable reads the constant zero of a bit or of a one-element
    // array.
    static bool IsNeverEnabled(const Vyk_HdlOperator::ClockedMemoryWrite* write);
};

#endif
