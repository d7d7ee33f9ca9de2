#include "pending/vykpendinginference.h"

#include "util/vykcstrmgr.h"
#include "util/vykparam.h"

#include <boost/bind/bind.hpp>

Vyk_UnaryXorExpander::Vyk_UnaryXorExpander() : Vyk_PendingExpander("UndefinedName") { SetName("UnaryXorInference"); }
Vyk_UnaryXorExpander::~Vyk_UnaryXorExpander() = default;

Vyk_CollapseXorExpander::Vyk_CollapseXorExpander() : Vyk_PendingExpander("UndefinedName") {
    SetName("CollapseXorInference");
}
Vyk_CollapseXorExpander::~Vyk_CollapseXorExpander() = default;

Vyk_BasicInfAddSubPatternExpander::Vyk_BasicInfAddSubPatternExpander() : Vyk_PendingExpander("BasicAddSubInference") {}
Vyk_BasicInfAddSubPatternExpander::~Vyk_BasicInfAddSubPatternExpander() = default;

Vyk_BasicInfAddPatternExpander::Vyk_BasicInfAddPatternExpander() { SetName("BasicAddInference"); }
Vyk_BasicInfAddPatternExpander::~Vyk_BasicInfAddPatternExpander() = default;

Vyk_BasicInfSubPatternExpander::Vyk_BasicInfSubPatternExpander() { SetName("BasicSubInference"); }
Vyk_BasicInfSubPatternExpander::~Vyk_BasicInfSubPatternExpander() = default;

Vyk_BasicInfUnaryMinusPatternExpander::Vyk_BasicInfUnaryMinusPatternExpander() { SetName("BasicUnaryMinusInference"); }
Vyk_BasicInfUnaryMinusPatternExpander::~Vyk_BasicInfUnaryMinusPatternExpander() = default;

Vyk_BasicInfMultPatternExpander::Vyk_BasicInfMultPatternExpander() : Vyk_PendingExpander("BasicMultInference") {}
Vyk_BasicInfMultPatternExpander::~Vyk_BasicInfMultPatternExpander() = default;

Vyk_AddSubPatternExpander::Vyk_AddSubPatternExpander() : Vyk_PendingExpander("AddSubInference") {}
Vyk_AddSubPatternExpander::~Vyk_AddSubPatternExpander() = default;

Vyk_ArithSimplificationExpander::~Vyk_ArithSimplificationExpander() = default;

Vyk_AdderSimplificationExpander::Vyk_AdderSimplificationExpander()
    : Vyk_ArithSimplificationExpander("AdderZeroSimplification") {}
Vyk_AdderSimplificationExpander::~Vyk_AdderSimplificationExpander() = default;

Vyk_SubtractorSimplificationExpander::Vyk_SubtractorSimplificationExpander()
    : Vyk_ArithSimplificationExpander("SubtractorZeroSimplification") {}
Vyk_SubtractorSimplificationExpander::~Vyk_SubtractorSimplificationExpander() = default;

Vyk_ArithUnaryAbsorption::Vyk_ArithUnaryAbsorption(bool onAdder)
    : Vyk_PendingExpander("AdderUnaryAbsorption"), m_onAdder(onAdder) {}
Vyk_ArithUnaryAbsorption::~Vyk_ArithUnaryAbsorption() = default;

Vyk_ConstEqualOptimizer::Vyk_ConstEqualOptimizer(int constOnIn1, bool onlyWithDontCare)
    : Vyk_PendingExpander("UndefinedName"), m_constOnIn1(constOnIn1), m_onlyWithDontCare(onlyWithDontCare) {
    SetName("ConstEqualOpt");
}
Vyk_ConstEqualOptimizer::~Vyk_ConstEqualOptimizer() = default;

Vyk_PriorityEncoderExpander::Vyk_PriorityEncoderExpander() : Vyk_PendingExpander("UndefinedName") {
    SetName("PriorityEncoderInference");
}
Vyk_PriorityEncoderExpander::~Vyk_PriorityEncoderExpander() = default;

Vyk_DecoderExpander::Vyk_DecoderExpander() : Vyk_PendingExpander("UndefinedName") { SetName("DecoderInference"); }
Vyk_DecoderExpander::~Vyk_DecoderExpander() = default;

Vyk_EncoderToLogicVisitor::Vyk_EncoderToLogicVisitor() : m_checker(0) {
    SetName("Spliting encoders to logic");
    m_checker.sigEncoder.connect(boost::bind(&Vyk_EncoderToLogicVisitor::IsEncoder, this, boost::placeholders::_1));
}
Vyk_EncoderToLogicVisitor::~Vyk_EncoderToLogicVisitor() = default;

Vyk_RTLVisitor* Vyk_EncoderToLogicVisitor::GetNodeFilter(Vyk_HierBlock*) { return &m_checker; }

Vyk_Visitor::Status Vyk_EncoderToLogicVisitor::IsEncoder(Vyk_HdlOperator::Encoder*) { return SUCCESS; }

Vyk_DecoderToMuxVisitor::Vyk_DecoderToMuxVisitor() { SetName("Spliting decoders to mux"); }
Vyk_DecoderToMuxVisitor::~Vyk_DecoderToMuxVisitor() = default;

Vyk_LatchExpander::Vyk_LatchExpander() : Vyk_PendingExpander("UndefinedName") { SetName("LatchInference"); }
Vyk_LatchExpander::~Vyk_LatchExpander() = default;

Vyk_TrstExpander::Vyk_TrstExpander() : Vyk_PendingExpander("UndefinedName"), m_debug(false) {
    SetName("TRSTInference");
    m_debug = ParamDefGetInt("debug_trst") == 1;
}
Vyk_TrstExpander::~Vyk_TrstExpander() = default;
