/*
 * Expands the operators driving a signal into a Boolean function tree, or searches such a cone for
 * a signal that a derived class recognises. BuildTree and ConeContains decide at each edge whether
 * to stop; if not, they put the driver on m_path and hand it to ExpandDriver or SearchDriver,
 * which call back for the operator's inputs. Both walks share m_counter, so a search uses up part
 * of the limit left for a later build. EqualityTree stands apart: it compares two operands bit by
 * bit and expands nothing.
 */
#include "patterns/vykhdllogicop2tree.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"

namespace {

namespace Op = Vyk_HdlOperator;

// Past this many operators on the path the walk takes a leaf instead of
// going deeper, whatever the limit, so that no cone exhausts the stack.
const size_t kMaxPathDepth = 4096;

bool IsLogicOp(const Vyk_Node* node) {
    return dynamic_cast<const Op::OrN*>(node) || dynamic_cast<const Op::AndN*>(node) ||
           dynamic_cast<const Op::Not*>(node) || dynamic_cast<const Op::XorN*>(node);
}

// The data inputs of a multiplexer are read two to the power of its
// selector count at a time: any other shape is not expanded.
bool MuxHasFullInputs(const Op::MuxCompact* mux) {
    // The upper bound keeps the shift within an int. With 3 selectors the node must have 1 << 3 =
    // 8 inputs, because BuildMuxTree halves the list once per selector.
    const int selectors = mux->GetNbSelectors();
    return selectors >= 1 && selectors < 30 && mux->GetNbInputs() == (1 << selectors);
}

// Only a priority encoder is a chain of selections; the other kind ORs the
// selected inputs.
bool EncoderIsChain(const Op::Encoder* encoder) {
    return encoder->IsPriorityEncoder() && encoder->GetNbInputs() >= 1 &&
           encoder->GetNbSelectors() == encoder->GetNbInputs();
}

void FreeAll(std::vector<DomFctTree*>& trees) {
    for (DomFctTree* tree : trees) FctTreeFullFree(tree);
    trees.clear();
}

}  // namespace

Vyk_HdlLogicOp2Tree::Vyk_HdlLogicOp2Tree(int32_t limit) : m_limit(limit) {}

Vyk_HdlLogicOp2Tree::~Vyk_HdlLogicOp2Tree() { m_path.clear(); }

bool Vyk_HdlLogicOp2Tree::IsStopDriver(Vyk_Edge* edge) {
    Vyk_Node* driver = Vyk_SoleDriver(edge);
    return dynamic_cast<Op::MuxCompact*>(driver) || dynamic_cast<Op::Encoder*>(driver);
}

bool Vyk_HdlLogicOp2Tree::IsSearchedNode(Vyk_Node*) { return false; }

DomFctTree* Vyk_HdlLogicOp2Tree::SpecialNodeTree(Vyk_Node*, EdgeSet&) { return nullptr; }

bool Vyk_HdlLogicOp2Tree::IsSearchedLeaf(Vyk_Edge*) { return false; }

DomFctTree* Vyk_HdlLogicOp2Tree::SelectorTree(Vyk_Edge* selector, const EdgeSet&, EdgeSet& leaves) {
    // A selector driven by a Not contributes the Not's input as its variable and the inversion
    // moves into the tree, so a signal and its complement do not become two unrelated variables. A
    // Not without an input signal falls through to the plain case.
    if (auto* inverter = Vyk_SoleDriver<Op::Not>(selector)) {
        Vyk_Edge_Ptr input = inverter->GetInputEdge(0);
        if (input) {
            leaves.insert(input);
            DomFctTree* tree = FctTreeFromEdge(input.get());
            return tree ? tree->Invert() : nullptr;
        }
    }
    leaves.insert(Vyk_Edge_Ptr(selector));
    return FctTreeFromEdge(selector);
}

// ExpandDriver passes this code on as the operator of the tree. It gets there only with types that
// IsLogicOp accepts, so a type added to IsLogicOp needs a code here too, or -1 would end up in the
// tree.
int Vyk_HdlLogicOp2Tree::LogicOpCode(const Vyk_Node* node) {
    if (dynamic_cast<const Op::OrN*>(node)) return '+';
    if (dynamic_cast<const Op::AndN*>(node)) return '*';
    if (dynamic_cast<const Op::Not*>(node)) return '!';
    if (dynamic_cast<const Op::XorN*>(node)) return 'x';
    return -1;
}

bool Vyk_HdlLogicOp2Tree::IsConstOf(const Vyk_Edge* edge, char c) {
    const auto* constant = Vyk_SoleDriver<const Op::Const>(edge);
    if (!constant) return false;
    const Vyk_HdlConst value = constant->GetConst();
    if (value.HasVectorValue()) {
        // Each bit of a vector must be c: for '0' a 4-bit constant has to read "0000". Without the
        // test on width, an empty vector would equal the empty string and match whatever c is.
        const long width = value.GetType().GetCardinalityStatic();
        return width >= 1 && value.GetVectorValue() == std::string(static_cast<size_t>(width), c);
    }
    return value.GetType().GetType() == Vyk_HdlType::BIT && value.GetBitValue() == c;
}

// A false result guarantees a driver that is a logic operator, a multiplexer or an encoder. Both
// walks rely on it: they use the driver afterwards without a null test, and ExpandDriver treats
// what is neither multiplexer nor encoder as a logic operator.
bool Vyk_HdlLogicOp2Tree::IsLeafEdge(Vyk_Edge* edge) {
    Vyk_Node* driver = Vyk_SoleDriver(edge);
    if (!driver) return true;
    if (!IsLogicOp(driver) && !dynamic_cast<Op::MuxCompact*>(driver) && !dynamic_cast<Op::Encoder*>(driver))
        return true;
    return IsStopDriver(edge);
}

DomFctTree* Vyk_HdlLogicOp2Tree::TakeLeaf(Vyk_Edge* edge, EdgeSet& leaves) {
    leaves.insert(Vyk_Edge_Ptr(edge));
    return FctTreeFromEdge(edge);
}

// Whether the driver can be expanded as it is; the others are leaves.
bool Vyk_HdlLogicOp2Tree::Expandable(Vyk_Node* driver) const {
    if (m_path.size() >= kMaxPathDepth) return false;
    // An open selector is any value at every step: the node is a leaf.
    const auto* op = dynamic_cast<const Op::Base*>(driver);
    if (op && !op->ControlPinsConnected()) return false;
    if (auto* mux = dynamic_cast<Op::MuxCompact*>(driver)) return MuxHasFullInputs(mux);
    if (auto* encoder = dynamic_cast<Op::Encoder*>(driver)) return EncoderIsChain(encoder);
    return true;
}

DomFctTree* Vyk_HdlLogicOp2Tree::BuildTree(Vyk_Edge* edge, const EdgeSet& stops, EdgeSet& leaves) {
    if (!edge) return nullptr;
    // Leaves taken by the tests below keep this increment, while an expanded operator gives its
    // own back. For an AndN of two undriven signals and a fresh counter, the output makes it 1,
    // the inputs 2 and 3, and leaving the operator brings it back to 2, one for each leaf.
    ++m_counter;
    if (m_counter > m_limit) return TakeLeaf(edge, leaves);
    if (stops.count(Vyk_Edge_Ptr(edge))) return TakeLeaf(edge, leaves);
    Vyk_Node* driver = Vyk_SoleDriver(edge);
    if (driver) {
        // Asked before IsLeafEdge, so a derived builder can also supply a tree for a driver that
        // would otherwise end the walk.
        if (DomFctTree* special = SpecialNodeTree(driver, leaves)) {
            --m_counter;
            return special;
        }
    }
    if (IsLeafEdge(edge)) return TakeLeaf(edge, leaves);
    // A driver already on the path means the netlist loops back into an operator still being
    // expanded; the edge that closes the loop becomes a variable. The driver leaves the path
    // afterwards, so an operator reached through two separate branches is expanded in both.
    if (m_path.count(driver) || !Expandable(driver)) return TakeLeaf(edge, leaves);
    m_path.insert(driver);
    DomFctTree* tree = ExpandDriver(driver, stops, leaves);
    m_path.erase(driver);
    --m_counter;
    // An operator with an unconnected input comes back as null, and its own output then stands as
    // the variable.
    return tree ? tree : TakeLeaf(edge, leaves);
}

DomFctTree* Vyk_HdlLogicOp2Tree::ExpandDriver(Vyk_Node* driver, const EdgeSet& stops, EdgeSet& leaves) {
    if (auto* mux = dynamic_cast<Op::MuxCompact*>(driver)) {
        std::vector<DomFctTree*> inputs;
        for (const Vyk_Edge_Ptr& input : mux->GetMuxInputs()) inputs.push_back(BuildTree(input.get(), stops, leaves));
        for (DomFctTree* input : inputs) {
            if (!input) {
                FreeAll(inputs);
                return nullptr;
            }
        }
        return BuildMuxTree(stops, leaves, mux, inputs, 0);
    }
    if (auto* encoder = dynamic_cast<Op::Encoder*>(driver)) {
        // The chain is built from its far end. With 3 inputs, current starts as input 2, becomes
        // mux(selector 1, input 1, input 2), then mux(selector 0, input 0, that), so the lowest
        // selector wins. The last selector is not read: its input is the value when no earlier one
        // is set. These selectors are expanded by BuildTree, whereas those of a multiplexer go
        // through SelectorTree.
        const int d = encoder->GetNbSelectors();
        DomFctTree* current = BuildTree(encoder->GetInput(d - 1).get(), stops, leaves);
        for (int n = d - 2; n >= 0 && current; --n) {
            DomFctTree* selector = BuildTree(encoder->GetSelector(n).get(), stops, leaves);
            DomFctTree* input = BuildTree(encoder->GetInput(n).get(), stops, leaves);
            if (!selector || !input) {
                FctTreeFullFree(selector);
                FctTreeFullFree(input);
                FctTreeFullFree(current);
                return nullptr;
            }
            current = FctTreeFromMux(selector, input, current);
        }
        return current;
    }
    DomList* list = ListCreate();
    for (int i = 0; i < driver->GetNbInPorts(); ++i) {
        Vyk_Port* port = driver->GetInPort(i);
        DomFctTree* tree = BuildTree(port ? port->GetEdge() : nullptr, stops, leaves);
        if (!tree) {
            for (void* built : list->Elements()) FctTreeFullFree(static_cast<DomFctTree*>(built));
            ListQuickDelete(list);
            return nullptr;
        }
        ListAddElt(list, tree);
    }
    return FctTreeFromOpAndListTree(LogicOpCode(driver), list);
}

DomFctTree* Vyk_HdlLogicOp2Tree::BuildMuxTree(const EdgeSet& stops, EdgeSet& leaves, Op::MuxCompact* mux,
                                              const std::vector<DomFctTree*>& inputs, int position) {
    std::vector<DomFctTree*> list(inputs);
    if (list.size() < 2 || position >= mux->GetNbSelectors()) {
        FreeAll(list);
        return nullptr;
    }
    DomFctTree* selector = SelectorTree(mux->GetSelector(position).get(), stops, leaves);
    if (position >= mux->GetNbSelectors() - 1 || list.size() == 2) {
        for (size_t i = 2; i < list.size(); ++i) FctTreeFullFree(list[i]);
        return FctTreeFromMux(selector, list[1], list[0]);
    }
    // Selector 0 is the most significant: with four inputs and two selectors it chooses between
    // inputs 0, 1 and inputs 2, 3, and selector 1 chooses inside that half. Selector 0 at 1 with
    // selector 1 at 0 therefore gives input 2.
    const size_t half = list.size() / 2;
    std::vector<DomFctTree*> first(list.begin(), list.begin() + static_cast<long>(half));
    std::vector<DomFctTree*> rest(list.begin() + static_cast<long>(half), list.end());
    DomFctTree* low = BuildMuxTree(stops, leaves, mux, first, position + 1);
    DomFctTree* high = BuildMuxTree(stops, leaves, mux, rest, position + 1);
    return FctTreeFromMux(selector, high, low);
}

// Follows BuildTree step by step, with IsSearchedNode in place of SpecialNodeTree. A missing edge
// is simply not a find here, whereas it makes BuildTree give up the whole operator. A stop
// condition changed in one must be changed in the other, or the search answers for a different
// cone than the one built.
bool Vyk_HdlLogicOp2Tree::ConeContains(Vyk_Edge* edge, const EdgeSet& stops) {
    if (!edge) return false;
    ++m_counter;
    if (m_counter > m_limit) return IsSearchedLeaf(edge);
    if (stops.count(Vyk_Edge_Ptr(edge))) return IsSearchedLeaf(edge);
    Vyk_Node* driver = Vyk_SoleDriver(edge);
    if (driver && IsSearchedNode(driver)) {
        --m_counter;
        return IsSearchedLeaf(edge);
    }
    if (IsLeafEdge(edge) || m_path.count(driver) || !Expandable(driver)) return IsSearchedLeaf(edge);
    m_path.insert(driver);
    const bool found = SearchDriver(driver, stops);
    m_path.erase(driver);
    --m_counter;
    return found;
}

// Every input is visited, without stopping at the first find.
bool Vyk_HdlLogicOp2Tree::SearchDriver(Vyk_Node* driver, const EdgeSet& stops) {
    // The recursive calls stand to the left of || so that they run even when found is already
    // true. As in ExpandDriver, multiplexer selectors and the last encoder selector are not
    // visited.
    bool found = false;
    if (auto* mux = dynamic_cast<Op::MuxCompact*>(driver)) {
        for (const Vyk_Edge_Ptr& input : mux->GetMuxInputs()) found = ConeContains(input.get(), stops) || found;
        return found;
    }
    if (auto* encoder = dynamic_cast<Op::Encoder*>(driver)) {
        const int d = encoder->GetNbSelectors();
        found = ConeContains(encoder->GetInput(d - 1).get(), stops);
        for (int n = d - 2; n >= 0; --n) {
            found = ConeContains(encoder->GetSelector(n).get(), stops) || found;
            found = ConeContains(encoder->GetInput(n).get(), stops) || found;
        }
        return found;
    }
    for (int i = 0; i < driver->GetNbInPorts(); ++i) {
        Vyk_Port* port = driver->GetInPort(i);
        found = ConeContains(port ? port->GetEdge() : nullptr, stops) || found;
    }
    return found;
}

// A bit of an equality operand: a constant 0 or 1, else its variable.
DomFctTree* Vyk_HdlLogicOp2Tree::BitTree(Vyk_Edge* bit, EdgeSet& leaves) {
    if (IsConst0(bit)) return FctTreeFromConst(0);
    if (IsConst1(bit)) return FctTreeFromConst(1);
    return TakeLeaf(bit, leaves);
}

DomFctTree* Vyk_HdlLogicOp2Tree::EqualityTree(Op::Equal* equal, EdgeSet& leaves) {
    if (!equal) return nullptr;
    const std::vector<Vyk_Edge_Ptr> left = Vyk_Edge_Utility::Split(equal->GetInputEdge(0), 1, true);
    const std::vector<Vyk_Edge_Ptr> right = Vyk_Edge_Utility::Split(equal->GetInputEdge(1), 1, true);
    // Operands of different widths are extended as the comparison extends
    // them (by the top bit when it is signed, by '0' otherwise), so no bit
    // is read past the end of the narrower one.
    const bool sign = equal->IsSigned();
    // k counts from the right end of the operand. With a 4-bit left and a 2-bit right operand, k =
    // 1 pairs left[2] with right[0]. At k = 3 the right one has no bit left: a signed comparison
    // repeats right[0], an unsigned one gets null, which becomes the constant 0 below.
    auto bitAt = [sign](const std::vector<Vyk_Edge_Ptr>& bits, size_t k) -> Vyk_Edge* {
        if (k < bits.size()) return bits[bits.size() - 1 - k].get();
        return sign && !bits.empty() ? bits.front().get() : nullptr;
    };
    DomList* list = ListCreate();
    const size_t width = left.size() > right.size() ? left.size() : right.size();
    for (size_t n = 0; n < width; ++n) {
        const size_t k = width - 1 - n;  // from the left end, as the operands list their bits
        Vyk_Edge* l = bitAt(left, k);
        Vyk_Edge* r = bitAt(right, k);
        if ((l && IsConstX(l)) || (r && IsConstX(r))) continue;
        DomFctTree* lt = l ? BitTree(l, leaves) : FctTreeFromConst(0);
        DomFctTree* rt = r ? BitTree(r, leaves) : FctTreeFromConst(0);
        // Two bits are equal when their exclusive or is 0, so each inverted '^' is one factor of
        // the product built after the loop.
        DomFctTree* differ = FctTreeFromBinOpTree('^', lt, rt);
        if (differ) ListAddElt(list, differ->Invert());
    }
    DomFctTree* tree = FctTreeFromOpAndListTree('*', list);
    if (!tree) return nullptr;
    return FctCompactFctTree(FctTreeSymplifyConst(tree));
}
