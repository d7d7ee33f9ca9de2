// Placeholders of multiplexer and logic restructuring, replaced by the issue
// that builds it. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGMUXLOGIC_H
#define VYK_PENDING_VYKPENDINGMUXLOGIC_H

#include "pending/vykpendingbase.h"
#include "utility/graph/vykrtlvisitorchecker.h"


// The restructuring visitors that filter their walk with a checker on the
// MuxCompact signal. The placeholder handler selects no multiplexer.
class Vyk_PendingMuxFilteredVisitor : public Vyk_RTLFilteredVisitor {
public:
    ~Vyk_PendingMuxFilteredVisitor() override;

protected:
    explicit Vyk_PendingMuxFilteredVisitor(const char* name);

private:
    Vyk_Visitor::Status IsCandidate(Vyk_HdlOperator::MuxCompact* op);
};

// "Const Mux Tree".
class Vyk_ConsMuxTree : public Vyk_RTLVisitor {
public:
    Vyk_ConsMuxTree();
    ~Vyk_ConsMuxTree() override;
};

// "Mux Mark".
class Vyk_MarkMuxExtractNo : public Vyk_PendingMuxFilteredVisitor {
public:
    Vyk_MarkMuxExtractNo();
    ~Vyk_MarkMuxExtractNo() override;
};

// "XOR Collapse".
class Vyk_XorCollapseVisitor : public Vyk_RTLVisitor {
public:
    Vyk_XorCollapseVisitor();
    ~Vyk_XorCollapseVisitor() override;
};

// "Spliting shifters to mux".
class Vyk_ShifterToMuxVisitor : public Vyk_RTLVisitor {
public:
    Vyk_ShifterToMuxVisitor();
    ~Vyk_ShifterToMuxVisitor() override;
};

// "Spliting mux to logic".
class Vyk_MuxToLogicVisitor : public Vyk_PendingMuxFilteredVisitor {
public:
    Vyk_MuxToLogicVisitor();
    ~Vyk_MuxToLogicVisitor() override;
};

// Built with the base constructor only: named "Unamed".
class Vyk_XorToLogicVisitor : public Vyk_RTLVisitor {
public:
    Vyk_XorToLogicVisitor();
    ~Vyk_XorToLogicVisitor() override;
};

// Shares equivalent don't-care multiplexers around latches.
class Vyk_EquivCompactMux {
public:
    virtual ~Vyk_EquivCompactMux();
    Vyk_Visitor::Status ShareEquivalentMux(Vyk_HdlOperator::Latchrs* latch, Vyk_RTLVisitor* visitor);
};

#endif
