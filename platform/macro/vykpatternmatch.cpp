/*
 * Binds a pattern tree to graph nodes by depth-first search. Match ties the tree to this context,
 * BindNode tests and attaches one node, and BindChildren has each child Search from it, which
 * comes back here through FindCandidates and BindNode for the next level. When a subtree fails it
 * is unbound and the Search that offered the node goes on to its next candidate. All levels draw
 * on one attempt budget; the bindings themselves are kept in the pattern nodes.
 */
#include "macro/vykpatternmatch.h"

#include "macro/vykpatternexpander.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "port/vykstring.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykutil.h"

#include <algorithm>

namespace {

// The port that alone drives the signal, when it belongs to a node of the
// block (a block's own input port is no node to bind).
Vyk_Port* BindableDriverPort(const Vyk_Edge* signal) {
    Vyk_Port* driver = Vyk_SoleDriverPort(signal);
    if (!driver || !driver->GetNode() || driver->IsOwnPortOfBlock()) return nullptr;
    return driver;
}

bool LooksThrough(const Vyk_Node* node, Vyk_PatternBus::InExtensionType extension) {
    const auto* op = dynamic_cast<const Vyk_HdlOperator::Base*>(node);
    if (!op) return false;
    const Vyk_HdlOperator::Kind kind = op->GetOperatorKind();
    // The >= tests rely on the order of the extension values: one that is at or above both
    // constants passes both kinds of buffer.
    if (kind == Vyk_HdlOperator::KIND_BUFFER) return extension >= Vyk_PatternBus::IN_EXTENSION_BUFFER;
    if (kind == Vyk_HdlOperator::KIND_CONV_BUFFER) return extension >= Vyk_PatternBus::IN_EXTENSION_CONVERSION;
    return false;
}

bool OnSide(const Vyk_Port* port, bool outputSide) {
    // Only the opposite direction is excluded, so a port that is neither DIR_IN nor DIR_OUT counts
    // as being on both sides.
    return outputSide ? port->GetDir() != Vyk_Port::DIR_IN : port->GetDir() != Vyk_Port::DIR_OUT;
}

}  // namespace

Vyk_PatternMatchContext::Vyk_PatternMatchContext(Vyk_HierBlock* block, bool exactPortNames, bool primitiveOnly,
                                                 bool keepRefusals, const Vyk_PatternExpander* expander)
    : m_block(block),
      m_expander(expander),
      m_exactPortNames(exactPortNames),
      m_primitiveOnly(primitiveOnly),
      m_keepRefusals(keepRefusals) {}

bool Vyk_PatternMatchContext::Match(Vyk_PatternTreeAbst& root, Vyk_Node* candidate) {
    m_root = &root;
    m_attempts = 0;
    // Must come before BindNode: it clears what an earlier candidate left bound and hands the
    // nodes the context they need to accept a node or search.
    root.InitPattern(this);
    return BindNode(root, candidate, nullptr);
}

bool Vyk_PatternMatchContext::BindNode(Vyk_PatternTreeAbst& pattern, Vyk_Node* node, const Vyk_PatternInstInfo* reach) {
    // The attempt is spent first, so nodes that are refused at once count against the ceiling too.
    if (!SpendAttempt() || !pattern.AllowCurrentInstance(node)) return false;
    // Comes before Verif, so a pattern node's own check is not run on an operator whose open
    // control pin the expander does not handle.
    const std::string open = UnhandledOpenControlPin(node);
    if (!open.empty()) {
        NoteRefusal(pattern, node, "control pin \"" + open + "\" is open");
        return false;
    }
    const Vyk_PatternErrorCode verdict = pattern.Verif(node);
    if (!verdict) {
        NoteRefusal(pattern, node, verdict.GetText());
        return false;
    }
    // Attach has to precede BindChildren: it replaces the node's match information, and the
    // children then add their links to it. Attaching afterwards would lose those links.
    if (reach) pattern.Attach(node, this, *reach);
    else pattern.Attach(node, this);
    if (BindChildren(pattern, node)) return true;
    // Also unbinds children that had bound before a later one failed, so the next candidate starts
    // from an empty subtree.
    pattern.CleanPattern();
    return false;
}

// Children bind in order and an earlier choice is kept: when a later child finds nothing, this
// node fails as a whole, and the earlier child does not try its remaining candidates.
bool Vyk_PatternMatchContext::BindChildren(Vyk_PatternTreeAbst& pattern, Vyk_Node* node) {
    for (auto link = pattern.NextChild(nullptr); link.second; link = pattern.NextChild(link.first)) {
        const Vyk_PatternBus& bus = *link.first;
        Vyk_PatternTreeAbst* child = link.second;
        // Search gives null for an absent optional child as well, so the second test decides
        // whether that null fails the node.
        if (!child->Search(node, bus, bus.IsOutputSide(), pattern.GetInstInfos()) && !child->AllowCurrentInstance()) {
            NoteRefusal(*child, nullptr, "required node found nothing on bus \"" + bus.GetName() + "\"");
            return false;
        }
    }
    return true;
}

bool Vyk_PatternMatchContext::SpendAttempt() {
    // The attempt that reaches the ceiling is still allowed and leaves the note: number 20000
    // returns true, number 20001 returns false. The counter stops there, so the note is written
    // once per match.
    if (m_attempts >= MAX_BIND_ATTEMPTS) return false;
    if (++m_attempts == MAX_BIND_ATTEMPTS && m_root) NoteRefusal(*m_root, nullptr, "binding attempts exhausted");
    return true;
}

std::vector<Vyk_PatternReach> Vyk_PatternMatchContext::FindCandidates(Vyk_Node* from, const Vyk_PatternBus& bus) const {
    std::vector<Vyk_PatternReach> candidates;
    Vyk_Port* fromPort = from ? FindBusPort(from, bus) : nullptr;
    if (!fromPort || !fromPort->GetEdge()) return candidates;
    if (bus.IsOutputSide()) AddReaderCandidates(fromPort, candidates);
    else AddDriverCandidates(fromPort, bus, candidates);
    return candidates;
}

void Vyk_PatternMatchContext::AddDriverCandidates(Vyk_Port* fromPort, const Vyk_PatternBus& bus,
                                                  std::vector<Vyk_PatternReach>& out) const {
    Vyk_Port* driver = BindableDriverPort(fromPort->GetEdge());
    // Nearest driver first. If the port is fed by buffer B1, B1 by buffer B2 and B2 by gate G, a
    // bus that passes buffers gives B1, B2, G; any other bus gives B1 alone. Depth runs from 0 to
    // 16, so there are at most 17 candidates.
    for (int depth = 0; driver && depth <= MAX_EXTENSION_DEPTH; ++depth) {
        Vyk_Node* node = driver->GetNode();
        const bool seen =
            std::any_of(out.begin(), out.end(), [node](const Vyk_PatternReach& r) { return r.node == node; });
        // Stops at a ring of buffers, which would otherwise be listed again and again up to the
        // depth limit.
        if (seen) break;
        // fromPort stays the bound node's own port however many buffers were passed, so the link
        // recorded later joins the two matched ends.
        out.push_back(Vyk_PatternReach{node, driver, fromPort});
        if (!LooksThrough(node, bus.GetInExtensionType())) break;
        const Vyk_Port* input = node->GetInPort(0);
        driver = input ? BindableDriverPort(input->GetEdge()) : nullptr;
    }
}

void Vyk_PatternMatchContext::AddReaderCandidates(Vyk_Port* fromPort, std::vector<Vyk_PatternReach>& out) const {
    // A copy: binding may not rewire, but a check might read the list.
    const std::vector<Vyk_Port*> readers = fromPort->GetEdge()->GetDstPorts();
    // Entries are per port: a node reading the signal on two pins is offered twice, once through
    // each.
    for (Vyk_Port* reader : readers)
        if (reader->GetNode() && !reader->IsOwnPortOfBlock())
            out.push_back(Vyk_PatternReach{reader->GetNode(), reader, fromPort});
}

Vyk_Port* Vyk_PatternMatchContext::FindBusPort(const Vyk_Node* node, const Vyk_PatternBus& bus) const {
    const std::string& name = bus.GetName();
    Vyk_Port* exact = bus.IsOutputSide() ? node->GetOutPortByName(name) : node->GetInPortByName(name);
    if (exact || m_exactPortNames) return exact;
    // Reached only when no exact name exists. If several names differ only in case, the first in
    // port order on the bus's side wins.
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        Vyk_Port* port = node->GetPort(i);
        if (OnSide(port, bus.IsOutputSide()) && StrEqualNoCase(port->GetName(), name)) return port;
    }
    return nullptr;
}

bool Vyk_PatternMatchContext::AcceptsNode(const Vyk_Node* node) const {
    if (!node || !m_block || node->GetBlock() != m_block) return false;
    if (!m_primitiveOnly) return true;
    const auto* inst = dynamic_cast<const Vyk_Inst*>(node);
    // Only an instance whose definition is a hierarchical block is refused; operators and
    // instances without a definition pass.
    return !inst || !inst->GetDefinition() || inst->GetDefinition()->GetNodeType() != Vyk_Node::TYPE_HIERBLOCK;
}

std::string Vyk_PatternMatchContext::UnhandledOpenControlPin(const Vyk_Node* node) const {
    const auto* op = dynamic_cast<const Vyk_HdlOperator::Base*>(node);
    if (!op || op->ControlPinsConnected()) return std::string();
    // Without an expander every open control pin counts as unhandled.
    for (const Vyk_Port* port : op->GetControlPorts())
        if (!port->GetEdge() && !(m_expander && m_expander->HandlesOpenControlPin(*op, port->GetName())))
            return port->GetName();
    return std::string();
}

void Vyk_PatternMatchContext::NoteRefusal(const Vyk_PatternTreeAbst& pattern, const Vyk_Node* node,
                                          const std::string& text) {
    if (!m_keepRefusals) return;
    std::string line = "  " + pattern.GetName();
    if (node) line += " refused " + node->GetName();
    line += ": " + text;
    m_refusals.push_back(line);
}

namespace Vyk_PatternTrace {

int GetLevel() { return Vyk_Param::DBG_VYK_PATTERNENGINE.Value(); }

void Issue(const std::string& text) {
    Port::Message message("Vyk", "macro/vykmacroopt", __LINE__, "$Revision: 1.1 $");
    message.StatusText(text);
}

}  // namespace Vyk_PatternTrace
