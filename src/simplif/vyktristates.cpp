#include "simplif/vyktristates.h"

#include "netlist/vykedge.h"
#include "port/vykmsg.h"
#include "port/vykstring.h"

namespace {

// The text of the constant driving the edge: its bit for a bit, its value
// for an array of one element; false for anything else.
bool ConstantText(const Vyk_Edge_Ptr& edge, std::string& text) {
    const auto* constant =
        edge ? dynamic_cast<const Vyk_HdlOperator::Const*>(Vyk_HdlOperator::Base::SingleDriver(edge.get())) : nullptr;
    if (!constant) return false;
    const Vyk_HdlConst value = constant->GetConst();
    if (value.GetType().IsScalar()) {
        text = std::string(1, value.GetBitValue());
        return true;
    }
    if (value.HasVectorValue() && value.GetType().GetArrayNbElemStatic() == 1) {
        text = value.GetVectorValue();
        return true;
    }
    return false;
}

}  // namespace

Vyk_TriStates::~Vyk_TriStates() = default;

Vyk_Visitor::Status Vyk_TriStates::SimplifyTri(Vyk_HdlOperator::Tri* op, Vyk_RTLVisitor*) {
    if (!op) return Vyk_Visitor::FAILURE;
    const Vyk_Edge_Ptr output = op->GetOutput();
    if (!output || output->GetNbSrcPorts() < 2 || output->GetNbDstPorts() < 1) return Vyk_Visitor::FAILURE;
    const Vyk_Edge_Ptr control = op->GetControl();
    std::string text;
    if (!ConstantText(control, text) || text != "1") return Vyk_Visitor::FAILURE;
    output->DisconnectFromPort(op->GetOutputPort());
    const Vyk_Edge_Ptr input = op->GetInput();
    Port_MsgManData::debugStub(Port::String::Format("..... disconnected %s input %s tri %s\n", op->GetName().c_str(),
                                                    input ? input->GetName().c_str() : "",
                                                    control->GetName().c_str())
                                   .c_str());
    return Vyk_Visitor::SUCCESS;
}
