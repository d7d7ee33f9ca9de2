#include "inference/vykpriorityencoderexpander.h"

#include "inference/vykextractproperty.h"
#include "macro/vykmacropriorityencoder.h"
#include "macromsg/vykpriorityencoderprintobj.h"
#include "netlist/vykproperties.h"
#include "utility/macrogen/vykmacroinstancegen.h"

#include <algorithm>

namespace Op = Vyk_HdlOperator;

Vyk_PriorityEncoderExpander::Vyk_PriorityEncoderExpander()
    : Vyk_PatternRootExpander("UndefinedName"),
      m_encoder(SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Encoder>>(false, "PriorityEncoder"))) {
    SetName("PriorityEncoderInference");
}

Vyk_PriorityEncoderExpander::~Vyk_PriorityEncoderExpander() = default;

namespace {

// The macro takes the words on one bus: an open one has no width to take
// there. (An encoder with a selector it reads open is never bound.)
bool HasOpenInput(const Op::Encoder& encoder) {
    for (const Vyk_Edge_Ptr& input : encoder.GetInputs())
        if (!input) return true;
    return false;
}

}  // namespace

Vyk_PatternErrorCode Vyk_PriorityEncoderExpander::IsOk() {
    auto* encoder = dynamic_cast<Op::Encoder*>(m_encoder->GetNode());
    if (!encoder) return Vyk_PatternErrorCode(false, "The node PriorityEncoder is null");
    if (!encoder->IsPriorityEncoder())
        return Vyk_PatternErrorCode(false, "This node is an encoder without priority on selectors");
    const Vyk_Edge_Ptr output = encoder->GetOutput();
    if (!output) return Vyk_PatternErrorCode(false, "There's no output for the encoder node");
    // One input leaves no selector to look at: the macro's selector port
    // would have no bit. The lowering turns it into a plain connection.
    if (encoder->GetNbInputs() < 2 || encoder->GetNbSelectors() < encoder->GetNbInputs())
        return Vyk_PatternErrorCode(false, "The encoder has fewer than two inputs");
    if (HasOpenInput(*encoder)) return Vyk_PatternErrorCode(false, "The encoder leaves an input open");
    // The macro takes the words side by side on one port; the lowering
    // makes a chain of multiplexers, whose macros take a word per port.
    if (long(encoder->GetNbInputs()) * Vyk_HdlType::WidthOf(output) > Vyk_HdlType::kMaxBits)
        return Vyk_PatternErrorCode(false, "The encoder's words together are wider than a port may be");
    return VykExtractProperty::Check(output, Vyk_Prop::PRIORITY_EXTRACT, "PRIORITY_EXTRACT");
}

bool Vyk_PriorityEncoderExpander::Generate() {
    auto* encoder = dynamic_cast<Op::Encoder*>(m_encoder->GetNode());
    const Vyk_Edge_Ptr output = encoder->GetOutput();
    const int width = static_cast<int>(Vyk_HdlType::WidthOf(output));
    const int n = encoder->GetNbInputs();

    Vyk_MacroInstanceGen gen(encoder);
    gen.CreateMacro("MPriorityEncoder");
    auto* macro = gen.Bind(std::make_unique<Vyk_MacroPriorityEncoder>(n, width, gen.GetMacro()));
    gen.SetBusDelimiter();
    gen.CreateInstanceInPlaceOf(encoder);

    const Vyk_SourceInfo::Pointer outSrc = output.GetSourceInfo();
    std::vector<Vyk_Edge_Ptr> data = encoder->GetInputs();
    std::reverse(data.begin(), data.end());
    const Vyk_Edge_Ptr dataCat = Op::Aggregate::Create(data, Vyk_HdlType::BitVector(long(n) * width), outSrc, false);
    std::vector<Vyk_Edge_Ptr> selectors = encoder->GetSelectors();
    selectors.resize(static_cast<size_t>(n - 1));
    std::reverse(selectors.begin(), selectors.end());
    const Vyk_Edge_Ptr selCat = Op::Aggregate::Create(selectors, Vyk_HdlType::BitVector(n - 1), outSrc, false);

    gen.ConnectIn(macro->GetMacroPort(Vyk_MacroPriorityEncoder::PORT_DATA)->GetName(), dataCat);
    gen.ConnectIn(macro->GetMacroPort(Vyk_MacroPriorityEncoder::PORT_SEL)->GetName(), selCat);
    gen.ConnectOut(macro->GetMacroPort(Vyk_MacroPriorityEncoder::PORT_OUT)->GetName(), output);
    Vyk_MacroInstanceGen::DetachNode(encoder);

    // The output signal's place comes first; a signal without one (a port
    // of the block, say) leaves the operator's own, so that the report
    // never gives line 0 where the design gives a line.
    const Vyk_SourceInfo::Pointer place = Vyk_MacroInstanceGen::LineOf(outSrc) > 0 ? outSrc : encoder->GetSourceInfo();
    gen.AttachSourceInfo(place);
    Vyk_MacroInstanceGen::Report(std::make_unique<Vyk_PriorityEncoderPrintObj>(
        Vyk_MacroPrintObj::TYPE_INFERENCE, gen.GetBlockName(), Vyk_MacroInstanceGen::LineOf(place), output->GetName(),
        width, n));
    return true;
}
