/*
 * Renders a graph as indented plain text, the top block first and then the definitions in the
 * order of the graph's iterator. A block lists its own ports and then its nodes, each followed by
 * that node's ports; an instance only names its definition and is not expanded in place.
 * DumpRTLView builds the whole text through RTLViewText before writing it to the file.
 */
#include "macro/vykrtlview.h"

#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "port/vykfile.h"

#include <sstream>

namespace {

const char* DirText(const Vyk_Port& port) {
    // Asked first, so a bidirectional port reads inout whatever IsInput answers for it.
    if (port.IsInOut()) return "inout";
    return port.IsInput() ? "in" : "out";
}

// "in DataA[8] = a" (no signal: "= -"; no type: no width).
std::string PortLine(const Vyk_Port& port) {
    std::ostringstream line;
    line << DirText(port) << ' ' << port.GetName();
    const long width = port.GetHdlType().GetCardinalityStatic();
    // A cardinality of 1 still prints [1]; only zero or a negative value drops the brackets.
    if (width > 0) line << '[' << width << ']';
    line << " = " << (port.GetSignal() ? port.GetSignal()->GetName() : std::string("-"));
    return line.str();
}

void WritePorts(std::ostringstream& out, const Vyk_Node& node, const std::string& indent) {
    for (int i = 0; i < node.GetNbPorts(); ++i) out << indent << PortLine(*node.GetPort(i)) << '\n';
}

std::string NodeHeading(const Vyk_Node& node) {
    std::string heading = node.GetClassName() + ' ' + node.GetName();
    // Only a Vyk_Inst with a definition gets the last part: a gate g1 reads "ugate g1", while the
    // heading of an instance u1 of add8 ends in "u1 of add8".
    if (const auto* inst = dynamic_cast<const Vyk_Inst*>(&node))
        if (inst->GetDefinition()) heading += " of " + inst->GetDefinition()->GetName();
    return heading;
}

void WriteBlock(std::ostringstream& out, const Vyk_HierBlock& block) {
    out << "block " << block.GetName() << '\n';
    WritePorts(out, block, "  port ");
    for (auto itr = block.GetNodeItr(); itr.More();) {
        const Vyk_Node* node = itr.GetAndIncrement();
        out << "  " << NodeHeading(*node) << '\n';
        WritePorts(out, *node, "    ");
    }
    out << "end block " << block.GetName() << '\n';
}

void WriteMacro(std::ostringstream& out, const Vyk_Macro& macro) {
    out << "macro " << macro.GetTypeName();
    // The description is optional: with a width of 8 the line gains " : 8-bit" and the kind name,
    // without one it goes straight from the type name to the instance count.
    if (const Vyk_MacroBas* description = Vyk_MacroBridge::GetExpansion(&macro))
        out << " : " << description->GetWidth() << "-bit " << description->GetKindName();
    out << " (" << macro.GetNbInstanciatedBy() << " instances)\n";
    WritePorts(out, macro, "  port ");
}

}  // namespace

std::string RTLViewText(const Vyk_Graph& graph) {
    std::ostringstream out;
    if (graph.GetTopNode()) WriteBlock(out, *graph.GetTopNode());
    for (auto itr = graph.GetDefinitionItr(); itr.More();) {
        const Vyk_Node* definition = itr.GetAndIncrement();
        // A definition that is neither a block nor a macro, such as a Vyk_UGate leaf cell, adds
        // nothing to the text.
        if (const auto* block = dynamic_cast<const Vyk_HierBlock*>(definition)) WriteBlock(out, *block);
        else if (const auto* macro = dynamic_cast<const Vyk_Macro*>(definition)) WriteMacro(out, *macro);
    }
    return out.str();
}

bool DumpRTLView(const Vyk_Graph* graph, const char* fileName) {
    if (!graph || !fileName) return false;
    Port::File file;
    if (!file.open(fileName, Port::File::Write)) return false;
    // The result is kept rather than returned at once, so the file is closed after a failed write
    // too.
    const bool written = file.write(RTLViewText(*graph));
    file.close();
    return written;
}
