/*
 * Answers typed questions about properties through their declarations. Each reader takes the
 * property from In, which climbs by the declared mode or by another one the declaration allows,
 * and Find does the actual look-up on the holder. Small helpers then turn the result into a flag,
 * text, number or choice, so the overloads with and without a mode convert alike. A null holder
 * and an absent property look the same to every reader.
 */
#include "netlist/vykpropertydecl.h"

#include "util/vykutil.h"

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

// The name has no declaration to say how it is inherited, so only the holder's own list is
// searched.
Vyk_Property* Vyk_PropertyDecl::NamedByDevice(const Vyk_PropertyHolder* holder, const std::string& name) {
    return Find(holder, name, Vyk_PropertyHelper::INHERIT_NONE);
}

namespace {

bool TextValueOf(const Vyk_Property* property, std::string* text) {
    if (!property || property->GetValueType() != Vyk_Property::STRING) return false;
    *text = property->GetValue();
    return true;
}

std::string TextOf(const Vyk_Property* property, const std::string& otherwise) {
    return property ? property->GetPropertyString() : otherwise;
}

bool NumberValueOf(const Vyk_Property* property, int* value) {
    // Only INT32 passes: a value added as UINT32, FLOAT or BOOL is refused just as a text is.
    if (!property || property->GetValueType() != Vyk_Property::INT32) return false;
    *value = property->GetPropertyInt32();
    return true;
}

// This is not the opposite of IsOn. An absent property, the number 0 and an unknown word are
// neither on nor off, which lets a caller keep its default for them.
bool IsOffValue(const Vyk_Property* property) {
    if (!property) return false;
    if (property->GetValueType() == Vyk_Property::BOOL) return !property->GetPropertyBool();
    const std::string text = property->GetPropertyString();
    return StrEqualNoCase(text, "no") || StrEqualNoCase(text, "false");
}

}  // namespace

// Numbers and booleans are converted directly, so true gives 1 and 2.9 gives 2. A text must be a
// decimal number to its last character: "-5" gives -5, while "12ns" gives the fallback because
// parsing stops at the n.
int Vyk_PropertyDecl::IntegerOf(const Vyk_Property* property, int otherwise) {
    if (!property) return otherwise;
    if (property->GetValueType() != Vyk_Property::STRING) return property->GetPropertyInt32();
    const std::string& text = property->GetValue();
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The test for an empty text is needed because strtol leaves end on the terminator there, and
    // the text would otherwise pass as 0.
    const bool decimal = !text.empty() && end && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX;
    return decimal ? static_cast<int>(value) : otherwise;
}

bool Vyk_PropertyDecl::IsSet(Holder holder) const { return In(holder.Get()) != nullptr; }

bool Vyk_PropertyDecl::IsSet(Holder holder, Inherit mode) const { return In(holder.Get(), mode) != nullptr; }

// Only the nearest property found is judged. If it was set for another audience the answer is
// false, even when a holder further up has one for this audience.
bool Vyk_PropertyDecl::IsSetFor(Holder holder, Vyk_Property::PropertyType audience) const {
    const Vyk_Property* property = In(holder.Get());
    return property && property->GetPropertyType() == audience;
}

bool Vyk_PropertyDecl::IsOn(Holder holder) const { return Vyk_PropertyHelper::IsPropTrueOrBool(In(holder.Get())); }

bool Vyk_PropertyDecl::IsOn(Holder holder, Inherit mode) const {
    return Vyk_PropertyHelper::IsPropTrueOrBool(In(holder.Get(), mode));
}

bool Vyk_PropertyDecl::IsOff(Holder holder) const { return IsOffValue(In(holder.Get())); }

bool Vyk_PropertyDecl::IsOff(Holder holder, Inherit mode) const { return IsOffValue(In(holder.Get(), mode)); }

std::string Vyk_PropertyDecl::Text(Holder holder, const std::string& otherwise) const {
    return TextOf(In(holder.Get()), otherwise);
}

std::string Vyk_PropertyDecl::Text(Holder holder, Inherit mode, const std::string& otherwise) const {
    return TextOf(In(holder.Get(), mode), otherwise);
}

bool Vyk_PropertyDecl::TextValue(Holder holder, std::string* text) const { return TextValueOf(In(holder.Get()), text); }

bool Vyk_PropertyDecl::TextValue(Holder holder, Inherit mode, std::string* text) const {
    return TextValueOf(In(holder.Get(), mode), text);
}

int Vyk_PropertyDecl::Integer(Holder holder, int otherwise) const { return IntegerOf(In(holder.Get()), otherwise); }

int Vyk_PropertyDecl::Integer(Holder holder, Inherit mode, int otherwise) const {
    return IntegerOf(In(holder.Get(), mode), otherwise);
}

bool Vyk_PropertyDecl::NumberValue(Holder holder, int* value) const { return NumberValueOf(In(holder.Get()), value); }

// Compares the value with each whole item of the list and returns the item, not the value. With
// the choices "auto|none", the value "AUTO" gives "auto" and "au" gives an empty string. Callers
// can therefore compare the result exactly.
std::string Vyk_PropertyDecl::ChoiceOf(const Vyk_Property* property) const {
    // Only declarations of the CHOICE kind may be asked, since the others have no list to match
    // against.
    assert(m_values == Values::CHOICE);
    if (!property || !m_choices) return std::string();
    const std::string value = property->GetPropertyString();
    std::istringstream choices(m_choices);
    for (std::string choice; std::getline(choices, choice, '|');)
        if (StrEqualNoCase(choice, value)) return choice;
    return std::string();
}

std::string Vyk_PropertyDecl::Choice(Holder holder) const { return ChoiceOf(In(holder.Get())); }

std::string Vyk_PropertyDecl::Choice(Holder holder, Inherit mode) const { return ChoiceOf(In(holder.Get(), mode)); }

bool Vyk_PropertyDecl::IsSetAround(Holder holder) const {
    // Calls Find directly because the mode is fixed here and need not be one that the declaration
    // allows its readers.
    return Find(holder.Get(), m_name, Vyk_PropertyHelper::INHERIT_ENCLOSING) != nullptr;
}

// Goes through the declarations in order and tries both spellings of each, so the first
// declaration that matches wins.
const Vyk_PropertyDecl* Vyk_PropertyDecl::Named(const std::string& name) {
    for (const Vyk_PropertyDecl* declared : All())
        for (const char* spelling : {declared->Name(), declared->OtherSpelling()})
            if (spelling && Vyk_PropertyHelper::SameName(spelling, name)) return declared;
    return nullptr;
}

// Hands out the holder's live object and not a copy, so a change made through the pointer is seen
// by every holder that shares it.
Vyk_Property* Vyk_PropertyDecl::WholeProperty(Holder holder) const { return In(holder.Get()); }

Vyk_Property* Vyk_PropertyDecl::WholeProperty(Holder holder, Inherit mode) const { return In(holder.Get(), mode); }
