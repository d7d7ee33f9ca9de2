/*
 * Keeps the macro ports of a description and creates the matching node ports on its macro block.
 * RefreshMacroPorts sets the current list aside and runs the derived class's DescribePorts, whose
 * calls end in AddMacroPort; that one takes back an equal old port or keeps the new one.
 * GeneratePorts does such a rebuild first, then links each macro port to node ports found or
 * created by name. The description owns its macro ports, while the node ports are only pointed at.
 */
#include "macro/vykmacrobas.h"

#include "netlist/vykbusinfo.h"
#include "netlist/vykhdltype.h"

#include <typeinfo>
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"

Vyk_MacroPort::Vyk_MacroPort(int id, const std::string& name, int dir, int width, bool isSigned)
    : m_id(id), m_width(width), m_dir(static_cast<int8_t>(dir)), m_signed(isSigned), m_name(name) {}

// The list of further node ports is duplicated, so adding to or clearing one copy leaves the other
// alone. The node ports themselves are shared by both.
Vyk_MacroPort::Vyk_MacroPort(const Vyk_MacroPort& other)
    : m_pol(other.m_pol),
      m_id(other.m_id),
      m_width(other.m_width),
      m_dir(other.m_dir),
      m_signed(other.m_signed),
      m_name(other.m_name),
      m_firstNodePort(other.m_firstNodePort),
      m_moreNodePorts(other.m_moreNodePorts ? new std::vector<Vyk_Port*>(*other.m_moreNodePorts) : nullptr) {}

std::vector<Vyk_Port*> Vyk_MacroPort::GetNodePorts() const {
    std::vector<Vyk_Port*> ports;
    ports.reserve(static_cast<size_t>(GetNbNodePorts()));
    if (m_firstNodePort) ports.push_back(m_firstNodePort);
    if (m_moreNodePorts) ports.insert(ports.end(), m_moreNodePorts->begin(), m_moreNodePorts->end());
    return ports;
}

int Vyk_MacroPort::GetNbNodePorts() const {
    // The list is filled only once the first slot is taken, so an empty first slot means no node
    // port at all.
    if (!m_firstNodePort) return 0;
    return 1 + (m_moreNodePorts ? static_cast<int>(m_moreNodePorts->size()) : 0);
}

void Vyk_MacroPort::AddNodePort(Vyk_Port* port) {
    if (!port) return;
    if (!m_firstNodePort) {
        m_firstNodePort = port;
        return;
    }
    if (!m_moreNodePorts) m_moreNodePorts.reset(new std::vector<Vyk_Port*>);
    m_moreNodePorts->push_back(port);
}

void Vyk_MacroPort::ClearNodePorts() {
    m_firstNodePort = nullptr;
    m_moreNodePorts.reset();
}

bool Vyk_MacroPort::SameAs(const Vyk_MacroPort& other) const {
    // Comparing the exact class first is what makes the cast in the derived SameAs valid: a plain
    // port never equals one with a polarity.
    return typeid(*this) == typeid(other) && m_id == other.m_id && m_name == other.m_name && m_dir == other.m_dir &&
           m_width == other.m_width && m_signed == other.m_signed;
}

bool Vyk_MacroBitPortWithPol::SameAs(const Vyk_MacroPort& other) const {
    return Vyk_MacroPort::SameAs(other) && m_pol == static_cast<const Vyk_MacroBitPortWithPol&>(other).m_pol;
}

bool Vyk_MacroPort::IsInput() const { return m_dir == Vyk_Port::DIR_IN; }

bool Vyk_MacroPort::IsOutput() const { return m_dir == Vyk_Port::DIR_OUT; }

Vyk_Port* Vyk_MacroPort::GetNodePort(int i) const {
    if (i < 0 || i >= GetNbNodePorts()) return nullptr;
    // The list starts at the second node port, so index 3 reads its entry 2.
    return i == 0 ? m_firstNodePort : (*m_moreNodePorts)[static_cast<size_t>(i - 1)];
}

// Builds no ports, as DescribePorts is still pure virtual here. A derived constructor calls
// RefreshMacroPorts in its body, once the fields DescribePorts reads are set.
Vyk_MacroBas::Vyk_MacroBas(Vyk_Macro* macroBlock) : m_macroBlock(macroBlock) {}

// The copy's ports are rebuilt by the derived copy constructor, from the
// copied state, so that they never point at the old block's node ports.
Vyk_MacroBas::Vyk_MacroBas(const Vyk_MacroBas& other, Vyk_Macro* macroBlock)
    : Vyk_UserObj(other), m_macroBlock(macroBlock), m_portStyle(other.m_portStyle) {}

Vyk_MacroBas::~Vyk_MacroBas() {
    for (Vyk_MacroPort* port : m_portView) delete port;
}

std::string Vyk_MacroBas::GetName() const { return m_macroBlock ? m_macroBlock->GetTypeName() : std::string(); }

Vyk_MacroPort* Vyk_MacroBas::GetMacroPort(int id) const {
    for (Vyk_MacroPort* port : m_portView)
        if (port->GetId() == id) return port;
    return nullptr;
}

Vyk_MacroPort* Vyk_MacroBas::GetMacroPortByName(const std::string& name) const {
    for (Vyk_MacroPort* port : m_portView)
        if (port->GetName() == name) return port;
    return nullptr;
}

Vyk_MacroPort* Vyk_MacroBas::GetMacroOutPort() const {
    for (Vyk_MacroPort* port : m_portView)
        if (port->IsOutput()) return port;
    return nullptr;
}

namespace {

// The ports of the previous list that the rebuild did not take back.
struct LeftoverPorts {
    std::vector<Vyk_MacroPort*> ports;
    ~LeftoverPorts() {
        for (Vyk_MacroPort* port : ports) delete port;
    }
};

}  // namespace

void Vyk_MacroBas::RefreshMacroPorts() {
    // Whatever is not taken back is deleted when this local goes out of scope, so pointers to a
    // port whose shape changed end with the rebuild.
    LeftoverPorts previous;
    previous.ports.swap(m_portView);
    m_portView.reserve(previous.ports.size());
    m_reusable = &previous.ports;
    DescribePorts();
    // The pointer refers to a local list, so it must be null again before returning; a later
    // AddMacroPort would otherwise search a dead list.
    m_reusable = nullptr;
    // The list lives as long as the macro: no room kept for growth.
    m_portView.shrink_to_fit();
}

// Takes ownership of port and may delete it in favour of an equal old one, so callers must go on
// with the returned pointer, not the one they passed.
Vyk_MacroPort* Vyk_MacroBas::AddMacroPort(Vyk_MacroPort* port) {
    std::unique_ptr<Vyk_MacroPort> owned(port);
    if (m_reusable) {
        for (Vyk_MacroPort*& old : *m_reusable)
            if (old && old->SameAs(*owned)) {
                owned.reset(old);
                // Nulling the slot keeps the old port from being deleted with the leftovers, and
                // from being taken a second time by another equal port.
                old = nullptr;
                break;
            }
    }
    // Ownership is released only after the push, so a port is not leaked if growing the list
    // throws.
    m_portView.push_back(owned.get());
    return owned.release();
}

Vyk_MacroPort* Vyk_MacroBas::AddMacroPort(int id, const std::string& name, int dir, int width, bool isSigned) {
    return AddMacroPort(new Vyk_MacroPort(id, name, dir, width, isSigned));
}

Vyk_MacroPort* Vyk_MacroBas::AddInPort(int id, const std::string& name, int width, bool isSigned) {
    return AddMacroPort(id, name, Vyk_Port::DIR_IN, width, isSigned);
}

Vyk_MacroPort* Vyk_MacroBas::AddOutPort(int id, const std::string& name, int width, bool isSigned) {
    return AddMacroPort(id, name, Vyk_Port::DIR_OUT, width, isSigned);
}

namespace {

Vyk_HdlType PortType(int width, bool isSigned) {
    // A single bit is a scalar and drops the sign; only widths from 2 up become vectors.
    if (width <= 1) return Vyk_HdlType::Bit();
    return Vyk_HdlType::BitVector(width, isSigned ? Vyk_HdlType::SIGNED : Vyk_HdlType::NO_SIGN);
}

// Reuses a node port already there so that a cached macro block, or a
// second call, keeps one port per name.
Vyk_Port* EnsureNodePort(Vyk_Macro* block, const std::string& name, int dir, const Vyk_HdlType& type) {
    Vyk_Port* port = block->GetPortByName(name);
    if (!port) {
        port = block->CreatePort(name, dir);
        port->SetHdlType(type);
    }
    return port;
}

// Bit i counts from 0 at the right end, as a bus index does.
std::string BitPortName(const std::string& name, int i) {
    return name + Vyk_BusInfo::GetLeftDelim() + std::to_string(i) + Vyk_BusInfo::GetRightDelim();
}

}  // namespace

bool Vyk_MacroBas::GeneratePorts(PortStyle style) {
    if (!m_macroBlock) return false;
    // Stored before the rebuild, so that a DescribePorts asking GetPortStyle sees the new style.
    m_portStyle = style;
    RefreshMacroPorts();
    for (Vyk_MacroPort* port : m_portView) {
        // A port taken back by the rebuild still holds the node ports of an earlier call, which
        // would be listed twice without this.
        port->ClearNodePorts();
        // A width of zero or less still gets one node port, as a single bit.
        const int width = port->GetWidth() < 1 ? 1 : port->GetWidth();
        if (style == PORT_STYLE_BIT && width > 1) {
            // For a width of 4 this adds the bits 3, 2, 1, 0, so GetNodePort(0) is bit 3, the
            // leftmost.
            for (int i = width - 1; i >= 0; --i)
                port->AddNodePort(
                    EnsureNodePort(m_macroBlock, BitPortName(port->GetName(), i), port->GetDir(), Vyk_HdlType::Bit()));
        } else {
            port->AddNodePort(
                EnsureNodePort(m_macroBlock, port->GetName(), port->GetDir(), PortType(width, port->IsSigned())));
        }
    }
    return true;
}
