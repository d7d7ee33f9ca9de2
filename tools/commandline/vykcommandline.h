// The command lines of vykinfer and vykequiv: each option declared once, in
// a table of its own command, with its spellings, whether it takes a value,
// what it does with it and its help line; one parser reads both.
//
// An argument of more than one character that starts with '-' is an
// option, until "--", after which every argument is an operand (a file
// named like an option); "--NAME=VALUE" gives a value inline, else a value
// is the next argument, whatever it holds. The other arguments go to the
// command's handler in order. The first refusal ends the reading.
#ifndef VYK_COMMANDLINE_VYKCOMMANDLINE_H
#define VYK_COMMANDLINE_VYKCOMMANDLINE_H

#include <functional>
#include <string>
#include <vector>

struct Vyk_CommandOption {
    // Takes the value (empty for a flag) given under `spelling`, the name
    // the command line used; false refuses it, with `error` set, or left
    // empty for the option's `needs`.
    using Take = std::function<bool(const std::string& spelling, const std::string& value, std::string* error)>;

    std::vector<std::string> names;  // every spelling: "-o", "--output"
    std::string valueName;           // "OUT" in the help; empty for a flag
    // The help text, one line or more (joined by '\n'); empty: the option
    // is left out of the help.
    std::string help;
    // What the option needs, said when its value is missing or refused
    // ("--cycles needs a cycle count ..."); empty: "option NAME needs a
    // value" for a missing one.
    std::string needs;
    Take take;

    bool TakesValue() const { return !valueName.empty(); }
};

// What differs between the commands' lines: the words of a refusal.
struct Vyk_CommandSyntax {
    // The refusal of an option no entry names (`name` is the argument
    // without its inline value) and of a flag given an inline value.
    std::string (*unknownOption)(const std::string& name, const std::string& arg) = nullptr;
    std::string (*flagWithValue)(const std::string& name, const std::string& arg) = nullptr;
};

class Vyk_CommandLine {
public:
    using Operand = std::function<bool(const std::string& arg, std::string* error)>;

    // Reads the arguments: each option to its entry's Take, each other
    // argument to `operand`. False with `error` at the first refusal.
    static bool Parse(const std::vector<std::string>& args, const std::vector<Vyk_CommandOption>& options,
                      const Vyk_CommandSyntax& syntax, const Operand& operand, std::string* error);

    // The help lines of the options: "  -o, --output OUT" padded to
    // `column`, the help's first line, its other lines indented to
    // `column`.
    static std::string OptionsHelp(const std::vector<Vyk_CommandOption>& options, size_t column);

    // "[--cycles N] [--seed S] ..." for the options that take a value, in
    // table order, filled after `lead` up to `width` columns, each further
    // line indented by `indent` columns.
    static std::string ValueSynopsis(const std::vector<Vyk_CommandOption>& options, const std::string& lead,
                                     size_t indent, size_t width);
    // "--help | --version": the last spelling of each flag, in table order.
    static std::string FlagSynopsis(const std::vector<Vyk_CommandOption>& options);
};

#endif
