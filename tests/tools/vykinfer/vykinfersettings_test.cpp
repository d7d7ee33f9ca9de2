#include "vykinfersettings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

typedef Vyk_InferSettings S;

bool IsProperty(const S::Entry& entry) {
    return entry.kind == S::SIGNAL_PROPERTY || entry.kind == S::SIGNAL_VALUE || entry.kind == S::NOT_ON_SIGNALS;
}

// The parameters and switches, or the properties, by name: unique in each.
std::map<std::string, S::Entry> TableByName(bool properties = false) {
    std::map<std::string, S::Entry> byName;
    for (const S::Entry& entry : S::Table()) {
        if (IsProperty(entry) != properties) continue;
        EXPECT_TRUE(byName.emplace(entry.name, entry).second) << entry.name;
    }
    return byName;
}

// The table is kept by hand: every parameter or switch name the library
// reads by a literal must be in it, with the type it is read as.
TEST(InferSettings, EveryNameTheLibraryReadsIsInTheTable) {
    const std::map<std::string, S::Entry> table = TableByName();
    const std::regex call(
        "\\b(ParamDefGetInt|ParamDefGetStr|ParamDefIsSet|IsSet|PositiveOr|TakePositive|GetDebugSwitchInt|"
        "GetDebugSwitchStr|IsDebugSwitchSet)\\(\\s*\"([A-Za-z0-9_]+)\"");
    const std::filesystem::path root = std::filesystem::path(EXAMPLES_DIR).parent_path();
    int found = 0;
    for (const char* tree : {"src", "platform"}) {
        for (const auto& file : std::filesystem::recursive_directory_iterator(root / tree)) {
            const std::string extension = file.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
                const std::string reader = (*it)[1], name = (*it)[2];
                ++found;
                const auto entry = table.find(name);
                ASSERT_NE(entry, table.end()) << name << " read in " << file.path();
                const bool isSwitch = reader.find("DebugSwitch") != std::string::npos;
                EXPECT_EQ(entry->second.kind, isSwitch ? S::DEBUG_SWITCH : S::PARAMETER) << name;
                if (reader == "ParamDefGetStr") {
                    EXPECT_EQ(entry->second.type, S::TEXT) << name;
                } else if (reader.find("Int") != std::string::npos || reader == "IsSet" || reader == "PositiveOr" ||
                           reader == "TakePositive") {
                    EXPECT_EQ(entry->second.type, S::INTEGER) << name;
                }
            }
        }
    }
    EXPECT_GT(found, 40);
}

struct SourceFile {
    std::string path;
    std::string text;
};

std::vector<SourceFile> LibrarySources() {
    const std::filesystem::path root = std::filesystem::path(EXAMPLES_DIR).parent_path();
    std::vector<SourceFile> all;
    for (const char* tree : {"src", "platform"})
        for (const auto& file : std::filesystem::recursive_directory_iterator(root / tree)) {
            const std::string extension = file.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            all.push_back({file.path().string(), text.str()});
        }
    return all;
}

// The functions through which the library reads a property by its name,
// the name a literal or a named constant among their first two arguments.
const char kReaders[] =
    "\\b(GetProperty|GetOwnProperty|StringProperty|IntProperty|HasStringValue|HasFlag|IsPropertyTrue|Refuses|IsTrue|"
    "SaysNo|Check|Vyk_PropertyOnNodePortOrSignal|PropertyOnNodePortOrSignal|GoverningProperty|Property|GetCount|"
    "blockedBy)\\(";

// Every property name the library reads, with a file that reads it: the
// arguments of the readers above, the rows of the attribute signature
// tables ({"name", "value", ...}) and the name lists a loop hands a reader.
std::map<std::string, std::string> PropertiesTheLibraryReads() {
    const std::vector<SourceFile> sources = LibrarySources();
    std::map<std::string, std::set<std::string>> constants;
    const std::regex constant("const char\\*? ?(?:const )?([A-Za-z_]\\w*)(?:\\[\\])? = \"([A-Za-z]\\w*)\";");
    // A working mark is declared as one: const Vyk_WorkingMark kName("name").
    const std::regex mark("const Vyk_WorkingMark (?:\\w+::)?([A-Za-z_]\\w*)\\(\"([A-Za-z]\\w*)\"\\);");
    for (const SourceFile& file : sources) {
        for (std::sregex_iterator it(file.text.begin(), file.text.end(), constant), end; it != end; ++it)
            constants[(*it)[1]].insert((*it)[2]);
        for (std::sregex_iterator it(file.text.begin(), file.text.end(), mark), end; it != end; ++it)
            constants[(*it)[1]].insert((*it)[2]);
    }

    std::map<std::string, std::string> found;
    const std::regex literalCall(std::string(kReaders) + "([^;{}\"]*?)\"([A-Za-z]\\w*)\"");
    const std::regex constantCall(std::string(kReaders) + "([^;{}\"]*?)\\b(k[A-Z]\\w*|[A-Z][A-Z_]+)\\s*[,)]");
    const std::regex signatureTable("Vyk_SignatureTest \\w+\\[\\] = \\{([^;]*)\\};");
    const std::regex tableRow("\\{\\s*\"([A-Za-z]\\w*)\",");
    const std::regex nameLoop("for \\(const char\\* (\\w+) : \\{([^}]*)\\}\\)([\\s\\S]{0,300})");
    const std::regex literal("\"([A-Za-z]\\w*)\"");
    // At most one argument before the name: a later literal is a message.
    auto firstTwo = [](const std::string& before) { return std::count(before.begin(), before.end(), ',') <= 1; };
    for (const SourceFile& file : sources) {
        const std::string& text = file.text;
        for (std::sregex_iterator it(text.begin(), text.end(), literalCall), end; it != end; ++it)
            if (firstTwo((*it)[2])) found.emplace((*it)[3], file.path);
        for (std::sregex_iterator it(text.begin(), text.end(), constantCall), end; it != end; ++it) {
            const auto named = constants.find((*it)[3]);
            if (firstTwo((*it)[2]) && named != constants.end())
                for (const std::string& name : named->second) found.emplace(name, file.path);
        }
        for (std::sregex_iterator table(text.begin(), text.end(), signatureTable), end; table != end; ++table) {
            const std::string rows = (*table)[1];
            for (std::sregex_iterator it(rows.begin(), rows.end(), tableRow); it != end; ++it)
                found.emplace((*it)[1], file.path);
        }
        for (std::sregex_iterator it(text.begin(), text.end(), nameLoop), end; it != end; ++it) {
            // A list of names is one of properties when a reader reads the
            // loop's name.
            const std::string body = (*it)[3];
            if (!std::regex_search(body, std::regex(std::string(kReaders) + "\\s*" + std::string((*it)[1]) + "\\b")))
                continue;
            const std::string names = (*it)[2];
            for (std::sregex_iterator n(names.begin(), names.end(), literal); n != end; ++n)
                found.emplace((*n)[1], file.path);
        }
    }
    return found;
}

// Every property the library reads is in the table, as one a front end sets
// on every signal (it takes a default), a value of one signal, or one read
// elsewhere; and every signal property of the table is one it reads.
TEST(InferSettings, EveryPropertyTheLibraryReadsIsInTheTable) {
    const std::map<std::string, std::string> read = PropertiesTheLibraryReads();
    const std::map<std::string, S::Entry> table = TableByName(true);
    for (const auto& property : read)
        EXPECT_TRUE(table.count(property.first)) << property.first << " read in " << property.second;
    for (const auto& entry : table) EXPECT_TRUE(read.count(entry.first)) << entry.first << " is read nowhere";
    // The scan finds what the readers read, whatever the form of the read.
    for (const char* name : {"priority_extract", "fsm_style", "use_carry_chain", "ram_covered", "max_fanout"})
        EXPECT_TRUE(read.count(name)) << name;
    EXPECT_GT(read.size(), 60u);
}

// A signal property takes a list of values to choose from: a default the
// library would not tell from its own would pass unnoticed. Only a property
// the library takes as it is (a text it reports, a number) takes any text
// or any integer.
TEST(InferSettings, SignalPropertiesTakeTheirValuesAndOthersAreRefused) {
    int properties = 0;
    for (const S::Entry& entry : S::Table()) {
        std::string error;
        if (entry.kind == S::SIGNAL_VALUE || entry.kind == S::NOT_ON_SIGNALS) {
            EXPECT_FALSE(S::CheckSignalProperty(entry.name, "yes", &error)) << entry.name;
            continue;
        }
        if (entry.kind != S::SIGNAL_PROPERTY) continue;
        ++properties;
        if (entry.type != S::CHOICE) {
            EXPECT_TRUE(S::CheckSignalProperty(entry.name, "2", &error)) << entry.name << ": " << error;
            continue;
        }
        ASSERT_NE(entry.choices, nullptr) << entry.name;
        EXPECT_FALSE(S::CheckSignalProperty(entry.name, entry.choices, &error)) << entry.name;
        std::stringstream choices(entry.choices);
        for (std::string choice; std::getline(choices, choice, '|');)
            EXPECT_TRUE(S::CheckSignalProperty(entry.name, choice, &error)) << entry.name << ": " << error;
    }
    EXPECT_GT(properties, 25);
    EXPECT_EQ(S::IsIntegerSignalProperty("opt_level"), true);
    EXPECT_EQ(S::IsIntegerSignalProperty("fsm_encoding"), false);

    struct Case {
        const char* name;
        const char* value;
        const char* error;  // empty: taken
    } cases[] = {
        {"ram_extract", "no", ""},
        {"ram_style", "Block_Power2", ""},
        {"rom_style", "pipe_distributed", ""},
        {"fsm_extract", "FALSE", ""},
        {"fsm_encoding", "one-hot", ""},
        {"fsm_style", "bram_l", ""},
        {"opt_level", "2", ""},
        {"ram_style", "bram",
         "signal property 'ram_style' takes one of auto, block, distributed, pipe_distributed, "
         "pipe_block, block_power1, block_power2, not 'bram'"},
        {"opt_level", "high", "signal property 'opt_level' takes an integer, not 'high'"},
        {"enum_encoding", "001 010",
         "signal property 'enum_encoding' is a value of one signal, not a default for "
         "every signal"},
        {"genere_ffs", "yes",
         "'genere_ffs' is not a signal property: the library reads it on the graph, blocks or "
         "nodes, or sets it itself"},
        {"ARCH_NAME", "rtl",
         "'ARCH_NAME' is not a signal property: the library reads it on the graph, blocks or "
         "nodes, or sets it itself"},
        {"ram_styel", "block", "unknown signal property 'ram_styel' (did you mean 'ram_style'?)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(S::CheckSignalProperty(c.name, c.value, &error), *c.error == '\0') << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(InferSettings, ValuesAreCheckedByType) {
    struct Case {
        const char* value;
        S::Type type;
        bool ok;
    };
    const Case cases[] = {
        {"0", S::INTEGER, true},           {"-1", S::INTEGER, true},    {"2147483647", S::INTEGER, true},
        {"2147483648", S::INTEGER, false}, {"yes", S::INTEGER, false},  {"1x", S::INTEGER, false},
        {"", S::INTEGER, false},           {"0x10", S::INTEGER, false}, {"", S::TEXT, true},
        {"a b # c", S::TEXT, true},        {"[]", S::DELIMITERS, true}, {"<", S::DELIMITERS, false},
        {"<<>", S::DELIMITERS, false},
    };
    for (const Case& c : cases) EXPECT_EQ(S::IsOfType(c.value, c.type), c.ok) << c.value << " " << c.type;
    const char* const choices = "yes|no|force";
    for (const char* ok : {"yes", "NO", "Force"}) EXPECT_TRUE(S::IsOfType(ok, S::CHOICE, choices)) << ok;
    for (const char* bad : {"", "ye", "yess", "yes|no", "|", "auto"})
        EXPECT_FALSE(S::IsOfType(bad, S::CHOICE, choices)) << bad;
    EXPECT_FALSE(S::IsOfType("yes", S::CHOICE, nullptr));
}

}  // namespace
