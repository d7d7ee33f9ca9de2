// A clocked memory write whose enable is '0' (the constant, or logic the
// selector logic proves '0') never writes: it is taken off its memory,
// unless the user fixed the memory's RAM style, and a memory left without
// any write is reported as read-only.
#ifndef VYK_MEMORY_VYKRAMSIMPLIF_H
#define VYK_MEMORY_VYKRAMSIMPLIF_H

#include "netlist/vykhdloperator.h"
#include "utility/graph/vykruleresult.h"

#include <cstddef>
#include <memory>

class Vyk_HierBlock;
class Vyk_RTLVisitor;
class Vyk_SelectorLogic;

class Vyk_RamSimplif {
public:
    Vyk_RamSimplif();

    // 0 when the write was taken off its memory, 1 when nothing changed.
    // The writes one object is given share one selector logic, so a
    // signal of several enables (an address decode) is read once: called
    // from a walk over a block, for as long as the walk rewrites nothing;
    // called without a walk, for the object's life (the writes of one
    // memory).
    Vyk_RuleResult SimplifyClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* write, Vyk_RTLVisitor* visitor);

    // The enable reads the constant zero of a bit or of a one-element
    // array, or logic the selector logic proves 0 (a question too large
    // for its steps is no proof).
    static bool IsNeverEnabled(const Vyk_HdlOperator::ClockedMemoryWrite* write, Vyk_SelectorLogic& logic);

private:
    struct Questions;
    Vyk_SelectorLogic& LogicFor(Vyk_RTLVisitor* visitor, const Vyk_HierBlock* block);
    // Shared by the copies a rule table binds.
    std::shared_ptr<Questions> m_questions;
};

#endif
