#include "netlist/vykpropertydecl.h"

#include <cassert>

Vyk_Property* Vyk_PropertyDecl::In(const Vyk_PropertyHolder* holder) const { return Find(holder, m_name, m_inherit); }

Vyk_Property* Vyk_PropertyDecl::In(const Vyk_PropertyHolder* holder, Inherit mode) const {
    // A reader that climbs otherwise than the declaration says would read
    // another value than its neighbours for the same object.
    assert(Allows(mode));
    return Find(holder, m_name, mode);
}

Vyk_Property* Vyk_PropertyDecl::Find(const Vyk_PropertyHolder* holder, const std::string& name, Inherit mode) {
    return holder ? holder->GetProperty(name, mode) : nullptr;
}

Vyk_Property* Vyk_PropertyDecl::NamedByDevice(const Vyk_PropertyHolder* holder, const std::string& name) {
    return Find(holder, name, Vyk_PropertyHelper::INHERIT_NONE);
}
