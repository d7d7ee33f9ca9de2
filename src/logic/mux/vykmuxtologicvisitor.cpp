#include "logic/mux/vykmuxtologicvisitor.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"

#include <boost/bind/bind.hpp>

namespace Op = Vyk_HdlOperator;

namespace {

// The one-bit condition brought to the shape of a signal: repeated once per
// bit and converted to the signal's type.
Vyk_Edge_Ptr Spread(const Vyk_Edge_Ptr& condition, const Vyk_Edge_Ptr& like) {
    const Vyk_HdlType type = Op::Base::TypeOf(like);
    const long bits = type.GetCardinalityStatic();
    if (bits <= 1) return condition;
    const Vyk_Edge_Ptr repeated = Op::Aggregate::Create(std::vector<Vyk_Edge_Ptr>(bits, condition),
                                                        Vyk_HdlType::BitVector(bits), condition->GetSourceInfo());
    return repeated ? Vyk_Edge_Utility::ConvertToType(repeated, type, true, 0) : Vyk_Edge_Ptr();
}

int SignalKind(const Vyk_Edge_Ptr& edge) {
    const Vyk_HdlInfo* info = edge->GetHdlInfo();
    return info ? info->GetKind() : -1;
}

bool ConstText(const Vyk_Edge_Ptr& edge, std::string& text) {
    Vyk_HdlConst value;
    if (!edge || !Op::Base::ConstValueOf(edge.get(), value) || value.GetType().GetType() != Vyk_HdlType::ARRAY)
        return false;
    text = value.GetVectorValue();
    return true;
}

bool ConstBitText(const Vyk_Edge_Ptr& edge, std::string& text) {
    Vyk_HdlConst value;
    if (!edge || !Op::Base::ConstValueOf(edge.get(), value)) return false;
    text = value.GetVectorValue();
    return text.size() == 1;
}

}  // namespace

Vyk_MuxToLogicVisitor::Vyk_MuxToLogicVisitor() {
    SetName("Spliting mux to logic");
    m_checker.sigMuxCompact.connect(
        boost::bind(&Vyk_MuxToLogicVisitor::AcceptMux, this, boost::placeholders::_1));
}

Vyk_MuxToLogicVisitor::~Vyk_MuxToLogicVisitor() = default;

Vyk_Visitor::Status Vyk_MuxToLogicVisitor::AcceptMux(Op::MuxCompact*) { return SUCCESS; }

Vyk_Visitor::Status Vyk_MuxToLogicVisitor::VisitMuxCompact(Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr output = mux ? mux->GetOutput() : Vyk_Edge_Ptr();
    if (!output) return FAILURE;
    const std::vector<Vyk_Edge_Ptr> data = mux->GetMuxInputs();
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    for (const auto* list : {&data, &selectors})
        for (const Vyk_Edge_Ptr& edge : *list)
            if (!edge) return FAILURE;
    if (data.empty()) return FAILURE;
    // No selector: a plain connection.
    if (selectors.empty()) return ReplaceOutput(mux, output, data[0]) ? SUCCESS : FAILURE;

    if (const Vyk_Edge_Ptr bits = ConstantBits(mux)) return ReplaceOutput(mux, output, bits) ? SUCCESS : FAILURE;

    const Vyk_Edge_Ptr bus = SelectorBus(KnownSelectors(selectors, mux->GetBlock()));
    if (!bus) return FAILURE;
    std::vector<Vyk_Edge_Ptr> terms;
    for (size_t i = 0; i < data.size(); ++i) terms.push_back(DecodedTerm(bus, static_cast<long>(i), data[i]));
    const size_t k = selectors.size();
    if (k >= 63 || data.size() < (size_t{1} << k)) terms.push_back(OutOfRangeTerm(bus, data.size(), output));
    for (const Vyk_Edge_Ptr& term : terms) {
        if (!term) return FAILURE;
        if (k == 1) term->AddPropertyBool("do_not_infer", true, 0);
    }
    const Vyk_Edge_Ptr logic = Op::OrN::Create(terms, output->GetSourceInfo(), false);
    return logic && ReplaceOutput(mux, output, logic) ? SUCCESS : FAILURE;
}

// A selector driven by an unknown constant lets the multiplexer pick any of
// the inputs it may spell, and the output keeps the bits they agree on. The
// decoded terms would each be gated by an unknown and lose those bits, so
// such a selector is taken at '0': its choice is one of the candidates (and
// the one in range whenever any is), which is all the original promises.
std::vector<Vyk_Edge_Ptr> Vyk_MuxToLogicVisitor::KnownSelectors(const std::vector<Vyk_Edge_Ptr>& selectors,
                                                                Vyk_HierBlock* block) {
    std::vector<Vyk_Edge_Ptr> known = selectors;
    for (Vyk_Edge_Ptr& selector : known) {
        std::string text;
        if (!ConstBitText(selector, text) || text == "0" || text == "1") continue;
        const Vyk_Edge_Ptr zero =
            Op::Const::Create(Vyk_HdlConst("0", Vyk_HdlType::Bit()), selector->GetSourceInfo(), block);
        if (zero) selector = zero;
    }
    return known;
}

// Selector 0 is the leftmost bit, so the bus spells the input number.
Vyk_Edge_Ptr Vyk_MuxToLogicVisitor::SelectorBus(const std::vector<Vyk_Edge_Ptr>& selectors) {
    const long k = static_cast<long>(selectors.size());
    const Vyk_HdlType type(Vyk_HdlType::DESCENDING, k - 1, 0);
    if (k == 1) return Op::Conv_Buffer::Create(selectors[0], type, selectors[0]->GetSourceInfo());
    return Op::Aggregate::Create(selectors, type, selectors[0]->GetSourceInfo());
}

// A one-selector choice between two array constants is per-bit logic of the
// selector: a bit '1' on both sides is '1', on one side the selector or its
// inverse, on neither '0' ('X' and the other characters count as not '1').
Vyk_Edge_Ptr Vyk_MuxToLogicVisitor::ConstantBits(const Op::MuxCompact* mux) {
    if (mux->GetNbSelectors() != 1 || mux->GetNbInputs() != 2) return Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr d0 = mux->GetMuxInput(0);
    const Vyk_Edge_Ptr select = mux->GetSelector(0);
    const Vyk_Edge_Ptr output = mux->GetOutput();
    std::string v0, v1;
    if (!ConstText(d0, v0) || !ConstText(mux->GetMuxInput(1), v1) || v0.empty() || v0.size() != v1.size())
        return Vyk_Edge_Ptr();
    if (static_cast<long>(v0.size()) != Op::Base::WidthOf(output)) return Vyk_Edge_Ptr();
    Vyk_HierBlock* block = mux->GetBlock();
    const Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst("0", Vyk_HdlType::Bit()), d0->GetSourceInfo(), block);
    const Vyk_Edge_Ptr one = Op::Const::Create(Vyk_HdlConst("1", Vyk_HdlType::Bit()), d0->GetSourceInfo(), block);
    const Vyk_Edge_Ptr inverse = Op::Not::Create(select, d0->GetSourceInfo(), false);
    if (!zero || !one || !inverse) return Vyk_Edge_Ptr();
    std::vector<Vyk_Edge_Ptr> bits;
    for (size_t i = 0; i < v0.size(); ++i) {
        const bool first = v0[i] == '1', second = v1[i] == '1';
        bits.push_back(first && second ? one : first ? inverse : second ? select : zero);
    }
    if (bits.size() == 1) return bits[0];
    return Op::Aggregate::Create(bits, mux->GetOutputPort()->GetHdlType(), output->GetSourceInfo());
}

// Input i gated by (bus = i).
Vyk_Edge_Ptr Vyk_MuxToLogicVisitor::DecodedTerm(const Vyk_Edge_Ptr& bus, long index, const Vyk_Edge_Ptr& data) {
    const Vyk_HdlType type = Op::Base::TypeOf(bus);
    const Vyk_Edge_Ptr number =
        Op::Const::Create(Vyk_HdlConst::FromInteger(index, type), bus->GetSourceInfo(), bus->GetBlock());
    const Vyk_Edge_Ptr selected = number ? Op::Equal::Create(bus, number, bus->GetSourceInfo()) : Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr gate = selected ? Spread(selected, data) : Vyk_Edge_Ptr();
    return gate ? Op::AndN::Create({data, gate}, data->GetSourceInfo()) : Vyk_Edge_Ptr();
}

// The numbers without an input read all 'X'. The 'X' constant is gated by
// (bus > last input number): ORed in unconditionally it would turn every
// '0' of the selected input into 'X'.
Vyk_Edge_Ptr Vyk_MuxToLogicVisitor::OutOfRangeTerm(const Vyk_Edge_Ptr& bus, long nbInputs,
                                                   const Vyk_Edge_Ptr& output) {
    const Vyk_HdlType outputType = Op::Base::TypeOf(output);
    const long width = outputType.GetCardinalityStatic();
    Vyk_HierBlock* block = bus->GetBlock();
    const Vyk_Edge_Ptr unknown =
        Op::Const::Create(Vyk_HdlConst(std::string(static_cast<size_t>(width), 'X'), outputType),
                          output->GetSourceInfo(), block);
    const Vyk_Edge_Ptr last = Op::Const::Create(Vyk_HdlConst::FromInteger(nbInputs - 1, Op::Base::TypeOf(bus)),
                                                bus->GetSourceInfo(), block);
    if (!unknown || !last) return Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr beyond = Op::Sup::Create(bus, last, bus->GetSourceInfo());
    const Vyk_Edge_Ptr gate = beyond ? Spread(beyond, unknown) : Vyk_Edge_Ptr();
    return gate ? Op::AndN::Create({unknown, gate}, output->GetSourceInfo()) : Vyk_Edge_Ptr();
}

// A kept output stays the same signal, now driven by the new logic.
// Otherwise the output is joined with the logic's signal, the output
// surviving unless it is generated and the logic's signal named.
bool Vyk_MuxToLogicVisitor::ReplaceOutput(Op::MuxCompact* mux, const Vyk_Edge_Ptr& output,
                                          const Vyk_Edge_Ptr& logic) {
    if (Op::Base::WidthOf(output) != Op::Base::WidthOf(logic)) return false;
    Vyk_Port* muxPort = mux->GetOutputPort();
    const bool keep = Vyk_IsKeptSignal(output);
    Vyk_Port* logicPort = logic->GetNbSrcPorts() == 1 ? logic->GetSrcPort(0) : nullptr;
    output->DisconnectFromPort(muxPort);
    if (keep && logicPort) {
        logic->DisconnectFromPort(logicPort);
        output->ConnectToPort(logicPort);
        return Vyk_Edge_Utility::ConnectEdgeToEdge(output, logic);
    }
    if (SignalKind(output) == Vyk_HdlInfo::KIND_GENERATED && SignalKind(logic) == Vyk_HdlInfo::KIND_NAMED)
        return Vyk_Edge_Utility::ConnectEdgeToEdge(logic, output);
    return Vyk_Edge_Utility::ConnectEdgeToEdge(output, logic);
}
