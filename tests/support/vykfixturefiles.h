// What the netlist fixture runners share besides the directive parser
// (support/vykfixturedirectives.h): the fixture files of a folder in a
// stable order, their text, a test name made from a fixture's path, the
// values several directives share, and the status lines a run printed.
#ifndef VYK_TESTS_SUPPORT_VYKFIXTUREFILES_H
#define VYK_TESTS_SUPPORT_VYKFIXTUREFILES_H

#include "port/vykmsg.h"
#include "support/vykfixturedirectives.h"

#include <string>
#include <utility>
#include <vector>

// The .vnl files of the folder, sorted by path. With a prefix, only the
// files whose name starts with it (prefixWanted) or does not (!prefixWanted).
// A missing folder gives no files.
std::vector<std::string> Vyk_FixtureFiles(const std::string& folder, const std::string& prefix = std::string(),
                                          bool prefixWanted = true);

// The whole file as text; a file that cannot be read gives an empty text.
std::string Vyk_ReadFixtureText(const std::string& path);

// The fixture's file name without its extension, every character a test
// name cannot hold replaced by '_'.
std::string Vyk_FixtureTestName(const std::string& path);

// The text without its leading and trailing blanks.
std::string Vyk_FixtureTrim(const std::string& text);
// "name=value", both sides trimmed; no '=' gives an empty value.
std::pair<std::string, std::string> Vyk_FixtureAssignment(const std::string& text);
// The (kind, count) pairs of a "# count: Kind=N Kind=N" value.
std::vector<std::pair<std::string, int>> Vyk_FixtureCounts(const std::string& value);

// A signal property expected after the run: "# property: sig NAME=VALUE"
// wants it with that value, "# no-property: sig NAME" wants it absent.
struct Vyk_FixtureProperty {
    std::string signal, name, value;
    bool present = true;
};
// Whether the directive is one of those two, with what it expects.
bool Vyk_FixturePropertyDirective(const Vyk_DirectiveLine& line, Vyk_FixtureProperty& property);

// The keys a fixture of any folder may carry besides its runner's: the
// settings (support/vykfixturesettings.h), "no-bit-level", which the
// all-netlists check reads of every fixture, and "uncompared", which the
// equivalence check reads of every fixture.
const std::vector<std::string>& Vyk_FixtureCommonKeys();
// A runner's own keys with the common ones: what its fixtures may carry.
std::vector<std::string> Vyk_FixtureKeys(const std::vector<std::string>& own);
// The outputs a fixture's "# uncompared: NAME (WHY)" lines name: outputs
// the original never knows a bit of, so the equivalence check compares
// nothing of them. A line without its reason in parentheses is reported in
// error (the others still count).
std::vector<std::string> Vyk_FixtureUncompared(const Vyk_FixtureDirectives& directives, std::string& error);

// The lines, each indented by two spaces and ended by a newline: a readable
// form for comparing line lists in a failure message.
std::string Vyk_IndentedLines(const std::vector<std::string>& lines);

// The status messages the sink captured, cut into lines (a message may
// hold several), without their newlines.
std::vector<std::string> Vyk_StatusLines(const Port::CapturingSink& sink);

#endif
