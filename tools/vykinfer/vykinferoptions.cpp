/*
 * Turns the arguments of vykinfer into a filled Vyk_InferOptions, or into one error message, and
 * makes the help text. Both jobs go through the same option table, in which each entry pairs its
 * spellings and help lines with a small function object that writes into a field of the options
 * object. Settings of different kinds go into one shared list, so their command-line order
 * survives until they are applied. Once the arguments are read, Parse makes the checks that need
 * more than one field. Only the form of a setting is judged here: names, types and files are
 * neither looked up nor opened.
 */
#include "vykinferoptions.h"

#include "commandline/vykcommandline.h"
#include "port/vykmsgtext.h"

namespace {

// Compares plain character ranges, so the answer does not depend on the locale. A dot is refused,
// which means the "signal.NAME" form of a parameter file cannot be given to --param:
// "signal.KEEP=yes" fails on its name.
bool IsSettingName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// "NAME=VALUE" of --param, --switch and --signal.
bool SplitSetting(const std::string& option, const std::string& text, Vyk_InferOptions::Setting* setting,
                  std::string* error) {
    // The first '=' splits the text, so a value may hold more of them: "A=B=C" gives name "A" and
    // value "B=C". "A=" is accepted with an empty value, while "=B" fails because its name is
    // empty.
    const size_t eq = text.find('=');
    setting->name = text.substr(0, eq);
    // Without an '=' the name has taken the whole text. This case must leave before the value is
    // cut out, since npos + 1 wraps to 0 and the whole text would become the value too.
    if (eq == std::string::npos || !IsSettingName(setting->name)) {
        *error = option + " needs NAME=VALUE (NAME of letters, digits and '_'), not '" + Port::Abbreviated(text) + "'";
        return false;
    }
    setting->value = text.substr(eq + 1);
    return true;
}

using Option = Vyk_CommandOption;

// The function object keeps the bare pointer, so the field must outlive the table that holds it.
// The same goes for the other makers of Option::Take below.
Option::Take Sets(bool* flag) {
    // The assignment is also the result: it yields true, which reports success.
    return [flag](const std::string&, const std::string&, std::string*) { return *flag = true; };
}

// Each call overwrites the field, so the last of several values is the one kept. An empty value is
// accepted and leaves the field as if the option had not been given; for --defaults that means the
// shipped file.
Option::Take Keeps(std::string* field) {
    return [field](const std::string&, const std::string& value, std::string*) {
        *field = value;
        return true;
    };
}

// An empty OUT (an unset variable in a script) would write nothing without
// a word: the run is refused instead.
Option::Take KeepsOutput(std::string* field) {
    return [field](const std::string& spelling, const std::string& value, std::string* error) {
        // An empty output field already stands for "no -o given", so once stored, this value could
        // not be told apart from a missing option.
        if (value.empty()) {
            *error = "option " + spelling + " needs a file name, not an empty one ('-' for standard output)";
            return false;
        }
        *field = value;
        return true;
    };
}

// One maker serves --param, --switch and --signal; the kind captured here is all that tells their
// entries apart later. The spelling received with the value is used to name the option in the
// error message.
Option::Take AddsSetting(Vyk_InferOptions* o, Vyk_InferOptions::Setting::Kind kind) {
    return [o, kind](const std::string& option, const std::string& value, std::string* error) {
        Vyk_InferOptions::Setting setting{kind, "", ""};
        // The setting is built in a local and appended only after it has been split, so a refused
        // one leaves the list as it was.
        if (!SplitSetting(option, value, &setting, error)) return false;
        o->settings.push_back(setting);
        return true;
    };
}

Option::Take AddsParamFile(Vyk_InferOptions* o) {
    return [o](const std::string&, const std::string& value, std::string*) {
        // The file name goes into the name member and the value stays empty. The entry holds the
        // file's place among the other settings, so a --param after it still wins and one before
        // it can be overridden by it.
        o->settings.push_back({Vyk_InferOptions::Setting::PARAM_FILE, value, ""});
        return true;
    };
}

// Every option of vykinfer, in the order of its help, each reading into
// its field of `o`.
std::vector<Option> InferOptions(Vyk_InferOptions* o) {
    // The entries hold pointers into `o`, so a table belongs to one options object and must not be
    // used after that object is gone.
    typedef Vyk_InferOptions::Setting S;
    return {
        {{"-o", "--output"},
         "OUT",
         "write the inferred netlist to OUT ('-': standard output,\n"
         "the messages then go to standard error).\n"
         "OUT is replaced only once everything succeeded and\n"
         "keeps its mode; a symbolic link is followed, a FIFO\n"
         "or a character device is written in place. An\n"
         "existing OUT that you could not open for writing (a\n"
         "write-protected file, another user's file you may not\n"
         "write) is refused and left as it is, whatever its\n"
         "folder allows. An empty OUT is refused.",
         "",
         KeepsOutput(&o->output)},
        {{"--param"},
         "NAME=VALUE",
         "set a parameter the library reads; an unknown NAME or\n"
         "a VALUE of the wrong type (integer parameters take a\n"
         "decimal integer) is refused.",
         "",
         AddsSetting(o, S::PARAM)},
        {{"--params"},
         "FILE",
         "set the parameters of FILE, lines of \"name = value\"\n"
         "('#' comments; quote a value to keep blanks), each\n"
         "checked as --param.",
         "",
         AddsParamFile(o)},
        {{"--switch"},
         "NAME=VALUE",
         "set a switch: the command-line switch bus_delimiter\n"
         "(two characters), or a debug switch (an integer).",
         "",
         AddsSetting(o, S::SWITCH)},
        {{"--signal"},
         "NAME=VALUE",
         "give every signal that lacks the property NAME (on\n"
         "itself or its block) the value VALUE, as a front end\n"
         "does from its options: priority_extract,\n"
         "decoder_extract, ram_style, fsm_encoding, KEEP, ...\n"
         "(every property the library reads on a signal).\n"
         "An unknown NAME, a VALUE not among the property's\n"
         "values, or a property that is a value of one signal\n"
         "(INIT) is refused. In a parameter file write\n"
         "\"signal.NAME = VALUE\".",
         "",
         AddsSetting(o, S::SIGNAL_DEFAULT)},
        {{"--defaults"},
         "FILE",
         "read the defaults from FILE instead of the shipped\n"
         "defaults.params.",
         "",
         Keeps(&o->defaultsFile)},
        {{"--no-defaults"}, "", "read no defaults file.", "", Sets(&o->noDefaults)},
        {{"--target"},
         "NAME",
         "use the device data of target NAME (the built-in\n"
         "'generic' one otherwise).",
         "",
         Keeps(&o->target)},
        {{"--device-data"},
         "DIR",
         "the folder holding one folder per target, each with its\n"
         "vyk2.acd (the working directory by default).",
         "",
         Keeps(&o->deviceData)},
        {{"--bit-level"},
         "",
         "after inference, convert the graph to bit level (every\n"
         "signal and port one bit, bit names NAME<i>) and write\n"
         "that; a design with an operator that has no bit-level\n"
         "form is refused (exit 2, nothing written).",
         "",
         Sets(&o->bitLevel)},
        {{"--dump-dir"},
         "DIR",
         "write debug dump files into DIR, an existing folder\n"
         "(default: the working directory).",
         "",
         Keeps(&o->dumpDir)},
        {{"-h", "--help"}, "", "print this help and exit.", "", Sets(&o->help)},
        {{"--version"}, "", "print the version and exit.", "", Sets(&o->version)},
    };
}

// The second parameter is unnamed because the message does not use it; it is there to fit the
// handler signature that Vyk_CommandSyntax expects.
std::string UnknownOption(const std::string& name, const std::string&) { return "unknown option " + name; }

std::string FlagWithValue(const std::string& name, const std::string&) { return "option " + name + " takes no value"; }

// The one input file; a second is refused.
Vyk_CommandLine::Operand TakesInput(Vyk_InferOptions* o) {
    // An empty input field means that no operand has been taken yet. "-" is stored like a file
    // name, so "- a.net" is refused as two inputs. An empty operand leaves the field empty and so
    // counts as none.
    return [o](const std::string& arg, std::string* error) {
        if (o->input.empty()) {
            o->input = arg;
            return true;
        }
        *error = "more than one input file ('" + o->input + "' and '" + arg + "')";
        return false;
    };
}

}  // namespace

// Fields are written while the arguments are read and nothing is reset first: pass a fresh object,
// because settings are appended to those already there, and do not use its contents after a false
// return.
bool Vyk_InferOptions::Parse(const std::vector<std::string>& args, Vyk_InferOptions* options, std::string* error) {
    Vyk_CommandSyntax syntax;
    syntax.unknownOption = UnknownOption;
    syntax.flagWithValue = FlagWithValue;
    if (!Vyk_CommandLine::Parse(args, InferOptions(options), syntax, TakesInput(options), error)) return false;
    // Asking for help or the version needs no input file. These two flags lift this check only;
    // the one on --device-data below still applies to them.
    if (options->input.empty() && !options->help && !options->version) {
        *error = "no input file (give FILE, or - for standard input)";
        return false;
    }
    // This can be tested only after all arguments are read, since --target may follow
    // --device-data. The reverse is allowed: --target alone leaves deviceData empty, which the
    // help describes as the working directory. An empty --target value counts as missing here.
    if (!options->deviceData.empty() && options->target.empty()) {
        *error = "--device-data needs --target";
        return false;
    }
    // Success covers the form of the arguments only. "--param FOO=1" passes whether or not a
    // parameter FOO exists.
    return true;
}

// The option lines follow the table by themselves, but the text around them is written by hand. A
// change to the exit statuses in Vyk_InferStatus, or to the order in which settings apply, has to
// be repeated here.
std::string Vyk_InferOptions::HelpText() {
    // The table cannot be built without an object for its pointers to refer to; no parsed values
    // are read from this one.
    Vyk_InferOptions unused;
    return "Usage: vykinfer [options] FILE\n"
           "\n"
           "Reads the netlist FILE, written in the netlist text format (docs/netlist-format.md;\n"
           "'-' reads standard input), sets the parameters and switches, runs inference on the\n"
           "graph, prints the messages on standard output (each block's under a line\n"
           "\"Unit <NAME>\") and, with -o, writes the inferred netlist in the same format.\n"
           "\n"
           "Options:\n" +
           Vyk_CommandLine::OptionsHelp(InferOptions(&unused), 25) +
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
           "synthesis session (nothing is written), or when an ERROR line was printed\n"
           "(the run goes on to its end and writes the netlist, which keeps what the error\n"
           "names, such as a memory left as memory operators); 3 when an internal error\n"
           "was reported (the netlist is written, but the result cannot be trusted) or\n"
           "the run ran out of memory (nothing is written). No ERROR line ends with 0.\n";
}
