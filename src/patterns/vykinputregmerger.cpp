/*
 * Finds a run of matched elements on consecutive inputs of an Aggregate and feeds their output
 * signals from pieces of one wide element instead. InitPatternExpander must come first: it builds
 * a pattern with one element per input and fills m_elements, which IsOk and Generate read once
 * matching has set the nodes. IsOk counts and asks the helper; Generate collects the run, checks
 * it and has the helper create the merged element. The order of the run fixes the rest: data bits,
 * initial values and output positions follow it.
 */
#include "patterns/vykinputregmerger.h"

#include "netlist/vykbusinfo.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "patterns/vykpatternnodes.h"

#include <cstdio>
#include <set>

namespace {

namespace Op = Vyk_HdlOperator;

const char* const kConcatNotMatched = "Concat not matched";
const char* const kTooFew = "No enough registers found on concat inputs to perform a merge";
const char* const kHelperRefuses = "Helper refuse to match it";

std::string WithSuffix(const std::string& text, int n) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "_%d", n);
    return text + suffix;
}

std::string MadeUnique(Vyk_HierBlock* block, std::string candidate) {
    // Each round appends to the name of the round before: when q and q_0 are both taken, the next
    // candidate is q_0_1.
    for (int n = 0; block->GetEdgeByIName(candidate); ++n) candidate = WithSuffix(candidate, n);
    return candidate;
}

// The initial value text of one element, one character per bit; unknown
// where the element has none.
std::string ElementDefault(Vyk_Node* node, bool& known) {
    const Vyk_HdlInfo* element = Vyk_InputRegisterMergerBase::ElementOutput(node)->GetHdlInfo();
    const size_t width = static_cast<size_t>(element->GetType().GetCardinalityStatic());
    if (!element->HasDefaultValue()) return std::string(width, 'X');
    const std::string& text = element->GetDefaultValue().GetText();
    // A text of the wrong length gives way to as many 'X' as the element has bits, so that the
    // elements after it keep their places. known is only ever set to true here, so over a run it
    // tells whether at least one element had a value. A value "10" followed by a one-bit element
    // without one gives "10X".
    if (text.size() != width) return std::string(width, 'X');
    known = true;
    return text;
}

// The merged output starts from the elements' own initial values, in run
// order; the concatenation's own value does not apply. An element without
// one leaves its own bits unknown, not those of the others.
void SetMergedDefault(Vyk_HdlInfo& info, const std::vector<Vyk_Node*>& run, const Vyk_HdlType& type) {
    info.ClearDefaultValue();
    std::string text;
    bool known = false;
    for (Vyk_Node* node : run) text += ElementDefault(node, known);
    if (known && static_cast<long>(text.size()) == type.GetCardinalityStatic())
        info.SetDefaultValue(Vyk_HdlConst(text, type));
}

}  // namespace

Vyk_InputRegisterMergerBase::Vyk_InputRegisterMergerBase() : Vyk_PatternRootExpander("UndefinedName") {
    SetName("InputRegisterMerger");
}

Vyk_InputRegisterMergerBase::~Vyk_InputRegisterMergerBase() = default;

Vyk_Edge* Vyk_InputRegisterMergerBase::ElementOutput(const Vyk_Node* node) {
    Vyk_Port* port = node ? node->GetOutPort(0) : nullptr;
    return port ? port->GetEdge() : nullptr;
}

Vyk_PatternTreeAbst* Vyk_InputRegisterMergerBase::InitPatternExpander(Vyk_Node* node) {
    // The entries of m_elements belong to the pattern's root, so both are dropped together, even
    // when the new node is then turned away. The pattern is rebuilt for each concatenation because
    // it has one child per input.
    ClearPatternRoot();
    m_elements.clear();
    if (!dynamic_cast<Op::Aggregate*>(node)) return nullptr;
    BuildPattern(node);
    return Vyk_PatternExpander::InitPatternExpander(node);
}

void Vyk_InputRegisterMergerBase::BuildPattern(Vyk_Node* node) {
    ResetShared();
    auto root = std::make_unique<Vyk_AnaPatternNode<Op::Aggregate>>(false, "Concat");
    const int inputs = node->GetNbInPorts();
    for (int i = 0; i < inputs; ++i) {
        char name[32], bus[32];
        std::snprintf(name, sizeof name, "FF_in%d", i);
        std::snprintf(bus, sizeof bus, "in%d", i);
        Vyk_PatternTree* element = CreateElement(name);
        m_elements.push_back(element);
        root->AddChild(Vyk_PatternBus(bus, false), element);
    }
    SetPatternRoot(std::move(root));
}

Vyk_PatternErrorCode Vyk_InputRegisterMergerBase::IsOk() {
    auto* root = dynamic_cast<Vyk_PatternTree*>(GetPatternRoot());
    if (!root || !root->GetNode()) return Vyk_PatternErrorCode(false, kConcatNotMatched);
    int count = 0;
    // Counts the first run only: for inputs unmatched, matched, matched, unmatched, matched the
    // count is 2. Unmatched inputs before the run are passed over, since count is still 0 there.
    for (Vyk_PatternTree* element : m_elements) {
        if (element->GetNode()) {
            ++count;
        } else if (count > 0) {
            break;
        }
    }
    if (count <= 1) return Vyk_PatternErrorCode(false, kTooFew);
    if (!HelperAccepts()) return Vyk_PatternErrorCode(false, kHelperRefuses);
    return Vyk_PatternErrorCode(true, "");
}

// The first run of matched elements, no wider than the concatenation; an
// element whose output carries no HDL information ends it.
bool Vyk_InputRegisterMergerBase::CollectRun(long width, std::vector<Vyk_Node*>& run) const {
    unsigned long s = 0;
    for (Vyk_PatternTree* element : m_elements) {
        if (s >= static_cast<unsigned long>(width)) break;
        Vyk_Node* node = element->GetNode();
        if (!node) {
            if (s == 0) continue;
            break;
        }
        Vyk_Edge* output = ElementOutput(node);
        if (!output || !output->GetHdlInfo()) break;
        s += static_cast<unsigned long>(output->GetHdlInfo()->GetType().GetCardinalityStatic());
        run.push_back(node);
    }
    // A helper that must cover the concatenation refuses a shorter run: 6 bits found for an 8-bit
    // concatenation give false. For the others the length does not matter here, and Generate
    // checks that the run holds at least two elements.
    return static_cast<long>(s) == width || !MustCoverConcat();
}

Vyk_Edge_Ptr Vyk_InputRegisterMergerBase::ConcatInputs(const std::vector<Vyk_Node*>& run,
                                                       const Vyk_HdlType& type) const {
    std::vector<Vyk_Edge_Ptr> inputs;
    for (Vyk_Node* node : run) {
        Vyk_Port* port = node->GetInPortByName(InputName());
        inputs.push_back(Vyk_Edge_Ptr(port ? port->GetEdge() : nullptr));
    }
    // Taking the first input's source information needs a run that is not empty, which Generate
    // has checked.
    return Op::Aggregate::Create(inputs, type, inputs.front().GetSourceInfo(), false);
}

bool Vyk_InputRegisterMergerBase::Generate() {
    auto* root = dynamic_cast<Vyk_PatternTree*>(GetPatternRoot());
    Vyk_Node* concat = root ? root->GetNode() : nullptr;
    Vyk_Edge* concatOut = ElementOutput(concat);
    if (!concatOut || !concatOut->GetHdlInfo()) return false;
    const Vyk_HdlInfo concatInfo = *concatOut->GetHdlInfo();
    const long width = concatInfo.GetType().GetCardinalityStatic();

    std::vector<Vyk_Node*> run;
    long s = 0;
    if (!CollectRun(width, run)) return false;
    // One element can sit on several inputs of the concatenation. A run holding it twice would
    // give it two places in the merged word, so such a run is refused.
    std::set<const Vyk_Node*> distinct(run.begin(), run.end());
    if (distinct.size() != run.size() || run.size() < 2) return false;
    for (Vyk_Node* node : run) {
        const Vyk_HdlType type = ElementOutput(node)->GetHdlInfo()->GetType();
        // Bits are cut out of the merged output one dimension deep.
        if (type.GetNbDimensions() > 1) return false;
        Vyk_Port* input = node->GetInPortByName(InputName());
        // The data inputs are concatenated but positions are counted from the outputs, so both
        // widths must agree for each element, or the bits after it would shift.
        if (!input || !input->GetEdge() ||
            input->GetEdge()->GetHdlType().GetCardinalityStatic() != type.GetCardinalityStatic())
            return false;
        s += type.GetCardinalityStatic();
    }
    if (!RunFits(run)) return false;

    const Vyk_HdlType mergedType = Vyk_HdlType::BitVector(static_cast<long>(s), Vyk_HdlType::NO_SIGN,
                                                          concatInfo.GetType().GetRange().GetDirection());
    Vyk_Edge_Ptr data = ConcatInputs(run, mergedType);
    if (!data) return false;
    Vyk_Edge_Ptr merged = CreateMerged(concat->GetBlock(), run, data, s);
    if (!merged) return false;

    Vyk_HdlInfo* info = concatInfo.CopyWithType(mergedType);
    // A KIND_NAMED set by the helper on its own output is carried over to the new information. It
    // has to be read before AttachObj puts that information on the same signal.
    Vyk_HdlInfo* former = merged->GetHdlInfo();
    if (former && former->GetKind() == Vyk_HdlInfo::KIND_NAMED) info->SetKind(Vyk_HdlInfo::KIND_NAMED);
    SetMergedDefault(*info, run, mergedType);
    merged->AttachObj(info, Vyk_HdlInfo::OBJ_ID, true);

    // Positions run through the elements in run order and are translated to indices of the merged
    // type. Elements of 2, 1 and 4 bits take positions 0 to 1, 2 to 2 and 3 to 6.
    long position = 0;
    for (Vyk_Node* node : run) {
        const long bits = ElementOutput(node)->GetHdlInfo()->GetType().GetCardinalityStatic();
        ReconnectUsers(node, mergedType.GetIndexAtPosition(position),
                       mergedType.GetIndexAtPosition(position + bits - 1), merged);
        position += bits;
    }
    AfterMerge();
    return true;
}

// The element's output signal, with its readers, is now fed by a piece of
// the merged output. Only the element lets go of it: a tristate bus keeps
// its other drivers. An integer is as many bits wide as an array of its
// range, so it takes a slice too: an index would be one bit. Should the
// join still be refused, the element keeps driving its output, which keeps
// the value it had; false then.
bool Vyk_InputRegisterMergerBase::ReconnectUsers(Vyk_Node* node, long first, long last, const Vyk_Edge_Ptr& merged) {
    Vyk_Port* source = node->GetOutPort(0);
    Vyk_Edge_Ptr element(source->GetEdge());
    const int kind = element->GetHdlInfo()->GetType().GetType();
    const bool sliced = kind == Vyk_HdlType::ARRAY || kind == Vyk_HdlType::INTEGER;
    const Vyk_SourceInfo::Pointer src = element->GetSourceInfo();
    // An array of a single bit is sliced as well, so the piece stays an array like the signal it
    // feeds. The index, used for the remaining kinds, needs only first.
    Vyk_Edge_Ptr piece = sliced ? Op::Slice::Create(merged, first, last, src, false)
                                : Op::Index::Create(merged, first, src, false, false);
    if (!piece) return false;
    // The element lets go before the join, so that it does not drive the signal beside the piece
    // that replaces it.
    element->DisconnectFromPort(source);
    if (Vyk_Edge_Utility::JoinCopy(piece, element, false, node)) return true;
    element->ConnectToPort(source);
    return false;
}

std::string Vyk_InputRegisterMergerBase::UniqueMergedName(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run) {
    std::string candidate;
    for (size_t i = 0; i < run.size(); ++i) {
        Vyk_Edge* output = ElementOutput(run[i]);
        if (i) candidate += ",";
        candidate += output ? output->GetName() : run[i]->GetName();
    }
    return MadeUnique(block, candidate);
}

std::string Vyk_InputRegisterMergerBase::MergedBusName(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run,
                                                       bool& common) {
    common = false;
    const char delimiter = Vyk_BusInfo::GetLeftDelim();
    auto baseOf = [delimiter](const Vyk_Node* node, std::string& base) {
        Vyk_Edge* output = ElementOutput(node);
        if (!output) return false;
        const std::string& name = output->GetName();
        // Cuts at the last delimiter. With '(' as the delimiter, q(2) gives q and m(1)(2) gives
        // m(1), so bits from different rows of m have no common bus name.
        const size_t at = name.rfind(delimiter);
        if (at == std::string::npos) return false;
        base = name.substr(0, at);
        return true;
    };
    std::string base;
    if (run.empty() || !baseOf(run[0], base)) return UniqueMergedName(block, run);
    for (size_t i = 1; i < run.size(); ++i) {
        std::string other;
        if (!baseOf(run[i], other) || other != base) return UniqueMergedName(block, run);
    }
    // This speaks of the base name, even when MadeUnique then has to add a suffix: a result of q_0
    // still counts as common.
    common = true;
    return MadeUnique(block, base);
}
