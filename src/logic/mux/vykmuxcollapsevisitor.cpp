#include "logic/mux/vykmuxcollapsevisitor.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "simplif/vykmuxbasictree.h"
#include "util/vykparam.h"
#include "util/vykutil.h"

#include <boost/bind/bind.hpp>

#include <algorithm>
#include <unordered_set>

namespace Op = Vyk_HdlOperator;

namespace {

const Op::Equal* SelectingEqual(const Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr selector = mux->GetSelector(0);
    if (!selector || selector->GetNbSrcPorts() != 1) return nullptr;
    return dynamic_cast<const Op::Equal*>(DriverNode(selector));
}

bool IsConstOperand(const Vyk_Edge_Ptr& operand) {
    return operand && operand->GetNbSrcPorts() == 1 && DrivingConst(operand);
}

std::vector<Vyk_Edge_Ptr> VariableOperands(const Op::Equal* equal) {
    std::vector<Vyk_Edge_Ptr> operands;
    for (const Vyk_Edge_Ptr& operand : {equal->GetLeft(), equal->GetRight()})
        if (operand && !IsConstOperand(operand)) operands.push_back(operand);
    return operands;
}

bool Contains(const std::vector<Vyk_Edge_Ptr>& list, const Vyk_Edge_Ptr& signal) {
    return std::find(list.begin(), list.end(), signal) != list.end();
}

Op::MuxCompact* DrivingMux(const Vyk_Edge_Ptr& signal) {
    if (!signal || signal->GetNbSrcPorts() != 1) return nullptr;
    return dynamic_cast<Op::MuxCompact*>(DriverNode(signal));
}

// The value of the selector's constant operand: only a constant of '0'
// and '1' bits that fits 62 bits has one; an 'X' bit or a negative value
// would put an entry at a position the comparison never selects.
bool SelectorConstant(const Vyk_Edge_Ptr& selector, long long& value) {
    const auto* equal = dynamic_cast<const Op::Equal*>(DriverNode(selector));
    if (!equal) return false;
    for (const Vyk_Edge_Ptr& operand : {equal->GetLeft(), equal->GetRight()}) {
        const Op::Const* constant = DrivingConst(operand);
        if (!constant) continue;
        const Vyk_HdlConst v = constant->GetConst();
        const std::string& text = v.GetVectorValue();
        if (text.empty() || text.size() > 62 || text.find_first_not_of("01") != std::string::npos) return false;
        value = 0;
        for (char c : text) value = 2 * value + (c == '1');
        return true;
    }
    return false;
}

struct Chain {
    std::vector<Vyk_Edge_Ptr> selectors, data;
    Vyk_Edge_Ptr defaultSignal, compared, output;
    Vyk_Port* lastPort = nullptr;
    int links = 0;
};

}  // namespace

int Vyk_MuxCollapseVisitor::s_limit = 2048;

Vyk_MuxCollapseVisitor::Vyk_MuxCollapseVisitor() {
    SetName("Mux Collapse");
    m_checker.sigMuxCompact.connect(boost::bind(&Vyk_MuxCollapseVisitor::IsChainRoot, this, boost::placeholders::_1));
    const int limit = ParamDefGetInt("max_mux_inputs_collapse");
    if (limit > 0) s_limit = limit;
}

Vyk_MuxCollapseVisitor::~Vyk_MuxCollapseVisitor() = default;

bool Vyk_MuxCollapseVisitor::IsChainLink(const Op::MuxCompact* mux) {
    if (!mux || mux->GetNbInputs() != 2 || mux->GetNbSelectors() != 1) return false;
    const Op::Equal* equal = SelectingEqual(mux);
    return equal && (IsConstOperand(equal->GetLeft()) || IsConstOperand(equal->GetRight()));
}

bool Vyk_MuxCollapseVisitor::ContinuesChain(const Vyk_Edge_Ptr& signal, const std::vector<Vyk_Edge_Ptr>& operands) {
    if (!signal || signal->GetNbDstPorts() > 1) return false;
    const Op::MuxCompact* link = DrivingMux(signal);
    if (!IsChainLink(link)) return false;
    for (const Vyk_Edge_Ptr& operand : VariableOperands(SelectingEqual(link)))
        if (Contains(operands, operand)) return true;
    return false;
}

Vyk_Visitor::Status Vyk_MuxCollapseVisitor::IsChainRoot(Op::MuxCompact* mux) {
    if (!IsChainLink(mux)) return FAILURE;
    const std::vector<Vyk_Edge_Ptr> operands = VariableOperands(SelectingEqual(mux));
    if (ContinuesChain(mux->GetMuxInput(0), operands) || ContinuesChain(mux->GetMuxInput(1), operands))
        return FAILURE;
    return SUCCESS;
}

Vyk_Visitor::Status Vyk_MuxCollapseVisitor::VisitMuxCompact(Op::MuxCompact* root) {
    if (!IsChainLink(root) || !root->GetOutput() || !root->GetMuxInput(0) || !root->GetMuxInput(1)) return FAILURE;
    Chain chain;
    chain.selectors.push_back(root->GetSelector(0));
    chain.data.push_back(root->GetMuxInput(1));
    chain.defaultSignal = root->GetMuxInput(0);
    std::vector<Vyk_Edge_Ptr> operands = VariableOperands(SelectingEqual(root));
    chain.links = 1;
    chain.lastPort = root->GetOutputPort();
    chain.output = root->GetOutput();

    std::unordered_set<const Vyk_Node*> walked{root};
    while (chain.output->GetNbSrcPorts() == 1 && chain.output->GetNbDstPorts() == 1) {
        auto* reader = dynamic_cast<Op::MuxCompact*>(chain.output->GetDstPort(0)->GetNode());
        if (!IsChainLink(reader) || !walked.insert(reader).second) break;
        const std::vector<Vyk_Edge_Ptr> next = VariableOperands(SelectingEqual(reader));
        Vyk_Edge_Ptr shared;
        for (const Vyk_Edge_Ptr& operand : next)
            if (!shared && Contains(operands, operand)) shared = operand;
        if (!shared || (chain.compared && chain.compared != shared)) break;
        chain.compared = shared;
        // A chain that goes on through input 1 is no priority chain.
        if (reader->GetMuxInput(0) != chain.output) return FAILURE;
        const Vyk_Edge_Ptr selector = reader->GetSelector(0);
        const Vyk_Edge_Ptr data = reader->GetMuxInput(1);
        if (!data) return FAILURE;
        const auto at = std::find(chain.selectors.begin(), chain.selectors.end(), selector);
        if (at != chain.selectors.end()) {
            chain.data[static_cast<size_t>(at - chain.selectors.begin())] = data;  // the later link wins
        } else {
            chain.selectors.push_back(selector);
            chain.data.push_back(data);
            operands = next;
        }
        ++chain.links;
        chain.lastPort = reader->GetOutputPort();
        chain.output = reader->GetOutput();
        if (!chain.output) return FAILURE;
    }
    if (chain.links < 2) return FAILURE;

    const Vyk_HdlType type = chain.compared->GetHdlType();
    if (type.GetSign() == 1) return FAILURE;
    long long largest = -1;
    std::vector<long long> constants;
    for (const Vyk_Edge_Ptr& selector : chain.selectors) {
        long long value = 0;
        if (!SelectorConstant(selector, value)) return FAILURE;
        constants.push_back(value);
        largest = std::max(largest, value);
    }
    const int q = largest == 0 ? 1 : IntSupLog2(static_cast<long>(largest) + 1);
    const long width = type.GetCardinalityStatic();
    // Every position below 2^q is filled (with the default when no link
    // names it): a list shorter than the selectors address would be read
    // past its end by every later rule.
    if (q >= 31 || static_cast<size_t>(q) > chain.selectors.size() || width < q) return FAILURE;
    const long entries = 1L << q;
    if (entries > s_limit) return FAILURE;

    std::vector<Vyk_Edge_Ptr> data(static_cast<size_t>(entries), chain.defaultSignal);
    for (size_t i = 0; i < constants.size(); ++i) data[static_cast<size_t>(constants[i])] = chain.data[i];
    const std::vector<Vyk_Edge_Ptr> bits =
        Vyk_Edge_Utility::Split(chain.compared, std::max(1, type.GetNbDimensions()), false);
    if (static_cast<long>(bits.size()) != width) return FAILURE;
    const std::vector<Vyk_Edge_Ptr> upper(bits.begin(), bits.end() - q);
    const std::vector<Vyk_Edge_Ptr> selectors(bits.end() - q, bits.end());
    const Vyk_SourceInfo::Pointer src = chain.output->GetSourceInfo();
    const bool inBlock = root->GetBlock() != nullptr;
    Vyk_Edge_Ptr result = Op::MuxCompact::Create(selectors, data, src, inBlock);
    if (!result) return FAILURE;
    if (!upper.empty()) {
        const Vyk_Edge_Ptr anyUpper = upper.size() == 1 ? upper[0] : Op::OrN::Create(upper, src, false);
        Vyk_HdlConst value;
        if (Vyk_Edge_Utility::IsConstExpression(anyUpper, value, true, Op::OpSet(), 1)) {
            if (value.GetText() == "1") result = chain.defaultSignal;
        } else {
            result = Op::MuxCompact::Create({anyUpper}, {result, chain.defaultSignal}, src, inBlock);
        }
    }
    if (!result || result->GetWidth() != chain.output->GetWidth()) return FAILURE;
    chain.output->DisconnectFromPort(chain.lastPort);
    if (Vyk_Edge_Utility::ConnectEdgeToEdge(chain.output, result)) return SUCCESS;
    chain.output->ConnectToPort(chain.lastPort);
    return FAILURE;
}
