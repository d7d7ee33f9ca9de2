// Placeholders of subsystem 3 (operator macro inference), replaced by the
// issues that build that subsystem. See vykpendingbase.h.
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

// --- Arithmetic ------------------------------------------------------------

// "BasicAddSubInference", renamed by each expander.
class Vyk_BasicInfAddSubPatternExpander : public Vyk_PendingExpander {
public:
    ~Vyk_BasicInfAddSubPatternExpander() override;

protected:
    Vyk_BasicInfAddSubPatternExpander();
};

// "BasicAddInference".
class Vyk_BasicInfAddPatternExpander : public Vyk_BasicInfAddSubPatternExpander {
public:
    Vyk_BasicInfAddPatternExpander();
    ~Vyk_BasicInfAddPatternExpander() override;
};

// "BasicSubInference".
class Vyk_BasicInfSubPatternExpander : public Vyk_BasicInfAddSubPatternExpander {
public:
    Vyk_BasicInfSubPatternExpander();
    ~Vyk_BasicInfSubPatternExpander() override;
};

// "BasicUnaryMinusInference".
class Vyk_BasicInfUnaryMinusPatternExpander : public Vyk_BasicInfAddSubPatternExpander {
public:
    Vyk_BasicInfUnaryMinusPatternExpander();
    ~Vyk_BasicInfUnaryMinusPatternExpander() override;
};

// "BasicMultInference".
class Vyk_BasicInfMultPatternExpander : public Vyk_PendingExpander {
public:
    Vyk_BasicInfMultPatternExpander();
    ~Vyk_BasicInfMultPatternExpander() override;
};

// "AddSubInference".
class Vyk_AddSubPatternExpander : public Vyk_PendingExpander {
public:
    Vyk_AddSubPatternExpander();
    ~Vyk_AddSubPatternExpander() override;
};

// The zero-operand rewrites.
class Vyk_ArithSimplificationExpander : public Vyk_PendingExpander {
public:
    ~Vyk_ArithSimplificationExpander() override;

protected:
    explicit Vyk_ArithSimplificationExpander(const Port::StringBase<char>& name) : Vyk_PendingExpander(name) {}
};

// "AdderZeroSimplification".
class Vyk_AdderSimplificationExpander : public Vyk_ArithSimplificationExpander {
public:
    Vyk_AdderSimplificationExpander();
    ~Vyk_AdderSimplificationExpander() override;
};

// "SubtractorZeroSimplification".
class Vyk_SubtractorSimplificationExpander : public Vyk_ArithSimplificationExpander {
public:
    Vyk_SubtractorSimplificationExpander();
    ~Vyk_SubtractorSimplificationExpander() override;
};

// "AdderUnaryAbsorption", on adders or on subtractors.
class Vyk_ArithUnaryAbsorption : public Vyk_PendingExpander {
public:
    explicit Vyk_ArithUnaryAbsorption(bool onAdder);
    ~Vyk_ArithUnaryAbsorption() override;
    bool IsOnAdder() const { return m_onAdder; }

private:
    bool m_onAdder;
};

// "ConstEqualOpt" (built as "UndefinedName").
class Vyk_ConstEqualOptimizer : public Vyk_PendingExpander {
public:
    Vyk_ConstEqualOptimizer(int constOnIn1, bool onlyWithDontCare);
    ~Vyk_ConstEqualOptimizer() override;
    int GetConstOnIn1() const { return m_constOnIn1; }
    bool GetOnlyWithDontCare() const { return m_onlyWithDontCare; }

private:
    int m_constOnIn1;
    bool m_onlyWithDontCare;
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
