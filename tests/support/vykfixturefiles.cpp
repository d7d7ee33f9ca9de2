/*
 * Finds and reads fixture files and takes apart the values their directives carry. The functions
 * keep no state between calls apart from the constant list of common keys, which Vyk_FixtureKeys
 * joins to a runner's own before Vyk_FixtureDirectives::Parse checks a fixture against them.
 * Vyk_FixtureTrim is the shared step under the assignment and uncompared parsing.
 */
#include "support/vykfixturefiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string> Vyk_FixtureFiles(const std::string& folder, const std::string& prefix, bool prefixWanted) {
    std::vector<std::string> files;
    std::error_code error;
    // The error_code overloads report failure without throwing: a folder that cannot be opened
    // ends the loop at once, and a failed increment keeps the files found so far.
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        if (it->path().extension() != ".vnl") continue;
        const bool hasPrefix = it->path().filename().string().rfind(prefix, 0) == 0;
        // An empty prefix takes every .vnl file; without that test, prefixWanted false would
        // reject them all, since every name starts with the empty string.
        if (prefix.empty() || hasPrefix == prefixWanted) files.push_back(it->path().string());
    }
    // Directory iteration has no specified order.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Vyk_ReadFixtureText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Vyk_FixtureTestName(const std::string& path) {
    std::string name = fs::path(path).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<std::string> Vyk_StatusLines(const Port::CapturingSink& sink) {
    // The texts are joined before they are cut, so a line printed in several status messages comes
    // out whole.
    std::string all;
    for (const Port::MsgRecord& record : sink.records())
        if (record.level == Port::MsgLevel::Status) all += record.text;
    std::vector<std::string> lines;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Vyk_FixtureTrim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::pair<std::string, std::string> Vyk_FixtureAssignment(const std::string& text) {
    const size_t eq = text.find('=');
    // Only the first '=' splits: "A=B=C" gives "A" and "B=C". The npos test is needed because npos
    // + 1 wraps to 0, which would make the whole text the value.
    return {Vyk_FixtureTrim(text.substr(0, eq)), eq == std::string::npos ? "" : Vyk_FixtureTrim(text.substr(eq + 1))};
}

std::vector<std::pair<std::string, int>> Vyk_FixtureCounts(const std::string& value) {
    std::vector<std::pair<std::string, int>> counts;
    std::istringstream items(value);
    for (std::string item; items >> item;) {
        const size_t eq = item.find('=');
        counts.emplace_back(item.substr(0, eq), std::stoi(item.substr(eq + 1)));
    }
    return counts;
}

std::vector<std::string> Vyk_FixtureUncompared(const Vyk_FixtureDirectives& directives, std::string& error) {
    std::vector<std::string> names;
    for (const Vyk_DirectiveLine& line : directives.All()) {
        if (line.key != "uncompared") continue;
        const std::string value = Vyk_FixtureTrim(line.value);
        const size_t open = value.find(" (");
        // At least one character must stand between the parentheses: "q (x)" has open 1 and size 5
        // > 4, while "q ()" has size 4 and fails. An empty value stops at the first test, before
        // back() is called.
        const bool reasoned = open != std::string::npos && value.back() == ')' && value.size() > open + 3;
        // Only the first problem is kept, so the caller has to pass in an empty error to learn of
        // one.
        if (!reasoned && error.empty())
            error = "line " + std::to_string(line.line) + ": '# uncompared: " + value +
                    "' needs its reason: '# uncompared: NAME (WHY)'";
        names.push_back(Vyk_FixtureTrim(value.substr(0, open)));
    }
    return names;
}

bool Vyk_FixturePropertyDirective(const Vyk_DirectiveLine& line, Vyk_FixtureProperty& property) {
    const bool present = line.key == "property";
    if (!present && line.key != "no-property") return false;
    // Clears what an earlier directive left in a reused object; words missing from this one then
    // stay empty.
    property = Vyk_FixtureProperty();
    property.present = present;
    std::string assignment;
    std::istringstream(line.value) >> property.signal >> assignment;
    const size_t eq = assignment.find('=');
    property.name = assignment.substr(0, eq);
    if (eq != std::string::npos) property.value = assignment.substr(eq + 1);
    return true;
}

const std::vector<std::string>& Vyk_FixtureCommonKeys() {
    static const std::vector<std::string> keys = {"param",        "text",       "switch",      "device",
                                                  "no-bit-level", "uncompared", "ends-session"};
    return keys;
}

std::vector<std::string> Vyk_FixtureKeys(const std::vector<std::string>& own) {
    std::vector<std::string> keys = own;
    keys.insert(keys.end(), Vyk_FixtureCommonKeys().begin(), Vyk_FixtureCommonKeys().end());
    return keys;
}

std::string Vyk_IndentedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  " + line + "\n";
    return out;
}
