// The declaration of a property the library reads: its name, where it is
// read, how a look-up climbs from the object it starts on, and the values it
// takes. Every read goes through a declaration, so that two readers of one
// property cannot disagree on how it is inherited unless the declaration
// says they may. The declarations are listed once, in netlist/vykproperties.h.
#ifndef VYK_NETLIST_PROPERTYDECL_H
#define VYK_NETLIST_PROPERTYDECL_H

#include "netlist/vykproperty.h"

#include <string>
#include <utility>
#include <vector>

class Vyk_PropertyDecl {
public:
    using Inherit = Vyk_PropertyHelper::Inherit;

    // Who sets the property, and so on what it is read.
    enum class Scope {
        SIGNAL_OPTION,  // a front end sets it on every signal from its options
        SIGNAL_VALUE,   // a value of one signal: a default for all would mean nothing
        DESIGN,         // set on the graph, a block, an instance, a node or a memory
        MARK            // set by the library itself and read back
    };
    enum class Values {
        TEXT,     // any text
        INTEGER,  // decimal, possibly negative
        CHOICE,   // one of the choices, letters compared without regard to case
        FLAG      // its presence, or a yes/no
    };

    // Bits of the other inheritance modes some readers use (OtherModes).
    static constexpr unsigned ModeBit(Inherit mode) { return 1u << static_cast<unsigned>(mode); }

    constexpr Vyk_PropertyDecl(const char* name, const char* otherSpelling, Scope scope, Inherit inherit,
                               unsigned otherModes, Values values, const char* choices)
        : m_name(name),
          m_otherSpelling(otherSpelling),
          m_scope(scope),
          m_inherit(inherit),
          m_otherModes(otherModes),
          m_values(values),
          m_choices(choices) {}

    const char* Name() const { return m_name; }
    operator std::string() const { return m_name; }
    // The same property as front ends also write it (look-ups ignore the
    // letter case), or null.
    const char* OtherSpelling() const { return m_otherSpelling; }
    Scope GetScope() const { return m_scope; }
    Inherit GetInherit() const { return m_inherit; }
    Values GetValues() const { return m_values; }
    // CHOICE: the values, separated by '|'; otherwise null.
    const char* Choices() const { return m_choices; }
    // Whether a reader may look the property up with the mode: the declared
    // one, or one of the others the declaration names.
    bool Allows(Inherit mode) const { return mode == m_inherit || (m_otherModes & ModeBit(mode)) != 0; }

    // What a reader starts its look-up on: a holder, or a pointer that
    // hands one out (a signal's shared pointer); null reads as absent.
    class Holder {
    public:
        Holder(const Vyk_PropertyHolder* holder) : m_holder(holder) {}
        template <class Pointer, class = decltype(std::declval<const Pointer&>().get())>
        Holder(const Pointer& pointer) : m_holder(pointer.get()) {}
        const Vyk_PropertyHolder* Get() const { return m_holder; }

    private:
        const Vyk_PropertyHolder* m_holder;
    };

    // Typed readers: every setting is read through one of them, so that
    // each property is read alike wherever it is read. Each climbs as the
    // declaration says, or by one of the other modes it allows.
    //
    // Whether the property is there, whatever its value.
    bool IsSet(Holder holder) const;
    bool IsSet(Holder holder, Inherit mode) const;
    // Whether the property found was set for the audience (an analysis
    // keeps settings for itself that the design never wrote).
    bool IsSetFor(Holder holder, Vyk_Property::PropertyType audience) const;
    // Whether the value turns the setting on: a boolean true, a non-zero
    // number, or "true", "yes", "on" or "1" in any case.
    bool IsOn(Holder holder) const;
    bool IsOn(Holder holder, Inherit mode) const;
    // Whether the value turns the setting off: "no" or "false" in any case,
    // or a boolean false.
    bool IsOff(Holder holder) const;
    bool IsOff(Holder holder, Inherit mode) const;
    // The value as text (a number as its decimal text); `otherwise` when
    // absent.
    std::string Text(Holder holder, const std::string& otherwise = std::string()) const;
    std::string Text(Holder holder, Inherit mode, const std::string& otherwise) const;
    // The value when it was set as a text (a number or a boolean set under
    // the name is not one): false, `text` left alone, when absent or not a
    // text.
    bool TextValue(Holder holder, std::string* text) const;
    bool TextValue(Holder holder, Inherit mode, std::string* text) const;
    // A number, or a text that is a decimal number; `otherwise` when absent
    // or another text.
    int Integer(Holder holder, int otherwise) const;
    int Integer(Holder holder, Inherit mode, int otherwise) const;
    // The value when it was set as a number (a text of digits is not one):
    // false, `value` left alone, when absent or not a number.
    bool NumberValue(Holder holder, int* value) const;
    // CHOICE: the choice the value names, as the declaration spells it
    // (letters compared without regard to case); empty when absent or none
    // of the choices.
    std::string Choice(Holder holder) const;
    std::string Choice(Holder holder, Inherit mode) const;

    // Whether the holder or what encloses it carries the property, whatever
    // mode the readers use: a default given to every signal must not cover
    // what the netlist gave the signal or its block.
    bool IsSetAround(Holder holder) const;

    // The property itself, for code that carries it whole whatever its
    // value: copying it to another object, or comparing it with another
    // object's. A setting is read through the readers above.
    Vyk_Property* WholeProperty(Holder holder) const;
    Vyk_Property* WholeProperty(Holder holder, Inherit mode) const;

    // The choice of a value read another way, or empty (see Choice).
    std::string ChoiceOf(const Vyk_Property* property) const;

    // A property whose name the device data gives (so no declaration can),
    // on the holder itself.
    static Vyk_Property* NamedByDevice(const Vyk_PropertyHolder* holder, const std::string& name);

    // Every declaration, in the order of netlist/vykproperties.h.
    static const std::vector<const Vyk_PropertyDecl*>& All();
    // The declaration of the name under either spelling (letter case
    // ignored), or null.
    static const Vyk_PropertyDecl* Named(const std::string& name);

private:
    // The raw look-up behind every reader.
    Vyk_Property* In(const Vyk_PropertyHolder* holder) const;
    Vyk_Property* In(const Vyk_PropertyHolder* holder, Inherit mode) const;
    static int IntegerOf(const Vyk_Property* property, int otherwise);

    // Only the working marks, declared where they are set under names a
    // run makes up (one per message), look up by a name of their own.
    friend class Vyk_WorkingMark;
    static Vyk_Property* Find(const Vyk_PropertyHolder* holder, const std::string& name, Inherit mode);

    const char* m_name;
    const char* m_otherSpelling;
    Scope m_scope;
    Inherit m_inherit;
    unsigned m_otherModes;
    Values m_values;
    const char* m_choices;
};

#endif
