/*
 * Constructing a mark enters its name in one process-wide list, which All hands out, while every
 * query on a holder goes through In to find the property.
 */
#include "utility/vykworkingmark.h"

#include <algorithm>
#include <utility>

namespace {

// Filled while the library's constants are built, read-only afterwards:
// the same for every run.
std::vector<std::string>& Declared() {
    // Created on the first call, so a mark built during static initialization in another source
    // file finds the list ready whatever the order.
    static std::vector<std::string> names;
    return names;
}

}  // namespace

// Only the address of the declaration is kept, so it must outlive the mark.
Vyk_WorkingMark::Vyk_WorkingMark(const Vyk_PropertyDecl& declared)
    : m_name(declared.Name()), m_declared(&declared), m_inherit(declared.GetInherit()) {
    Enter();
}

Vyk_WorkingMark::Vyk_WorkingMark(std::string name, Vyk_PropertyHelper::Inherit inherit)
    : m_name(std::move(name)), m_inherit(inherit) {
    Enter();
}

void Vyk_WorkingMark::Enter() const {
    std::vector<std::string>& names = Declared();
    // Two marks of the same name give one entry, at the first one's place.
    if (std::find(names.begin(), names.end(), m_name) == names.end()) names.push_back(m_name);
}

Vyk_Property* Vyk_WorkingMark::In(const Vyk_PropertyHolder* holder) const {
    if (m_declared) return m_declared->WholeProperty(holder);
    return Vyk_PropertyDecl::Find(holder, m_name, m_inherit);
}

bool Vyk_WorkingMark::IsSet(Holder holder) const { return In(holder.Get()) != nullptr; }

bool Vyk_WorkingMark::IsOn(Holder holder) const { return Vyk_PropertyHelper::IsPropTrueOrBool(In(holder.Get())); }

int Vyk_WorkingMark::Integer(Holder holder, int otherwise) const {
    return Vyk_PropertyDecl::IntegerOf(In(holder.Get()), otherwise);
}

Vyk_Property* Vyk_WorkingMark::WholeProperty(Holder holder) const { return In(holder.Get()); }

std::vector<std::string> Vyk_WorkingMark::All() { return Declared(); }
