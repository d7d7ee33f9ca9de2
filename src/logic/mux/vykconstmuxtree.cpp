#include "logic/mux/vykconstmuxtree.h"

#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"

#include <algorithm>

namespace Op = Vyk_HdlOperator;

namespace {

Port::Message TreeMessage(int line) {
    return Port::Message("Vyk", "logic/mux/vykconstmuxtree", line, "$Revision: 1.1 $");
}

bool IsTreeKind(const Op::Base* op) {
    return op && (op->GetOperatorKind() == Op::KIND_MUXCOMPACT || op->GetOperatorKind() == Op::KIND_ENCODER);
}

}  // namespace

Vyk_ConsMuxTree::Vyk_ConsMuxTree() { SetName("Const Mux Tree"); }

Vyk_ConsMuxTree::~Vyk_ConsMuxTree() = default;

// A root is read by no tree operator, or by several nodes.
bool Vyk_ConsMuxTree::IsRoot(const Op::Base* op) {
    const Vyk_Edge_Ptr out = op->GetOutput();
    if (!out) return false;
    std::set<const Vyk_Node*> readers;
    for (const Vyk_Port* port : out->GetDstPorts())
        if (port) readers.insert(port->GetNode());
    return !(readers.size() == 1 && IsTreeKind(dynamic_cast<const Op::Base*>(*readers.begin())));
}

Vyk_RuleResult Vyk_ConsMuxTree::VisitHdlOperator(Op::Base* op) {
    if (!IsTreeKind(op) || !IsRoot(op)) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Port* outPort = op->GetOutputPort();
    TreeMessage(__LINE__).Status("------------------\nAnalysis for mux %s (%s) \n", op->GetName().c_str(),
                                 outPort ? outPort->GetName().c_str() : "");
    Analysis analysis;
    Walk(op, analysis);
    if (analysis.visited.size() > 1) PrintReport(analysis);
    return Vyk_RuleResult::NOT_APPLIED;
}

// The inputs of a tree operator with the selector values that pick each.
// For a multiplexer these are the bits of the input number, selector 0 the
// most significant; for an encoder, input b needs selector b at 1.
std::vector<std::pair<Vyk_Edge_Ptr, Vyk_ConsMuxTree::Path>> Vyk_ConsMuxTree::Branches(const Op::Base* op) {
    std::vector<std::pair<Vyk_Edge_Ptr, Path>> branches;
    if (const auto* mux = dynamic_cast<const Op::MuxCompact*>(op)) {
        const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
        const std::vector<Vyk_Edge_Ptr> data = mux->GetMuxInputs();
        const size_t s = selectors.size();
        for (size_t j = 0; j < data.size(); ++j) {
            Path steps;
            for (size_t i = 0; i < s; ++i) {
                const size_t shift = s - 1 - i;
                steps.push_back({selectors[i], shift < 64 ? static_cast<int>((j >> shift) & 1u) : 0});
            }
            branches.push_back({data[j], steps});
        }
    } else if (const auto* encoder = dynamic_cast<const Op::Encoder*>(op)) {
        for (int b = 0; b < encoder->GetNbInputs(); ++b)
            branches.push_back({encoder->GetInput(b), Path{{encoder->GetSelector(b), 1}}});
    }
    return branches;
}

Vyk_ConsMuxTree::PathLink Vyk_ConsMuxTree::Extend(PathLink path, const Path& steps) {
    for (const PathStep& step : steps) path = std::make_shared<const PathNode>(PathNode{step, path});
    return path;
}

Vyk_ConsMuxTree::Path Vyk_ConsMuxTree::Materialize(const PathLink& path) {
    Path steps;
    for (const PathNode* node = path.get(); node; node = node->parent.get()) steps.push_back(node->step);
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// Depth first, branch 0 first, with a stack of its own. A tree operator
// met again along other paths is walked again for each; one already on the
// current path (a loop) ends the path as a leaf.
void Vyk_ConsMuxTree::Walk(Op::Base* root, Analysis& analysis) {
    struct Item {
        Vyk_Edge_Ptr signal;  // null: leave `leaving`
        PathLink path;
        const Vyk_Node* leaving;
    };
    std::vector<Item> stack;
    auto enter = [&](Op::Base* op, const PathLink& path) {
        analysis.visited.insert(op->GetId());
        analysis.onPath.insert(op);
        stack.push_back({Vyk_Edge_Ptr(), PathLink(), op});
        const auto branches = Branches(op);
        for (auto it = branches.rbegin(); it != branches.rend(); ++it)
            if (it->first) stack.push_back({it->first, Extend(path, it->second), nullptr});
    };
    enter(root, PathLink());
    while (!stack.empty()) {
        Item item = std::move(stack.back());
        stack.pop_back();
        if (!item.signal) {
            analysis.onPath.erase(item.leaving);
            continue;
        }
        if (++analysis.examined > kMaxExamined) {
            analysis.cut = true;
            return;
        }
        Op::Base* driver = Vyk_SoleDriver<Op::Base>(item.signal.get());
        if (IsTreeKind(driver) && !analysis.onPath.count(driver)) {
            enter(driver, item.path);
            continue;
        }
        Leaf& leaf = analysis.leaves[item.signal->GetId()];
        leaf.signal = item.signal;
        leaf.paths.push_back(Materialize(item.path));
    }
}

void Vyk_ConsMuxTree::PrintReport(const Analysis& analysis) {
    for (const auto& entry : analysis.leaves) {
        const Leaf& leaf = entry.second;
        const Vyk_Port* source = leaf.signal->GetNbSrcPorts() > 0 ? leaf.signal->GetSrcPort(0) : nullptr;
        const Vyk_Node* node = source ? source->GetNode() : nullptr;
        const auto* op = dynamic_cast<const Op::Base*>(node);
        // The description of a driver that is no operator ends its line:
        // that line feed is the report's layout, the names are shown as one
        // line each.
        const std::string leafName = Port::ShownLine(leaf.signal->GetName());
        const std::string description =
            op ? Port::ShownLine(op->ToString(""))
               : "(" + leafName + ") => " + Port::ShownLine(node ? node->GetName() : std::string()) + "\n";
        TreeMessage(__LINE__).StatusText("  Input (" + leafName + ") => " + description + " ...... is reached by " +
                                         std::to_string(leaf.paths.size()) + " paths\n");
        for (const Path& path : leaf.paths) PrintPath(path);
    }
    if (analysis.cut) TreeMessage(__LINE__).Status("  ... the analysis stopped after %ld signals\n", kMaxExamined);
}

void Vyk_ConsMuxTree::PrintPath(const Path& path) {
    std::string line = "    -> ";
    for (const PathStep& step : path)
        line += (step.second ? "" : "!") + (step.first ? step.first->GetName() : "") + " ";
    TreeMessage(__LINE__).StatusText(Port::ShownLine(line) + "\n");
}
