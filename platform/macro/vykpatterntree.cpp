/*
 * Holds the pattern tree and each node's half of the binding walk. InitPattern hands the match
 * context down the tree, Search offers the context's candidates to BindNode one by one, and Attach
 * and CleanPattern set and clear what a node is bound to. A node owns its children and identifies
 * each by the address of its stored bus, which is how NextChild steps along them. When an optional
 * node finds nothing, its children may bind directly to the node above.
 */
#include "macro/vykpatterntree.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykpatternmatch.h"
#include "netlist/vykinst.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "port/vykmsgtext.h"

#include <algorithm>

const char* const Vyk_ModularInst::NOT_A_MACRO_TEXT = "Instance is not a Macro";

// ---- Vyk_PatternTreeAbst ---------------------------------------------------

Vyk_PatternTreeAbst::~Vyk_PatternTreeAbst() = default;

std::string Vyk_PatternTreeAbst::ToText(bool withBindings) const {
    std::string text;
    AppendText(text, 0, withBindings);
    return text;
}

// ---- Vyk_PatternTree -------------------------------------------------------

Vyk_PatternTree::Vyk_PatternTree(bool optional, const std::string& name) : Vyk_PatternTreeAbst(optional, name) {}

Vyk_PatternTree::~Vyk_PatternTree() = default;

// Null unties the whole tree from its context; Search then finds nothing and
// AllowCurrentInstance(node) refuses every node.
void Vyk_PatternTree::InitPattern(Vyk_PatternMatchContext* context) {
    m_context = context;
    Init();
    for (Child& child : m_children) child.node->InitPattern(context);
}

// Compares addresses, not names, so only a pointer handed out by NextChild is found; an equal copy
// of the bus gives -1.
int Vyk_PatternTree::IndexOfBus(const Vyk_PatternBus* bus) const {
    // Charged before the lookup: 1 with an index, otherwise the full child count even if the scan
    // stops early.
    m_work.Count(m_childIndex ? 1 : m_children.size());
    if (m_childIndex) {
        const auto found = m_childIndex->byBus.find(bus);
        return found == m_childIndex->byBus.end() ? -1 : static_cast<int>(found->second);
    }
    for (size_t i = 0; i < m_children.size(); ++i)
        if (&m_children[i].bus == bus) return static_cast<int>(i);
    return -1;
}

Vyk_PatternTreeAbst::ChildLink Vyk_PatternTree::NextChild(const Vyk_PatternBus* previous) const {
    // A previous bus that is not one of ours ends the walk rather than
    // restarting it, so a stale pointer cannot loop forever.
    const int at = previous ? IndexOfBus(previous) : -1;
    // Null starts at 0, the bus of child 2 leads to 3, and an unknown bus gives -1. Both -1 and a
    // position past the last child return the null pair that ends the walk.
    const int next = previous ? (at < 0 ? -1 : at + 1) : 0;
    if (next < 0 || next >= static_cast<int>(m_children.size())) return ChildLink(nullptr, nullptr);
    const Child& child = m_children[next];
    return ChildLink(&child.bus, child.node.get());
}

bool Vyk_PatternTree::Next(const Vyk_PatternBus*& bus, const Vyk_PatternBus* previous) const {
    bus = NextChild(previous).first;
    return bus != nullptr;
}

Vyk_PatternTreeAbst* Vyk_PatternTree::Search(Vyk_Node* from, const Vyk_PatternBus& bus, bool outputSide,
                                             Vyk_PatternInstInfo* fromInfo) {
    if (!m_context) return nullptr;
    // The side is taken from the argument rather than from the bus, so candidates are looked for
    // on the side the caller asked for.
    const Vyk_PatternBus sided(bus.GetName(), outputSide, bus.GetInExtensionType());
    for (const Vyk_PatternReach& reach : m_context->FindCandidates(from, sided)) {
        Vyk_PatternInstInfo info(reach.node);
        info.SetReachedByPort(reach.port);
        info.AddConnection(reach.port, reach.fromPort);
        // BindNode stores info in this node through Attach. The opposite link goes to the parent
        // only after the whole subtree has bound, so rejected candidates leave no trace there.
        if (m_context->BindNode(*this, reach.node, &info)) {
            if (fromInfo) fromInfo->AddConnection(reach.fromPort, reach.port);
            return this;
        }
    }
    // The result stays null even if children bind in this node's place, since the node itself is
    // unbound.
    if (IsOptional()) ComputeStillExtract(from, bus, outputSide, fromInfo);
    return nullptr;
}

// Searches the missing node's children from the node above, through the bus that should have led
// to the missing node. If root R has optional N on input bus D, and N has C on an input bus, C is
// tried on the driver of R's D and the link is recorded in R. Search results are not looked at, so
// even a required child may stay unbound here without failing the match. A missing child that is
// optional repeats the step for its own children.
void Vyk_PatternTree::ComputeStillExtract(Vyk_Node* from, const Vyk_PatternBus& bus, bool outputSide,
                                          Vyk_PatternInstInfo* fromInfo) {
    // Only children on the same side as the missing node can stand in its
    // place: a child reading the missing node's output cannot read the
    // port that fed the missing node.
    for (Child& child : m_children)
        if (child.bus.IsOutputSide() == outputSide) child.node->Search(from, bus, outputSide, fromInfo);
}

void Vyk_PatternTree::Attach(Vyk_Node* node, Vyk_PatternMatchContext* context) {
    Attach(node, context, Vyk_PatternInstInfo(node));
}

void Vyk_PatternTree::Attach(Vyk_Node* node, Vyk_PatternMatchContext* context, const Vyk_PatternInstInfo& info) {
    m_context = context;
    m_info = info;
    // A null node leaves the pattern node unbound whatever info holds.
    m_bound = node != nullptr;
}

Vyk_PatternErrorCode Vyk_PatternTree::Verif(Vyk_Node*) { return Vyk_PatternErrorCode(true, ""); }

void Vyk_PatternTree::Init() {
    m_bound = false;
    m_info = Vyk_PatternInstInfo();
}

// Keeps m_context, unlike InitPattern(null), so the subtree can be bound to the next candidate of
// the same match.
void Vyk_PatternTree::CleanPattern() {
    Init();
    for (Child& child : m_children) child.node->CleanPattern();
}

bool Vyk_PatternTree::AllowCurrentInstance(Vyk_Node* node) const { return m_context && m_context->AcceptsNode(node); }

bool Vyk_PatternTree::IsChild(const Vyk_PatternTreeAbst* node) const {
    m_work.Count(m_childIndex ? 1 : m_children.size());
    if (m_childIndex) return m_childIndex->nodes.count(node) != 0;
    return std::any_of(m_children.begin(), m_children.end(), [node](const Child& c) { return c.node.get() == node; });
}

void Vyk_PatternTree::AddChild(Vyk_PatternBus bus, Vyk_PatternTreeAbst* child) {
    // Ownership passes only when the child is stored. A pointer that is already a child is
    // ignored, as storing it twice would delete it twice.
    if (!child || child == this || IsChild(child)) return;
    m_children.push_back(Child{std::move(bus), std::unique_ptr<Vyk_PatternTreeAbst>(child)});
    // Up to kChildrenScanned children are scanned directly. The child that exceeds the limit
    // creates the index and enters all of them; later ones add just themselves.
    if (m_childIndex) {
        IndexChild(m_children.size() - 1);
    } else if (m_children.size() > kChildrenScanned) {
        m_childIndex.reset(new ChildIndex);
        m_work.Count(m_children.size());
        for (size_t i = 0; i < m_children.size(); ++i) IndexChild(i);
    }
}

void Vyk_PatternTree::IndexChild(size_t position) {
    const Child& child = m_children[position];
    // The key is an address inside m_children, so the index depends on stored children staying in
    // place while others are added.
    m_childIndex->byBus.emplace(&child.bus, position);
    m_childIndex->nodes.insert(child.node.get());
}

bool Vyk_PatternTree::IsMatchRoot() const { return m_context && m_context->GetRoot() == this; }

Vyk_Inst* Vyk_PatternTree::GetInst() const { return dynamic_cast<Vyk_Inst*>(GetNode()); }

// Built from the port actually reached, so the name can differ in case from the one the pattern
// gave. Only DIR_OUT counts as the output side; without a port, as at the root, a default bus is
// returned.
Vyk_PatternBus Vyk_PatternTree::GetReachedByBus() const {
    const Vyk_Port* port = GetReachedByPort();
    if (!port) return Vyk_PatternBus();
    return Vyk_PatternBus(port->GetName(), port->GetDir() == Vyk_Port::DIR_OUT);
}

// Each level of the tree adds 4 spaces: with indent 2 the node's name starts after 2, its bus
// lines after 4 and its children after 6.
void Vyk_PatternTree::AppendText(std::string& out, int indent, bool withBindings) const {
    out.append(static_cast<size_t>(indent), ' ');
    out += GetName();
    if (IsOptional()) out += " (optional)";
    if (withBindings) out += GetNode() ? " = " + Port::ShownLine(GetNode()->GetName()) : std::string(" unbound");
    out += "\n";
    for (const Child& child : m_children) {
        out.append(static_cast<size_t>(indent + 2), ' ');
        out += (child.bus.IsOutputSide() ? "out " : "in ") + child.bus.GetName() + ":\n";
        child.node->AppendText(out, indent + 4, withBindings);
    }
}

// Issued at any trace level; a caller that wants it only while debugging must test GetLevel
// itself.
void Vyk_PatternTree::Dump(int indent) const {
    std::string text;
    AppendText(text, indent, false);
    Vyk_PatternTrace::Issue(text);
}

void Vyk_PatternTree::DumpPattern(int indent) const {
    std::string text;
    AppendText(text, indent, true);
    Vyk_PatternTrace::Issue(text);
}

// ---- Vyk_ModularNode -------------------------------------------------------

Vyk_ModularNode::Vyk_ModularNode(bool optional, const std::string& name) : Vyk_PatternTree(optional, name) {}

Vyk_ModularNode::~Vyk_ModularNode() = default;

void Vyk_ModularNode::AddCheck(Vyk_PatternNodeCheck* check) {
    if (check) m_checks.emplace_back(check);
}

// Stops at the first refusal and returns its text, so a check runs only after those added before
// it have passed. A node without checks accepts.
Vyk_PatternErrorCode Vyk_ModularNode::ApplyCheck(Vyk_Node* node) {
    for (const auto& check : m_checks) {
        Vyk_PatternErrorCode verdict = check->Check(node);
        if (!verdict) return verdict;
    }
    return Vyk_PatternErrorCode(true, "");
}

// ---- Vyk_ModularInst -------------------------------------------------------

Vyk_ModularInst::Vyk_ModularInst(bool optional, const std::string& name) : Vyk_ModularNode(optional, name) {}

Vyk_ModularInst::~Vyk_ModularInst() = default;

// Null for a null node or one that is no instance, as well as for an instance without an
// expansion.
Vyk_MacroBas* Vyk_ModularInst::MacroOf(const Vyk_Node* node) {
    const auto* inst = dynamic_cast<const Vyk_Inst*>(node);
    return inst ? Vyk_MacroBridge::GetExpansion(inst) : nullptr;
}

Vyk_PatternErrorCode Vyk_ModularInst::ApplyCheck(Vyk_Node* node) {
    // Tested first, so the added checks run only on nodes that have a macro expansion.
    if (!MacroOf(node)) return Vyk_PatternErrorCode(false, NOT_A_MACRO_TEXT);
    return Vyk_ModularNode::ApplyCheck(node);
}
