// Designs seen through the ports of another: a bit-level design through the
// ports of its bus-level original, black boxes by the paths of the original.

#include "equivalence/vykevalimpl.h"
#include "equivalence/vykevaluator.h"
#include "netlist/vykport.h"

// Lets a bit-level design be addressed by bus-level names: one-bit ports merge into one bus port,
// black boxes take new paths, and a bus value is composed from the nets of its bits. The port list
// and the list of port nets match entry by entry, so grouping rebuilds both together. Grouping and
// renaming both end by indexing the ports again.
void Vyk_NetlistEvaluator::Impl::GroupValue(const std::vector<int>& bits, bool own, char open,
                                            std::string& text) const {
    text.clear();
    std::string shown;
    for (int net : bits) {
        if (net < 0) {
            text += open;
            continue;
        }
        if (own) shown = OwnValue(net);
        else ShowInto(values[static_cast<size_t>(net)], shown);
        // One character per bit; an empty text adds none, which leaves the result shorter than
        // bits.
        if (!shown.empty()) text += shown.front();
    }
}

bool Vyk_NetlistEvaluator::GroupBitPorts(const std::string& busName, const std::vector<std::string>& bitNames) {
    return GroupBitPorts(PortKey{std::string(), busName}, bitNames);
}

// Every check precedes the first change, so false leaves the ports as they were. The order of
// bitNames becomes the bit order of the bus.
bool Vyk_NetlistEvaluator::GroupBitPorts(const PortKey& busKey, const std::vector<std::string>& bitNames) {
    std::vector<size_t> members;
    for (const std::string& name : bitNames) {
        const size_t p = IndexOf(PortKey{busKey.box, name});
        if (p == m_ports.size() || m_ports[p].width != 1) return false;
        if (!members.empty() && m_ports[p].dir != m_ports[members.front()].dir) return false;
        members.push_back(p);
    }
    if (members.empty()) return false;
    PortInfo bus;
    bus.name = busKey.name;
    bus.box = busKey.box;
    bus.dir = m_ports[members.front()].dir;
    for (size_t p : members) {
        bus.clockBits.push_back(m_ports[p].clock);
        bus.clock = bus.clock || m_ports[p].clock;
    }
    bus.width = members.size();
    bus.grouped = true;
    Impl::PortNet group;
    for (size_t p : members) group.bits.push_back(m_impl->portNets[p].net);
    // The bit ports leave; the bus port takes the place of the first.
    std::vector<char> member(m_ports.size(), 0);
    for (size_t m : members) member[m] = 1;
    std::vector<PortInfo> ports;
    std::vector<Impl::PortNet> nets;
    for (size_t p = 0; p < m_ports.size(); ++p) {
        // The first name given sets the place, not the lowest position: ports q0, a, q1 with names
        // q1, q0 become a, bus. This comes before the member test, which would skip that port.
        if (p == members.front()) {
            ports.push_back(bus);
            nets.push_back(group);
        }
        if (member[p]) continue;
        ports.push_back(m_ports[p]);
        nets.push_back(m_impl->portNets[p]);
    }
    m_ports.swap(ports);
    m_impl->portNets.swap(nets);
    IndexPorts();
    return true;
}

bool Vyk_NetlistEvaluator::RenameBox(const std::string& path, const std::string& newPath) {
    bool found = false;
    for (BoxInfo& box : m_boxes)
        if (box.path == path) {
            box.path = newPath;
            found = true;
        }
    // The box is part of a port's key, so its ports must follow; they do not affect the result.
    for (PortInfo& port : m_ports)
        if (port.box == path) port.box = newPath;
    IndexPorts();
    return found;
}
