#ifndef VYK_VYKINFER_INFEROPTIONS_H
#define VYK_VYKINFER_INFEROPTIONS_H

#include <string>
#include <vector>

// The command line of vykinfer, checked but not yet applied.
struct Vyk_InferOptions {
    // A parameter, a switch, a signal property's default or a parameter
    // file, applied in command-line order after the defaults file, so that
    // a later one wins.
    struct Setting {
        enum Kind { PARAM, SWITCH, SIGNAL_DEFAULT, PARAM_FILE };
        Kind kind;
        std::string name;  // PARAM_FILE: the file
        std::string value;
    };

    std::string input;   // "-" for standard input
    std::string output;  // empty: no -o, nothing written; "-": standard output
    std::vector<Setting> settings;
    std::string defaultsFile;  // empty: the shipped one
    bool noDefaults = false;
    std::string target;
    std::string deviceData;
    std::string dumpDir;
    bool bitLevel = false;  // convert the inferred graph to one-bit signals
    bool help = false;
    bool version = false;

    // False with a message for an unknown option, a missing value, a
    // setting without '=' or a missing or second input file. Each option
    // is declared once, in the table of vykinferoptions.cpp, with its
    // spellings, its value, its field and its help lines.
    static bool Parse(const std::vector<std::string>& args, Vyk_InferOptions* options, std::string* error);
    // The help, its option lines made from the table that declares each.
    static std::string HelpText();
};

#endif
