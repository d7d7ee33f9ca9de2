// A netlist fixture that runs through the whole flow states, in directives
// of its header (tests/README.md), what the run must print and write:
//   # param: NAME=VALUE     an integer parameter for the run
//   # expect: TEXT          the next reported line, in order (which printed
//                           lines a harness reports is its own choice)
//   # has: TEXT             the written netlist holds TEXT
//   # lacks: TEXT           it does not
//   # trace: TEXT           some message holds TEXT
#ifndef VYK_TESTS_SUPPORT_VYKFLOWFIXTURE_H
#define VYK_TESTS_SUPPORT_VYKFLOWFIXTURE_H

#include <string>
#include <utility>
#include <vector>

struct Vyk_FlowFixture {
    std::string path;
    std::vector<std::pair<std::string, int>> params;
    std::vector<std::string> expected, has, lacks, traces;
    // Fails the test on a directive of another key
    // (support/vykfixturedirectives.h).
    static Vyk_FlowFixture Load(const std::string& path);
};

#endif
