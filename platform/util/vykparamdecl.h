// The declaration of a parameter or switch the library reads: its name,
// where the driver stores it, the kind of value, its default and the range
// a value must lie in. Every read goes through a declaration, so that two
// readers of one setting cannot disagree on its default or on which values
// turn it on. The declarations are listed once, in util/vykparams.h.
//
// A SWITCH or INTEGER setting reads as its text when that is a decimal
// integer within [Lowest(), Highest()], and as Default() otherwise (unset,
// another text, out of range). A switch is on when it reads other than 0:
// range [0, 1] with default 1 is "on unless set to 0", range [0, 1] with
// default 0 is "on only when set to 1", and range [0, INT_MAX] with default
// 0 is "on when set above 0".
#ifndef VYK_UTIL_VYKPARAMDECL_H
#define VYK_UTIL_VYKPARAMDECL_H

#include <climits>
#include <string>
#include <vector>

class Vyk_ParamDecl {
public:
    // Where the driver stores the setting.
    enum class Store {
        PARAMETER,           // a run parameter (util/vykparam.h)
        DEBUG_SWITCH,        // a named debug switch (util/vykcstrmgr.h)
        COMMAND_LINE_SWITCH  // a numbered command-line switch known by name
    };
    enum class Kind {
        SWITCH,     // on or off
        INTEGER,    // a number: a limit, a level, a mode
        TEXT,       // any text
        DELIMITERS  // two characters: the left and the right one
    };

    constexpr Vyk_ParamDecl(const char* name, Store store, Kind kind, int defaultValue, int lowest, int highest)
        : m_name(name), m_store(store), m_kind(kind), m_default(defaultValue), m_lowest(lowest), m_highest(highest) {}

    const char* Name() const { return m_name; }
    Store GetStore() const { return m_store; }
    Kind GetKind() const { return m_kind; }
    int Default() const { return m_default; }
    int Lowest() const { return m_lowest; }
    int Highest() const { return m_highest; }

    // SWITCH or INTEGER: the value as the header says.
    int Value() const;
    // SWITCH: whether Value() is other than 0.
    bool IsOn() const;
    // TEXT or DELIMITERS: the text, empty when unset.
    std::string Text() const;
    // Whether the driver or a test set it at all.
    bool IsSet() const;

    // Every declaration, in the order of util/vykparamtable.inc.
    static const std::vector<const Vyk_ParamDecl*>& All();
    // The declaration of the name, or null.
    static const Vyk_ParamDecl* Named(const std::string& name);

private:
    // The text as stored, and whether it is stored at all.
    bool Stored(std::string* text) const;

    const char* m_name;
    Store m_store;
    Kind m_kind;
    int m_default;
    int m_lowest;
    int m_highest;
};

#endif
