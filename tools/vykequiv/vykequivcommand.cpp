#include "vykequivcommand.h"

#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "support/vykequivalence.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>

namespace {

const char* const kUsage =
    "usage: vykequiv ORIGINAL REWRITTEN [--cycles N] [--seed S]\n"
    "Compares two netlist files: both are driven with the same random inputs\n"
    "for N cycles (default 200, seed S default 1) and every output of the\n"
    "original's top block is compared after every change of the inputs and\n"
    "every clock step. The inputs change between the rising and the falling\n"
    "edge, so a register on the wrong edge or a control of the wrong\n"
    "polarity shows.\n"
    "A port of ORIGINAL that REWRITTEN lacks is matched to REWRITTEN's one-bit\n"
    "ports named after its bits (d<7> ... d<0>): a bit-level conversion\n"
    "(vykinfer --bit-level) compares with its bus-level original.\n"
    "Exit status: 0 equivalent, 1 different, 2 not comparable (a file that\n"
    "cannot be read, a port missing or changed, bad arguments).\n";

// The largest cycle count accepted: a bound on the run time of a typo.
const long kMaxCycles = 100000000;

struct Arguments {
    std::string original;
    std::string rewritten;
    Vyk_EquivalenceOptions options;
    bool help = false;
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

// Splits "--name=value" or takes the value from the next argument.
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string* value) {
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
        *value = arg.substr(name.size() + 1);
        return true;
    }
    if (arg != name || i + 1 >= args.size()) return false;
    *value = args[++i];
    return true;
}

bool IsOption(const std::string& arg, const std::string& name) {
    return arg == name || arg.compare(0, name.size() + 1, name + "=") == 0;
}

// Empty when the arguments are good, the complaint otherwise.
std::string Parse(const std::vector<std::string>& args, Arguments* parsed) {
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        unsigned long number = 0;
        if (arg == "-h" || arg == "--help") {
            parsed->help = true;
        } else if (IsOption(arg, "--cycles")) {
            if (!TakeValue(args, i, "--cycles", &value) || !ParseNumber(value, kMaxCycles, &number) || number == 0)
                return "--cycles needs a cycle count from 1 to " + std::to_string(kMaxCycles);
            parsed->options.cycles = static_cast<int>(number);
        } else if (IsOption(arg, "--seed")) {
            if (!TakeValue(args, i, "--seed", &value) ||
                !ParseNumber(value, std::numeric_limits<uint32_t>::max(), &number))
                return "--seed needs a number from 0 to " + std::to_string(std::numeric_limits<uint32_t>::max());
            parsed->options.seed = static_cast<uint32_t>(number);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option '" + arg + "'";
        } else {
            files.push_back(arg);
        }
    }
    if (parsed->help) return std::string();
    if (files.size() != 2) return "two netlist files are needed, " + std::to_string(files.size()) + " given";
    parsed->original = files[0];
    parsed->rewritten = files[1];
    return std::string();
}

std::unique_ptr<Vyk_Graph> Read(const std::string& path, std::ostream& err) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    if (!graph) {
        err << "vykequiv: " << error.ToString() << "\n";
    } else if (!graph->GetTopNode()) {
        err << "vykequiv: " << path << " has no top block\n";
        graph.reset();
    }
    return graph;
}

}  // namespace

int Vyk_RunEquivCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments parsed;
    const std::string complaint = Parse(args, &parsed);
    if (!complaint.empty()) {
        err << "vykequiv: " << complaint << "\n" << kUsage;
        return VYK_EQUIV_NOT_COMPARABLE;
    }
    if (parsed.help) {
        out << kUsage;
        return VYK_EQUIV_EQUIVALENT;
    }
    const std::unique_ptr<Vyk_Graph> original = Read(parsed.original, err);
    const std::unique_ptr<Vyk_Graph> rewritten = original ? Read(parsed.rewritten, err) : nullptr;
    if (!original || !rewritten) return VYK_EQUIV_NOT_COMPARABLE;

    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *rewritten, parsed.options);
    for (const std::string& note : result.notes) err << "vykequiv: note: " << note << "\n";
    if (!result.comparable) {
        err << "vykequiv: not comparable: " << result.message << "\n";
        return VYK_EQUIV_NOT_COMPARABLE;
    }
    if (!result.equivalent) {
        out << "different: " << result.message << "\n";
        return VYK_EQUIV_DIFFERENT;
    }
    out << "equivalent: " << result.comparedBits << " output bits compared over " << parsed.options.cycles
        << " cycles (seed " << parsed.options.seed << ")\n";
    if (result.comparedBits == 0)
        err << "vykequiv: warning: no output of the original took a known value, so the comparison proved nothing\n";
    return VYK_EQUIV_EQUIVALENT;
}
