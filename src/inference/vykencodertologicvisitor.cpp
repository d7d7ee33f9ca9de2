#include "inference/vykencodertologicvisitor.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdltype.h"

#include <boost/bind/bind.hpp>

#include <unordered_map>
#include <vector>

namespace Op = Vyk_HdlOperator;

Vyk_EncoderToLogicVisitor::Vyk_EncoderToLogicVisitor() : m_checker(/*acceptUnconnected=*/false) {
    SetName("Spliting encoders to logic");
    m_checker.sigEncoder.connect(boost::bind(&Vyk_EncoderToLogicVisitor::IsEncoder, this, boost::placeholders::_1));
}

Vyk_EncoderToLogicVisitor::~Vyk_EncoderToLogicVisitor() = default;

Vyk_RTLNodeFilter* Vyk_EncoderToLogicVisitor::GetNodeFilter(Vyk_HierBlock*) { return &m_checker; }

bool Vyk_EncoderToLogicVisitor::IsEncoder(Op::Encoder*) { return true; }

namespace {

bool AllConnected(const std::vector<Vyk_Edge_Ptr>& signals) {
    for (const Vyk_Edge_Ptr& signal : signals)
        if (!signal) return false;
    return true;
}

}  // namespace

Vyk_RuleResult Vyk_EncoderToLogicVisitor::VisitEncoder(Op::Encoder* encoder) {
    const Vyk_Edge_Ptr output = encoder->GetOutput();
    if (!output) return Vyk_RuleResult::NOT_APPLIED;
    // An open input or selector has no value to build logic from.
    if (encoder->GetNbInputs() < 1 || !encoder->ControlPinsConnected() || !AllConnected(encoder->GetInputs()))
        return Vyk_RuleResult::NOT_APPLIED;
    Vyk_Edge_Ptr result;
    if (encoder->IsPriorityEncoder()) {
        result = PriorityEncoderToMuxChain(encoder);
    } else {
        Vyk_Edge_Utility utility(encoder->GetBlock());
        result = utility.ConvertToType(SelectedOr(encoder), output->GetHdlType(), false, Vyk_HdlType::NO_SIGN);
    }
    if (!result) return Vyk_RuleResult::NOT_APPLIED;
    output->DisconnectFromPort(encoder->GetOutputPort());
    Vyk_Edge_Utility::JoinCopy(result, output, false, encoder);
    return Vyk_RuleResult::APPLIED;
}

Vyk_Edge_Ptr Vyk_EncoderToLogicVisitor::PriorityEncoderToMuxChain(Op::Encoder* encoder) {
    const int n = encoder->GetNbInputs();
    Vyk_Edge_Ptr chain = encoder->GetInput(n - 1);
    // A lone input is passed through a buffer: joining the output onto the
    // input signal itself would merge two signals a block port may hold.
    if (n == 1) return Op::Buffer::Create(chain, chain.GetSourceInfo(), false);
    for (int k = n - 2; k >= 0; --k)
        chain = Op::MuxCompact::Create({encoder->GetSelector(k)}, {chain, encoder->GetInput(k)}, chain.GetSourceInfo(),
                                       false);
    return chain;
}

Vyk_Edge_Ptr Vyk_EncoderToLogicVisitor::ReplicateBit(const Vyk_Edge_Ptr& bit, long width) {
    const std::vector<Vyk_Edge_Ptr> copies(static_cast<size_t>(width), bit);
    return Op::Aggregate::Create(copies, Vyk_HdlType::BitVector(width), bit.GetSourceInfo(), false);
}

// Inputs that carry the same signal share one AND term whose select term
// ORs their selectors. Groups come in the order of their first input, and a
// group's selectors in input order, so the logic built does not depend on
// any hashing.
Vyk_Edge_Ptr Vyk_EncoderToLogicVisitor::SelectedOr(Op::Encoder* encoder) {
    const int n = encoder->GetNbInputs();
    const Vyk_HdlType firstType = Op::Base::TypeOf(encoder->GetInput(0));
    const bool bitInputs = firstType.GetType() == Vyk_HdlType::BIT;
    const long width = bitInputs ? 1 : firstType.GetCardinalityStatic();

    std::unordered_map<const Vyk_Edge*, size_t> groupOf;
    std::vector<Vyk_Edge_Ptr> values;
    std::vector<std::vector<Vyk_Edge_Ptr>> selectors;
    for (int i = 0; i < n; ++i) {
        const Vyk_Edge_Ptr value = encoder->GetInput(i);
        auto found = groupOf.emplace(value.get(), values.size());
        if (found.second) {
            values.push_back(value);
            selectors.emplace_back();
        }
        selectors[found.first->second].push_back(encoder->GetSelector(i));
    }

    std::vector<Vyk_Edge_Ptr> terms;
    for (size_t g = 0; g < values.size(); ++g) {
        const std::vector<Vyk_Edge_Ptr>& sel = selectors[g];
        Vyk_Edge_Ptr select = sel.size() > 1 ? Op::OrN::Create(sel, sel.front().GetSourceInfo(), false) : sel.front();
        if (!bitInputs) select = ReplicateBit(select, width);
        terms.push_back(Op::AndN::Create({values[g], select}, values[g].GetSourceInfo(), false));
    }
    return Op::OrN::Create(terms, encoder->GetOutput().GetSourceInfo(), false);
}
