/*
 * Swaps a matched decoder operator for an instance of a one-hot decode macro, provided a property
 * on the output signal permits it. IsOk is the gate and Generate does the rewrite, both reading
 * the matched node through the pattern root. Generate uses the decoder and its output without
 * testing them, so it must follow a successful IsOk. It binds the macro, places and wires the
 * instance, detaches the operator, then reports.
 */
#include "inference/vykdecoderexpander.h"

#include "inference/vykextractproperty.h"
#include "macro/vykmacrodecode.h"
#include "macromsg/vykdecoderprintobj.h"
#include "netlist/vykproperties.h"
#include "utility/macrogen/vykmacroinstancegen.h"

namespace Op = Vyk_HdlOperator;

// The base owns the pattern node; m_decoder is a plain pointer kept to reach the matched operator.
Vyk_DecoderExpander::Vyk_DecoderExpander()
    : Vyk_PatternRootExpander("UndefinedName"),
      m_decoder(SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Decoder>>(false, "Decoder"))) {
    SetName("DecoderInference");
}

Vyk_DecoderExpander::~Vyk_DecoderExpander() = default;

Vyk_PatternErrorCode Vyk_DecoderExpander::IsOk() {
    auto* decoder = dynamic_cast<Op::Decoder*>(m_decoder->GetNode());
    if (!decoder) return Vyk_PatternErrorCode(false, "The node Decoder is null");
    const Vyk_Edge_Ptr output = decoder->GetOutput();
    if (!output) return Vyk_PatternErrorCode(false, "There's no output for the decoder node");
    // An output without the property is refused as well, so conversion has to be requested on the
    // signal.
    return VykExtractProperty::Check(output, Vyk_Prop::DECODER_EXTRACT, "DECODER_EXTRACT");
}

bool Vyk_DecoderExpander::Generate() {
    auto* decoder = dynamic_cast<Op::Decoder*>(m_decoder->GetNode());
    const Vyk_Edge_Ptr output = decoder->GetOutput();
    const Vyk_Edge_Ptr input = decoder->GetInput();
    // m is the output width and b the input width: a 3-to-8 decoder gives m = 8 and b = 3.
    const int m = static_cast<int>(Vyk_HdlType::WidthOf(output));
    const int b = static_cast<int>(Vyk_HdlType::WidthOf(input));

    Vyk_MacroInstanceGen gen(decoder);
    gen.CreateMacro("MDecoder");
    auto* macro = gen.Bind(std::make_unique<Vyk_MacroDecode>(b, m, Vyk_MacroDecode::KIND_ONE_HOT, gen.GetMacro()));
    gen.SetBusDelimiter();
    gen.CreateInstanceInPlaceOf(decoder);

    // The macro always sees a plain bit array, whatever the input's type.
    const Vyk_Edge_Ptr plain = Op::Aggregate::Create({input}, Vyk_HdlType::BitVector(b), output.GetSourceInfo(), false);
    gen.ConnectIn(macro->GetMacroPort(Vyk_MacroDecode::PORT_IN)->GetName(), plain);
    gen.ConnectOut(macro->GetMacroPort(Vyk_MacroDecode::PORT_OUT)->GetName(), output);
    Vyk_MacroInstanceGen::DetachNode(decoder);

    const Vyk_SourceInfo::Pointer src = gen.CarrySourceInfo(output);
    Vyk_MacroInstanceGen::Report(std::make_unique<Vyk_DecoderPrintObj>(
        Vyk_MacroPrintObj::TYPE_INFERENCE, gen.GetBlockName(), Vyk_MacroInstanceGen::LineOf(src), output->GetName(), b,
        m, Vyk_MacroDecode::KIND_ONE_HOT));
    return true;
}
