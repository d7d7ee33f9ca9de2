/*
 * Describes a multiplexer as a macro and keeps the selection tree that tells which data port each
 * selector value leads to. The macro owns the tree and each node owns its two subtrees, while the
 * port pointers in the nodes are only borrowed from the macro. Copying a macro therefore builds
 * new ports first and then a new tree that is tied to them by name.
 */
#include "macro/vykmacromux.h"

#include "netlist/vykbusinfo.h"
#include "netlist/vykedge.h"
#include "netlist/vykinst.h"
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"

namespace {
const char* const kSource = "macro/vykmacromux";
const char* const kRevision = "$Revision: 1.1 $";

// The macro port and the instance's port are matched by name; a missing instance, port or signal
// gives "-".
std::string SignalOn(const Vyk_Inst* inst, const Vyk_MacroPort* id) {
    if (!inst || !id) return "-";
    const Vyk_Port* port = inst->GetPortByName(id->GetName());
    return port && port->GetSignal() ? port->GetSignal()->GetName() : "-";
}
}  // namespace

// Deleting a node deletes everything below it, so a subtree must hang under one parent only.
Vyk_MacroMuxTreeBus::~Vyk_MacroMuxTreeBus() {
    delete m_then;
    delete m_else;
}

void Vyk_MacroMuxTreeBus::SetThen(Vyk_MacroMuxTreeBus* node) {
    // Without this check, setting the same subtree again would delete it and keep a dangling
    // pointer.
    if (node == m_then) return;
    delete m_then;
    m_then = node;
}

void Vyk_MacroMuxTreeBus::SetElse(Vyk_MacroMuxTreeBus* node) {
    if (node == m_else) return;
    delete m_else;
    m_else = node;
}

// Each level indents by two spaces, and the branch labels by one more than their node. A select
// node prints its port and signal, then " 1:" with the Then subtree and " 0:" with the Else
// subtree; a missing subtree prints as "-".
std::string Vyk_MacroMuxTreeBus::ToString(const Vyk_Inst* inst, int indent) const {
    const std::string pad(static_cast<size_t>(indent) * 2, ' ');
    const std::string portName = Id() ? Id()->GetName() : "-";
    std::string text = pad + portName + " (" + SignalOn(inst, Id()) + ")\n";
    // Other node types end here, even if they hold subtrees.
    if (GetType() != TYPE_SELECT) return text;
    text += pad + " 1:\n" + (Then() ? Then()->ToString(inst, indent + 1) : pad + "  -\n");
    text += pad + " 0:\n" + (Else() ? Else()->ToString(inst, indent + 1) : pad + "  -\n");
    return text;
}

void Vyk_MacroMuxTreeBus::Print(const Vyk_Inst* inst) const {
    Port::Message msg("Vyk", kSource, __LINE__, kRevision);
    msg.StatusText("Multiplexer tree of <" + (inst ? Port::ShownLine(inst->GetName()) : std::string("-")) + ">:\n" +
                   ToString(inst, 1));
}

// The caller owns the returned tree.
Vyk_MacroMuxTreeBus* Vyk_MacroMuxTreeBus::CopyWithPorts(const std::vector<Vyk_MacroPort*>& ports) const {
    auto* copy = new Vyk_MacroMuxTreeBus();
    copy->SetType(GetType());
    // The source's pointer cannot be reused, as it refers to a port of another macro. With no
    // match the identifier stays null, and ToString shows "-".
    if (Id())
        for (Vyk_MacroPort* port : ports)
            if (port->GetName() == Id()->GetName()) copy->SetId(port);
    if (Then()) copy->SetThen(Then()->CopyWithPorts(ports));
    if (Else()) copy->SetElse(Else()->CopyWithPorts(ports));
    return copy;
}

// The delimiters are stored before the ports are refreshed, because the selector names are spelled
// with them.
Vyk_MacroMux::Vyk_MacroMux(int count, int selCount, int width, Vyk_MacroStyle style, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(macroBlock),
      m_count(count),
      m_selCount(selCount),
      m_width(width),
      m_style(style),
      m_leftDelim(Vyk_BusInfo::GetLeftDelim()),
      m_rightDelim(Vyk_BusInfo::GetRightDelim()) {
    RefreshMacroPorts();
}

Vyk_MacroMux::Vyk_MacroMux(const Vyk_MacroMux& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_count(other.m_count),
      m_selCount(other.m_selCount),
      m_width(other.m_width),
      m_style(other.m_style),
      m_leftDelim(other.m_leftDelim),
      m_rightDelim(other.m_rightDelim) {
    RefreshMacroPorts();
    // This must follow the refresh, which supplies the ports the tree is matched to. The names
    // agree because the delimiters were copied and not read again from Vyk_BusInfo.
    if (other.m_tree) m_tree = other.m_tree->CopyWithPorts(GetMacroPorts());
}

Vyk_MacroMux::~Vyk_MacroMux() { delete m_tree; }

void Vyk_MacroMux::SetMuxTree(Vyk_MacroMuxTreeBus* tree) {
    if (tree == m_tree) return;
    delete m_tree;
    m_tree = tree;
}

// Inputs come in ascending order, but an absent port is skipped, so a position equals the input
// number only when none is missing.
std::vector<Vyk_MacroPort*> Vyk_MacroMux::GetInputPorts() const {
    std::vector<Vyk_MacroPort*> ports;
    for (int i = 0; i < m_count; ++i)
        if (Vyk_MacroPort* port = GetMacroPort(i)) ports.push_back(port);
    return ports;
}

std::vector<Vyk_MacroPort*> Vyk_MacroMux::GetSelectorPorts() const {
    std::vector<Vyk_MacroPort*> ports;
    for (int k = 0; k < m_selCount; ++k)
        if (Vyk_MacroPort* port = GetMacroPort(PORT_SEL_BASE + k)) ports.push_back(port);
    return ports;
}

// With 4 inputs, 2 selectors and the delimiters "<" and ">", data ports take 0 to 3, "Sel<0>" and
// "Sel<1>" take 268435456 and 268435457, and the result takes 536870912.
void Vyk_MacroMux::DescribePorts() {
    for (int i = 0; i < m_count; ++i) AddInPort(i, "Data" + std::to_string(i), m_width);
    for (int k = 0; k < m_selCount; ++k)
        AddInPort(PORT_SEL_BASE + k, std::string("Sel") + m_leftDelim + std::to_string(k) + m_rightDelim, 1);
    AddOutPort(PORT_RESULT, "Result", m_width);
}
