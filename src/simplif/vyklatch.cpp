/*
 * Simplifies latches according to their enable. With a constant enable, the latch output is joined
 * to the data or to a constant. Otherwise the enable is expanded into a logic tree and minimised;
 * if a single literal remains, the data logic of the latches on that enable is walked and the
 * literal is replaced there by the value it has while they are open. The processed mark, set on
 * latches sharing the enable, keeps the same analysis from being repeated for each of them.
 */
#include "simplif/vyklatch.h"

#include "boolfn/vykalgmin.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "patterns/vykedgehelpers.h"
#include "patterns/vykhdllogicop2tree.h"

namespace {

// The enable's tree: logic operators expanded, comparators as their bitwise
// equality, multiplexers and encoders as leaves.
class Hdl2tTreeWithConstCmp : public Vyk_HdlLogicOp2Tree {
public:
    Hdl2tTreeWithConstCmp() : Vyk_HdlLogicOp2Tree(1000) {}

    DomFctTree* SpecialNodeTree(Vyk_Node* driver, EdgeSet& leaves) override {
        auto* equal = dynamic_cast<Vyk_HdlOperator::Equal*>(driver);
        return equal ? EqualityTree(equal, leaves) : nullptr;
    }

    DomFctTree* SelectorTree(Vyk_Edge* selector, const EdgeSet& stops, EdgeSet& leaves) override {
        return BuildTree(selector, stops, leaves);
    }
};

// Uses the shared instance if there is one. Otherwise a local object is built once, and the shared
// instance is asked for again before falling back on it.
Vyk_AlgMin* Minimiser() {
    if (Vyk_AlgMin* shared = Vyk_AlgMin::GetInstance()) return shared;
    static Vyk_AlgMin own;
    return Vyk_AlgMin::GetInstance() ? Vyk_AlgMin::GetInstance() : &own;
}

// Makes the replacement drive what the latch drove. The latch is disconnected first so that the
// signal does not get two drivers, and reconnected if the join is refused, so a false result
// leaves it in place.
bool JoinOutput(Vyk_HdlOperator::Latchrs* latch, const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& replacement) {
    if (!replacement) return false;
    Vyk_Port* port = latch->GetOutputPort();
    output->DisconnectFromPort(port);
    if (Vyk_Edge_Utility::JoinCopy(replacement, output, false, latch)) return true;
    output->ConnectToPort(port);
    return false;
}

// The port must be reading the literal when this is called; both callers compare its signal first.
void ReplaceInput(Vyk_Port* port, const Vyk_Edge_Ptr& literal, const Vyk_Edge_Ptr& constant) {
    literal->DisconnectFromPort(port);
    constant->ConnectToPort(port);
}

}  // namespace

Vyk_Latch::~Vyk_Latch() = default;

bool Vyk_Latch::IsConstantZero(const Vyk_Edge_Ptr& edge) {
    std::string text;
    return Vyk_EdgeConstantText(edge, text) && text == "0";
}

// An INIT that can be read decides alone. One that is set but cannot be read matches nothing,
// instead of falling back on the default value.
bool Vyk_Latch::InitEquals(const Vyk_Edge_Ptr& edge, const std::string& text) {
    std::string init;
    if (Vyk_Prop::INIT.TextValue(edge, &init)) return init == text;
    if (Vyk_Prop::INIT.IsSet(edge)) return false;
    // The netlist keeps an initial value as the signal's default value.
    const Vyk_HdlInfo* info = edge.GetHdlInfo();
    return !info || !info->HasDefaultValue() || info->GetDefaultValue().GetText() == text;
}

// For a 4-bit edge this gives 1111, or 0000 when negated.
Vyk_Edge_Ptr Vyk_Latch::MakeConstant(const Vyk_Edge_Ptr& edge, bool negated) {
    const Vyk_HdlType type = Vyk_HdlOperator::Base::TypeOf(edge);
    const long width = type.GetCardinalityStatic();
    return Vyk_HdlOperator::Const::Create(
        Vyk_HdlConst(std::string(static_cast<size_t>(width), negated ? '0' : '1'), type), edge.GetSourceInfo(),
        edge->GetBlock());
}

Vyk_RuleResult Vyk_Latch::SimplifyLatchrs(Vyk_HdlOperator::Latchrs* latch, Vyk_RTLVisitor*) {
    if (!latch) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr output = latch->GetOutput();
    if (!output || latch->HasMark(Vyk_Node::MARK_PROCESSED)) return Vyk_RuleResult::NOT_APPLIED;
    // The rewrites read the set and the reset only as constants, an open one
    // as none: the enable alone must be connected.
    if (!latch->ControlPinsConnected({"Reset", "Set"})) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr enable = latch->GetEnable();
    const Vyk_Edge_Ptr data = latch->GetData();
    if (!data) return Vyk_RuleResult::NOT_APPLIED;

    if (Vyk_SoleDriver<const Vyk_HdlOperator::Const>(enable.get())) {
        std::string text;
        // A constant whose text cannot be read says nothing about the enable, so the latch is left
        // alone.
        if (!Vyk_EdgeConstantText(enable, text)) return Vyk_RuleResult::NOT_APPLIED;
        const bool setZero = IsConstantZero(latch->GetSet());
        const bool resetZero = IsConstantZero(latch->GetReset());
        if (text == "1") {
            // An open latch passes its data on only while neither set nor reset acts, so both must
            // be constant zero.
            if (setZero && resetZero && JoinOutput(latch, output, data)) return Vyk_RuleResult::APPLIED;
            return Vyk_RuleResult::NOT_APPLIED;
        }
        if (text == "0") {
            // A latch that is never enabled can change only through set or reset. If it starts at
            // 1, a set would write the 1 it already holds, so only the reset must be zero; the
            // case below mirrors this for 0. Without an initial value both texts match, and 1 is
            // tried first.
            if (resetZero && InitEquals(output, "1"))
                return JoinOutput(latch, output, MakeConstant(data, false)) ? Vyk_RuleResult::APPLIED
                                                                            : Vyk_RuleResult::NOT_APPLIED;
            if (setZero && InitEquals(output, "0"))
                return JoinOutput(latch, output, MakeConstant(data, true)) ? Vyk_RuleResult::APPLIED
                                                                           : Vyk_RuleResult::NOT_APPLIED;
        }
        return Vyk_RuleResult::NOT_APPLIED;
    }

    Vyk_HdlLogicOp2Tree::EdgeSet leaves;
    DomFctTree* tree = Hdl2tTreeWithConstCmp().BuildTree(enable.get(), Vyk_HdlLogicOp2Tree::EdgeSet(), leaves);
    DomFctTree* minimised = nullptr;
    if (tree) {
        bool changed = false;
        minimised = Minimiser()->Minimize(tree, 128, static_cast<int>(leaves.size()), false, changed);
        // The minimised tree is separate from this one and is freed on its own below.
        FctTreeFullFree(tree);
    }
    bool replaced = false;
    // For example (a and b) or (a and not b) reduces to a, so a is 1 whenever the latch is open
    // and is replaced by ones. If not a remains, a is 0 at that time and is replaced by zeros.
    if (minimised && FctTreeNbLiterals(minimised) == 1) {
        if (minimised->IsLeaf() && minimised->GetEdge()) {
            replaced = RewriteLatchesOnEnable(Vyk_Edge_Ptr(minimised->GetEdge()), enable, false);
        } else if (minimised->GetType() == DomFctTree::KIND_NOT && minimised->GetNbSons() == 1 &&
                   minimised->GetSon(1)->IsLeaf() && minimised->GetSon(1)->GetEdge()) {
            replaced = RewriteLatchesOnEnable(Vyk_Edge_Ptr(minimised->GetSon(1)->GetEdge()), enable, true);
        }
    }
    FctTreeFullFree(minimised);
    if (replaced) return Vyk_RuleResult::APPLIED;
    // Nothing was gained from this enable, so its other latches are marked too and will not have
    // the same tree built again.
    for (const Vyk_Port* reader : enable->GetDstPorts())
        if (auto* other = dynamic_cast<Vyk_HdlOperator::Latchrs*>(reader->GetNode()))
            other->SetMark(Vyk_Node::MARK_PROCESSED);
    return Vyk_RuleResult::NOT_APPLIED;
}

// Treats all latches enabled by this edge in one go and reports whether at least one data cone
// changed.
bool Vyk_Latch::RewriteLatchesOnEnable(const Vyk_Edge_Ptr& literal, const Vyk_Edge_Ptr& enable, bool negated) {
    bool replaced = false;
    // Works on a copy of the reader list: the literal can be the enable itself, and replacing it
    // disconnects ports from that edge during the loop.
    for (const Vyk_Port* reader : std::vector<Vyk_Port*>(enable->GetDstPorts())) {
        auto* latch = dynamic_cast<Vyk_HdlOperator::Latchrs*>(reader->GetNode());
        // A latch may also read this edge on another pin, which says nothing about when it is
        // open.
        if (!latch || reader->GetName() != "Enable") continue;
        latch->SetMark(Vyk_Node::MARK_PROCESSED);
        std::set<const Vyk_Node*> visited;
        const Vyk_Edge_Ptr data = latch->GetData();
        if (data && ReplaceLiteralInCone(data, literal, negated, visited)) replaced = true;
    }
    return replaced;
}

// Only logic read by nothing else is changed: a signal with a second reader
// ends the search on that branch. The data logic can be a gate chain tens
// of thousands long, so the ports wait on a stack of their own; they are
// taken in the order a depth-first walk meets them.
bool Vyk_Latch::ReplaceLiteralInCone(const Vyk_Edge_Ptr& edge, const Vyk_Edge_Ptr& literal, bool negated,
                                     std::set<const Vyk_Node*>& visited) {
    bool replaced = false;
    std::vector<Vyk_Port*> pending;
    Vyk_Edge_Ptr next = edge;
    for (;;) {
        // The call stands before the || so that it still runs once something has been replaced;
        // the other way round, the search would stop at the first hit.
        if (next) replaced = EnterLiteralCone(next, literal, negated, visited, pending) || replaced;
        next = Vyk_Edge_Ptr();
        if (pending.empty()) return replaced;
        Vyk_Port* port = pending.back();
        pending.pop_back();
        // The port is compared before its signal is entered, so a literal with many readers is
        // still replaced on this port. The limit on readers applies only to the logic walked
        // through.
        if (port->GetSignal() == literal.get()) {
            ReplaceInput(port, literal, MakeConstant(literal, negated));
            replaced = true;
        } else {
            next = Vyk_Edge_Ptr(port->GetSignal());
        }
    }
}

// Replaces the literal on the selectors of a multiplexer driving the edge
// and queues the ports the search goes on through (data inputs of a
// multiplexer, the input of a Not, the inputs of an AndN or OrN).
bool Vyk_Latch::EnterLiteralCone(const Vyk_Edge_Ptr& edge, const Vyk_Edge_Ptr& literal, bool negated,
                                 std::set<const Vyk_Node*>& visited, std::vector<Vyk_Port*>& pending) {
    if (edge->GetNbDstPorts() >= 2) return false;
    Vyk_HdlOperator::Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(edge.get());
    // Each node is entered once, which also ends the walk if the logic loops back on itself.
    if (!driver || !visited.insert(driver).second) return false;
    bool replaced = false;
    std::vector<Vyk_Port*> inputs;
    if (auto* mux = dynamic_cast<Vyk_HdlOperator::MuxCompact*>(driver)) {
        // A selector is replaced only when it is the literal itself; the logic behind other
        // selectors is not searched.
        for (int i = 0; i < mux->GetNbSelectors(); ++i) {
            Vyk_Port* port = mux->GetSelectorPort(i);
            if (port && port->GetSignal() == literal.get()) {
                ReplaceInput(port, literal, MakeConstant(literal, negated));
                replaced = true;
            }
        }
        for (int j = 0; j < mux->GetNbInputs(); ++j) inputs.push_back(mux->GetMuxInputPort(j));
    } else if (auto* inverter = dynamic_cast<Vyk_HdlOperator::Not*>(driver)) {
        inputs.push_back(inverter->GetInputPort(0));
    } else if (dynamic_cast<Vyk_HdlOperator::AndN*>(driver) || dynamic_cast<Vyk_HdlOperator::OrN*>(driver)) {
        for (int i = 0; i < driver->GetNbInputPorts(); ++i) inputs.push_back(driver->GetInputPort(i));
    }
    // Pushed in reverse so that the first input is popped first. Open ports are left out, so each
    // queued port has a signal to follow. Any other driver has queued nothing, and the branch ends
    // there.
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it)
        if (*it && (*it)->GetSignal()) pending.push_back(*it);
    return replaced;
}
