#include "vykinferoptions.h"

#include "port/vykmsgtext.h"

namespace {

bool IsSettingName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// "NAME=VALUE" of --param and --switch.
bool SplitSetting(const std::string& option, const std::string& text, Vyk_InferOptions::Setting* setting,
                  std::string* error) {
    const size_t eq = text.find('=');
    setting->name = text.substr(0, eq);
    if (eq == std::string::npos || !IsSettingName(setting->name)) {
        *error = option + " needs NAME=VALUE (NAME of letters, digits and '_'), not '" + Port::Abbreviated(text) + "'";
        return false;
    }
    setting->value = text.substr(eq + 1);
    return true;
}

Vyk_InferOptions::Setting::Kind SettingKind(const std::string& option) {
    if (option == "--param") return Vyk_InferOptions::Setting::PARAM;
    if (option == "--switch") return Vyk_InferOptions::Setting::SWITCH;
    return Vyk_InferOptions::Setting::SIGNAL_DEFAULT;
}

bool TakesValue(const std::string& option) {
    for (const char* known : {"-o", "--output", "--param", "--switch", "--signal", "--params", "--defaults", "--target",
                              "--device-data", "--dump-dir"})
        if (option == known) return true;
    return false;
}

class ArgReader {
public:
    explicit ArgReader(const std::vector<std::string>& args) : m_args(args) {}
    bool More() const { return m_pos < m_args.size(); }
    const std::string& Next() { return m_args[m_pos++]; }

    // The value of an option: "--opt=value" or the next argument.
    bool Value(const std::string& option, const std::string* inlineValue, std::string* value, std::string* error) {
        if (inlineValue) {
            *value = *inlineValue;
            return true;
        }
        if (!More()) {
            *error = "option " + option + " needs a value";
            return false;
        }
        *value = Next();
        return true;
    }

private:
    const std::vector<std::string>& m_args;
    size_t m_pos = 0;
};

bool ParseOption(const std::string& arg, ArgReader& reader, Vyk_InferOptions* o, std::string* error) {
    std::string option = arg;
    std::string inlineText;
    const std::string* inlineValue = nullptr;
    const size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
        option = arg.substr(0, eq);
        inlineText = arg.substr(eq + 1);
        inlineValue = &inlineText;
    }
    auto flag = [&](bool* target) {
        if (inlineValue) {
            *error = "option " + option + " takes no value";
            return false;
        }
        *target = true;
        return true;
    };
    std::string value;
    if (option == "-h" || option == "--help") return flag(&o->help);
    if (option == "--version") return flag(&o->version);
    if (option == "--no-defaults") return flag(&o->noDefaults);
    if (option == "--bit-level") return flag(&o->bitLevel);
    // An unknown option is named as such, also when nothing follows it.
    if (!TakesValue(option)) {
        *error = "unknown option " + option;
        return false;
    }
    if (!reader.Value(option, inlineValue, &value, error)) return false;
    if (option == "-o" || option == "--output") {
        o->output = value;
    } else if (option == "--param" || option == "--switch" || option == "--signal") {
        Vyk_InferOptions::Setting setting{SettingKind(option), "", ""};
        if (!SplitSetting(option, value, &setting, error)) return false;
        o->settings.push_back(setting);
    } else if (option == "--params") {
        o->settings.push_back({Vyk_InferOptions::Setting::PARAM_FILE, value, ""});
    } else if (option == "--defaults") {
        o->defaultsFile = value;
    } else if (option == "--target") {
        o->target = value;
    } else if (option == "--device-data") {
        o->deviceData = value;
    } else if (option == "--dump-dir") {
        o->dumpDir = value;
    }
    return true;
}

}  // namespace

bool Vyk_InferOptions::Parse(const std::vector<std::string>& args, Vyk_InferOptions* options, std::string* error) {
    ArgReader reader(args);
    bool onlyFiles = false;
    while (reader.More()) {
        const std::string& arg = reader.Next();
        const bool isOption = !onlyFiles && arg.size() > 1 && arg[0] == '-';
        if (isOption && arg == "--") {
            onlyFiles = true;
        } else if (isOption) {
            if (!ParseOption(arg, reader, options, error)) return false;
        } else if (options->input.empty()) {
            options->input = arg;
        } else {
            *error = "more than one input file ('" + options->input + "' and '" + arg + "')";
            return false;
        }
    }
    if (options->input.empty() && !options->help && !options->version) {
        *error = "no input file (give FILE, or - for standard input)";
        return false;
    }
    if (!options->deviceData.empty() && options->target.empty()) {
        *error = "--device-data needs --target";
        return false;
    }
    return true;
}

const char* Vyk_InferOptions::HelpText() {
    return "Usage: vykinfer [options] FILE\n"
           "\n"
           "Reads the netlist FILE, written in the netlist text format (docs/netlist-format.md;\n"
           "'-' reads standard input), sets the parameters and switches, runs inference on the\n"
           "graph, prints the messages on standard output (each block's under a line\n"
           "\"Unit <NAME>\") and, with -o, writes the inferred netlist in the same format.\n"
           "\n"
           "Options:\n"
           "  -o, --output OUT       write the inferred netlist to OUT ('-': standard output,\n"
           "                         the messages then go to standard error).\n"
           "                         OUT is replaced only once everything succeeded and\n"
           "                         keeps its mode; a symbolic link is followed, a FIFO\n"
           "                         or a character device is written in place.\n"
           "  --param NAME=VALUE     set a parameter the library reads; an unknown NAME or\n"
           "                         a VALUE of the wrong type (integer parameters take a\n"
           "                         decimal integer) is refused.\n"
           "  --params FILE          set the parameters of FILE, lines of \"name = value\"\n"
           "                         ('#' comments; quote a value to keep blanks), each\n"
           "                         checked as --param.\n"
           "  --switch NAME=VALUE    set a switch: the command-line switch bus_delimiter\n"
           "                         (two characters), or a debug switch (an integer).\n"
           "  --signal NAME=VALUE    give every signal that lacks the property NAME (on\n"
           "                         itself or its block) the value VALUE, as a front end\n"
           "                         does from its options: priority_extract,\n"
           "                         decoder_extract, ram_style, fsm_encoding, KEEP, ...\n"
           "                         (every property the library reads on a signal).\n"
           "                         An unknown NAME, a VALUE not among the property's\n"
           "                         values, or a property that is a value of one signal\n"
           "                         (INIT) is refused. In a parameter file write\n"
           "                         \"signal.NAME = VALUE\".\n"
           "  --defaults FILE        read the defaults from FILE instead of the shipped\n"
           "                         defaults.params.\n"
           "  --no-defaults          read no defaults file.\n"
           "  --target NAME          use the device data of target NAME (the built-in\n"
           "                         'generic' one otherwise).\n"
           "  --device-data DIR      the folder holding one folder per target, each with its\n"
           "                         vyk2.acd (the working directory by default).\n"
           "  --bit-level            after inference, convert the graph to bit level (every\n"
           "                         signal and port one bit, bit names NAME<i>) and write\n"
           "                         that; a design with an operator that has no bit-level\n"
           "                         form is refused (exit 2, nothing written).\n"
           "  --dump-dir DIR         write debug dump files into DIR, an existing folder\n"
           "                         (default: the working directory).\n"
           "  -h, --help             print this help and exit.\n"
           "  --version              print the version and exit.\n"
           "\n"
           "The defaults file is read first; then --param, --params, --switch and --signal\n"
           "apply in command-line order, a later one winning. The shipped defaults turn\n"
           "priority encoder and decoder extraction on (signal.priority_extract and\n"
           "signal.decoder_extract = yes) and keep asynchronous register controls\n"
           "asynchronous (async_to_sync = 0); --no-defaults leaves extraction off and lets\n"
           "the library turn asynchronous controls into synchronous ones, which changes\n"
           "what such a design computes. A 'set bus_delimiter' in the netlist sets the\n"
           "bus_delimiter switch unless the command line does; the written netlist sets\n"
           "the delimiters its bit names were made with when they are not <>.\n"
           "\n"
           "Exit status: 0 on success; 1 for bad input (a netlist without a top block, an\n"
           "unreadable standard input), bad options or settings, or an output that cannot\n"
           "be written whole (no partial file is left); 2 when a fatal message ended the\n"
           "synthesis session; 3 when an internal error was reported (the netlist is\n"
           "written, but the result cannot be trusted) or the run ran out of memory\n"
           "(nothing is written).\n";
}
