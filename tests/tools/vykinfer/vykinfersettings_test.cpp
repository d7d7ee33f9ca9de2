/*
 * Checks the settings table behind S against the library's own declarations, and checks the
 * functions that accept or refuse a value. TableByName splits the table into parameters and
 * switches on one side and properties on the other. Two tests then walk the library's declaration
 * lists and compare names, kinds and counts with those halves. Another test scans the source tree
 * as text for calls that read a parameter by name. The last two run values through
 * CheckSignalProperty and IsOfType, partly from the table itself and partly from fixed cases that
 * pin the exact refusal messages.
 */
#include "vykinfersettings.h"

#include "netlist/vykpropertydecl.h"
#include "util/vykparamdecl.h"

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

// An entry of a kind not listed here counts as a parameter or switch, so a further property kind
// has to be added here, or its entries land in the wrong half and upset both size checks.
bool IsProperty(const S::Entry& entry) {
    return entry.kind == S::SIGNAL_PROPERTY || entry.kind == S::SIGNAL_VALUE || entry.kind == S::NOT_ON_SIGNALS;
}

// The parameters and switches, or the properties, by name: unique in each.
std::map<std::string, S::Entry> TableByName(bool properties = false) {
    std::map<std::string, S::Entry> byName;
    for (const S::Entry& entry : S::Table()) {
        if (IsProperty(entry) != properties) continue;
        // On a duplicate name emplace keeps the first entry and the check reports the second. It
        // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(byName.emplace(entry.name, entry).second) << entry.name;
    }
    return byName;
}

// The driver's parameters and switches are the library's declarations,
// each under the kind its store gives and the type its kind reads as.
TEST(InferSettings, EveryParameterTheLibraryDeclaresIsInTheTable) {
    const std::map<std::string, S::Entry> table = TableByName();
    for (const Vyk_ParamDecl* declared : Vyk_ParamDecl::All()) {
        const auto entry = table.find(declared->Name());
        // Has to stop the test here: the checks below dereference the iterator.
        ASSERT_NE(entry, table.end()) << declared->Name();
        const S::Kind kind = declared->GetStore() == Vyk_ParamDecl::Store::PARAMETER      ? S::PARAMETER
                             : declared->GetStore() == Vyk_ParamDecl::Store::DEBUG_SWITCH ? S::DEBUG_SWITCH
                                                                                          : S::COMMAND_LINE_SWITCH;
        EXPECT_EQ(entry->second.kind, kind) << declared->Name();
        const S::Type type = declared->GetKind() == Vyk_ParamDecl::Kind::TEXT         ? S::TEXT
                             : declared->GetKind() == Vyk_ParamDecl::Kind::DELIMITERS ? S::DELIMITERS
                                                                                      : S::INTEGER;
        EXPECT_EQ(entry->second.type, type) << declared->Name();
    }
    // The loop shows that each declared name is in the table. With distinct declared names, equal
    // counts then rule out a table entry that has no declaration.
    EXPECT_EQ(table.size(), Vyk_ParamDecl::All().size());
}

// The library reads a parameter or switch only through its declaration:
// no reader by name outside the store itself (util/vykparam, vykcstrmgr and
// the declarations).
TEST(InferSettings, NoReaderTakesAParameterByName) {
    // Matches a whole function name directly followed by its parenthesis, so a longer name that
    // merely ends in one of these is no hit. The search runs over raw text, so a mention in a
    // comment or a string literal counts as well.
    const std::regex call(
        "\\b(ParamDefGetInt|ParamDefGetStr|ParamDefIsSet|GetDebugSwitchInt|GetDebugSwitchStr|IsDebugSwitchSet|"
        "GetCmdLineSwitch|IsCmdLineSwitchSet)\\(");
    // EXAMPLES_DIR must be given without a trailing slash: parent_path() of "x/examples" is "x",
    // but of "x/examples/" it is "x/examples".
    const std::filesystem::path root = std::filesystem::path(EXAMPLES_DIR).parent_path();
    int files = 0;
    for (const char* tree : {"src", "platform", "tools"}) {
        for (const auto& file : std::filesystem::recursive_directory_iterator(root / tree)) {
            const std::string extension = file.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            const std::string name = file.path().filename().string();
            // rfind with position 0 is a prefix test, so vykparamdecl.h is skipped along with
            // vykparam.cpp, in whichever of the three trees it lies.
            if (name.rfind("vykparam", 0) == 0 || name.rfind("vykcstrmgr", 0) == 0) continue;
            ++files;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            // Needs a named string: the match keeps iterators into it, and found.str() reads them
            // after the search.
            const std::string source = text.str();
            std::smatch found;
            EXPECT_FALSE(std::regex_search(source, found, call)) << found.str() << " in " << file.path();
        }
    }
    // Keeps the test from passing because the walk met hardly any sources.
    EXPECT_GT(files, 100);
}

// The driver's properties are the library's declarations, each spelling
// under the kind its scope gives: nothing the library reads is missing,
// and nothing is accepted that it does not read.
TEST(InferSettings, EveryPropertyTheLibraryDeclaresIsInTheTable) {
    const std::map<std::string, S::Entry> table = TableByName(true);
    // Counts spellings, not declarations: a property with a second spelling needs two table
    // entries and adds two here.
    size_t spellings = 0;
    for (const Vyk_PropertyDecl* declared : Vyk_PropertyDecl::All()) {
        for (const char* name : {declared->Name(), declared->OtherSpelling()}) {
            if (!name) continue;
            ++spellings;
            const auto entry = table.find(name);
            ASSERT_NE(entry, table.end()) << name;
            switch (declared->GetScope()) {
            case Vyk_PropertyDecl::Scope::SIGNAL_OPTION:
                EXPECT_EQ(entry->second.kind, S::SIGNAL_PROPERTY) << name;
                EXPECT_EQ(entry->second.choices, declared->Choices()) << name;
                break;
            case Vyk_PropertyDecl::Scope::SIGNAL_VALUE: EXPECT_EQ(entry->second.kind, S::SIGNAL_VALUE) << name; break;
            default: EXPECT_EQ(entry->second.kind, S::NOT_ON_SIGNALS) << name; break;
            }
        }
    }
    // Fails on a table entry without a declaration, and also when two declarations share a
    // spelling, since the map holds that name once. The fixed names below still fail if both sides
    // were empty and the counts agreed at 0.
    EXPECT_EQ(table.size(), spellings);
    for (const char* name : {"priority_extract", "fsm_style", "use_carry_chain", "ram_covered", "max_fanout", "init"})
        EXPECT_TRUE(table.count(name)) << name;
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
            // These kinds are refused by name, whatever the value.
            EXPECT_FALSE(S::CheckSignalProperty(entry.name, "yes", &error)) << entry.name;
            continue;
        }
        if (entry.kind != S::SIGNAL_PROPERTY) continue;
        ++properties;
        // "2" reads both as a text and as an integer, so one value serves each type that is not a
        // choice.
        if (entry.type != S::CHOICE) {
            EXPECT_TRUE(S::CheckSignalProperty(entry.name, "2", &error)) << entry.name << ": " << error;
            continue;
        }
        ASSERT_NE(entry.choices, nullptr) << entry.name;
        // The list as a whole, such as "yes|no", is not a value. This expects at least two choices
        // in each list, since a list of one would equal its only choice.
        EXPECT_FALSE(S::CheckSignalProperty(entry.name, entry.choices, &error)) << entry.name;
        std::stringstream choices(entry.choices);
        // Splits at the bar, so "yes|no|force" is tried as "yes", "no" and "force".
        for (std::string choice; std::getline(choices, choice, '|');)
            EXPECT_TRUE(S::CheckSignalProperty(entry.name, choice, &error)) << entry.name << ": " << error;
    }
    // Without a lower bound the loop would also pass on a table with few or no signal properties.
    EXPECT_GT(properties, 25);
    EXPECT_EQ(S::IsIntegerSignalProperty("opt_level"), true);
    EXPECT_EQ(S::IsIntegerSignalProperty("fsm_encoding"), false);

    // Each row gives the full message expected, so rewording a refusal means changing it here too.
    // "Block_Power2" and "FALSE" show that case is ignored, and "ram_styel" that a near miss gets
    // a suggestion.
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
        // Fresh for each row, so a message left by an earlier refusal cannot show up in a row that
        // expects none.
        std::string error;
        EXPECT_EQ(S::CheckSignalProperty(c.name, c.value, &error), *c.error == '\0') << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// Integers are signed decimal numbers of 32 bits: 2147483647 is taken, 2147483648 and "0x10" are
// not. An empty value is a text but not an integer. Delimiters are a pair, so one character or
// three are refused.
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
    // A choice has to match one whole item: neither a prefix ("ye"), a longer word ("yess"), two
    // items with their bar, nor the bar alone will do.
    for (const char* bad : {"", "ye", "yess", "yes|no", "|", "auto"})
        EXPECT_FALSE(S::IsOfType(bad, S::CHOICE, choices)) << bad;
    // Without a list there is nothing to match, so even a common word is refused.
    EXPECT_FALSE(S::IsOfType("yes", S::CHOICE, nullptr));
}

}  // namespace
