// Random netlists through the whole flow. CI checks a fixed range of seeds
// with the features whose faults are mended; a local run takes more:
//   VYK_RANDOM_SEED=1000 VYK_RANDOM_COUNT=5000 VYK_RANDOM_FEATURES=all
//   VYK_RANDOM_OUT=/tmp/random build/dev/tests/vyk_tests --gtest_filter='RandomNetlist/RandomNetlistSeeds.*'
// The long ranges are checked in pieces, each a test of its own (every
// piece takes its share of the seeds asked for).
// VYK_RANDOM_FEATURES edits the CI set ("all", "-Latches", "+DeepChain,-Mux");
// VYK_RANDOM_OUT receives every failing netlist as seed<N>.vnl, and
// current.vnl holds the netlist being checked, left behind by a crash.
#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "support/vykflowcheck.h"
#include "support/vykrandomheldback.h"
#include "support/vykrandomnetlist.h"
#include "support/vyktempdir.h"
#include "vykinferdriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

long EnvNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool Reads(const std::string& text, std::string* error) {
    Vyk_NetlistTextError readError;
    const std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "random.vnl", &readError);
    if (!graph) *error = readError.ToString();
    return graph != nullptr;
}

Vyk_RandomNetlistOptions Options(uint32_t seed, Vyk_RandomFeatures features) {
    Vyk_RandomNetlistOptions options;
    options.seed = seed;
    options.features = features;
    options.chainLength = 300;
    return options;
}

// Each feature on its own (with plain logic to build on), and all of them:
// every netlist reads, and a seed always gives the same text.
TEST(RandomNetlist, EveryFeatureGivesNetlistsThatRead) {
    std::vector<Vyk_RandomFeatures> sets = {Vyk_RandomFeatures::All()};
    for (int f = 0; f < static_cast<int>(Vyk_RandomFeature::Count); ++f)
        sets.push_back(Vyk_RandomFeatures::None()
                           .Set(Vyk_RandomFeature::Logic)
                           .Set(Vyk_RandomFeature::Registers)
                           .Set(static_cast<Vyk_RandomFeature>(f)));
    for (const Vyk_RandomFeatures& features : sets) {
        for (uint32_t seed = 1; seed <= 15; ++seed) {
            const std::string text = Vyk_GenerateRandomNetlist(Options(seed, features));
            std::string error;
            EXPECT_TRUE(Reads(text, &error)) << features.ToString() << " seed " << seed << ": " << error << "\n"
                                             << text;
            EXPECT_EQ(text, Vyk_GenerateRandomNetlist(Options(seed, features)));
        }
    }
}

// The smallest netlists of the CI set, where a shape may have no text of
// its own to extend (a memory with no bounds or contents still takes its
// attributes); 0x0a376f78 with four operators is one the fuzz target found.
TEST(RandomNetlist, SmallNetlistsOfTheCiFeaturesRead) {
    std::vector<uint32_t> seeds = {0x0a376f78u};
    for (uint32_t seed = 1; seed <= 150; ++seed) seeds.push_back(seed);
    for (const uint32_t seed : seeds) {
        for (const int operators : {4, 6}) {
            Vyk_RandomNetlistOptions options = Options(seed, Vyk_RandomFeaturesForCi());
            options.operators = operators;
            options.chainLength = 2000;
            const std::string text = Vyk_GenerateRandomNetlist(options);
            std::string error;
            EXPECT_TRUE(Reads(text, &error)) << "seed " << seed << ", " << operators << " operators: " << error << "\n"
                                             << text;
        }
    }
}

// A feature switched off leaves no trace of what it makes (with the
// features that make the same text another way).
TEST(RandomNetlist, AFeatureSwitchedOffIsAbsent) {
    using F = Vyk_RandomFeature;
    const struct {
        std::vector<F> off;
        const char* token;
    } cases[] = {
        {{F::Multiply}, "Mult2"},
        {{F::Encoder, F::StateBitNext, F::ZMultiplexers}, "Encoder"},
        {{F::Latches}, "Latchrs"},
        {{F::Memories}, "MemoryRead"},
        {{F::LevelMemoryWrites}, " MemoryWrite["},
        {{F::Memories}, "FULL_RANGE"},
        {{F::TristateBuses, F::MultidrivenControls, F::ZMultiplexers, F::AnyValueSelectors, F::InoutPads,
          F::ReleasedBitCopies, F::SharedNetJoins, F::BusReads},
         "Tri "},
        {{F::Signed, F::Integer}, ": signed("},
        {{F::Ascending, F::Memories, F::WordRegisters}, " to "},
        {{F::KeepFlag}, "flag keep"},
        {{F::InitValues, F::MemoryContents}, " init "},
        {{F::OpenInputs, F::UnclockedRegisters, F::OpenControls}, "open"},
        {{F::Integer, F::IntegerStorage, F::IntegerSelectors, F::IntegerFsmOutputs, F::ConstantMuxBits}, "integer("},
        {{F::Shift}, "Sll"},
    };
    for (const auto& c : cases) {
        Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
        for (F f : c.off) features.Set(f, false);
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            const std::string text = Vyk_GenerateRandomNetlist(Options(seed, features));
            EXPECT_EQ(text.find(c.token, text.find("\ntop block")), std::string::npos)
                << Vyk_RandomFeatureName(c.off.front()) << " seed " << seed;
        }
    }
}

// The body of the netlist: what comes after the header comment.
std::string Body(const std::string& text) { return text.substr(text.find("\ntop block")); }

bool HasZConstant(const std::string& text) {
    for (size_t at = text.find("Const[\""); at != std::string::npos; at = text.find("Const[\"", at + 1))
        if (text.substr(at, text.find('"', at + 7) - at).find('Z') != std::string::npos) return true;
    return false;
}

// A write enable as front ends write "if (wen[k])": constants '0' and '1'
// made one after the other and chosen by one selector.
bool FrontEndLaneEnable(const std::string& text) {
    static const std::regex shape(
        "Const\\[\"0\"\\] -> (\\w+)\n  op \\w+ Const\\[\"1\"\\] -> (\\w+)\n"
        "  op \\w+ MuxCompact\\[selectors=1\\] \\((\\1, \\2|\\2, \\1), \\S+\\) -> (\\w+)\n"
        "[\\s\\S]*ClockedMemoryWrite[^\n]*enable=\\4,");
    return std::regex_search(text, shape);
}

// A word address as a flattened design has it: bits 2 and up of a bus,
// converted to bounds from 0.
bool FlattenedWordAddress(const std::string& text) {
    static const std::regex shape(
        "Slice\\[left=\\d+, right=2\\] \\(\\w+\\) -> (\\w+)\n[\\s\\S]*Conv_Buffer\\[type=unsigned\\(\\d+ downto "
        "0\\)\\] "
        "\\(\\1\\)");
    return std::regex_search(text, shape);
}

// A signal that starts with a 'Z' (a register, latch or memory).
bool HasInitialValueWith(const std::string& text, char bit) {
    for (size_t at = text.find(" init \""); at != std::string::npos; at = text.find(" init \"", at + 1))
        if (text.substr(at + 7, text.find('"', at + 7) - at - 7).find(bit) != std::string::npos) return true;
    return false;
}

bool HasZInitialValue(const std::string& text) { return HasInitialValueWith(text, 'Z'); }
bool HasXInitialValue(const std::string& text) { return HasInitialValueWith(text, 'X'); }

// A state register cut from a 32-bit multiplexer: a slice of a conversion
// of an integer of that width.
bool HasSliceOfWideInteger(const std::string& text) {
    return text.find(": integer(32") != std::string::npos && text.find(" Slice[") != std::string::npos;
}

bool NegativeMemory(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("signal") != std::string::npos && line.find(": array(-") != std::string::npos &&
            line.find(") of ") != std::string::npos)
            return true;
    return false;
}

// A clocked memory write at an address only a constant drives.
bool ConstantAddressWrite(const std::string& text) {
    std::set<std::string> constants;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t arrow = line.find(" -> ");
        if (line.find(" Const[") != std::string::npos && arrow != std::string::npos)
            constants.insert(line.substr(arrow + 4));
        const size_t at = line.find("ClockedMemoryWrite[");
        const size_t address = line.find("(address=", at == std::string::npos ? 0 : at);
        if (at == std::string::npos || address == std::string::npos) continue;
        const size_t end = line.find(',', address);
        if (constants.count(line.substr(address + 9, end - address - 9))) return true;
    }
    return false;
}

// A clocked memory write at a constant address 32 bits wide, as a front
// end elaborates an integer subscript.
bool WideConstantAddressWrite(const std::string& text) {
    static const std::regex shape(
        "Const\\[\"[01]{32}\"\\] -> (\\w+)\n[\\s\\S]*ClockedMemoryWrite[^\n]*\\(address=\\1,");
    return std::regex_search(text, shape);
}

// A write behind two conditions, each a multiplexer that gives '0' while
// the condition before it holds: the third branch of "if (a) ... else if
// (b) ... else if (c) ...".
bool ThirdBranchWrite(const std::string& text) {
    static const std::regex zero("op \\w+ Const\\[\"0\"\\] -> (\\w+)");
    static const std::regex behind("op \\w+ MuxCompact\\[selectors=1\\] \\((\\w+), (\\w+), \\w+\\) -> (\\w+)");
    static const std::regex write("ClockedMemoryWrite[^\n]*enable=(\\w+),");
    std::set<std::string> zeros;
    std::map<std::string, std::string> conditions;  // output -> the condition it passes
    std::vector<std::string> enables;
    std::istringstream lines(text);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, match, zero)) zeros.insert(match[1]);
        if (std::regex_search(line, match, behind) && zeros.count(match[2])) conditions[match[3]] = match[1];
        if (std::regex_search(line, match, write)) enables.push_back(match[1]);
    }
    for (const std::string& enable : enables) {
        const auto outer = conditions.find(enable);
        if (outer != conditions.end() && conditions.count(outer->second)) return true;
    }
    return false;
}

// The lines of a netlist body that drive each signal ("op ... -> NAME").
std::multimap<std::string, std::string> DrivingLines(const std::string& text) {
    std::multimap<std::string, std::string> drivers;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t arrow = line.rfind(" -> ");
        if (line.rfind("  op ", 0) == 0 && arrow != std::string::npos) drivers.emplace(line.substr(arrow + 4), line);
    }
    return drivers;
}

// The signals declared with a word ("multidriven", "keep", "KEEP").
std::set<std::string> SignalsWith(const std::string& text, const std::string& word) {
    std::set<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  signal ", 0) != 0 || line.find(word) == std::string::npos) continue;
        names.insert(line.substr(9, line.find(" : ") - 9));
    }
    return names;
}

bool IsZConstantLine(const std::string& line) {
    const size_t at = line.find("Const[\"");
    return at != std::string::npos && line.substr(at, line.find('"', at + 7) - at).find('Z') != std::string::npos;
}

// A Conv_Buffer reading a signed constant whose sign bit is 'Z', or a
// signed tristate bus.
bool HasZSignWidening(const std::string& text) {
    const auto drivers = DrivingLines(text);
    std::set<std::string> releasable;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  signal ", 0) != 0) continue;
        if (line.find(": signed(") == std::string::npos && line.find(": integer(") == std::string::npos) continue;
        const std::string name = line.substr(9, line.find(" : ") - 9);
        const auto driver = drivers.find(name);
        if (driver == drivers.end()) continue;
        if (line.find("multidriven") != std::string::npos || driver->second.find("Const[\"Z") != std::string::npos)
            releasable.insert(name);
    }
    for (const auto& driver : drivers)
        for (const std::string& name : releasable)
            if (driver.second.find("Conv_Buffer[") != std::string::npos &&
                driver.second.find("(" + name + ")") != std::string::npos)
                return true;
    return false;
}

// A multidriven signal that a constant, or a concatenation or conversion of
// one, drives.
bool HasConstantBesideAnother(const std::string& text) {
    const auto drivers = DrivingLines(text);
    for (const std::string& bus : SignalsWith(text, "multidriven")) {
        const auto range = drivers.equal_range(bus);
        for (auto it = range.first; it != range.second; ++it)
            for (const char* kind : {" Const[", " Aggregate", " Conv_Buffer"})
                if (it->second.find(kind) != std::string::npos) return true;
    }
    return false;
}

bool HasKeptZConstant(const std::string& text) {
    const auto drivers = DrivingLines(text);
    for (const std::string& kept : SignalsWith(text, "keep")) {
        const auto driver = drivers.find(kept);
        if (driver != drivers.end() && IsZConstantLine(driver->second)) return true;
    }
    for (const std::string& kept : SignalsWith(text, "KEEP=\"true\"")) {
        const auto driver = drivers.find(kept);
        if (driver != drivers.end() && IsZConstantLine(driver->second)) return true;
    }
    return false;
}

bool HasKeptBitName(const std::string& text) {
    for (const std::string& kept : SignalsWith(text, "KEEP=\"true\""))
        if (kept.find('>') != std::string::npos) return true;
    for (const std::string& kept : SignalsWith(text, "flag keep"))
        if (kept.find('>') != std::string::npos) return true;
    return false;
}

// How many lines of the netlist read the signal: as an operator's or an
// instance's input, or under an output port.
int ReadersOf(const std::string& text, const std::string& name) {
    int readers = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t arrow = line.rfind(" -> ");
        const std::string reads = arrow == std::string::npos ? line : line.substr(0, arrow);
        for (const std::string& form : {"(" + name + ")", "(" + name + ",", " " + name + ",", " " + name + ")",
                                        "=" + name + ",", "=" + name + ")", " on " + name})
            if (reads.find(form) != std::string::npos ||
                (form[1] == 'o' && line.size() >= form.size() &&
                 line.compare(line.size() - form.size(), form.size(), form) == 0)) {
                ++readers;
                break;
            }
    }
    return readers;
}

// A signal that may be 'Z' (a constant with a 'Z', a multiplexer over one,
// a tristate bus) that a Conv_Buffer widens onto a multidriven signal while
// something else reads it too.
bool HasReleasedCopyReadBeside(const std::string& text) {
    const auto drivers = DrivingLines(text);
    const std::set<std::string> buses = SignalsWith(text, "multidriven");
    std::set<std::string> zConstants;
    for (const auto& driver : drivers)
        if (IsZConstantLine(driver.second)) zConstants.insert(driver.first);
    const auto releasable = [&](const std::string& name) {
        if (buses.count(name) || zConstants.count(name)) return true;
        const auto driver = drivers.find(name);
        if (driver == drivers.end() || driver->second.find("MuxCompact[") == std::string::npos) return false;
        for (const std::string& z : zConstants)
            if (driver->second.find("(" + z + ",") != std::string::npos ||
                driver->second.find(" " + z + ",") != std::string::npos)
                return true;
        return false;
    };
    for (const auto& driver : drivers) {
        const size_t at = driver.second.find("Conv_Buffer[type=");
        if (at == std::string::npos || !buses.count(driver.first)) continue;
        const size_t open = driver.second.find("] (", at);
        if (open == std::string::npos) continue;
        const std::string input = driver.second.substr(open + 3, driver.second.find(')', open + 3) - open - 3);
        if (releasable(input) && ReadersOf(text, input) >= 2) return true;
    }
    return false;
}

// The width of a type text: a bit, or the bounds of its one range.
long TypeWidth(const std::string& type) {
    static const std::regex range("\\((-?\\d+) (?:downto|to) (-?\\d+)\\)");
    std::smatch m;
    if (!std::regex_search(type, m, range)) return 1;
    return std::labs(std::stol(m[1]) - std::stol(m[2])) + 1;
}

// Tables of constants on one selector list (four or more), one of which
// has an entry with 'Z' bits and one none.
bool ReleasedTableBesidePlainTable(const std::string& text) {
    std::map<std::string, std::string> constants;
    std::map<std::string, std::set<bool>> tables;
    // A constant may carry properties of its own before its output.
    static const std::regex constant("Const\\[\"([01XZ]*)\"\\](?: \\{[^}]*\\})? -> (\\w+)");
    static const std::regex mux("MuxCompact\\[selectors=(\\d+)\\] \\(([^)]*)\\)");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, constant)) constants[m[2]] = m[1];
        if (!std::regex_search(line, m, mux) || std::stoi(m[1]) < 4) continue;
        std::vector<std::string> inputs;
        std::istringstream list(m[2].str());
        for (std::string input; std::getline(list, input, ',');) inputs.push_back(input.substr(input[0] == ' '));
        const size_t selectors = static_cast<size_t>(std::stoi(m[1]));
        if (inputs.size() <= selectors) continue;
        bool table = true, released = false;
        for (size_t i = 0; i + selectors < inputs.size(); ++i) {
            const auto value = constants.find(inputs[i]);
            table = table && value != constants.end();
            released = released || (value != constants.end() && value->second.find('Z') != std::string::npos);
        }
        std::string key;
        for (size_t i = inputs.size() - selectors; i < inputs.size(); ++i) key += inputs[i] + ",";
        if (table) tables[key].insert(released);
    }
    for (const auto& entry : tables)
        if (entry.second.size() == 2) return true;
    return false;
}

// A memory with initial contents that nothing writes, read at two widths.
bool ContentsReadAtTwoWidths(const std::string& text) {
    std::set<std::string> contents = SignalsWith(text, " init \"");
    std::map<std::string, std::set<long>> widths;
    std::map<std::string, std::string> types;
    static const std::regex read("MemoryRead(?:\\[type=([^,\\]]*(?:\\([^)]*\\))?)[^\\]]*\\])? \\(memory=(\\w+),");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  signal ", 0) == 0) {
            const size_t of = line.find(") of ");
            if (of != std::string::npos) types[line.substr(9, line.find(" : ") - 9)] = line.substr(of + 5);
        }
        if (line.find("MemoryWrite") != std::string::npos) contents.erase(line.substr(line.rfind(" -> ") + 4));
        std::smatch m;
        if (std::regex_search(line, m, read))
            widths[m[2]].insert(m[1].matched ? TypeWidth(m[1]) : TypeWidth(types[m[2]]));
    }
    for (const std::string& memory : contents)
        if (widths[memory].size() >= 2) return true;
    return false;
}

// Whole words of a memory written at {word, rank} addresses, two or more
// under strobes of their own: each write's data a slice of a wider signal
// as wide as the memory's words.
bool WordsWrittenUnderStrobes(const std::string& text) {
    const auto drivers = DrivingLines(text);
    std::map<std::string, long> wordWidth;
    std::map<std::string, std::set<std::string>> strobes;
    static const std::regex write(
        "ClockedMemoryWrite\\[[^\\]]*\\] \\(address=(\\w+), enable=(\\w+), data=(\\w+),.* -> (\\w+)$");
    static const std::regex slice("(?:Slice\\[left=(\\d+), right=(\\d+)\\]|Index\\[index=\\d+\\])");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  signal ", 0) == 0 && line.find(") of ") != std::string::npos)
            wordWidth[line.substr(9, line.find(" : ") - 9)] = TypeWidth(line.substr(line.find(") of ") + 5));
        std::smatch m;
        if (!std::regex_search(line, m, write)) continue;
        const auto address = drivers.find(m[1]);
        const auto data = drivers.find(m[3]);
        if (address == drivers.end() || data == drivers.end() ||
            address->second.find(" Aggregate[") == std::string::npos)
            continue;
        std::smatch p;
        if (!std::regex_search(data->second, p, slice)) continue;
        const long width = p[1].matched ? std::stol(p[1]) - std::stol(p[2]) + 1 : 1;
        if (width == wordWidth[m[4]]) strobes[m[4]].insert(m[2]);
    }
    for (const auto& entry : strobes)
        if (entry.second.size() >= 2) return true;
    return false;
}

// The instances of a macro block of the netlist without a description
// whose output signals no line reads.
bool HasUnreadBlackBox(const std::string& text) {
    std::set<std::string> boxes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("macro ", 0) == 0) boxes.insert(line.substr(6));
    std::istringstream again(text);
    for (std::string line; std::getline(again, line);) {
        std::istringstream words(line);
        std::string inst, name, block;
        words >> inst >> name >> block;
        if (inst != "inst" || !boxes.count(block)) continue;
        const size_t status = line.find("status=");
        if (status == std::string::npos) continue;
        const std::string signal = line.substr(status + 7, line.find_first_of(",)", status) - status - 7);
        if (signal == "open" || text.find("(" + signal + ")") == std::string::npos) return true;
    }
    return false;
}

bool HasMarkNamedProperty(const std::string& text) {
    static const std::regex mark(
        "[{ ](ce_mux_marked|boundary_s(ig|up)|boundary_inf|hash_fact|ram_covered|msg[0-9]+|"
        "ff_loop_back|nb_[a-z_]+|mux_max_depth_in_ce_tree|fsm_rejected_report_done|rs_node)=",
        std::regex::icase);
    return std::regex_search(text, mark);
}

// The signals declared that no line drives.
std::set<std::string> UndrivenSignals(const std::string& text) {
    const auto drivers = DrivingLines(text);
    std::set<std::string> undriven;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  signal ", 0) != 0) continue;
        const std::string name = line.substr(9, line.find(" : ") - 9);
        if (!drivers.count(name) && text.find("=" + name + ")") == std::string::npos &&
            text.find("=" + name + ",") == std::string::npos)
            undriven.insert(name);
    }
    return undriven;
}

// An undriven bit both on a multiplexer's selector (a register's hold) and
// read by a gate.
bool HasUndrivenClockEnable(const std::string& text) {
    for (const std::string& name : UndrivenSignals(text)) {
        const bool selects = text.find(", " + name + ") -> ") != std::string::npos;
        const bool gated = text.find("AndN (" + name + ",") != std::string::npos ||
                           text.find("OrN (" + name + ",") != std::string::npos;
        if (selects && gated) return true;
    }
    return false;
}

// A memory written at an address whose word part holds an undriven bit:
// an Aggregate of the bit makes the word, an Aggregate of the word the
// address.
bool HasUndrivenAddressBit(const std::string& text) {
    const auto drivers = DrivingLines(text);
    const auto reads = [](const std::string& line, const std::string& name) {
        return line.find(" Aggregate[") != std::string::npos &&
               (line.find("(" + name + ", ") != std::string::npos || line.find(", " + name + ")") != std::string::npos);
    };
    for (const std::string& bit : UndrivenSignals(text))
        for (const auto& word : drivers)
            if (reads(word.second, bit))
                for (const auto& address : drivers)
                    if (reads(address.second, word.first) &&
                        text.find("(address=" + address.first + ",") != std::string::npos)
                        return true;
    return false;
}

// The shapes the faults of the past hid in: each feature makes its own
// shape somewhere in the first seeds, and none without it (nor without
// the features that make it another way).
TEST(RandomNetlist, EachShapeComesWithItsFeature) {
    using F = Vyk_RandomFeature;
    const auto has = [](const char* token) {
        return [token](const std::string& text) { return text.find(token) != std::string::npos; };
    };
    const struct {
        std::vector<F> features;  // the first makes the shape; all are off for the second half
        std::function<bool(const std::string&)> shows;
        const char* what;
    } cases[] = {
        {{F::WideMux, F::StateBitNext, F::RomTables}, has("MuxCompact[selectors=4]"), "four selectors"},
        {{F::ZConstants, F::ZMultiplexers, F::ZSignExtension, F::ConstantBesideTristate, F::KeptConstants,
          F::ReleasedBitCopies, F::SharedNetJoins, F::BusReads},
         HasZConstant,
         "a constant with 'Z'"},
        {{F::ZConstants}, HasZInitialValue, "an initial value with 'Z'"},
        {{F::UnknownConstants}, HasXInitialValue, "an initial value with 'X'"},
        {{F::ConstantMuxBits}, HasSliceOfWideInteger, "bits of a multiplexer of 32-bit integers"},
        {{F::RomTables}, has("rom_extract=\"no\""), "rom_extract"},
        {{F::StateBitNext, F::Encoder, F::ZMultiplexers},
         has("Encoder[priority=true]"),
         "a priority encoder of states"},
        {{F::IntegerSelectors, F::Integer, F::IntegerStorage, F::IntegerFsmOutputs},
         has("integer(1, unsigned)"),
         "an integer selector"},
        {{F::IntegerFsmOutputs, F::Integer, F::IntegerStorage, F::IntegerSelectors},
         has(": integer(2"),
         "an integer state machine output"},
        {{F::PinNames}, has(" ClkEn"), "a pin name"},
        {{F::BitNames, F::KeptBitNames}, has("<"), "a bit name beside a bus"},
        {{F::Hierarchy, F::MemoryInstances}, has("\nblock sub"), "a child block"},
        {{F::MemoryInstances}, has(" reader"), "a memory read in a child"},
        {{F::TwoWritePorts}, has("[process=2"), "a second write process"},
        {{F::MemoryBounds, F::NegativeBounds}, NegativeMemory, "a negative memory bound"},
        {{F::VariableMemories}, has("IS_VARIABLE=1"), "a variable"},
        {{F::ClearAtConstantAddress, F::UnknownMemoryWrites, F::MixedAddressWidths, F::ExclusivePushes},
         ConstantAddressWrite,
         "a write at a constant address"},
        {{F::WideAddresses}, has("unsigned(63 downto 0)"), "a 64-bit address"},
        {{F::MixedAddressWidths}, WideConstantAddressWrite, "a write at a 32-bit constant address"},
        {{F::ExclusivePushes}, ThirdBranchWrite, "a write in the third branch of an if chain"},
        {{F::FullRangeGrammars}, has("FULL_RANGE=\"("), "FULL_RANGE in parentheses"},
        {{F::FullRangeGrammars}, has(" downto 0, "), "FULL_RANGE with commas"},
        {{F::ByteLaneWrites}, FrontEndLaneEnable, "a lane enable 'wen[k] ? 1 : 0'"},
        {{F::ByteLaneWrites}, FlattenedWordAddress, "a flattened lane word address"},
        {{F::ByteLaneWrites, F::UndrivenAddressBits},
         WordsWrittenUnderStrobes,
         "words written at once under strobes of their own"},
        {{F::RomTables, F::ZConstants}, ReleasedTableBesidePlainTable, "a table with 'Z' beside a plain one"},
        {{F::MemoryContents, F::RomTables}, ContentsReadAtTwoWidths, "contents read at two widths"},
        {{F::SelfSums}, has("port out oself"), "a signal added to itself"},
        {{F::InoutPads}, has("  port inout "), "an inout port"},
        {{F::BlackBoxes}, has("\nmacro ip"), "a macro block without a description"},
        {{F::WriteEnableMux, F::Mux, F::ClockEnable, F::SyncReset, F::StateMachines, F::RomTables, F::WideMux,
          F::MultidrivenControls, F::ZMultiplexers, F::ConstantMuxBits},
         has("MuxCompact[selectors=2] ("),
         "a multiplexed write enable"},
        {{F::ZMultiplexers, F::ReleasedBitCopies}, has("{mux_extract=\"no\"}"), "a multiplexer kept from inference"},
        {{F::ZMultiplexers}, has("\nblock zsub"), "a 'Z' across block ports"},
        {{F::AnyValueSelectors, F::TristateBuses, F::MultidrivenControls, F::ZMultiplexers, F::InoutPads,
          F::ReleasedBitCopies, F::SharedNetJoins, F::BusReads},
         has(" Tri (input="),
         "a released tristate as a selector"},
        {{F::ZSignExtension, F::ReleasedBitCopies}, HasZSignWidening, "a widening of a released sign bit"},
        {{F::ConstantBesideTristate, F::ReleasedBitCopies, F::SharedNetJoins, F::BusReads},
         HasConstantBesideAnother,
         "a constant on a bus with several drivers"},
        {{F::KeptConstants}, HasKeptZConstant, "a kept constant with 'Z' bits"},
        {{F::KeptBitNames}, HasKeptBitName, "a kept signal named like a bit"},
        {{F::ReleasedBitCopies, F::ZSignExtension, F::ConstantBesideTristate, F::ZMultiplexers, F::TristateBuses,
          F::SharedNetJoins},
         HasReleasedCopyReadBeside,
         "a bit that may be 'Z' widened onto a bus and read beside it"},
        {{F::ReleasedBitCopies}, has("\nblock rwide"), "a child widening its port onto its own tristate bus"},
        {{F::UnreadBlackBoxes}, HasUnreadBlackBox, "a black box whose outputs nothing reads"},
        {{F::MarkNamedProperties}, HasMarkNamedProperty, "a property named like a working mark"},
        {{F::UndrivenReaders}, HasUndrivenClockEnable, "an undriven clock enable read by a gate too"},
        {{F::UndrivenAddressBits}, HasUndrivenAddressBit, "a memory lane address with an undriven bit"},
        {{F::SharedNetJoins}, has("\nblock jn"), "a child's copy of its input put on a bus"},
    };
    for (const auto& c : cases) {
        for (const bool on : {true, false}) {
            Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
            features.Set(F::DeepChain, false).Set(F::OpenControls, false);
            if (!on)
                for (F f : c.features) features.Set(f, false);
            int showing = 0;
            for (uint32_t seed = 1; seed <= 40; ++seed)
                if (c.shows(Body(Vyk_GenerateRandomNetlist(Options(seed, features))))) ++showing;
            if (on) {
                EXPECT_GT(showing, 0) << c.what;
            } else {
                EXPECT_EQ(showing, 0) << c.what << " without " << Vyk_RandomFeatureName(c.features.front());
            }
        }
    }
}

// State that feeds itself (a counter, a register holding itself, a child
// block's register, a state machine without reset) starts known, from a
// reset or an initial value: where nothing else makes a value unknown,
// every output is compared. Seeds 379 and 587 feed a register back through
// a child block's ports.
TEST(RandomNetlist, FeedbackStateStartsKnownSoEveryOutputIsCompared) {
    using F = Vyk_RandomFeature;
    const Vyk_RandomFeatures features = Vyk_RandomFeatures::None()
                                            .Set(F::Logic)
                                            .Set(F::Mux)
                                            .Set(F::Registers)
                                            .Set(F::Counters)
                                            .Set(F::ClockEnable)
                                            .Set(F::InitValues)
                                            .Set(F::Hierarchy)
                                            .Set(F::StateMachines)
                                            .Set(F::UnresetStateMachines);
    std::vector<uint32_t> seeds = {379, 587};
    for (uint32_t seed = 1; seed <= 30; ++seed) seeds.push_back(seed);
    for (const uint32_t seed : seeds) {
        const std::string text = Vyk_GenerateRandomNetlist(Options(seed, features));
        Vyk_NetlistTextError error;
        const std::unique_ptr<Vyk_Graph> original = Vyk_NetlistTextReader::ReadText(text, "random.vnl", &error);
        const std::unique_ptr<Vyk_Graph> copy = Vyk_NetlistTextReader::ReadText(text, "random.vnl", &error);
        ASSERT_TRUE(original && copy) << "seed " << seed;
        const Vyk_EquivalenceResult result =
            Vyk_EquivalenceCheck::Compare(*original, *copy, Vyk_EquivalenceOptions(64, 1));
        EXPECT_EQ(result.NeverComparedSummary(), "") << "seed " << seed << "\n" << text;
    }
}

TEST(RandomNetlist, FeatureListsParse) {
    Vyk_RandomFeatures features = Vyk_RandomFeatures::None();
    std::string error;
    EXPECT_TRUE(features.Apply("all, -Latches -Mux", &error));
    EXPECT_FALSE(features.Has(Vyk_RandomFeature::Latches));
    EXPECT_FALSE(features.Has(Vyk_RandomFeature::Mux));
    EXPECT_TRUE(features.Has(Vyk_RandomFeature::Logic));
    EXPECT_TRUE(features.Apply("none +Mux", &error));
    EXPECT_EQ(features.ToString(), "Mux");
    EXPECT_FALSE(features.Apply("+Muxes", &error));
    EXPECT_EQ(error, "unknown feature 'Muxes'");
}

// Bit-level netlists that still differ, each with its reason. A seed here
// must still fail, so that it leaves the list as soon as it passes.
const std::map<uint32_t, const char*> kBitLevelKnownFaults = {};

// Checks count netlists from seed first with the features: each through the
// flow must keep what it computes (and, with checkEveryStep, leave a graph
// the flow's graph checks accept after every step). Failing netlists go to
// out when given.
void CheckSeeds(uint32_t first, long count, int operators, const Vyk_RandomFeatures& features, const std::string& out,
                bool checkEveryStep = false, long chainLength = EnvNumber("VYK_RANDOM_CHAIN", 20000),
                bool bitLevel = false, const std::vector<std::string>& driverArguments = {}) {
    std::map<std::string, int> outcomes;
    long compared = 0;
    int failures = 0;
    for (long i = 0; i < count; ++i) {
        Vyk_RandomNetlistOptions options = Options(first + static_cast<uint32_t>(i), features);
        options.operators = operators;
        options.chainLength = static_cast<int>(chainLength);
        const std::string text = Vyk_GenerateRandomNetlist(options);
        if (!out.empty()) std::ofstream(out + "/current.vnl") << text;
        Vyk_FlowCheckOptions check;
        check.checkEveryStep = checkEveryStep;
        check.bitLevel = bitLevel;
        check.driverArguments = driverArguments;
        const Vyk_FlowCheckResult result = Vyk_CheckThroughFlow(text, check);
        ++outcomes[Vyk_FlowCheckOutcomeName(result.outcome)];
        compared += result.comparedBits;
        const auto known = bitLevel ? kBitLevelKnownFaults.find(options.seed) : kBitLevelKnownFaults.end();
        if (known != kBitLevelKnownFaults.end()) {
            EXPECT_FALSE(result.Passed()) << "seed " << options.seed << " passes now: take it off the known faults";
            std::cout << "  known fault, seed " << options.seed << ": " << known->second << "\n";
            continue;
        }
        if (result.Passed()) continue;
        ++failures;
        ADD_FAILURE() << "seed " << options.seed << ": " << result.ToString();
        if (!out.empty()) std::ofstream(out + "/seed" + std::to_string(options.seed) + ".vnl") << text;
    }
    if (!out.empty()) std::remove((out + "/current.vnl").c_str());
    for (const auto& outcome : outcomes) std::cout << "  " << outcome.first << ": " << outcome.second << "\n";
    EXPECT_EQ(failures, 0) << "features: " << features.ToString();
    EXPECT_GT(compared, 0);
}

// The seed ranges of the long checks come in pieces, each a test of its
// own, so that the shards of a run (scripts/run-tests-sharded.sh) share
// them out evenly instead of one shard taking a whole range: piece k of K
// takes the k-th K-th of the seeds, and the pieces together take them all.
struct SeedPiece {
    uint32_t first;
    long count;
};

SeedPiece Piece(uint32_t first, long count, int piece, int pieces) {
    const long begin = count * piece / pieces, end = count * (piece + 1) / pieces;
    return SeedPiece{first + static_cast<uint32_t>(begin), end - begin};
}

std::string PieceName(const testing::TestParamInfo<int>& info) { return "piece" + std::to_string(info.param); }

// The seeds CI checks: 500 netlists, about 25 s in the dev build, with the
// graph checks after every step; in ten pieces.
class RandomNetlistSeeds : public testing::TestWithParam<int> {
public:
    static constexpr int kPieces = 10;
};

TEST_P(RandomNetlistSeeds, FlowKeepsWhatRandomNetlistsCompute) {
    Vyk_RandomFeatures features = Vyk_RandomFeaturesForCi();
    std::string error;
    ASSERT_TRUE(features.Apply(EnvText("VYK_RANDOM_FEATURES"), &error)) << error;
    const SeedPiece piece = Piece(static_cast<uint32_t>(EnvNumber("VYK_RANDOM_SEED", 1)),
                                  EnvNumber("VYK_RANDOM_COUNT", 500), GetParam(), kPieces);
    CheckSeeds(piece.first, piece.count, static_cast<int>(EnvNumber("VYK_RANDOM_OPERATORS", 24)), features,
               EnvText("VYK_RANDOM_OUT"), true);
}

INSTANTIATE_TEST_SUITE_P(RandomNetlist, RandomNetlistSeeds, testing::Range(0, RandomNetlistSeeds::kPieces), PieceName);

// Fewer, larger netlists: more operators meet each memory and register, so
// shapes show that small netlists rarely hold (every access of a memory two
// words wide, say). 100 of them, in four pieces.
class LargerRandomNetlistSeeds : public testing::TestWithParam<int> {
public:
    static constexpr int kPieces = 4;
};

TEST_P(LargerRandomNetlistSeeds, FlowKeepsWhatLargerRandomNetlistsCompute) {
    const SeedPiece piece = Piece(20001, 100, GetParam(), kPieces);
    CheckSeeds(piece.first, piece.count, 120, Vyk_RandomFeaturesForCi(), EnvText("VYK_RANDOM_OUT"));
}

INSTANTIATE_TEST_SUITE_P(RandomNetlist, LargerRandomNetlistSeeds, testing::Range(0, LargerRandomNetlistSeeds::kPieces),
                         PieceName);

bool IsMarkName(const std::string& name) { return HasMarkNamedProperty(" " + name + "="); }

// Every property of the holder named like a mark, as "NAME=VALUE" texts.
std::set<std::string> MarkNamedProperties(const Vyk_PropertyHolder& holder) {
    std::set<std::string> found;
    for (size_t i = 0; i < holder.GetNbProperties(); ++i) {
        const Vyk_Property* property = holder.GetPropertyAt(i);
        if (IsMarkName(property->GetName())) found.insert(property->GetName() + "=" + property->GetPropertyString());
    }
    return found;
}

// What the original's holder carries under a mark name and the written one
// lacks, "" when nothing (or when the holder is gone).
std::string Lost(const std::string& what, const Vyk_PropertyHolder& original, const Vyk_PropertyHolder* written) {
    if (!written) return "";
    const std::set<std::string> kept = MarkNamedProperties(*written);
    std::string lost;
    for (const std::string& property : MarkNamedProperties(original))
        if (!kept.count(property)) lost += " " + what + " " + property;
    return lost;
}

// Properties a design carries under the names of the flow's working marks
// (docs/flow.md), in any letter case, are the user's: the netlist vykinfer
// writes keeps each of them on the top block, its ports, and the signals
// and nodes of the same class still there under their names.
TEST(RandomNetlist, PropertiesNamedLikeMarksComeThroughTheFlow) {
    const Vyk_ScopedTempDir dir("vykmarks");
    ASSERT_TRUE(dir.Made());
    // Each netlist carries a few such properties on each kind of holder:
    // ten small ones are enough, and a run of the flow is dear under the
    // sanitizers.
    int checked = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        Vyk_RandomNetlistOptions options = Options(seed, Vyk_RandomFeaturesForCi());
        options.operators = 12;
        const std::string text = Vyk_GenerateRandomNetlist(options);
        std::ofstream(dir.File("in.vnl")) << text;
        Port::CapturingSink sink;
        {
            Port::ScopedMsgSink scope(sink);
            // Status 2 with the netlist written: a memory the flow left as it
            // is, with an ERROR line.
            std::remove(dir.File("out.vnl").c_str());
            const int status = Vyk_RunInferDriver({dir.File("in.vnl"), "-o", dir.File("out.vnl")});
            ASSERT_TRUE(status == 0 || (status == 2 && !sink.TextsAt(Port::MsgLevel::Error).empty()))
                << "seed " << seed << ": status " << status;
        }
        Vyk_NetlistTextError error;
        const std::unique_ptr<Vyk_Graph> original = Vyk_NetlistTextReader::ReadText(text, "in.vnl", &error);
        const std::unique_ptr<Vyk_Graph> written = Vyk_NetlistTextReader::ReadFile(dir.File("out.vnl"), &error);
        ASSERT_TRUE(original && written) << "seed " << seed << ": " << error.ToString();
        const Vyk_HierBlock& before = *original->GetTopNode();
        const Vyk_HierBlock& after = *written->GetTopNode();
        std::string lost = Lost("block", before, &after);
        for (int i = 0; i < before.GetNbPorts(); ++i)
            lost += Lost("port", *before.GetPort(i), after.GetPortByName(before.GetPort(i)->GetName()));
        for (auto it = before.GetEdgeItr(); it.More();) {
            const Vyk_Edge* edge = it.GetAndIncrement();
            lost += Lost("signal " + edge->GetName(), *edge, after.GetEdgeByName(edge->GetName()));
        }
        // A node that inference replaced (a register by a flip-flop macro
        // of its name) takes its properties with it, as every rewrite does.
        for (auto it = before.GetNodeItr(); it.More();) {
            const Vyk_Node* node = it.GetAndIncrement();
            const Vyk_Node* still = after.GetNodeByName(node->GetName());
            if (still && still->GetClassName() == node->GetClassName())
                lost += Lost("node " + node->GetName(), *node, still);
        }
        EXPECT_EQ(lost, "") << "seed " << seed;
        if (HasMarkNamedProperty(Body(text))) ++checked;
    }
    EXPECT_EQ(checked, 10);
}

// The CI features but those whose netlists the bit-level conversion
// refuses whole by design: memories that inference leaves as memory
// operators, and one-bit ports named as a bit of a bus port beside them.
Vyk_RandomFeatures BitLevelFeatures() {
    using F = Vyk_RandomFeature;
    Vyk_RandomFeatures features = Vyk_RandomFeaturesForCi();
    for (F refused : {F::BitNames,
                      F::Memories,
                      F::DeepMemories,
                      F::MemoryInstances,
                      F::ByteLaneWrites,
                      F::TwoWritePorts,
                      F::MemoryBounds,
                      F::WideAddresses,
                      F::WriteEnableMux,
                      F::VariableMemories,
                      F::WholeMemoryReads,
                      F::LevelMemoryWrites,
                      F::RepeatedMemoryWrites,
                      F::MemoryContents,
                      F::UnknownMemoryWrites,
                      F::ClearAtConstantAddress,
                      F::UndrivenAddressBits,
                      F::MixedAddressWidths,
                      F::ExclusivePushes,
                      F::FullRangeGrammars})
        features.Set(refused, false);
    return features;
}

// Random netlists written at bit level (vykinfer --bit-level): where
// inference leaves nothing without a bit-level form, the bits compute what
// the netlist computed, and read back as written. 200 seeds, in four
// pieces.
class BitLevelRandomNetlistSeeds : public testing::TestWithParam<int> {
public:
    static constexpr int kPieces = 4;
};

TEST_P(BitLevelRandomNetlistSeeds, BitLevelKeepsWhatRandomNetlistsCompute) {
    Vyk_RandomFeatures features = BitLevelFeatures();
    std::string error;
    ASSERT_TRUE(features.Apply(EnvText("VYK_RANDOM_FEATURES"), &error)) << error;
    const SeedPiece piece = Piece(static_cast<uint32_t>(EnvNumber("VYK_RANDOM_SEED", 1)),
                                  EnvNumber("VYK_RANDOM_BIT_COUNT", 200), GetParam(), kPieces);
    CheckSeeds(piece.first, piece.count, static_cast<int>(EnvNumber("VYK_RANDOM_OPERATORS", 24)), features,
               EnvText("VYK_RANDOM_OUT"), false, EnvNumber("VYK_RANDOM_CHAIN", 20000), true);
}

INSTANTIATE_TEST_SUITE_P(RandomNetlist, BitLevelRandomNetlistSeeds,
                         testing::Range(0, BitLevelRandomNetlistSeeds::kPieces), PieceName);

// The same netlists with every block of up to 100 nodes merged into its
// parent (rtl_merge), at bus level and at bit level: what a child block's
// registers and memories start from must hold through its ports. 60 seeds
// of each, in four pieces.
class MergedRandomNetlistSeeds : public testing::TestWithParam<int> {
public:
    static constexpr int kPieces = 4;
};

TEST_P(MergedRandomNetlistSeeds, MergingBlocksKeepsWhatRandomNetlistsCompute) {
    const std::vector<std::string> merge = {"--param", "rtl_merge=100"};
    const SeedPiece piece = Piece(1, 60, GetParam(), kPieces);
    const long chain = EnvNumber("VYK_RANDOM_CHAIN", 20000);
    CheckSeeds(piece.first, piece.count, 24, Vyk_RandomFeaturesForCi(), EnvText("VYK_RANDOM_OUT"), false, chain, false,
               merge);
    CheckSeeds(piece.first, piece.count, 24, BitLevelFeatures(), EnvText("VYK_RANDOM_OUT"), false, chain, true, merge);
}

INSTANTIATE_TEST_SUITE_P(RandomNetlist, MergedRandomNetlistSeeds, testing::Range(0, MergedRandomNetlistSeeds::kPieces),
                         PieceName);

// A chain of thousands of operators on top of the other features, in a
// few netlists: every walk of the flow must stay linear and shallow.
TEST(RandomNetlist, FlowKeepsWhatDeepChainsCompute) {
    Vyk_RandomFeatures features = Vyk_RandomFeaturesForCi();
    features.Set(Vyk_RandomFeature::DeepChain, true);
    CheckSeeds(30001, 2, 24, features, EnvText("VYK_RANDOM_OUT"), false, 3000);
}

// Selectors, clocks, enables, resets, addresses left open now and then on
// top of the other features, at bus level and at bit level: every rule
// that reads such a pin must leave the node as written or read the pin as
// any value. 60 seeds of each.
TEST(RandomNetlist, FlowKeepsWhatNetlistsWithOpenControlsCompute) {
    Vyk_RandomFeatures features = Vyk_RandomFeaturesForCi();
    features.Set(Vyk_RandomFeature::OpenControls, true);
    Vyk_RandomFeatures bitLevel = BitLevelFeatures();
    bitLevel.Set(Vyk_RandomFeature::OpenControls, true);
    CheckSeeds(40001, 60, 24, features, EnvText("VYK_RANDOM_OUT"));
    CheckSeeds(40001, 60, 24, bitLevel, EnvText("VYK_RANDOM_OUT"), false, EnvNumber("VYK_RANDOM_CHAIN", 20000), true);
}

}  // namespace

namespace {

// Memories come in every shape the generator knows: clocked and level
// writes, reads of whole, wide and narrow words, their FULL_RANGE shape and
// initial contents; and they read back.
TEST(RandomNetlist, MemoriesComeInTheirShapes) {
    using F = Vyk_RandomFeature;
    const Vyk_RandomFeatures features = Vyk_RandomFeatures::None()
                                            .Set(F::Logic)
                                            .Set(F::Memories)
                                            .Set(F::LevelMemoryWrites)
                                            .Set(F::MemoryContents)
                                            .Set(F::RepeatedMemoryWrites)
                                            .Set(F::Ascending)
                                            .Set(F::OffsetBounds);
    std::string all;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Vyk_RandomNetlistOptions options;
        options.seed = seed;
        options.features = features;
        const std::string text = Vyk_GenerateRandomNetlist(options);
        std::string error;
        EXPECT_TRUE(Reads(text, &error)) << "seed " << seed << ": " << error;
        all += text;
    }
    for (const char* token : {" MemoryWrite[", " ClockedMemoryWrite[", "{FULL_RANGE=\"[", ", ORIG_DEPTH=", " init \"",
                              "MemoryRead[type=bit]", " to 0)", "array(1 to", "][0:", "address=a"})
        EXPECT_NE(all.find(token), std::string::npos) << token;
}

// With negative bounds, memories come on ranges below 0 too, ascending and
// descending, and read back.
TEST(RandomNetlist, MemoriesComeOnNegativeBounds) {
    using F = Vyk_RandomFeature;
    const Vyk_RandomFeatures features =
        Vyk_RandomFeatures::None().Set(F::Logic).Set(F::Memories).Set(F::Ascending).Set(F::NegativeBounds);
    std::string all;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const std::string text = Vyk_GenerateRandomNetlist(Options(seed, features));
        std::string error;
        EXPECT_TRUE(Reads(text, &error)) << "seed " << seed << ": " << error;
        all += text;
    }
    for (const char* token : {"{FULL_RANGE=\"[-", ":-"}) EXPECT_NE(all.find(token), std::string::npos) << token;
}

// The value after "key=" in an operator line, up to the next ',' or ')'.
std::string Argument(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 1;
    return line.substr(start, line.find_first_of(",)", start) - start);
}

// Whether an operator line is logic that is known whenever its inputs
// are (no register, no memory, no unknown constant), all of them known.
bool ReadsOnly(const std::string& line, const std::set<std::string>& known) {
    static const char* const kinds[] = {" Aggregate", " Conv_Buffer", " AndN", " MuxCompact",
                                        " Not ",      " Index",       " Slice"};
    bool logic = false;
    for (const char* kind : kinds) logic = logic || line.find(kind) != std::string::npos;
    const size_t open = line.find(" ("), close = line.find(") -> ");
    if (!logic || open == std::string::npos || close == std::string::npos) return false;
    std::istringstream inputs(line.substr(open + 2, close - open - 2));
    for (std::string input; std::getline(inputs, input, ',');) {
        input.erase(0, input.find_first_not_of(' '));
        if (!known.count(input)) return false;
    }
    return true;
}

// Without UnknownMemoryWrites every write's address and enable is a top
// input or a constant (which the stimulus keeps known), or logic over
// them alone; with it, other signals come too.
TEST(RandomNetlist, MemoryWritesReadKnownSignalsUnlessAsked) {
    using F = Vyk_RandomFeature;
    for (const bool unknown : {false, true}) {
        Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
        features.Set(F::DeepChain, false).Set(F::OpenControls, false).Set(F::UnknownMemoryWrites, unknown);
        int fromOtherSignals = 0;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            std::istringstream text(Vyk_GenerateRandomNetlist(Options(seed, features)));
            std::set<std::string> known;
            std::vector<std::string> writes;
            for (std::string line; std::getline(text, line);) {
                std::istringstream words(line);
                std::string first, second, third;
                words >> first >> second >> third;
                if (first == "port" && second == "in") known.insert(third);
                if (first == "op" && (third.rfind("Const[", 0) == 0 || ReadsOnly(line, known)))
                    known.insert(line.substr(line.rfind("-> ") + 3));
                if (line.find("MemoryWrite[") != std::string::npos) writes.push_back(line);
            }
            for (const std::string& write : writes)
                for (const char* key : {"address", "enable"}) {
                    const bool isKnown = known.count(Argument(write, key)) != 0;
                    if (!unknown) {
                        EXPECT_TRUE(isKnown) << "seed " << seed << ": " << write;
                    }
                    if (!isKnown) ++fromOtherSignals;
                }
        }
        if (unknown) {
            EXPECT_GT(fromOtherSignals, 0);
        }
    }
}

}  // namespace
