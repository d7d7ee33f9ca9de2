#include "logic/mux/vykmuxtologicvisitor.h"

#include "inference/vykcompactmuxexpander.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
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
    return repeated ? Vyk_Edge_Utility::ConvertToType(repeated, type, true, Vyk_HdlType::NO_SIGN) : Vyk_Edge_Ptr();
}

bool IsOfKind(const Vyk_Edge_Ptr& edge, Vyk_HdlInfo::SignalKind kind) {
    const Vyk_HdlInfo* info = edge->GetHdlInfo();
    return info && info->GetKind() == kind;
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

// The ports of a graph's blocks that may carry a 'Z', kept on its top
// block: it goes with the graph, and a copy of the block starts without.
// What a port may carry is what the design makes it carry, so the other
// blocks' rewrites since it was found leave it true.
class HighImpedancePortsCache : public Vyk_UserObj {
public:
    static const char* const OBJ_ID;
    Vyk_UserObj* Clone() const override { return new HighImpedancePortsCache; }
    Vyk_HighImpedanceSignals::PortSet ports;
    bool collected = false;
};
const char* const HighImpedancePortsCache::OBJ_ID = "VykHighImpedancePorts";

}  // namespace

Vyk_MuxToLogicVisitor::Vyk_MuxToLogicVisitor() {
    SetName("Spliting mux to logic");
    m_checker.sigMuxCompact.connect(boost::bind(&Vyk_MuxToLogicVisitor::AcceptMux, this, boost::placeholders::_1));
}

Vyk_MuxToLogicVisitor::~Vyk_MuxToLogicVisitor() = default;

Vyk_Visitor::Status Vyk_MuxToLogicVisitor::AcceptMux(Op::MuxCompact*) { return SUCCESS; }

Vyk_Visitor::Status Vyk_MuxToLogicVisitor::VisitHierBlock(Vyk_HierBlock* block) {
    m_highImpedance.Collect(block, HighImpedancePorts(block));
    const Status status = Vyk_RTLFilteredVisitor::VisitHierBlock(block);
    m_highImpedance.Clear();
    return status;
}

const Vyk_HighImpedanceSignals::PortSet& Vyk_MuxToLogicVisitor::HighImpedancePorts(Vyk_HierBlock* block) {
    Vyk_Graph* graph = block ? block->GetGraph() : nullptr;
    Vyk_HierBlock* top = graph ? graph->GetTopNode() : nullptr;
    if (!top) return m_noPorts;
    auto* cache = top->GetObjAs<HighImpedancePortsCache>(HighImpedancePortsCache::OBJ_ID);
    if (cache && cache->collected && block != top) return cache->ports;
    m_highImpedance.CollectGraph(graph);
    cache = new HighImpedancePortsCache;
    cache->ports = m_highImpedance.Ports();
    cache->collected = true;
    top->AttachObj(cache, HighImpedancePortsCache::OBJ_ID, true);
    return cache->ports;
}

bool Vyk_MuxToLogicVisitor::MayPassHighImpedance(const std::vector<Vyk_Edge_Ptr>& data) const {
    // A 'Z' the multiplexer passes on is lost in gates: AND and OR read it
    // as unknown. The constant test serves a multiplexer visited without
    // its block's walk.
    for (const Vyk_Edge_Ptr& edge : data)
        if (m_highImpedance.MayCarry(edge.get()) || Vyk_HighImpedanceSignals::IsHighImpedanceConstant(edge.get()))
            return true;
    return false;
}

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

    // More inputs than the selectors can spell: not a multiplexer to lower.
    if (selectors.size() < 63 && data.size() > (size_t{1} << selectors.size())) return FAILURE;
    // Whatever refused the macro before (mux_extract "no", too few signals
    // among constants), only the macro keeps the 'Z'.
    if (MayPassHighImpedance(data)) return Vyk_CompactMuxExpander::ExpandMux(mux, false) ? SUCCESS : FAILURE;
    if (const Vyk_Edge_Ptr bits = ConstantBits(mux)) return ReplaceOutput(mux, output, bits) ? SUCCESS : FAILURE;

    const std::vector<Vyk_Edge_Ptr> known = KnownSelectors(selectors, mux->GetBlock());
    const Vyk_Edge_Ptr logic = SelectionTree(known, data, output, selectors.size() == 1);
    return logic && ReplaceOutput(mux, output, logic) ? SUCCESS : FAILURE;
}

// The inputs are paired on the last selector, the pairs on the one before,
// up to selector 0, level by level. The numbers without an input read an
// all-'X' constant. Each choice keeps the bits its two sides agree on even
// when its selector is unknown at run time, so the whole tree keeps the bits
// every candidate agrees on, as the multiplexer does; flat terms each gated
// by a comparison with an unknown selector would lose them.
Vyk_Edge_Ptr Vyk_MuxToLogicVisitor::SelectionTree(const std::vector<Vyk_Edge_Ptr>& selectors,
                                                  const std::vector<Vyk_Edge_Ptr>& data, const Vyk_Edge_Ptr& output,
                                                  bool markTerms) {
    Vyk_Edge_Ptr unknown;
    std::vector<Vyk_Edge_Ptr> level = data;
    for (size_t s = selectors.size(); s-- > 0;) {
        std::vector<Vyk_Edge_Ptr> next;
        for (size_t i = 0; i < level.size(); i += 2) {
            if (i + 1 == level.size() && !unknown) unknown = AllUnknown(output, selectors[0]->GetBlock());
            const Vyk_Edge_Ptr& high = i + 1 < level.size() ? level[i + 1] : unknown;
            if (!high) return Vyk_Edge_Ptr();
            next.push_back(Choice(selectors[s], level[i], high, markTerms));
            if (!next.back()) return Vyk_Edge_Ptr();
        }
        level.swap(next);
    }
    return level[0];
}

Vyk_Edge_Ptr Vyk_MuxToLogicVisitor::AllUnknown(const Vyk_Edge_Ptr& output, Vyk_HierBlock* block) {
    const Vyk_HdlType type = Op::Base::TypeOf(output);
    const std::string text(static_cast<size_t>(type.GetCardinalityStatic()), 'X');
    return Op::Const::Create(Vyk_HdlConst(text, type), output->GetSourceInfo(), block);
}

// (NOT select AND low) OR (select AND high) OR (low AND high): the last term
// changes nothing for known selectors and keeps the agreeing bits under an
// unknown one.
Vyk_Edge_Ptr Vyk_MuxToLogicVisitor::Choice(const Vyk_Edge_Ptr& select, const Vyk_Edge_Ptr& low,
                                           const Vyk_Edge_Ptr& high, bool markTerms) {
    const Vyk_SourceInfo::Pointer& source = low->GetSourceInfo();
    const Vyk_Edge_Ptr inverse = Op::Not::Create(select, select->GetSourceInfo(), false);
    const Vyk_Edge_Ptr lowGate = inverse ? Spread(inverse, low) : Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr highGate = Spread(select, high);
    const Vyk_Edge_Ptr highAsLow =
        Vyk_Edge_Utility::ConvertToType(high, Op::Base::TypeOf(low), true, Vyk_HdlType::NO_SIGN);
    if (!highGate || !lowGate || !highAsLow) return Vyk_Edge_Ptr();
    const std::vector<Vyk_Edge_Ptr> terms = {Op::AndN::Create({low, lowGate}, source),
                                             Op::AndN::Create({high, highGate}, source),
                                             Op::AndN::Create({low, highAsLow}, source)};
    for (const Vyk_Edge_Ptr& term : terms) {
        if (!term) return Vyk_Edge_Ptr();
        if (markTerms) term->AddPropertyBool(Vyk_Prop::DO_NOT_INFER, true);
    }
    return Op::OrN::Create(terms, source, false);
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
    if (static_cast<long>(v0.size()) != Vyk_HdlType::WidthOf(output)) return Vyk_Edge_Ptr();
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

// A kept output stays the same signal, now driven by the new logic.
// Otherwise the output is joined with the logic's signal, the output
// surviving unless it is generated and the logic's signal named.
bool Vyk_MuxToLogicVisitor::ReplaceOutput(Op::MuxCompact* mux, const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& logic) {
    if (Vyk_HdlType::WidthOf(output) != Vyk_HdlType::WidthOf(logic)) return false;
    Vyk_Port* muxPort = mux->GetOutputPort();
    const bool keep = Vyk_IsKeptSignal(output);
    Vyk_Port* logicPort = Vyk_SoleDriverPort(logic);
    output->DisconnectFromPort(muxPort);
    if (!Vyk_Edge_Utility::JoinKeepsReads(logic, output, mux))
        return Vyk_Edge_Utility::JoinCopy(logic, output, false, mux);
    if (keep && logicPort) {
        logic->DisconnectFromPort(logicPort);
        output->ConnectToPort(logicPort);
        return Vyk_Edge_Utility::ConnectEdgeToEdge(output, logic);
    }
    const bool logicSurvives =
        IsOfKind(output, Vyk_HdlInfo::KIND_GENERATED) && IsOfKind(logic, Vyk_HdlInfo::KIND_NAMED);
    return Vyk_Edge_Utility::JoinCopy(logic, output, logicSurvives, mux);
}
