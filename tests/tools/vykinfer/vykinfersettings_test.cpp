#include "vykinfersettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

typedef Vyk_InferSettings S;

std::map<std::string, S::Entry> TableByName() {
    std::map<std::string, S::Entry> byName;
    for (const S::Entry& entry : S::Table()) EXPECT_TRUE(byName.emplace(entry.name, entry).second) << entry.name;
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

std::string LibrarySources() {
    const std::filesystem::path root = std::filesystem::path(EXAMPLES_DIR).parent_path();
    std::string all;
    for (const char* tree : {"src", "platform"})
        for (const auto& file : std::filesystem::recursive_directory_iterator(root / tree)) {
            const std::string extension = file.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            all += text.str();
        }
    return all;
}

// A signal property in the table is one the library reads, and its values
// are a list to choose from: a default the library would not tell from its
// own would pass unnoticed.
TEST(InferSettings, SignalPropertiesAreReadAndTakeAChoice) {
    const std::string sources = LibrarySources();
    int properties = 0;
    for (const S::Entry& entry : S::Table()) {
        if (entry.kind != S::SIGNAL_PROPERTY) continue;
        ++properties;
        EXPECT_NE(sources.find(std::string("\"") + entry.name + "\""), std::string::npos) << entry.name;
        EXPECT_EQ(entry.type, S::CHOICE) << entry.name;
        ASSERT_NE(entry.choices, nullptr) << entry.name;
        std::string error;
        EXPECT_FALSE(S::CheckSignalProperty(entry.name, entry.choices, &error)) << entry.name;
        const std::string first = std::string(entry.choices).substr(0, std::string(entry.choices).find('|'));
        EXPECT_TRUE(S::CheckSignalProperty(entry.name, first, &error)) << entry.name << ": " << error;
    }
    for (const char* name : {"priority_extract", "decoder_extract"}) EXPECT_TRUE(TableByName().count(name)) << name;
    EXPECT_GT(properties, 10);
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
