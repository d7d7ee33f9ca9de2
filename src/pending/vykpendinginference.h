// Placeholders of operator macro inference, replaced by the issues that build
// it. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGINFERENCE_H
#define VYK_PENDING_VYKPENDINGINFERENCE_H

#include "pending/vykpendingbase.h"
#include "utility/graph/vykrtlvisitorchecker.h"

// --- Comparators, shifters, XORs -----------------------------------------

// Built with a name ("UndefinedName"); the creator then names it
// ("ComparatorInference") and builds its pattern.
template <class Op>
class Vyk_ComparatorExpander : public Vyk_PendingExpander {
public:
    explicit Vyk_ComparatorExpander(const Port::StringBase<char>& name) : Vyk_PendingExpander(name) {}
    ~Vyk_ComparatorExpander() override {}
    using Vyk_PatternExpander::SetName;
    void BuildPattern() { m_patternBuilt = true; }
    bool IsPatternBuilt() const { return m_patternBuilt; }

private:
    bool m_patternBuilt = false;
};

// "ShifterInference".
template <class Op>
class Vyk_ShifterExpander : public Vyk_PendingExpander {
public:
    Vyk_ShifterExpander() : Vyk_PendingExpander("ShifterInference") {}
    ~Vyk_ShifterExpander() override {}
};

// "XorInference".
template <class Op>
class Vyk_XorExpander : public Vyk_PendingExpander {
public:
    Vyk_XorExpander() : Vyk_PendingExpander("XorInference") {}
    ~Vyk_XorExpander() override {}
};

// "UnaryXorInference".
class Vyk_UnaryXorExpander : public Vyk_PendingExpander {
public:
    Vyk_UnaryXorExpander();
    ~Vyk_UnaryXorExpander() override;
};

// "CollapseXorInference".
class Vyk_CollapseXorExpander : public Vyk_PendingExpander {
public:
    Vyk_CollapseXorExpander();
    ~Vyk_CollapseXorExpander() override;
};

// --- Multiplexers, encoders, decoders ----------------------------------------

// "CompactMuxInference" (built as "UndefinedName").
class Vyk_CompactMuxExpander : public Vyk_PendingExpander {
public:
    Vyk_CompactMuxExpander();
    ~Vyk_CompactMuxExpander() override;
    bool GetDisplay() const { return m_display; }

private:
    bool m_display;  // debug switch muxtree_display > 0
};

// "PriorityEncoderInference" (built as "UndefinedName").
class Vyk_PriorityEncoderExpander : public Vyk_PendingExpander {
public:
    Vyk_PriorityEncoderExpander();
    ~Vyk_PriorityEncoderExpander() override;
};

// "DecoderInference" (built as "UndefinedName").
class Vyk_DecoderExpander : public Vyk_PendingExpander {
public:
    Vyk_DecoderExpander();
    ~Vyk_DecoderExpander() override;
};

// "Spliting encoders to logic": its checker selects every encoder.
class Vyk_EncoderToLogicVisitor : public Vyk_RTLVisitor {
public:
    Vyk_EncoderToLogicVisitor();
    ~Vyk_EncoderToLogicVisitor() override;
    Vyk_RTLVisitor* GetNodeFilter(Vyk_HierBlock* block) override;

private:
    Vyk_Visitor::Status IsEncoder(Vyk_HdlOperator::Encoder* op);

    Vyk_RTLVisitorChecker m_checker;
};

// "Spliting decoders to mux".
class Vyk_DecoderToMuxVisitor : public Vyk_RTLVisitor {
public:
    Vyk_DecoderToMuxVisitor();
    ~Vyk_DecoderToMuxVisitor() override;
};

// --- Latches and tristates ---------------------------------------------------

// "LatchInference" (built as "UndefinedName").
class Vyk_LatchExpander : public Vyk_PendingExpander {
public:
    Vyk_LatchExpander();
    ~Vyk_LatchExpander() override;
};

// "TRSTInference" (built as "UndefinedName").
class Vyk_TrstExpander : public Vyk_PendingExpander {
public:
    Vyk_TrstExpander();
    ~Vyk_TrstExpander() override;
    bool GetDebug() const { return m_debug; }

private:
    bool m_debug;  // debug_trst == 1
};

#endif
