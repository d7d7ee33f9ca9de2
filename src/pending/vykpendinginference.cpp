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
