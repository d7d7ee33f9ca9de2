// Placeholders of multiplexer and logic restructuring, replaced by the issue
// that builds it. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGMUXLOGIC_H
#define VYK_PENDING_VYKPENDINGMUXLOGIC_H

#include "pending/vykpendingbase.h"
#include "utility/graph/vykrtlvisitorchecker.h"

#include <unordered_set>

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

// "Mux Collapse".
class Vyk_MuxCollapseVisitor : public Vyk_PendingMuxFilteredVisitor {
public:
    Vyk_MuxCollapseVisitor();
    ~Vyk_MuxCollapseVisitor() override;
    // Starts at 2048; a construction takes max_mux_inputs_collapse when that
    // is greater than 0.
    static int GetLimit() { return s_limit; }

private:
    static int s_limit;
};

// "Mux Selector Reorder".
class Vyk_MuxSelectReorderVisitor : public Vyk_PendingMuxFilteredVisitor {
public:
    Vyk_MuxSelectReorderVisitor();
    ~Vyk_MuxSelectReorderVisitor() override;
    // Starts at 2048; a construction takes max_mux_inputs_reorder when that
    // is greater than 0.
    static int GetLimit() { return s_limit; }

private:
    static int s_limit;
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

// The state of the basic multiplexer simplification. Copies are made for
// the callbacks bound by value; each copy has its own memo set.
class Vyk_MuxBasic {
public:
    explicit Vyk_MuxBasic(int checkBijection);

    Vyk_Visitor::Status SimplifyContext(Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor* visitor);
    Vyk_Visitor::Status SimplifyRecode(Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor* visitor);
    // FAILURE when the multiplexer's output has no signal; otherwise the
    // reduction without rebuilding, SUCCESS when it rewrote the multiplexer.
    Vyk_Visitor::Status SimplifyDistinctInputs(Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor* visitor);
    Vyk_Visitor::Status SimplifyForInference(Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor* visitor);
    // Whether it rewrote the multiplexer (the placeholder never does).
    bool ReduceDistinctInputs(Vyk_HdlOperator::MuxCompact* mux, bool allowRebuild);

    int GetCheckBijection() const { return m_checkBijection; }

private:
    int m_checkBijection;
    // Multiplexers already handled (bucket count the next prime after 100,
    // load factor 1).
    std::unordered_set<const Vyk_Node*> m_memo;
};

// Shares equivalent don't-care multiplexers around latches.
class Vyk_EquivCompactMux {
public:
    virtual ~Vyk_EquivCompactMux();
    Vyk_Visitor::Status ShareEquivalentMux(Vyk_HdlOperator::Latchrs* latch, Vyk_RTLVisitor* visitor);
};

#endif
