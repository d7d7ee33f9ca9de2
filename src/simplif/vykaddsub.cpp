#include "simplif/vykaddsub.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykport.h"

#include <cstdlib>

Vyk_Visitor::Status Vyk_UnaryToSliceSimplif::SimplifyMinus1(Vyk_HdlOperator::Minus1* op, Vyk_RTLVisitor*) {
    if (!op) return Vyk_Visitor::FAILURE;
    const Vyk_Edge_Ptr input = op->GetInput();
    const Vyk_Edge_Ptr output = op->GetOutput();
    if (!input || !output || output->GetNbDstPorts() != 1) return Vyk_Visitor::FAILURE;
    Vyk_Port* readerPort = output->GetDstPort(0);
    auto* slice = dynamic_cast<Vyk_HdlOperator::Slice*>(readerPort->GetNode());
    if (!slice || readerPort != slice->GetBasePort()) return Vyk_Visitor::FAILURE;
    const Vyk_HdlType inputType = Vyk_HdlOperator::Base::TypeOf(input);
    if (inputType.IsScalar() || std::labs(slice->GetRight()) != inputType.GetArrayRightStatic())
        return Vyk_Visitor::FAILURE;
    const Vyk_Edge_Ptr sliced = slice->GetOutput();
    if (!sliced) return Vyk_Visitor::FAILURE;

    const Vyk_Edge_Ptr narrowInput =
        Vyk_HdlOperator::Slice::Create(input, slice->GetLeft(), slice->GetRight(), input.GetSourceInfo(), false);
    const Vyk_Edge_Ptr negated =
        narrowInput ? Vyk_HdlOperator::Minus1::Create(narrowInput, output.GetSourceInfo(), false) : Vyk_Edge_Ptr();
    if (!negated) return Vyk_Visitor::FAILURE;
    Vyk_Port* slicePort = slice->GetOutputPort();
    sliced->DisconnectFromPort(slicePort);
    if (Vyk_Edge_Utility::ConnectEdgeToEdge(sliced, negated)) return Vyk_Visitor::SUCCESS;
    sliced->ConnectToPort(slicePort);
    return Vyk_Visitor::FAILURE;
}
