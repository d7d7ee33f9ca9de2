#include "netlist/vykpropertydecl.h"

#include "port/vykstring.h"

#include <cassert>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>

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

namespace {

bool SameLetters(const std::string& a, const std::string& b) { return Port::stricmp(a.c_str(), b.c_str()) == 0; }

bool TextValueOf(const Vyk_Property* property, std::string* text) {
    if (!property || property->GetValueType() != Vyk_Property::STRING) return false;
    *text = property->GetValue();
    return true;
}

std::string TextOf(const Vyk_Property* property, const std::string& otherwise) {
    return property ? property->GetPropertyString() : otherwise;
}

int IntegerOf(const Vyk_Property* property, int otherwise) {
    if (!property) return otherwise;
    if (property->GetValueType() != Vyk_Property::STRING) return property->GetPropertyInt32();
    const std::string& text = property->GetValue();
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    const bool decimal = !text.empty() && end && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX;
    return decimal ? static_cast<int>(value) : otherwise;
}

bool IsOffValue(const Vyk_Property* property) {
    if (!property) return false;
    if (property->GetValueType() == Vyk_Property::BOOL) return !property->GetPropertyBool();
    const std::string text = property->GetPropertyString();
    return SameLetters(text, "no") || SameLetters(text, "false");
}

}  // namespace

std::string Vyk_PropertyDecl::Text(const Vyk_PropertyHolder* holder, const std::string& otherwise) const {
    return TextOf(In(holder), otherwise);
}

std::string Vyk_PropertyDecl::Text(const Vyk_PropertyHolder* holder, Inherit mode, const std::string& otherwise) const {
    return TextOf(In(holder, mode), otherwise);
}

bool Vyk_PropertyDecl::TextValue(const Vyk_PropertyHolder* holder, std::string* text) const {
    return TextValueOf(In(holder), text);
}

bool Vyk_PropertyDecl::TextValue(const Vyk_PropertyHolder* holder, Inherit mode, std::string* text) const {
    return TextValueOf(In(holder, mode), text);
}

int Vyk_PropertyDecl::Integer(const Vyk_PropertyHolder* holder, int otherwise) const {
    return IntegerOf(In(holder), otherwise);
}

int Vyk_PropertyDecl::Integer(const Vyk_PropertyHolder* holder, Inherit mode, int otherwise) const {
    return IntegerOf(In(holder, mode), otherwise);
}

std::string Vyk_PropertyDecl::ChoiceOf(const Vyk_Property* property) const {
    assert(m_values == Values::CHOICE);
    if (!property || !m_choices) return std::string();
    const std::string value = property->GetPropertyString();
    std::istringstream choices(m_choices);
    for (std::string choice; std::getline(choices, choice, '|');)
        if (SameLetters(choice, value)) return choice;
    return std::string();
}

std::string Vyk_PropertyDecl::Choice(const Vyk_PropertyHolder* holder) const { return ChoiceOf(In(holder)); }

std::string Vyk_PropertyDecl::Choice(const Vyk_PropertyHolder* holder, Inherit mode) const {
    return ChoiceOf(In(holder, mode));
}

bool Vyk_PropertyDecl::IsOff(const Vyk_PropertyHolder* holder) const { return IsOffValue(In(holder)); }

bool Vyk_PropertyDecl::IsOff(const Vyk_PropertyHolder* holder, Inherit mode) const {
    return IsOffValue(In(holder, mode));
}
