/*
 * Reads an argument list against a table of options and builds the help and synopsis texts from
 * the same table. Parse hands each option to ParseOption, which finds its entry, settles its value
 * and passes both to the entry's callback through Take; other arguments go to the operand handler.
 * Both functions share one ArgReader, so a value consumed by ParseOption is not seen again by
 * Parse. A refusal travels back as false, with its words in the error string.
 */
#include "commandline/vykcommandline.h"

#include <algorithm>

namespace {

// A lone "-" and an empty argument are operands.
bool IsOptionArgument(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// The first entry wins if two share a spelling. The pointer leads into the caller's table and
// holds only while that is unchanged.
const Vyk_CommandOption* Find(const std::vector<Vyk_CommandOption>& options, const std::string& name) {
    for (const Vyk_CommandOption& option : options)
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end()) return &option;
    return nullptr;
}

// Reads the arguments one at a time, an option's value with it.
class ArgReader {
public:
    explicit ArgReader(const std::vector<std::string>& args) : m_args(args) {}
    bool More() const { return m_pos < m_args.size(); }
    // Call only after More() returned true. The reference is into the caller's list, so it stays
    // good when the reader moves on.
    const std::string& Next() { return m_args[m_pos++]; }

private:
    const std::vector<std::string>& m_args;
    size_t m_pos = 0;
};

std::string MissingValue(const Vyk_CommandOption& option, const std::string& name) {
    return option.needs.empty() ? "option " + name + " needs a value" : option.needs;
}

bool Take(const Vyk_CommandOption& option, const std::string& spelling, const std::string& value, std::string* error) {
    // Cleared first, so that an empty string afterwards means the callback gave no words of its
    // own.
    error->clear();
    if (option.take(spelling, value, error)) return true;
    if (error->empty()) *error = option.needs;
    return false;
}

// One option argument, and its value from the next argument where it
// takes one and gives none inline.
bool ParseOption(const std::string& arg, ArgReader& reader, const std::vector<Vyk_CommandOption>& options,
                 const Vyk_CommandSyntax& syntax, std::string* error) {
    const size_t eq = arg.find('=');
    // Only the long form splits, at the first '=': "--seed=a=b" gives "a=b", and "--seed=" gives
    // an empty value without touching the next argument. "-o=x" is looked up whole.
    const bool inlineValue = arg.compare(0, 2, "--") == 0 && eq != std::string::npos;
    const std::string name = inlineValue ? arg.substr(0, eq) : arg;
    const Vyk_CommandOption* option = Find(options, name);
    // An unknown option is named as such, also when nothing follows it.
    if (!option) {
        *error = syntax.unknownOption(name, arg);
        return false;
    }
    if (!option->TakesValue()) {
        if (!inlineValue) return Take(*option, name, "", error);
        *error = syntax.flagWithValue(name, arg);
        return false;
    }
    if (inlineValue) return Take(*option, name, arg.substr(eq + 1), error);
    if (!reader.More()) {
        *error = MissingValue(*option, name);
        return false;
    }
    // Even "--" is consumed as a value here and then does not end the options.
    return Take(*option, name, reader.Next(), error);
}

std::string Spellings(const Vyk_CommandOption& option) {
    std::string text;
    for (const std::string& name : option.names) text += (text.empty() ? "" : ", ") + name;
    return option.TakesValue() ? text + " " + option.valueName : text;
}

}  // namespace

bool Vyk_CommandLine::Parse(const std::vector<std::string>& args, const std::vector<Vyk_CommandOption>& options,
                            const Vyk_CommandSyntax& syntax, const Operand& operand, std::string* error) {
    ArgReader reader(args);
    bool onlyOperands = false;
    while (reader.More()) {
        const std::string& arg = reader.Next();
        const bool isOption = !onlyOperands && IsOptionArgument(arg);
        // Tested before ParseOption, which would look "--" up in the table. A second "--" is an
        // operand, since isOption is false by then.
        if (isOption && arg == "--") onlyOperands = true;
        else if (isOption && !ParseOption(arg, reader, options, syntax, error)) return false;
        else if (!isOption && !operand(arg, error)) return false;
    }
    return true;
}

std::string Vyk_CommandLine::OptionsHelp(const std::vector<Vyk_CommandOption>& options, size_t column) {
    std::string text;
    for (const Vyk_CommandOption& option : options) {
        if (option.help.empty()) continue;
        std::string lead = "  " + Spellings(option);
        // At least one space stays before the help: "  -o, --output OUT" has 18 characters, so
        // column 20 pads it to 20 and column 16 to 19.
        lead.resize(std::max(column, lead.size() + 1), ' ');
        text += lead;
        for (const char c : option.help) text += c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, c);
        text += "\n";
    }
    return text;
}

std::string Vyk_CommandLine::ValueSynopsis(const std::vector<Vyk_CommandOption>& options, const std::string& lead,
                                           size_t indent, size_t width) {
    std::string text = lead;
    size_t lineStart = 0;
    for (const Vyk_CommandOption& option : options) {
        if (!option.TakesValue()) continue;
        const std::string item = "[" + option.names.front() + " " + option.valueName + "]";
        // The 1 is the separating space: with width 80 and 70 columns used, an item of 9 still
        // fits and one of 10 wraps. An item is never split, so a very long one may exceed the
        // width.
        if (text.size() - lineStart + 1 + item.size() > width) {
            text += "\n";
            lineStart = text.size();
            text += std::string(indent, ' ');
        } else {
            text += " ";
        }
        text += item;
    }
    return text;
}

std::string Vyk_CommandLine::FlagSynopsis(const std::vector<Vyk_CommandOption>& options) {
    std::string text;
    for (const Vyk_CommandOption& option : options)
        if (!option.TakesValue()) text += (text.empty() ? "" : " | ") + option.names.back();
    return text;
}
