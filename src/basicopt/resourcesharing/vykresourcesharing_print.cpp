// The debug trace of resource sharing ("resourcesharing.dbg"): phase
// banners, record descriptions, tree tables and operator maps. Nothing in
// it is read back; node names are written with control characters
// replaced, so a design name cannot forge lines of the trace.
#include "basicopt/resourcesharing/vykresourcesharing.h"

#include "basicopt/resourcesharing/vykrsnodequeries.h"
#include "netlist/vyknode.h"
#include "port/vykstring.h"

namespace {

const int kDashWidth = 169;

std::string DashLine() { return std::string(kDashWidth, '-') + "\n"; }

// The width is a minimum: shorter text is padded on the left, longer text is kept whole and pushes
// the rest of its row to the right.
std::string Cell(const std::string& text, int width) { return Port::FormatText("%*s", width, text.c_str()); }

std::string TreeRow(const std::string& x, const std::string& y, const std::string& z, int width) {
    return "|" + Cell(x, width) + "|" + Cell(y, width) + "|" + Cell(z, 22) + "|\n";
}

}  // namespace

// Text is dropped silently when debugging is off or the file is not open, so callers such as
// EvaluateAndCutTrees need no test of their own.
void Vyk_ResourceSharing::WriteDebug(const std::string& text) {
    if (m_debug && m_debugFile.isOpen()) m_debugFile.write(text);
}

void Vyk_ResourceSharing::WriteBanner(const char* title, int total) {
    if (!m_debug) return;
    std::string line = std::string(46, '-') + " " + title + " ";
    // The test keeps the unsigned subtraction from wrapping; a title line already at or past total
    // stays uncut. A 10-character title makes 58 characters, so a total of 100 adds 42 dashes.
    if (static_cast<int>(line.size()) < total) line += std::string(static_cast<size_t>(total) - line.size(), '-');
    WriteDebug("\n\n" + DashLine() + line + "\n" + DashLine() + "\n");
}

std::string Vyk_ResourceSharing::DescribeRSNode(int64_t index) const {
    const int id = static_cast<int>(index);
    std::string text;
    switch (KindOf(index)) {
    case Vyk_RSNode::KIND_ADDSUB: text = Port::FormatText(" AddSub_%d", id); break;
    case Vyk_RSNode::KIND_MULT: text = Port::FormatText(" Mult_%d", id); break;
    case Vyk_RSNode::KIND_MUX: text = Port::FormatText(" Mux_%d", id); break;
    default: text = Port::FormatText(" Node_%d", id); break;
    }
    // A record without a node is described by kind and index alone, such as " Mux_7".
    if (const Vyk_Node* node = NodeOf(index)) text += " named " + Vyk_RSNodeQueries::PrintableName(node->GetHierName());
    return text;
}

std::string Vyk_ResourceSharing::PrintTrees(int width) const {
    if (!m_debug) return std::string();
    if (m_trees.empty()) return "Resource sharing : ==>  There's no tree.\n";
    const std::string dashes = std::string(static_cast<size_t>(width), '-') + "\n";
    // A row takes two columns, the fixed 22 of the third cell and four bars; one more is left
    // spare. With width 127 the column is 50 and the row 126, just inside the dashes.
    const int column = (width - 27) / 2;
    std::string text;
    for (const auto& entry : m_trees) {
        text += "\n" + dashes + "RS Tree from root " + DescribeRSNode(entry.first) + " \n" + dashes;
        text += TreeRow(" Start step ", " First step ", " Distance to root ", column);
        text += TreeRow("", "", " (num selectors) ", column) + dashes;
        // The root is its own parent, so its row names it in both of the first two cells.
        for (const auto& member : entry.second->GetMembers())
            text += TreeRow(DescribeRSNode(member.first), DescribeRSNode(member.second.parent),
                            Port::FormatText(" %d ", member.second.depth), column);
        text += dashes + "\n";
    }
    return text;
}

// Unlike PrintTrees, this builds its text whatever the debug setting, so FindSharingCandidate asks
// IsDebugging() first.
std::string Vyk_ResourceSharing::PrintOperatorMap(const Vyk_RSTree& tree, int width1, int width2) const {
    std::string text = "\n" + DashLine() + "Operator map (debug) \n" + DashLine();
    text += Cell(" Length ", width1) + "|" + Cell(" Mux Description ", width2) + "|" +
            Cell(" List of nodes by type ", width2) + "\n" + DashLine();
    for (const auto& level : tree.GetOperatorMap()) {
        for (const auto& mux : level.second) {
            // One pass for each kind puts adders and multipliers on separate rows: a multiplexer
            // with both gets two rows, and a kind with no entries gets none.
            for (Vyk_RSNode::Kind kind : {Vyk_RSNode::KIND_ADDSUB, Vyk_RSNode::KIND_MULT}) {
                std::string row;
                for (const auto& entry : mux.second)
                    if (entry.first == kind) row += DescribeRSNode(entry.second) + " / ";
                if (row.empty()) continue;
                text += Port::FormatText("%*d", width1, static_cast<int>(level.first)) + "|" +
                        Cell(DescribeRSNode(mux.first), width2) + "|" + row + "\n";
            }
        }
    }
    return text + DashLine() + "\n";
}
