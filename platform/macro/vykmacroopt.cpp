#include "macro/vykmacroopt.h"

#include "macro/vyknodeprovider.h"
#include "macro/vykpatternexpander.h"
#include "macro/vykpatternmatch.h"
#include "macro/vykpatterntree.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyknode.h"
#include "netlist/vykproperties.h"
#include "port/vykmsgtext.h"

#include <cstdint>

// ---- Vyk_ListOfPattern -----------------------------------------------------

Vyk_ListOfPattern::~Vyk_ListOfPattern() {
    if (!m_ownsExpanders) return;
    for (Vyk_PatternExpander* expander : m_expanders) delete expander;
}

void Vyk_ListOfPattern::push_back(Vyk_PatternExpander* expander) {
    if (expander) m_expanders.push_back(expander);
}

namespace Vyk_MacroOpt {

Vyk_ClientControl::~Vyk_ClientControl() = default;

Opt::~Opt() = default;

// ---- PatternExtractBuilder -------------------------------------------------

namespace {

// Unties the pattern from a match context that is about to go, even when
// an expander ends the session from inside the attempt.
class MatchScope {
public:
    explicit MatchScope(Vyk_PatternTreeAbst& root) : m_root(root) {}
    MatchScope(const MatchScope&) = delete;
    MatchScope& operator=(const MatchScope&) = delete;
    ~MatchScope() { m_root.InitPattern(nullptr); }

private:
    Vyk_PatternTreeAbst& m_root;
};

// An operator that a rewrite left with no signal at all goes at once rather
// than at the next cleaning, which would delete it all the same: on a large
// block the replaced operators would otherwise all be held next to what
// replaced them until the step ends. One the user asked to keep stays.
void DropUnpluggedOperator(Vyk_HierBlock* block, uint64_t nodeId) {
    Vyk_Node* node = block->GetNodeById(nodeId);
    if (!node || node->GetNodeType() != Vyk_Node::TYPE_HDLOPERATOR) return;
    if (Vyk_Prop::KEEP.IsSet(node, Vyk_PropertyHelper::INHERIT_NONE)) return;
    for (auto itr = node->GetPortItr(); itr.More();)
        if (itr.GetAndIncrement()->GetEdge()) return;
    block->DeleteNodeFromBlock(node);
}

std::string CandidateLabel(const Vyk_PatternExpander& expander, const std::string& nodeName) {
    return "Pattern " + expander.GetName().str() + " at node " + Port::ShownLine(nodeName);
}

}  // namespace

PatternExtractBuilder::PatternExtractBuilder(const Vyk_ListOfPattern& list, const Vyk_ClientControl* control)
    : m_expanders(list.begin(), list.end()) {
    const Vyk_ClientControl plain{};
    ReadControl(control ? *control : plain);
}

PatternExtractBuilder::PatternExtractBuilder(const Vyk_ListOfPattern* list, const Vyk_ClientControl* control) {
    if (list) m_expanders.assign(list->begin(), list->end());
    const Vyk_ClientControl plain{};
    ReadControl(control ? *control : plain);
}

void PatternExtractBuilder::ReadControl(const Vyk_ClientControl& control) {
    m_exactPortNames = control.DoExactPortNameCompare();
    m_primitiveOnly = control.PatternIsPrimitive();
}

int PatternExtractBuilder::RunLoop(Vyk_HierBlock* block, Vyk_NodeProvider& provider) {
    if (!block || m_expanders.empty()) return 0;
    m_traceLevel = Vyk_PatternTrace::GetLevel();
    std::vector<Vyk_Node*> candidates;
    provider.GetNodes(block, candidates);
    // Ids, not pointers: a Generate may delete a later candidate, and an id
    // is safe to look up again where a freed pointer is not.
    std::vector<uint64_t> ids;
    ids.reserve(candidates.size());
    for (const Vyk_Node* node : candidates)
        if (node) ids.push_back(node->GetId());
    int rewrites = 0;
    for (uint64_t id : ids) {
        if (!OfferCandidate(block, id)) continue;
        ++rewrites;
        provider.SetNeedClean(true);
    }
    return rewrites;
}

bool PatternExtractBuilder::OfferCandidate(Vyk_HierBlock* block, uint64_t nodeId) {
    for (Vyk_PatternExpander* expander : m_expanders) {
        Vyk_Node* node = block->GetNodeById(nodeId);
        if (!node) return false;
        if (!TryExpander(*expander, block, node)) continue;
        DropUnpluggedOperator(block, nodeId);
        return true;
    }
    return false;
}

bool PatternExtractBuilder::TryExpander(Vyk_PatternExpander& expander, Vyk_HierBlock* block, Vyk_Node* node) {
    Vyk_PatternTreeAbst* root = expander.InitPatternExpander(node);
    if (!root) return false;
    const std::string label = m_traceLevel > 0 ? CandidateLabel(expander, node->GetName()) : std::string();
    MatchScope scope(*root);
    Vyk_PatternMatchContext context(block, m_exactPortNames, m_primitiveOnly, m_traceLevel > 0, &expander);
    if (!context.Match(*root, node)) {
        if (m_traceLevel > 0) {
            std::string text = label + ": no match\n";
            for (const std::string& refusal : context.GetRefusals()) text += Port::ShownLine(refusal) + "\n";
            Vyk_PatternTrace::Issue(text);
        }
        return false;
    }
    const Vyk_PatternErrorCode verdict = expander.IsOk();
    if (!verdict) {
        if (m_traceLevel > 0)
            Vyk_PatternTrace::Issue(label + ": refused: " + Port::ShownLine(verdict.GetText()) + "\n");
        return false;
    }
    if (m_traceLevel > 1) Vyk_PatternTrace::Issue(label + ": accepted\n");
    const bool rewritten = expander.Generate();
    if (m_traceLevel > 1) Vyk_PatternTrace::Issue(label + (rewritten ? ": generated\n" : ": left unchanged\n"));
    return rewritten;
}

// ---- OptManager ------------------------------------------------------------

OptManager::OptManager() = default;

OptManager::~OptManager() = default;

void OptManager::AddOpt(Opt* opt) {
    if (opt) m_opts.emplace_back(opt);
}

bool OptManager::Run(Vyk_HierBlock* block, Vyk_NodeProvider* provider) {
    return provider ? Run(block, *provider) : false;
}

bool OptManager::Run(Vyk_HierBlock* block, Vyk_NodeProvider& provider) {
    if (!block) return false;
    std::vector<Vyk_HierBlock*> blocks;
    provider.GetHierBlocks(block, blocks);
    int rewrites = 0;
    for (unsigned loop = 0; loop < provider.GetNbLoops(); ++loop)
        for (Vyk_HierBlock* each : blocks)
            for (const auto& opt : m_opts) rewrites += opt->RunLoop(each, provider);
    return rewrites > 0;
}

}  // namespace Vyk_MacroOpt
