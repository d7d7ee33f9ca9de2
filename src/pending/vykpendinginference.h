// Placeholders of operator macro inference, replaced by the issues that build
// it. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGINFERENCE_H
#define VYK_PENDING_VYKPENDINGINFERENCE_H

#include "pending/vykpendingbase.h"
#include "utility/graph/vykrtlvisitorchecker.h"

// --- XOR macro collapse and unary XOR ----------------------------------------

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
