// The one grammar of the netlist fixtures (tests/README.md has every
// directive): a comment line of a fixture
//   # KEY: VALUE
// is a directive, KEY of lower-case letters, digits and '-', VALUE the rest
// of the line after one space (kept as written: trailing blanks count). A
// line "# KEY" alone is a flag directive with an empty value. Every other
// line, netlist or prose comment, is none.
//
// A runner loads its fixtures with the keys it reads (the keys every
// fixture may carry, Vyk_FixtureCommonKeys, come with them), and the load
// fails the test on a directive of any other key and on a comment that
// spells a known key another way ("#expect:", "# Expect:"): either would
// otherwise be read as prose and its check silently skipped.
//
//   const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::Load(path, {"expect", "unchanged"});
//   for (const std::string& line : d.Values("expect")) ...
//   if (d.Has("unchanged")) ...
//
// Code that reads one key of a fixture its runner checks (the settings,
// the outputs left uncompared) peeks at it instead.
#ifndef VYK_TESTS_SUPPORT_VYKFIXTUREDIRECTIVES_H
#define VYK_TESTS_SUPPORT_VYKFIXTUREDIRECTIVES_H

#include <string>
#include <utility>
#include <vector>

struct Vyk_DirectiveLine {
    std::string key, value;
    int line;  // from 1
};

class Vyk_FixtureDirectives {
public:
    // The directives of the text (of the file, which names it in a
    // failure); each problem of the text fails the test.
    static Vyk_FixtureDirectives Parse(const std::string& text, const std::vector<std::string>& ownKeys,
                                       const std::string& name);
    // A file that cannot be read has no directives.
    static Vyk_FixtureDirectives Load(const std::string& path, const std::vector<std::string>& ownKeys);
    // The directives, unchecked.
    static Vyk_FixtureDirectives PeekText(const std::string& text);
    static Vyk_FixtureDirectives Peek(const std::string& path);

    // Every directive, in file order.
    const std::vector<Vyk_DirectiveLine>& All() const { return m_lines; }
    // The values of one key, in file order.
    std::vector<std::string> Values(const std::string& key) const;
    // The last value of the key, trimmed; empty when there is none.
    std::string Value(const std::string& key) const;
    bool Has(const std::string& key) const;
    // The "name=value" values of the key, both sides trimmed.
    std::vector<std::pair<std::string, std::string>> Assignments(const std::string& key) const;
    // The same with integer values ("# param: NAME=VALUE").
    std::vector<std::pair<std::string, int>> IntegerAssignments(const std::string& key) const;
    // The blank-separated words of every value of the key, in order.
    std::vector<std::string> Words(const std::string& key) const;
    // One line per directive whose key is not among those given ("line 3:
    // '# exepct' is no directive here"); empty when every key is known.
    std::string Unknown(const std::vector<std::string>& keys) const;
    // One line per comment that is no directive but names one of the keys
    // given in another spelling: without its blank ("#expect:"), in other
    // letter case ("# Expect:"), or with blanks before the colon.
    std::string Misspelt(const std::vector<std::string>& keys) const;

    // Whether the line is a directive; if so its key and value.
    static bool ParseLine(const std::string& line, std::string& key, std::string& value);

private:
    std::vector<Vyk_DirectiveLine> m_lines;
    // The comment lines that are no directive, each with the key it would
    // name written the grammar's way (lower case, no blanks).
    std::vector<Vyk_DirectiveLine> m_near;
};

#endif
