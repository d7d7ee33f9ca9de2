#ifndef VYK_VYKINFER_INFERSETTINGS_H
#define VYK_VYKINFER_INFERSETTINGS_H

#include <string>
#include <vector>

// Every parameter and switch the library reads, and every signal property
// it reads that a front end sets from its options, with the kind of value it
// takes, so that the driver refuses a misspelt name or a value the library
// would read back as unset. A parameter, switch or such property the library
// starts to read is added here. Names are unique over all kinds.
class Vyk_InferSettings {
public:
    enum Kind { PARAMETER, DEBUG_SWITCH, COMMAND_LINE_SWITCH, SIGNAL_PROPERTY };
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
    // library reads as a value of one signal (an initial value, say) is
    // refused too: it has no sensible default.
    static bool CheckSignalProperty(const std::string& name, const std::string& value, std::string* error);
    // Whether the value reads as the type (CHOICE: as one of choices).
    static bool IsOfType(const std::string& value, Type type, const char* choices = nullptr);
};

#endif
