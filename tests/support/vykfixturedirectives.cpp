/*
 * Sorts the lines of a fixture text into directives, near misses and the rest, then answers
 * queries by key. PeekText does the sorting: it tries ParseLine first and hands what that refuses
 * to NearKey, filling m_lines and m_near. Parse adds the check against the allowed keys, with
 * Unknown looking at m_lines and Misspelt at m_near. The queries scan m_lines afresh on each call,
 * so the lists they return keep file order.
 */
#include "support/vykfixturedirectives.h"

#include "support/vykfixturefiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

bool IsKeyCharacter(char c) {
    return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-';
}

// The key a comment line that is no directive seems to name: its first
// word, lower-cased, when a colon follows it or it ends a line not indented
// ("#Expect: x" names "expect"); empty when the line is no comment or its
// first word is followed by more prose.
std::string NearKey(const std::string& line) {
    if (line.empty() || line[0] != '#') return std::string();
    size_t start = 1;
    while (start < line.size() && line[start] == ' ') ++start;
    size_t end = start;
    std::string key;
    for (; end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '-'); ++end)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(line[end])));
    size_t after = end;
    while (after < line.size() && line[after] == ' ') ++after;
    // Blanks before the colon are skipped, so "# expect : x" gives "expect". Any other character
    // after the word makes the line prose: "# no_check: x" stops at '_' and gives nothing.
    if (key.empty() || (after < line.size() && line[after] != ':')) return std::string();
    // A word alone on an indented line continues the prose above it.
    if (after == line.size() && start > 2) return std::string();
    return key;
}

}  // namespace

bool Vyk_FixtureDirectives::ParseLine(const std::string& line, std::string& key, std::string& value) {
    // The size test guards line[2]. A key has to start with a letter, although digits and '-' may
    // follow; a refused line leaves key and value untouched.
    if (line.compare(0, 2, "# ") != 0 || line.size() < 3 || !std::islower(static_cast<unsigned char>(line[2])))
        return false;
    size_t end = 2;
    while (end < line.size() && IsKeyCharacter(line[end])) ++end;
    // A lone lower-case word is a flag, so a prose line such as "# memories" counts as one too,
    // and Unknown reports it unless that key is allowed.
    if (end == line.size()) {
        key = line.substr(2);
        value.clear();
        return true;
    }
    if (line[end] != ':') return false;
    // For "# param: W=4" end is 7: the key is the 5 characters from 2, and the value is " W=4"
    // until its one blank goes.
    key = line.substr(2, end - 2);
    value = line.substr(end + 1);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    return true;
}

Vyk_FixtureDirectives Vyk_FixtureDirectives::PeekText(const std::string& text) {
    Vyk_FixtureDirectives directives;
    std::istringstream in(text);
    int number = 0;
    std::string key, value;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // A near miss keeps the whole line as its value, because Misspelt quotes it.
        if (ParseLine(line, key, value)) directives.m_lines.push_back(Vyk_DirectiveLine{key, value, number});
        else if (!(key = NearKey(line)).empty()) directives.m_near.push_back(Vyk_DirectiveLine{key, line, number});
    }
    return directives;
}

Vyk_FixtureDirectives Vyk_FixtureDirectives::Peek(const std::string& path) {
    return PeekText(Vyk_ReadFixtureText(path));
}

Vyk_FixtureDirectives Vyk_FixtureDirectives::Parse(const std::string& text, const std::vector<std::string>& ownKeys,
                                                   const std::string& name) {
    Vyk_FixtureDirectives directives = PeekText(text);
    const std::vector<std::string> keys = Vyk_FixtureKeys(ownKeys);
    const std::string problems = directives.Unknown(keys) + directives.Misspelt(keys);
    // ADD_FAILURE does not leave the function, so the caller still gets the directives.
    if (!problems.empty()) ADD_FAILURE() << name << ":\n" << problems;
    return directives;
}

Vyk_FixtureDirectives Vyk_FixtureDirectives::Load(const std::string& path, const std::vector<std::string>& ownKeys) {
    return Parse(Vyk_ReadFixtureText(path), ownKeys, path);
}

std::vector<std::string> Vyk_FixtureDirectives::Values(const std::string& key) const {
    std::vector<std::string> values;
    for (const Vyk_DirectiveLine& line : m_lines)
        if (line.key == key) values.push_back(line.value);
    return values;
}

std::string Vyk_FixtureDirectives::Value(const std::string& key) const {
    std::string value;
    // Each match overwrites the one before, so a later empty value wins over an earlier one; Has
    // tells an empty value from a missing key.
    for (const Vyk_DirectiveLine& line : m_lines)
        if (line.key == key) value = Vyk_FixtureTrim(line.value);
    return value;
}

bool Vyk_FixtureDirectives::Has(const std::string& key) const {
    for (const Vyk_DirectiveLine& line : m_lines)
        if (line.key == key) return true;
    return false;
}

std::vector<std::pair<std::string, std::string>> Vyk_FixtureDirectives::Assignments(const std::string& key) const {
    std::vector<std::pair<std::string, std::string>> assignments;
    for (const std::string& value : Values(key)) assignments.push_back(Vyk_FixtureAssignment(value));
    return assignments;
}

std::vector<std::pair<std::string, int>> Vyk_FixtureDirectives::IntegerAssignments(const std::string& key) const {
    std::vector<std::pair<std::string, int>> assignments;
    // std::stoi throws when the value has no leading number or does not fit an int; "# param: W"
    // arrives here with an empty value.
    for (const auto& assignment : Assignments(key))
        assignments.emplace_back(assignment.first, std::stoi(assignment.second));
    return assignments;
}

std::vector<std::string> Vyk_FixtureDirectives::Words(const std::string& key) const {
    std::vector<std::string> words;
    for (const std::string& value : Values(key)) {
        std::istringstream items(value);
        for (std::string word; items >> word;) words.push_back(word);
    }
    return words;
}

std::string Vyk_FixtureDirectives::Unknown(const std::vector<std::string>& keys) const {
    std::string unknown;
    for (const Vyk_DirectiveLine& line : m_lines)
        if (std::find(keys.begin(), keys.end(), line.key) == keys.end())
            unknown += "line " + std::to_string(line.line) + ": '# " + line.key + "' is no directive here\n";
    return unknown;
}

std::string Vyk_FixtureDirectives::Misspelt(const std::vector<std::string>& keys) const {
    std::string misspelt;
    // Ordinary prose such as "# Note: x" is in m_near too and is reported only if its key is a
    // known one.
    for (const Vyk_DirectiveLine& line : m_near)
        if (std::find(keys.begin(), keys.end(), line.key) != keys.end())
            misspelt += "line " + std::to_string(line.line) + ": '" + line.value + "' is read as prose; write '# " +
                        line.key + (line.value.find(':') == std::string::npos ? "'\n" : ": ...'\n");
    return misspelt;
}
