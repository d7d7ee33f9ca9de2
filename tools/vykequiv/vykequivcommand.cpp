#include "vykequivcommand.h"

#include "commandline/vykcommandline.h"
#include "equivalence/vykequivalence.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykproperty.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>

#ifndef VYK_VERSION
#define VYK_VERSION "unknown"
#endif

namespace {

// What the usage says after the lines its options make.
const char* const kUsageText =
    "Compares two netlist files: both are driven with the same random inputs\n"
    "for N cycles (default 200, seed S default 1) and every output of the\n"
    "original's top block is compared after every change of the inputs and\n"
    "every clock step. The inputs change between the rising and the falling\n"
    "edge, so a register on the wrong edge or a control of the wrong\n"
    "polarity shows; 200 cycles give each clock about 150 rising edges. An\n"
    "input either design compares with a constant takes it (and, for an\n"
    "order, the values beside it) at a quarter of its draws. Random inputs can still miss a state that only a rare\n"
    "sequence reaches (a constant compared after arithmetic, a long exact\n"
    "input sequence, a counter's far terminal value): raise N or change S.\n"
    "Where the original knows an output bit, REWRITTEN showing another known\n"
    "value is a difference. REWRITTEN showing an unknown there (it knows\n"
    "fewer bits) is a difference only when a concrete value of its unknowns\n"
    "gives another value: REWRITTEN then runs R more times (default 16; 0\n"
    "makes every bit it knows less a difference), each with its initial\n"
    "states and the 'X' bits of its constants resolved to drawn values, and\n"
    "what is any value as it runs (open pins, a 'Z' read as a value, an\n"
    "index past a multiplexer's inputs, a 'Z' loaded into storage) drawn\n"
    "afresh at every step; each run must give the original's known bits,\n"
    "and an unknown it leaves is a difference too. Where an output depends\n"
    "on at most 16 unknown bits, every value of them is searched within 64\n"
    "runs' worth of steps; the second line of the verdict says which outputs\n"
    "were tried whole and how weak the sample of R runs is for the others.\n"
    "Extra runs power up alike the register bits both designs keep under\n"
    "one name and bit (each value of them where they are 3 at most); a\n"
    "different known value there is a difference too.\n"
    "Where the original does not know a bit, any value is allowed; an output\n"
    "whose every bit the original never knew is named as never compared, one\n"
    "it knew only in part (some bits never, or a bit not at some step since\n"
    "first known) as judged in part. Ports must agree in width, direction\n"
    "and type, and REWRITTEN may add none.\n"
    "An inout port is driven with random data where the design leaves it\n"
    "'Z', and what the design drives on it is compared as an output. A cell\n"
    "with no known function (a macro block without a description) is a black\n"
    "box: its inputs are compared as outputs (one left open or on a net\n"
    "nobody drives is any value), matched by instance and pin,\n"
    "and its outputs take the same random data in both designs, released\n"
    "('Z') at some draws; a box missing from either design, or of another\n"
    "definition, makes them not comparable.\n"
    "A port of ORIGINAL that REWRITTEN lacks is matched to REWRITTEN's one-bit\n"
    "ports named after its bits (d<7> ... d<0>): a bit-level conversion\n"
    "(vykinfer --bit-level) compares with its bus-level original. The\n"
    "delimiters are XY when given, else the bus_delimiter setting of\n"
    "REWRITTEN, else that of ORIGINAL, else <>.\n"
    "Exit status: 0 equivalent, 1 different, 2 not comparable (a file that\n"
    "cannot be read, a port missing, added or changed, bad arguments), 3\n"
    "nothing compared (no difference, but no output bit of the original took\n"
    "a known value, in any run: the run proved nothing and is no pass).\n";

// The most resolved runs accepted: each holds a copy of the design.
const long kMaxResolutions = 1000;

// The largest cycle count accepted: a bound on the run time of a typo.
const long kMaxCycles = 100000000;

// vykequiv's lines are message records of component "vykequiv", each text
// the whole line: the message service shows their names and values as it
// shows every message's (port/vykmsgtext.h). A status record is the
// verdict, for `out`; the others go to `err`. Records of the library go on
// to the sink that was in force.
const char* const kEquivComponent = "vykequiv";
const char* const kSource = "tools/vykequiv/vykequivcommand";
const char* const kRevision = "$Revision: 1.1 $";

class EquivConsole : public Port::MsgSink {
public:
    EquivConsole(std::ostream& out, std::ostream& err)
        : m_out(out), m_err(err), m_next(Port::MsgService::Sink()), m_scope(*this) {}
    void Emit(const Port::MsgRecord& record) override {
        if (record.component != kEquivComponent) m_next.Emit(record);
        else if (record.level == Port::MsgLevel::Status) m_out << record.text;
        else m_err << record.text;
    }

private:
    std::ostream& m_out;
    std::ostream& m_err;
    Port::MsgSink& m_next;
    Port::ScopedMsgSink m_scope;
};

Port::Message EquivMessage(int line) { return Port::Message(kEquivComponent, kSource, line, kRevision); }

// Each is one line: a line feed in a name it echoes is shown as \x0A.
std::string Line(const std::string& prefix, const std::string& text) { return prefix + Port::ShownLine(text) + "\n"; }

// A line of the verdict, on standard output.
void Verdict(int line, const std::string& text) { EquivMessage(line).StatusText(Line("", text)); }

void Complain(int line, const std::string& text) { EquivMessage(line).ErrorText(Line("vykequiv: ", text)); }

void Note(int line, const std::string& text) { EquivMessage(line).InfoText(Line("vykequiv: note: ", text)); }

struct Arguments {
    std::string original;
    std::string rewritten;
    Vyk_EquivalenceOptions options;
    bool help = false;
    bool version = false;
};

bool ParseNumber(const std::string& text, unsigned long max, unsigned long* value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed > max) return false;
    *value = static_cast<unsigned long>(parsed);
    return true;
}

using Option = Vyk_CommandOption;

// A number from `least` to `max` into `field`.
template <typename Field>
Option::Take Counts(Field* field, unsigned long max, unsigned long least = 0) {
    return [field, max, least](const std::string&, const std::string& value, std::string*) {
        unsigned long number = 0;
        if (!ParseNumber(value, max, &number) || number < least) return false;
        *field = static_cast<Field>(number);
        return true;
    };
}

Option::Take Sets(bool* flag) {
    return [flag](const std::string&, const std::string&, std::string*) { return *flag = true; };
}

Option::Take TakesDelimiters(std::string* field) {
    return [field](const std::string&, const std::string& value, std::string*) {
        if (value.size() != 2) return false;
        *field = value;
        return true;
    };
}

// Every option of vykequiv, in the order of its usage, each reading into
// its field of `a`; a refused or missing value is said by what the option
// needs.
std::vector<Option> EquivOptions(Arguments* a) {
    const unsigned long maxSeed = std::numeric_limits<uint32_t>::max();
    Vyk_EquivalenceOptions& o = a->options;
    return {
        {{"--cycles"},
         "N",
         "",
         "--cycles needs a cycle count from 1 to " + std::to_string(kMaxCycles),
         Counts(&o.cycles, kMaxCycles, 1)},
        {{"--seed"}, "S", "", "--seed needs a number from 0 to " + std::to_string(maxSeed), Counts(&o.seed, maxSeed)},
        {{"--resolutions"},
         "R",
         "",
         "--resolutions needs a count from 0 to " + std::to_string(kMaxResolutions),
         Counts(&o.resolutions, kMaxResolutions)},
        {{"--bus-delimiter"},
         "XY",
         "",
         "--bus-delimiter needs two characters, the left and the right delimiter, as in '[]'",
         TakesDelimiters(&o.busDelimiters)},
        {{"-h", "--help"}, "", "", "", Sets(&a->help)},
        {{"--version"}, "", "", "", Sets(&a->version)},
    };
}

// The usage: the lines the options make, then what the command does.
std::string Usage() {
    Arguments unused;
    const std::vector<Option> options = EquivOptions(&unused);
    const std::string usage = "usage: ";
    const std::string command = "vykequiv ";
    return Vyk_CommandLine::ValueSynopsis(options, usage + command + "ORIGINAL REWRITTEN", (usage + command).size(),
                                          72) +
           "\n" + std::string(usage.size(), ' ') + command + Vyk_CommandLine::FlagSynopsis(options) + "\n" + kUsageText;
}

// An option is named whole, its value included: "--help=1" is no option.
std::string UnknownOption(const std::string&, const std::string& arg) { return "unknown option '" + arg + "'"; }

// Empty when the arguments are good, the complaint otherwise.
std::string Parse(const std::vector<std::string>& args, Arguments* parsed) {
    std::vector<std::string> files;
    Vyk_CommandSyntax syntax;
    syntax.unknownOption = UnknownOption;
    syntax.flagWithValue = UnknownOption;
    const auto file = [&files](const std::string& arg, std::string*) {
        files.push_back(arg);
        return true;
    };
    std::string complaint;
    if (!Vyk_CommandLine::Parse(args, EquivOptions(parsed), syntax, file, &complaint)) return complaint;
    if (parsed->help || parsed->version) return std::string();
    if (files.size() != 2) return "two netlist files are needed, " + std::to_string(files.size()) + " given";
    parsed->original = files[0];
    parsed->rewritten = files[1];
    return std::string();
}

std::unique_ptr<Vyk_Graph> ReadOnce(const std::string& path) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    if (!graph) {
        Complain(__LINE__, error.ToString());
    } else if (!graph->GetTopNode()) {
        Complain(__LINE__, path + " has no top block");
        graph.reset();
    }
    return graph;
}

// The bus delimiters in force while it lives, those before it afterwards.
class DelimitersInForce {
public:
    explicit DelimitersInForce(const std::string& delimiters)
        : m_before{Vyk_BusInfo::GetLeftDelim(), Vyk_BusInfo::GetRightDelim()} {
        Vyk_BusInfo::SetBusDelim(delimiters);
    }
    ~DelimitersInForce() { Vyk_BusInfo::SetBusDelim(m_before); }
    DelimitersInForce(const DelimitersInForce&) = delete;
    DelimitersInForce& operator=(const DelimitersInForce&) = delete;

private:
    std::string m_before;
};

// A netlist read with the delimiters its bit-style macro ports are named
// with ("DataA[7]") in force: the reader takes the netlist's own
// bus_delimiter setting; a netlist without one is read with the given
// delimiters, as the flow that wrote it may have had them.
std::unique_ptr<Vyk_Graph> Read(const std::string& path, const std::string& given) {
    if (given.empty()) return ReadOnce(path);
    const DelimitersInForce scope(given);
    return ReadOnce(path);
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out) {
    Arguments parsed;
    const std::string complaint = Parse(args, &parsed);
    if (!complaint.empty()) {
        Complain(__LINE__, complaint);
        EquivMessage(__LINE__).InfoText(Usage());
        return VYK_EQUIV_NOT_COMPARABLE;
    }
    if (parsed.help) {
        out << Usage();
        return VYK_EQUIV_EQUIVALENT;
    }
    if (parsed.version) {
        out << "vykequiv " << VYK_VERSION << "\n";
        return VYK_EQUIV_EQUIVALENT;
    }
    const std::string& given = parsed.options.busDelimiters;
    const std::unique_ptr<Vyk_Graph> original = Read(parsed.original, given);
    const std::unique_ptr<Vyk_Graph> rewritten = original ? Read(parsed.rewritten, given) : nullptr;
    if (!original || !rewritten) return VYK_EQUIV_NOT_COMPARABLE;

    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *rewritten, parsed.options);
    for (const std::string& note : result.notes) Note(__LINE__, note);
    if (!result.comparable) {
        Complain(__LINE__, "not comparable: " + result.message);
        return VYK_EQUIV_NOT_COMPARABLE;
    }
    const std::string fewer = result.FewerKnownSummary();
    if (!result.equivalent) {
        Verdict(__LINE__, "different: " + result.message);
        if (!fewer.empty() && result.difference != Vyk_EquivalenceResult::FEWER_KNOWN_BITS)
            Verdict(__LINE__, "  " + fewer);
        return VYK_EQUIV_DIFFERENT;
    }
    const std::string over =
        " over " + std::to_string(parsed.options.cycles) + " cycles (seed " + std::to_string(parsed.options.seed) + ")";
    // Nothing to tell apart is no evidence that nothing differs.
    const bool nothing = result.comparedBits + result.alignedComparedBits == 0;
    if (nothing)
        Verdict(__LINE__, "nothing compared: no output bit of the original took a known value" + over +
                              ", so the comparison proved nothing");
    else Verdict(__LINE__, "equivalent: " + std::to_string(result.comparedBits) + " output bits compared" + over);
    for (const std::string& summary : {fewer, result.NeverComparedSummary(), result.AlignedComparedSummary(),
                                       result.PartlyJudgedSummary(), result.AlignedSummary()})
        if (!summary.empty()) Verdict(__LINE__, "  " + summary);
    return nothing ? VYK_EQUIV_NOTHING_COMPARED : VYK_EQUIV_EQUIVALENT;
}

}  // namespace

int Vyk_RunEquivCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const EquivConsole console(out, err);
    const int status = RunCommand(args, out);
    // A verdict nobody can read is no success: a script would take the
    // silence for "equivalent".
    if (out.flush()) return status;
    Complain(__LINE__, "cannot write the verdict to standard output");
    return status == VYK_EQUIV_EQUIVALENT ? VYK_EQUIV_NOT_COMPARABLE : status;
}
