#ifndef VYK_VYKINFER_INFERSETTINGS_H
#define VYK_VYKINFER_INFERSETTINGS_H

#include <string>
#include <vector>

// Every parameter and switch the library reads, and every property it reads,
// with the kind of value it takes, so that the driver refuses a misspelt name
// or a value the library would read back as unset. A property is either one
// a front end sets on every signal from its options (it takes a default), a
// value of one signal, or one read on something else or set by the library
// itself (neither takes a default). Both are the library's own declarations
// (util/vykparams.h, netlist/vykproperties.h). Names are unique among the
// parameters and switches, and among the properties.
class Vyk_InferSettings {
public:
    enum Kind { PARAMETER, DEBUG_SWITCH, COMMAND_LINE_SWITCH, SIGNAL_PROPERTY, SIGNAL_VALUE, NOT_ON_SIGNALS };
    enum Type {
        INTEGER,     // decimal, possibly negative
        TEXT,        // any text
        DELIMITERS,  // two characters: the left and the right one
        CHOICE       // one of the entry's choices, letters compared without regard to case
    };
    struct Entry {
        const char* name;
        Kind kind;
        Type type;
        const char* choices = nullptr;  // CHOICE: the values, separated by '|'
    };

    static const std::vector<Entry>& Table();

    // False with a message for a name the library does not read as a
    // parameter (suggesting the nearest name) or a value of the wrong type.
    static bool CheckParameter(const std::string& name, const std::string& value, std::string* error);
    // The same for --switch: a command-line switch or a debug switch.
    static bool CheckSwitch(const std::string& name, const std::string& value, std::string* error);
    // The same for a signal property given a default value. A property the
    // library reads as a value of one signal (an initial value, say), or not
    // on signals at all, is refused too: it has no sensible default.
    static bool CheckSignalProperty(const std::string& name, const std::string& value, std::string* error);
    // Whether a signal property that passed the check is read as an integer.
    static bool IsIntegerSignalProperty(const std::string& name);
    // Whether the value reads as the type (CHOICE: as one of choices).
    static bool IsOfType(const std::string& value, Type type, const char* choices = nullptr);
};

#endif
