/*
 * Sets up the multiplexer and logic restructuring visitors. Those that filter their walk share a
 * base that connects a handler to the checker's MuxCompact signal, and that handler refuses each
 * multiplexer. The others only take a name, or keep the base one.
 */
#include "pending/vykpendingmuxlogic.h"


#include <boost/bind/bind.hpp>


Vyk_PendingMuxFilteredVisitor::Vyk_PendingMuxFilteredVisitor(const char* name) {
    SetName(name);
    // The slot holds a plain this pointer, so the signal must not fire once this visitor is
    // destroyed.
    m_checker.sigMuxCompact.connect(
        boost::bind(&Vyk_PendingMuxFilteredVisitor::IsCandidate, this, boost::placeholders::_1));
}

Vyk_PendingMuxFilteredVisitor::~Vyk_PendingMuxFilteredVisitor() = default;

// FAILURE for every operator means that no multiplexer is selected, whatever its contents.
Vyk_Visitor::Status Vyk_PendingMuxFilteredVisitor::IsCandidate(Vyk_HdlOperator::MuxCompact*) { return FAILURE; }

Vyk_ConsMuxTree::Vyk_ConsMuxTree() { SetName("Const Mux Tree"); }
Vyk_ConsMuxTree::~Vyk_ConsMuxTree() = default;

Vyk_MarkMuxExtractNo::Vyk_MarkMuxExtractNo() : Vyk_PendingMuxFilteredVisitor("Mux Mark") {}
Vyk_MarkMuxExtractNo::~Vyk_MarkMuxExtractNo() = default;

Vyk_XorCollapseVisitor::Vyk_XorCollapseVisitor() { SetName("XOR Collapse"); }
Vyk_XorCollapseVisitor::~Vyk_XorCollapseVisitor() = default;

Vyk_ShifterToMuxVisitor::Vyk_ShifterToMuxVisitor() { SetName("Spliting shifters to mux"); }
Vyk_ShifterToMuxVisitor::~Vyk_ShifterToMuxVisitor() = default;

Vyk_MuxToLogicVisitor::Vyk_MuxToLogicVisitor() : Vyk_PendingMuxFilteredVisitor("Spliting mux to logic") {}
Vyk_MuxToLogicVisitor::~Vyk_MuxToLogicVisitor() = default;

// No SetName call here, which is why the base name stays.
Vyk_XorToLogicVisitor::Vyk_XorToLogicVisitor() = default;
Vyk_XorToLogicVisitor::~Vyk_XorToLogicVisitor() = default;

Vyk_EquivCompactMux::~Vyk_EquivCompactMux() = default;

// Both arguments are ignored, so the latch is left as it was.
Vyk_Visitor::Status Vyk_EquivCompactMux::ShareEquivalentMux(Vyk_HdlOperator::Latchrs*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_EquivCompactMux::ShareEquivalentMux", this);
}
