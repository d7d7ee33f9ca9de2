#ifndef VYK_VYKINFER_INFERSETTINGS_H
#define VYK_VYKINFER_INFERSETTINGS_H

#include <string>
#include <vector>

// Every parameter and switch the library reads, with the kind of value it
// takes, so that the driver refuses a misspelt name or a value the library
// would read back as unset. A parameter or switch the library starts to read
// is added here.
class Vyk_InferSettings {
public:
    enum Kind { PARAMETER, DEBUG_SWITCH, COMMAND_LINE_SWITCH };
    enum Type {
        INTEGER,    // decimal, possibly negative
        TEXT,       // any text
        DELIMITERS  // two characters: the left and the right one
    };
    struct Entry {
        const char* name;
        Kind kind;
        Type type;
    };

    static const std::vector<Entry>& Table();

    // False with a message for a name the library does not read as a
    // parameter (suggesting the nearest name) or a value of the wrong type.
    static bool CheckParameter(const std::string& name, const std::string& value, std::string* error);
    // The same for --switch: a command-line switch or a debug switch.
    static bool CheckSwitch(const std::string& name, const std::string& value, std::string* error);
    // Whether the value reads as the type.
    static bool IsOfType(const std::string& value, Type type);
};

#endif
