/*
 * Keeps named, typed values on netlist objects and finds them again. A value holds its text and,
 * when made from a number or boolean, the number too, and the getters convert between the two. The
 * typed adds build a value and hand it to AddProperty, which replaces the value of the same name
 * or appends a new one, then calls PropertiesChanged. A look-up tries the holder itself first and
 * then, depending on the mode, the enclosing holders or the whole hierarchy, where memos on the
 * way can cut the walk short.
 */
#include "netlist/vykproperty.h"

#include "util/vykutil.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

// The numeric fields stay zero for a text value, so the numeric getters must parse m_text when the
// type is STRING.
Vyk_Property::Vyk_Property(const std::string& name, const std::string& text, PropertyType propertyType)
    : m_name(name), m_valueType(STRING), m_propertyType(propertyType), m_text(text) {}

Vyk_Property Vyk_Property::MakeInt32(const std::string& name, int32_t value, PropertyType propertyType) {
    Vyk_Property p(name, std::to_string(value), propertyType);
    p.m_valueType = INT32;
    p.m_integer = value;
    return p;
}

Vyk_Property Vyk_Property::MakeUInt32(const std::string& name, uint32_t value, PropertyType propertyType) {
    Vyk_Property p(name, std::to_string(value), propertyType);
    p.m_valueType = UINT32;
    // The 64-bit field holds the full range of both int32_t and uint32_t, so 4294967295 is stored
    // as it is and not as -1.
    p.m_integer = value;
    return p;
}

Vyk_Property Vyk_Property::MakeBool(const std::string& name, bool value, PropertyType propertyType) {
    Vyk_Property p(name, value ? "true" : "false", propertyType);
    p.m_valueType = BOOL;
    p.m_integer = value ? 1 : 0;
    return p;
}

Vyk_Property Vyk_Property::MakeFloat(const std::string& name, double value, PropertyType propertyType) {
    std::ostringstream text;
    // A stream writes six significant digits by default, so 0.1234567 gets the text "0.123457"
    // while m_float keeps the full value. Readers of the text and of the number can therefore see
    // slightly different values.
    text << value;
    Vyk_Property p(name, text.str(), propertyType);
    p.m_valueType = FLOAT;
    p.m_float = value;
    return p;
}

std::string Vyk_Property::GetPropertyString() const { return m_text; }

// A text is parsed up to its first non-digit, so "12ns" gives 12 and "abc" gives 0, with no sign
// of failure. A float is cut towards zero: -2.7 gives -2. Booleans give 1 or 0.
int32_t Vyk_Property::GetPropertyInt32() const {
    if (m_valueType == STRING) return static_cast<int32_t>(std::strtol(m_text.c_str(), nullptr, 10));
    if (m_valueType == FLOAT) return static_cast<int32_t>(m_float);
    return static_cast<int32_t>(m_integer);
}

uint32_t Vyk_Property::GetPropertyUInt32() const {
    if (m_valueType == STRING) return static_cast<uint32_t>(std::strtoul(m_text.c_str(), nullptr, 10));
    if (m_valueType == FLOAT) return static_cast<uint32_t>(m_float);
    return static_cast<uint32_t>(m_integer);
}

bool Vyk_Property::GetPropertyBool() const { return Vyk_PropertyHelper::IsPropTrueOrBool(this); }

double Vyk_Property::GetPropertyFloat() const {
    if (m_valueType == FLOAT) return m_float;
    if (m_valueType == STRING) return std::strtod(m_text.c_str(), nullptr);
    return static_cast<double>(m_integer);
}

bool Vyk_PropertyHelper::IsPropTrueOrBool(const Vyk_Property* prop) {
    if (!prop) return false;
    switch (prop->GetValueType()) {
    case Vyk_Property::BOOL:
    case Vyk_Property::INT32:
    // Reading a UINT32 as signed is enough here: a large value may turn negative, but a non-zero
    // one never becomes zero.
    case Vyk_Property::UINT32: return prop->GetPropertyInt32() != 0;
    case Vyk_Property::FLOAT: return prop->GetPropertyFloat() != 0.0;
    // Texts are matched as words and not parsed, so the text "2" is false although the number 2 is
    // true.
    default: {
        const std::string& text = prop->GetValue();
        return StrIsYesOrTrue(text) || StrEqualNoCase(text, "on") || text == "1";
    }
    }
}

// Values in dst under the same names are overwritten and its other properties stay. Going through
// AddProperty gives dst value objects of its own, not ones shared with src.
void Vyk_PropertyHelper::CopyProperties(Vyk_PropertyHolder* dst, const Vyk_PropertyHolder* src) {
    if (!dst || !src || dst == src) return;
    for (size_t i = 0; i < src->GetNbProperties(); ++i) dst->CopyProperty(src->GetPropertyAt(i));
}

bool Vyk_PropertyHelper::SameName(const std::string& a, const std::string& b) { return StrEqualNoCase(a, b); }

// Both adds replace an existing name before they append, so a list holds a name at most once and
// the first match is the only one. The list keeps ownership of the returned object.
Vyk_Property* Vyk_PropertyHolder::GetOwnProperty(const std::string& name) const {
    for (const auto& p : Properties())
        if (Vyk_PropertyHelper::SameName(p->GetName(), name)) return p.get();
    return nullptr;
}

Vyk_Property* Vyk_PropertyHolder::GetProperty(const std::string& name, int inheritMode, bool) const {
    if (Vyk_Property* own = GetOwnProperty(name)) return own;
    if (inheritMode <= 0) return nullptr;
    if (inheritMode >= 2) return FindUpHierarchy(name);
    // What encloses a holder (a port's node, a node's block) ends in a
    // block, which nothing encloses.
    for (const Vyk_PropertyHolder* holder = GetEnclosingHolder(); holder; holder = holder->GetEnclosingHolder())
        if (Vyk_Property* found = holder->GetOwnProperty(name)) return found;
    return nullptr;
}

// The enclosing holder comes first, and the hierarchy holder is asked for only where the enclosing
// chain ends.
Vyk_PropertyHolder* Vyk_PropertyHolder::NextUpHierarchy() const {
    Vyk_PropertyHolder* next = GetEnclosingHolder();
    return next ? next : GetHierarchyHolder();
}

// Walks up until a holder has the property or a memo already knows the answer, then writes the
// result into each memo passed on the way. A null result is remembered too, so a repeated search
// for an absent property is also short.
Vyk_Property* Vyk_PropertyHolder::FindUpHierarchy(const std::string& name) const {
    std::vector<InheritedMemo*> passed;
    Vyk_Property* found = nullptr;
    // A second walker moves every other step: the first meets it again only
    // when the hierarchy loops back on itself, where nothing more is found.
    const Vyk_PropertyHolder* slow = this;
    // The slow walker must sit out the first step: if both moved, they would meet on the second
    // holder and the walk would stop before looking there. In a loop A, B, A the fast one checks
    // A, B and A again, then meets the slow one on B.
    bool moveSlow = false;
    for (const Vyk_PropertyHolder* holder = this; holder;) {
        // The memo is asked before the holder's own list because its answers already include the
        // holder's own properties.
        if (InheritedMemo* memo = holder->CurrentInheritedMemo()) {
            const auto known = std::find_if(memo->found.begin(), memo->found.end(), [&name](const auto& entry) {
                return Vyk_PropertyHelper::SameName(entry.first, name);
            });
            if (known != memo->found.end()) {
                found = known->second;
                break;
            }
            passed.push_back(memo);
        }
        if ((found = holder->GetOwnProperty(name))) break;
        holder = holder->NextUpHierarchy();
        if (moveSlow) slow = slow->NextUpHierarchy();
        moveSlow = !moveSlow;
        if (holder == slow) break;
    }
    // The memo that gave the answer is not among those passed, so it does not get a second entry
    // for the name.
    for (InheritedMemo* memo : passed) memo->found.emplace_back(name, found);
    return found;
}

Vyk_Property* Vyk_PropertyHolder::AddProperty(const Vyk_Property& prop) {
    for (auto& p : Own()) {
        if (!Vyk_PropertyHelper::SameName(p->GetName(), prop.GetName())) continue;
        // A value other holders read is left to them.
        if (p.use_count() > 1) p = std::make_shared<Vyk_Property>(prop);
        else *p = prop;
        // Memos hold raw pointers and remembered absences, either of which a change can make
        // wrong, so the hook is called after every kind of change.
        PropertiesChanged();
        return p.get();
    }
    Own().push_back(std::make_shared<Vyk_Property>(prop));
    PropertiesChanged();
    return Own().back().get();
}

Vyk_Property* Vyk_PropertyHolder::AddSharedProperty(const std::shared_ptr<Vyk_Property>& prop) {
    if (!prop) return nullptr;
    for (auto& p : Own()) {
        if (!Vyk_PropertyHelper::SameName(p->GetName(), prop->GetName())) continue;
        // Only this holder's pointer is swapped. Writing through it would change the value for
        // every holder sharing the old object.
        p = prop;
        PropertiesChanged();
        return p.get();
    }
    Own().push_back(prop);
    PropertiesChanged();
    return prop.get();
}

Vyk_Property* Vyk_PropertyHolder::AddPropertyString(const std::string& name, const std::string& value, Scope type) {
    return AddProperty(Vyk_Property(name, value, type));
}
// The new value brings its own type, so adding a number under a name that held a text turns the
// property into a number.
Vyk_Property* Vyk_PropertyHolder::AddPropertyInt32(const std::string& name, int32_t value, Scope type) {
    return AddProperty(Vyk_Property::MakeInt32(name, value, type));
}
Vyk_Property* Vyk_PropertyHolder::AddPropertyUInt32(const std::string& name, uint32_t value, Scope type) {
    return AddProperty(Vyk_Property::MakeUInt32(name, value, type));
}
Vyk_Property* Vyk_PropertyHolder::AddPropertyBool(const std::string& name, bool value, Scope type) {
    return AddProperty(Vyk_Property::MakeBool(name, value, type));
}
Vyk_Property* Vyk_PropertyHolder::AddPropertyFloat(const std::string& name, double value, Scope type) {
    return AddProperty(Vyk_Property::MakeFloat(name, value, type));
}

Vyk_Property* Vyk_PropertyHolder::CopyProperty(const Vyk_Property* prop) { return prop ? AddProperty(*prop) : nullptr; }

bool Vyk_PropertyHolder::RemoveProperty(const std::string& name) {
    // Own() would create a list just to find nothing in it, so a holder without one leaves early.
    if (!PropertyList()) return false;
    List& list = Own();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!Vyk_PropertyHelper::SameName((*it)->GetName(), name)) continue;
        list.erase(it);
        PropertiesChanged();
        return true;
    }
    return false;
}

void Vyk_PropertyHolder::RemoveAllProperties() {
    if (!PropertyList()) return;
    // Drops the list itself, and the next add makes a new one. Values shared with other holders
    // live on there.
    PropertyListSlot().reset();
    PropertiesChanged();
}

// Gives readers an empty list to walk when the holder has none, so that reading never allocates
// one.
const Vyk_PropertyHolder::List& Vyk_PropertyHolder::Properties() const {
    static const List none;
    const List* list = PropertyList();
    return list ? *list : none;
}

Vyk_PropertyHolder::List& Vyk_PropertyHolder::Own() {
    std::unique_ptr<List>& slot = PropertyListSlot();
    if (!slot) slot.reset(new List);
    return *slot;
}
