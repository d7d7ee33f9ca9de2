// Tree evaluation, cutting and the search for the next pair to share.
#include "basicopt/resourcesharing/vykresourcesharing.h"

#include "basicopt/resourcesharing/vykrsnodequeries.h"
#include "basicopt/resourcesharing/vykrsoperandplan.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykedge.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "util/vykparam.h"
#include "util/vykparams.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

using Q = Vyk_RSNodeQueries;

bool IsOperatorKind(Vyk_RSNode::Kind kind) { return kind == Vyk_RSNode::KIND_ADDSUB || kind == Vyk_RSNode::KIND_MULT; }

bool IsArithmeticInstance(const Vyk_Node* node) { return Q::AddSubOf(node) || Q::MultOf(node); }

struct CutCounts {
    uint32_t adders = 0;
    uint32_t multipliers = 0;
    uint32_t inputDepth = 0;
};

bool IsBetterCut(const CutCounts& candidate, const CutCounts& best) {
    if (candidate.adders != best.adders) return candidate.adders > best.adders;
    if (candidate.multipliers != best.multipliers) return candidate.multipliers > best.multipliers;
    return candidate.inputDepth > best.inputDepth;
}

}  // namespace

// --- Evaluation --------------------------------------------------------------

bool Vyk_ResourceSharing::IsTreeWorthSharing(uint32_t root) {
    const Vyk_RSTree* tree = FindTree(root);
    if (!tree) return false;
    const int adders = tree->CountKind(Vyk_RSNode::KIND_ADDSUB);
    const int multipliers = tree->CountKind(Vyk_RSNode::KIND_MULT);
    if (adders > 1 || multipliers > 1) return true;
    if (!Vyk_Param::ONE_OPERATION_RS.IsOn()) return false;
    const int64_t last = tree->LastMux();
    return (adders == 1 && IsOneOperationShape(last, Vyk_RSNode::KIND_ADDSUB)) ||
           (multipliers == 1 && IsOneOperationShape(last, Vyk_RSNode::KIND_MULT));
}

bool Vyk_ResourceSharing::CollectOperatorInputs(const Vyk_Node* inst, std::vector<Vyk_Edge*>& inputs,
                                                Vyk_RSNode::Kind kind) {
    for (int i = 0; i < inst->GetNbPorts(); ++i)
        if (inst->GetPort(i)->IsInput()) inputs.push_back(inst->GetPort(i)->GetEdge());
    return kind == Vyk_RSNode::KIND_ADDSUB ? Q::AddSubOf(inst) != nullptr : Q::MultOf(inst) != nullptr;
}

// A multiplexer choosing between an operator and one of that operator's own
// inputs, whose result feeds another arithmetic operator.
bool Vyk_ResourceSharing::IsOneOperationShape(int64_t mux, Vyk_RSNode::Kind kind) const {
    const Vyk_Node* node = NodeOf(mux);
    if (!node || KindOf(mux) != Vyk_RSNode::KIND_MUX) return false;
    bool feedsArithmetic = false;
    for (int i = 0; i < node->GetNbPorts() && !feedsArithmetic; ++i) {
        const Vyk_Port* port = node->GetPort(i);
        if (!port->IsOutput() || !port->GetEdge()) continue;
        for (const Vyk_Port* reader : port->GetEdge()->GetDstPorts())
            feedsArithmetic = feedsArithmetic || IsArithmeticInstance(reader->GetNode());
    }
    if (!feedsArithmetic) return false;
    std::vector<Vyk_Edge*> operatorInputs;
    Vyk_Edge* plain = nullptr;
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        const Vyk_Port* port = node->GetPort(i);
        Vyk_Edge* signal = port->GetSrcEdge();
        if (!signal || port->GetName().compare(0, 3, "Sel") == 0) continue;
        const Vyk_Node* source = Vyk_SoleDriver(signal);
        if (source && source->GetNodeType() == Vyk_Node::TYPE_INST &&
            CollectOperatorInputs(source, operatorInputs, kind))
            continue;
        plain = signal;
    }
    return plain && std::find(operatorInputs.begin(), operatorInputs.end(), plain) != operatorInputs.end();
}

void Vyk_ResourceSharing::EvaluateAndCutTrees() {
    WriteDebug("==> The size of the trees used to share is limited by a heuristic and an evaluation function.\n\n");
    std::vector<uint32_t> roots;
    for (const auto& entry : m_trees) roots.push_back(entry.first);
    for (uint32_t root : roots) {
        for (;;) {
            if (!FindTree(root)) break;
            if (!IsTreeWorthSharing(root)) {
                RemoveTree(root);
                break;
            }
            const int64_t cut = FindCutPoint(root);
            if (cut < 0) {
                RemoveTree(root);
                break;
            }
            if (cut == root || CutTree(root, static_cast<uint32_t>(cut))) break;
        }
    }
}

// The multiplexer farthest from the root that still has every operator of
// the tree below it; among equals the lowest index. Each parent's counts
// are what the climbs from every operator to the root would give it, summed
// from the leaves up so that each member is passed once; its input depth is
// that of its child on the climb of the lowest operator below it.
int64_t Vyk_ResourceSharing::FindCutPoint(uint32_t root) {
    const Vyk_RSTree* tree = FindTree(root);
    if (!tree) return -1;
    struct Below {
        CutCounts counts;
        int64_t firstOperator = -1;
        size_t pendingChildren = 0;
    };
    std::unordered_map<uint32_t, Below> below;
    const std::map<uint32_t, Vyk_RSTree::Member>& members = tree->GetMembers();
    for (const auto& entry : members)
        if (entry.first != entry.second.parent) ++below[entry.second.parent].pendingChildren;
    std::vector<uint32_t> ready;
    for (const auto& entry : members) {
        auto found = below.find(entry.first);
        if (found == below.end() || found->second.pendingChildren == 0) ready.push_back(entry.first);
    }
    size_t passed = 0;
    while (!ready.empty()) {
        const uint32_t child = ready.back();
        ready.pop_back();
        ++passed;
        const Vyk_RSTree::Member& member = members.at(child);
        if (child == member.parent) continue;
        const Vyk_RSNode::Kind kind = KindOf(child);
        const Below* own = nullptr;
        auto found = below.find(child);
        if (found != below.end()) own = &found->second;
        Below& up = below[member.parent];
        const uint32_t adders = (kind == Vyk_RSNode::KIND_ADDSUB) + (own ? own->counts.adders : 0);
        const uint32_t multipliers = (kind == Vyk_RSNode::KIND_MULT) + (own ? own->counts.multipliers : 0);
        if (adders + multipliers > 0) {
            int64_t first = own ? own->firstOperator : -1;
            if (IsOperatorKind(kind) && (first < 0 || child < first)) first = child;
            if (up.firstOperator < 0 || first < up.firstOperator) {
                up.firstOperator = first;
                up.counts.inputDepth = static_cast<uint32_t>(member.depth);
            }
            up.counts.adders += adders;
            up.counts.multipliers += multipliers;
        }
        if (members.count(member.parent) && --up.pendingChildren == 0) ready.push_back(member.parent);
    }
    // Parents in a loop are never passed: the climbs take their bounded
    // course there.
    if (passed != members.size()) return FindCutPointByClimbing(root);
    std::map<uint32_t, CutCounts> counts;
    for (const auto& entry : below)
        if (entry.second.firstOperator >= 0) counts.emplace(entry.first, entry.second.counts);
    if (counts.empty()) return -1;
    auto best = counts.begin();
    for (auto it = std::next(counts.begin()); it != counts.end(); ++it)
        if (IsBetterCut(it->second, best->second)) best = it;
    return best->first;
}

// The same by climbing from every operator to the root, for trees whose
// parents form a loop.
int64_t Vyk_ResourceSharing::FindCutPointByClimbing(uint32_t root) {
    const Vyk_RSTree* tree = FindTree(root);
    if (!tree) return -1;
    std::map<uint32_t, CutCounts> counts;
    for (const auto& entry : tree->GetMembers()) {
        const Vyk_RSNode::Kind kind = KindOf(entry.first);
        if (!IsOperatorKind(kind)) continue;
        uint32_t current = entry.first;
        const Vyk_RSTree::Member* member = &entry.second;
        // Each step climbs one level and the root is its own parent, so a
        // walk ends after at most one step per member.
        for (size_t steps = 0; member && current != member->parent && steps <= tree->GetMembers().size(); ++steps) {
            const uint32_t parent = member->parent;
            auto inserted = counts.emplace(parent, CutCounts());
            if (inserted.second) inserted.first->second.inputDepth = static_cast<uint32_t>(member->depth);
            if (kind == Vyk_RSNode::KIND_ADDSUB) ++inserted.first->second.adders;
            else ++inserted.first->second.multipliers;
            current = parent;
            member = tree->Find(current);
        }
    }
    if (counts.empty()) return -1;
    auto best = counts.begin();
    for (auto it = std::next(counts.begin()); it != counts.end(); ++it)
        if (IsBetterCut(it->second, best->second)) best = it;
    return best->first;
}

bool Vyk_ResourceSharing::CutTree(uint32_t root, uint32_t cut) {
    // A barrier ends the chains through it.
    ForgetChains();
    m_records[cut]->cutPoint = true;
    std::vector<uint32_t> operators;
    for (const auto& entry : FindTree(root)->GetMembers())
        if (IsOperatorKind(KindOf(entry.first))) operators.push_back(entry.first);
    size_t remaining = operators.size();
    std::unordered_set<uint32_t> moved;
    for (uint32_t op : operators) {
        if (!MoveToCutTree(op, root, cut, moved)) continue;
        if (Vyk_RSTree* tree = FindTree(root)) tree->RemoveMember(op);
        --remaining;
    }
    if (remaining != 0) return false;
    ForgetChains();
    m_records[root]->cutPoint = false;
    RemoveTree(root);
    return true;
}

// Moves the member and its ancestors up to the cut point into the cut
// point's tree, their depths counted from the cut point. The climb ends at
// the first ancestor an earlier move of the same cut took along: on a
// multiplexer chain the paths overlap, and moving each again would cost
// the square of the chain. Such an ancestor's entry, and every one above
// it, is still what the earlier move copied: until the cut is done the old
// tree loses only moved operators and multiplexers left without a child.
bool Vyk_ResourceSharing::MoveToCutTree(uint32_t member, uint32_t root, uint32_t cut,
                                        std::unordered_set<uint32_t>& moved) {
    const Vyk_RSTree* tree = FindTree(root);
    const Vyk_RSTree::Member* cutEntry = tree ? tree->Find(cut) : nullptr;
    if (!cutEntry) return false;
    const int32_t cutDepth = cutEntry->depth;
    std::vector<std::pair<uint32_t, Vyk_RSTree::Member>> path;
    uint32_t current = member;
    for (;;) {
        const Vyk_RSTree::Member* entry = FindTree(root)->Find(current);
        if (!entry || entry->parent == root || entry->parent == current) return false;
        path.emplace_back(current, *entry);
        if (entry->parent == cut || moved.count(entry->parent)) break;
        current = entry->parent;
        if (path.size() > FindTree(root)->GetMembers().size()) return false;
    }
    RegisterMember(cut, cut, cut, 0);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        RegisterMember(cut, it->first, it->second.parent, it->second.depth - cutDepth);
        moved.insert(it->first);
    }
    return true;
}

// --- Candidate search --------------------------------------------------------

// Trees are searched in ascending root order; one whose search found
// nothing is looked at again only after it was edited.
bool Vyk_ResourceSharing::FindSharingCandidate(Candidate& candidate) {
    auto it = m_toSearch.begin();
    while (it != m_toSearch.end()) {
        const uint32_t root = *it;
        Vyk_RSTree* tree = FindTree(root);
        if (tree && IsTreeWorthSharing(root)) {
            if (IsDebugging())
                WriteDebug("==>  List of operators on the tree " + DescribeRSNode(root) + " :\n" +
                           PrintOperatorMap(*tree, 12, 25));
            if (SearchOperatorMap(root, candidate)) {
                candidate.root = root;
                return true;
            }
        }
        m_toSearch.erase(root);
        it = m_toSearch.upper_bound(root);
    }
    return false;
}

bool Vyk_ResourceSharing::SearchOperatorMap(uint32_t root, Candidate& candidate) {
    int64_t depth = -1;
    for (;;) {
        const Vyk_RSTree* tree = FindTree(root);
        if (!tree) return false;
        const Vyk_RSTree::OperatorMap& map = tree->GetOperatorMap();
        auto level = depth < 0 ? map.begin() : map.upper_bound(static_cast<uint32_t>(depth));
        if (level == map.end()) return false;
        depth = level->first;
        const uint32_t at = static_cast<uint32_t>(depth);
        if (SearchPairsAtDepth(root, at, Vyk_RSNode::KIND_ADDSUB, candidate) ||
            SearchPairsAtDepth(root, at, Vyk_RSNode::KIND_MULT, candidate))
            break;
    }
    const Vyk_RSTree* tree = FindTree(root);
    if (!tree) return true;
    const auto level = tree->GetOperatorMap().find(static_cast<uint32_t>(depth));
    if (level == tree->GetOperatorMap().end()) return true;
    const auto entries = level->second.find(static_cast<uint32_t>(candidate.mux));
    if (entries == level->second.end()) return true;
    for (const auto& entry : entries->second) candidate.operators.push_back(entry.second);
    return true;
}

bool Vyk_ResourceSharing::SearchPairsAtDepth(uint32_t root, uint32_t depth, Vyk_RSNode::Kind kind,
                                             Candidate& candidate) {
    int64_t mux = -1;
    for (;;) {
        const Vyk_RSTree* tree = FindTree(root);
        if (!tree) return false;
        const auto level = tree->GetOperatorMap().find(depth);
        if (level == tree->GetOperatorMap().end()) return false;
        auto next = mux < 0 ? level->second.begin() : level->second.upper_bound(static_cast<uint32_t>(mux));
        while (next != level->second.end() && next->second.lower_bound(std::make_pair(kind, 0u)) ==
                                                  next->second.upper_bound(std::make_pair(kind, UINT32_MAX)))
            ++next;
        if (next == level->second.end()) return false;
        mux = next->first;
        if (FindPair(static_cast<uint32_t>(mux), root, kind, candidate)) {
            candidate.mux = mux;
            return true;
        }
    }
}

void Vyk_ResourceSharing::CollectMuxLeaves(const Vyk_Node* mux, std::vector<std::string>& leaves) {
    const Vyk_MacroMux* macro = Q::MuxOf(mux);
    const Vyk_MacroMuxTreeBus* root = macro ? macro->GetMuxTree() : nullptr;
    std::vector<const Vyk_MacroMuxTreeBus*> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        const Vyk_MacroMuxTreeBus* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        if (node->GetType() != Vyk_MacroMuxTreeBus::TYPE_SELECT) {
            if (node->Id()) leaves.push_back(node->Id()->GetName());
            continue;
        }
        pending.push_back(node->Else());
        pending.push_back(node->Then());
    }
}

// The operator of the kind searched that drives a leaf of the multiplexer,
// when its fan-in is a tree. Only such an operator is asked about its
// fan-in: any other driver (a block port, a multiplexer of the chain) may
// have a whole chain behind what it drives, and an answer for it would
// change nothing.
Vyk_Node* Vyk_ResourceSharing::PairOperator(Vyk_Node* mux, const std::string& leafPort, Vyk_RSNode::Kind kind) {
    Vyk_Edge* signal = Q::SignalOn(mux, leafPort);
    Vyk_Node* source = signal && signal->GetNbSrcPorts() > 0 ? Vyk_SoleDriver(signal) : nullptr;
    const bool ofKind = kind == Vyk_RSNode::KIND_ADDSUB ? Q::AddSubOf(source) != nullptr : Q::MultOf(source) != nullptr;
    if (!ofKind) return nullptr;
    Vyk_Edge* output = Q::GetOutputSignal(source);
    return output && IsOutputFaninTree(output) ? source : nullptr;
}

void Vyk_ResourceSharing::RemoveNodeFromTree(uint32_t root, Vyk_Node* node) {
    const int64_t index = GetRSNodeIndex(node);
    Vyk_RSTree* tree = FindTree(root);
    if (index >= 0 && tree) tree->RemoveMember(static_cast<uint32_t>(index));
}

int64_t Vyk_ResourceSharing::TakeOperator(Vyk_Node* op, Vyk_RSNode::Kind kind, uint32_t root, uint32_t mux) {
    if (!op || Q::HasKeep(op) || !Q::IsShareableOperator(op)) return -1;
    const int64_t existing = GetRSNodeIndex(op);
    if (existing >= 0 && m_refused.count(static_cast<uint32_t>(existing))) return -1;
    const uint32_t index = existing >= 0 ? static_cast<uint32_t>(existing) : AddRSNode(op, kind);
    if (Vyk_RSTree* tree = FindTree(root))
        tree->AddMemberUnderMux(index, mux, static_cast<int32_t>(Q::GetSelectWidth(NodeOf(mux))));
    return index;
}

// Adjacent leaves of the multiplexer, first pair first: a compatible pair,
// an operator beside a plain signal, or nothing. Operators that can never
// be shared here leave the tree, so that no later search meets them.
bool Vyk_ResourceSharing::FindPair(uint32_t mux, uint32_t root, Vyk_RSNode::Kind kind, Candidate& candidate) {
    Vyk_Node* muxNode = NodeOf(mux);
    std::vector<std::string> leaves;
    if (muxNode) CollectMuxLeaves(muxNode, leaves);
    Vyk_Node* a = nullptr;
    Vyk_Node* b = nullptr;
    for (size_t i = 1; !b && i < leaves.size(); ++i) {
        a = PairOperator(muxNode, leaves[i - 1], kind);
        b = PairOperator(muxNode, leaves[i], kind);
        if (!a && !b) {
            continue;
        } else if (!a) {
            if (!IsSharableWithSignal(b, kind)) {
                RemoveNodeFromTree(root, b);
                b = nullptr;
            }
        } else if (!b) {
            if (!IsSharableWithSignal(a, kind)) {
                RemoveNodeFromTree(root, a);
                a = nullptr;
            }
        } else if (!AreCompatible(a, b, kind)) {
            if (IsSharableWithSignal(a, kind)) {
                b = nullptr;
            } else if (IsSharableWithSignal(b, kind)) {
                RemoveNodeFromTree(root, a);
                a = nullptr;
            } else {
                RemoveNodeFromTree(root, a);
                RemoveNodeFromTree(root, b);
                a = b = nullptr;
            }
        }
        if (a) break;
    }
    candidate.first = TakeOperator(a, kind, root, mux);
    candidate.second = TakeOperator(b, kind, root, mux);
    return candidate.first >= 0 || candidate.second >= 0;
}

bool Vyk_ResourceSharing::AreCompatible(const Vyk_Node* a, const Vyk_Node* b, Vyk_RSNode::Kind kind) {
    return kind == Vyk_RSNode::KIND_ADDSUB ? AreAddSubCompatible(a, b) : AreMultCompatible(a, b);
}

bool Vyk_ResourceSharing::IsSharableWithSignal(const Vyk_Node* op, Vyk_RSNode::Kind kind) {
    return kind == Vyk_RSNode::KIND_ADDSUB ? IsAddSubSharableWithSignal(op) : IsMultSharableWithSignal(op);
}

// The plain signal g becomes g + 0 (or g - 0) on a copy of the operator: g
// goes on the first operand, which must be as wide as the result.
bool Vyk_ResourceSharing::IsAddSubSharableWithSignal(const Vyk_Node* op) {
    const Vyk_MacroRegAddSub* macro = Q::AddSubOf(op);
    if (!macro || !Q::IsReadOnce(op) || macro->IsRegistered()) return false;
    const Vyk_MacroRegAddSub::Direction direction = macro->GetDirection();
    if (direction != Vyk_MacroRegAddSub::DIR_ADD && direction != Vyk_MacroRegAddSub::DIR_SUB &&
        direction != Vyk_MacroRegAddSub::DIR_ADDSUB)
        return false;
    return macro->GetWidthA() == macro->GetWidthSum();
}

// Beyond read-once and style, the operand plan must be sound: equal result
// widths and every operand on a port of its own width and sign.
bool Vyk_ResourceSharing::AreAddSubCompatible(const Vyk_Node* a, const Vyk_Node* b) {
    const Vyk_MacroRegAddSub* ma = Q::AddSubOf(a);
    const Vyk_MacroRegAddSub* mb = Q::AddSubOf(b);
    if (!ma || !mb || !Q::IsReadOnce(a) || ma->GetStyle() != mb->GetStyle()) return false;
    if (ma->IsRegistered() || mb->IsRegistered() || ma->GetWidthSum() != mb->GetWidthSum()) return false;
    if (ma->GetRepresentation() != mb->GetRepresentation()) return false;
    const std::string portA = ma->GetMacroPort(Vyk_MacroRegAddSub::PORT_A)->GetName();
    const std::string portB = ma->GetMacroPort(Vyk_MacroRegAddSub::PORT_B)->GetName();
    Vyk_Edge* const sa[2] = {Q::SignalOn(a, portA), Q::SignalOn(a, portB)};
    Vyk_Edge* const sb[2] = {Q::SignalOn(b, portA), Q::SignalOn(b, portB)};
    const bool aAdds = ma->GetDirection() == Vyk_MacroRegAddSub::DIR_ADD;
    const bool bAdds = mb->GetDirection() == Vyk_MacroRegAddSub::DIR_ADD;
    Vyk_RSPortShape shapeA[2], shapeB[2];
    Vyk_RSOperandPlanner::ShapesOf(*ma, shapeA);
    Vyk_RSOperandPlanner::ShapesOf(*mb, shapeB);
    // A pair whose Then side is a plain add or subtract and whose Else side
    // has a control takes the Else operator's macro.
    const bool takesElseMacro =
        ma->GetDirection() != Vyk_MacroRegAddSub::DIR_ADDSUB && mb->GetDirection() == Vyk_MacroRegAddSub::DIR_ADDSUB;
    const Vyk_RSOperandPlan plan = Vyk_RSOperandPlanner::PlanAddSub(aAdds, bAdds, sa, sb);
    return Vyk_RSOperandPlanner::IsSound(plan, takesElseMacro ? shapeB : shapeA, shapeA, shapeB);
}

bool Vyk_ResourceSharing::AreMultCompatible(const Vyk_Node* a, const Vyk_Node* b) {
    const Vyk_MacroMult* ma = Q::MultOf(a);
    const Vyk_MacroMult* mb = Q::MultOf(b);
    if (!ma || !mb || !Q::IsReadOnce(a)) return false;
    const bool straight = ma->GetWidthA() == mb->GetWidthA() && ma->GetWidthB() == mb->GetWidthB();
    const bool crossed = ma->GetWidthA() == mb->GetWidthB() && ma->GetWidthB() == mb->GetWidthA();
    if (!straight && !crossed) return false;
    if (ma->GetRepresentation() != mb->GetRepresentation() || ma->GetStyle() != mb->GetStyle()) return false;
    if (ma->GetWidth() != mb->GetWidth()) return false;
    const std::string portA = ma->GetMacroPort(Vyk_MacroMult::PORT_A)->GetName();
    const std::string portB = ma->GetMacroPort(Vyk_MacroMult::PORT_B)->GetName();
    Vyk_Edge* const sa[2] = {Q::SignalOn(a, portA), Q::SignalOn(a, portB)};
    Vyk_Edge* const sb[2] = {Q::SignalOn(b, portA), Q::SignalOn(b, portB)};
    Vyk_RSPortShape shapeA[2], shapeB[2];
    Vyk_RSOperandPlanner::ShapesOf(*ma, shapeA);
    Vyk_RSOperandPlanner::ShapesOf(*mb, shapeB);
    const Vyk_RSOperandPlan plan = Vyk_RSOperandPlanner::PlanMult(mb->GetWidthA() != ma->GetWidthA(), sa, sb);
    return Vyk_RSOperandPlanner::IsSound(plan, shapeA, shapeA, shapeB);
}

// x * 1 = x only when the one-bit operand reads as +1: an unsigned
// multiplier, without operand hints that the copy could break.
bool Vyk_ResourceSharing::IsMultSharableWithSignal(const Vyk_Node* op) {
    const Vyk_MacroMult* macro = Q::MultOf(op);
    if (!macro || !Q::IsReadOnce(op)) return false;
    if (macro->GetRepresentation() != Vyk_MacroMult::REP_UNSIGNED) return false;
    if (macro->GetSignA() != Vyk_MacroMult::SIGN_NONE || macro->GetSignB() != Vyk_MacroMult::SIGN_NONE) return false;
    const int width = macro->GetWidth();
    return (macro->GetWidthA() == width && macro->GetWidthB() == 1) ||
           (macro->GetWidthB() == width && macro->GetWidthA() == 1);
}
