#include "sequential/fsm/vykfsmmuxpathcounter.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "sequential/fsm/vykfsmnodeclass.h"
#include "sequential/fsm/vykfsmtrace.h"

#include <algorithm>

namespace Op = Vyk_HdlOperator;
using NodeClass = Vyk_FsmNodeClass;

Vyk_FsmMuxPathCounter::Result Vyk_FsmMuxPathCounter::Count(Vyk_Node* root) {
    m_result = Result();
    m_frames.clear();
    m_memo.clear();
    m_open.clear();
    Enter(root, 0);
    while (m_result.valid && !m_frames.empty()) {
        Frame& top = m_frames.back();
        if (top.nextInput >= NodeClass::NbDataInputs(top.mux)) {
            Leave();
            continue;
        }
        const int depth = top.depth + 1;
        Vyk_Port* port = NodeClass::DataInputPort(top.mux, top.nextInput++);
        if (Vyk_Node* nested = VisitInput(port, depth)) Enter(nested, depth);
    }
    return m_result;
}

void Vyk_FsmMuxPathCounter::Enter(Vyk_Node* mux, int depth) {
    const int n = NodeClass::NbDataInputs(mux);
    const int s = NodeClass::NbSelectors(mux);
    if (m_messages)
        FsmExtractorMessage(__LINE__).Status("... Cheking mux condition for %s: input:%d sel:%d depth:%d\n",
                                             mux->GetName().c_str(), n, s, depth);
    // A multiplexer met again while its own inputs are walked is a
    // combinational loop, not a next-state tree. An encoder without
    // priority ors the inputs it selects: no one input is the next state.
    const auto* encoder = dynamic_cast<const Op::Encoder*>(mux);
    if (n < 1 || s < 1 || (encoder && !encoder->IsPriorityEncoder()) || !m_open.insert(mux).second) {
        m_result.valid = false;
        return;
    }
    m_frames.push_back(Frame{mux, depth, 0, 0});
}

// The selectors are read once every data input is walked, as the count of
// loop-backs stored for the multiplexer includes them.
void Vyk_FsmMuxPathCounter::Leave() {
    const Frame done = m_frames.back();
    m_frames.pop_back();
    const int s = NodeClass::NbSelectors(done.mux);
    for (int j = 0; j < s; ++j)
        CountStateReferences(NodeClass::SelectorPort(done.mux, j), m_register, m_result.loopBacks);
    m_open.erase(done.mux);
    m_memo[done.mux] = Result{m_result.valid, m_result.loopBacks, done.paths};
    AddPaths(done.paths);
}

void Vyk_FsmMuxPathCounter::AddPaths(int64_t paths) {
    if (m_frames.empty()) {
        m_result.paths = paths;
        return;
    }
    // Saturate rather than wrap: the count only has to stay above the limit.
    int64_t& total = m_frames.back().paths;
    total = paths > INT64_MAX - total ? INT64_MAX : total + paths;
}

Vyk_Node* Vyk_FsmMuxPathCounter::VisitInput(Vyk_Port* port, int depth) {
    (void)depth;
    for (;;) {
        Vyk_Node* driver = NodeClass::DriverOfPort(port);
        switch (NodeClass::Classify(driver)) {
        case NodeClass::REGISTER_MACRO:
            // The register's own value is the stay-in-state leaf; another
            // register's value is no state.
            if (driver != m_register) m_result.valid = false;
            AddPaths(1);
            return nullptr;
        case NodeClass::MUX:
        case NodeClass::ENCODER: return VisitNestedMux(driver);
        case NodeClass::CONSTANT:
            CheckConstant(driver);
            AddPaths(1);
            return nullptr;
        case NodeClass::AGGREGATE:
            if (VisitAggregate(Op::KindCast<Op::Aggregate>(driver))) continue;
            AddPaths(1);
            return nullptr;
        default: m_result.valid = false; return nullptr;
        }
    }
}

// A multiplexer walked before gives back what it gave then, the loop-back
// count included (set back, not added to).
Vyk_Node* Vyk_FsmMuxPathCounter::VisitNestedMux(Vyk_Node* mux) {
    const auto known = m_memo.find(mux);
    if (known == m_memo.end()) return mux;
    m_result.valid = known->second.valid;
    m_result.loopBacks = known->second.loopBacks;
    AddPaths(known->second.paths);
    return nullptr;
}

// A leaf is a whole code, wholly unknown, or made of neither '0' nor '1'
// (such as high impedance); a code with some unknown bits is refused.
void Vyk_FsmMuxPathCounter::CheckConstant(const Vyk_Node* constant) {
    const std::string text = NodeClass::ConstText(Op::KindCast<const Op::Const>(constant));
    const size_t length = text.size();
    const size_t unknown = static_cast<size_t>(std::count(text.begin(), text.end(), 'X'));
    const size_t binary =
        static_cast<size_t>(std::count(text.begin(), text.end(), '0') + std::count(text.begin(), text.end(), '1'));
    if ((unknown != 0 && unknown != length) || (binary != 0 && binary != length)) m_result.valid = false;
}

bool Vyk_FsmMuxPathCounter::VisitAggregate(Op::Aggregate* aggregate) {
    if (Vyk_Node* mux = PushableMux(aggregate))
        if (PushThroughMux(aggregate, mux)) return true;
    CheckOneBitAggregate(aggregate);
    return false;
}

// The multiplexer among the aggregate's inputs when every other input is a
// lone constant and there is exactly one multiplexer; null otherwise.
Vyk_Node* Vyk_FsmMuxPathCounter::PushableMux(const Op::Aggregate* aggregate) const {
    Vyk_Node* mux = nullptr;
    for (int k = 0; k < aggregate->GetNbInputPorts(); ++k) {
        const Vyk_Edge_Ptr input = aggregate->GetInput(k);
        Vyk_Node* source = Vyk_SoleDriver(input);
        if (!source) return nullptr;
        const int kind = NodeClass::Classify(source);
        if (kind == NodeClass::CONSTANT) continue;
        if ((kind != NodeClass::MUX && kind != NodeClass::ENCODER) || mux || !PassesConstantsThrough(source) ||
            !static_cast<const Op::Base*>(source)->ControlPinsConnected())
            return nullptr;
        mux = source;
    }
    return mux;
}

// Whether every value the choice can give is one of its data inputs, so
// the aggregate's constants reach the output whatever is chosen: an
// encoder without priority ORs its inputs (all '0' when no selector holds)
// and a multiplexer short of inputs gives all 'X' past them.
bool Vyk_FsmMuxPathCounter::PassesConstantsThrough(const Vyk_Node* mux) {
    if (const auto* encoder = dynamic_cast<const Op::Encoder*>(mux)) return encoder->IsPriorityEncoder();
    const auto* compact = dynamic_cast<const Op::MuxCompact*>(mux);
    if (!compact) return false;
    const int selectors = compact->GetNbSelectors();
    return selectors >= 0 && selectors < 31 && NodeClass::NbDataInputs(mux) == (1 << selectors);
}

bool Vyk_FsmMuxPathCounter::PushThroughMux(Op::Aggregate* aggregate, Vyk_Node* mux) {
    const Vyk_Edge_Ptr out = aggregate->GetOutput();
    const Vyk_HdlType type = out->GetHdlType();
    const Vyk_SourceInfo::Pointer src = out->GetSourceInfo();
    const int n = NodeClass::NbDataInputs(mux);
    std::vector<Vyk_Edge_Ptr> branches;
    for (int g = 0; g < n; ++g) {
        std::vector<Vyk_Edge_Ptr> inputs = aggregate->GetInputEdges();
        for (Vyk_Edge_Ptr& input : inputs)
            if (Vyk_SoleDriver(input.get()) == mux) input = NodeClass::DataInputPort(mux, g)->GetEdge();
        branches.push_back(Op::Aggregate::Create(inputs, type, src, false));
    }
    Vyk_Edge_Ptr pushed;
    if (auto* compact = dynamic_cast<Op::MuxCompact*>(mux)) {
        pushed = Op::MuxCompact::Create(compact->GetSelectors(), branches, src, true);
    } else {
        auto* encoder = Op::KindCast<Op::Encoder>(mux);
        pushed = Op::Encoder::Create(encoder->GetSelectors(), branches, encoder->IsPriorityEncoder(), src, true);
    }
    // Nothing is taken away before its replacement stands.
    if (!pushed) return false;
    // The old signal keeps its name and readers; the old aggregate is left
    // without output for the cleaning pass.
    out->DisconnectFromPort(aggregate->GetOutputPort());
    if (Vyk_Edge_Utility::JoinCopy(pushed, out, false, aggregate)) return true;
    out->ConnectToPort(aggregate->GetOutputPort());
    return false;
}

// An aggregate of constants and copies of one bit (some inverted) is a
// two-way choice driven by that bit.
void Vyk_FsmMuxPathCounter::CheckOneBitAggregate(const Op::Aggregate* aggregate) {
    const Vyk_Edge* root = nullptr;
    for (int k = 0; k < aggregate->GetNbInputPorts(); ++k) {
        Vyk_Edge_Ptr input = aggregate->GetInput(k);
        if (input && Vyk_SoleDriver<Op::Const>(input.get())) continue;
        if (!input || input->GetHdlType().GetCardinalityStatic() != 1) {
            m_result.valid = false;
            return;
        }
        int inversions = 0;
        const Vyk_Edge* bit = NodeClass::ThroughInverters(input.get(), inversions);
        if (!root) {
            CountStateReferences(aggregate->GetInputPort(k), m_register, m_result.loopBacks);
            root = bit;
        } else if (bit != root) {
            m_result.valid = false;
            return;
        }
    }
    if (m_messages)
        FsmExtractorMessage(__LINE__).Status("aggregate on signal <%s> is considered as mux.\n",
                                             aggregate->GetOutput() ? aggregate->GetOutput()->GetName().c_str() : "");
}

bool Vyk_FsmMuxPathCounter::CountStateReferences(const Vyk_Port* port, const Vyk_Node* stateRegister, int& count) {
    bool found = false;
    std::vector<const Vyk_Port*> pending{port};
    // A node shared by several branches of the cone is looked at once: the
    // count only tells whether the register is read at all.
    std::set<const Vyk_Node*> seen;
    while (!pending.empty()) {
        const Vyk_Port* next = pending.back();
        pending.pop_back();
        Vyk_Node* driver = NodeClass::DriverOfPort(next);
        if (!driver || !seen.insert(driver).second) continue;
        const auto* op = dynamic_cast<const Op::Base*>(driver);
        switch (NodeClass::Classify(driver)) {
        case NodeClass::REGISTER_MACRO:
            if (driver == stateRegister) {
                ++count;
                found = true;
            }
            break;
        case NodeClass::COMPARISON:
            pending.push_back(op->GetInputPort(1));
            pending.push_back(op->GetInputPort(0));
            break;
        case NodeClass::INDEX:
        case NodeClass::NOT: pending.push_back(op->GetInputPort(0)); break;
        case NodeClass::AND:
            for (int i = 0; i < op->GetNbInputPorts(); ++i) pending.push_back(op->GetInputPort(i));
            break;
        default: break;
        }
    }
    return found;
}
