// What the netlist fixture runners share: the fixture files of a folder in a
// stable order, a test name made from a fixture's path, and the status lines
// a run printed.
#ifndef VYK_TESTS_SUPPORT_VYKFIXTUREFILES_H
#define VYK_TESTS_SUPPORT_VYKFIXTUREFILES_H

#include "port/vykmsg.h"

#include <string>
#include <vector>

// The .vnl files of the folder, sorted by path. With a prefix, only the
// files whose name starts with it (prefixWanted) or does not (!prefixWanted).
// A missing folder gives no files.
std::vector<std::string> Vyk_FixtureFiles(const std::string& folder, const std::string& prefix = std::string(),
                                          bool prefixWanted = true);

// The fixture's file name without its extension, every character a test
// name cannot hold replaced by '_'.
std::string Vyk_FixtureTestName(const std::string& path);

// The status messages the sink captured, cut into lines (a message may
// hold several), without their newlines.
std::vector<std::string> Vyk_StatusLines(const Port::CapturingSink& sink);

#endif
