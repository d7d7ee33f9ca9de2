#ifndef VYK_TESTS_SUPPORT_EXPECTREWRITE_H
#define VYK_TESTS_SUPPORT_EXPECTREWRITE_H

#include "support/vykfixturefiles.h"
#include "support/vykknownfailures.h"
#include "support/vykrewritecheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The check every fixture harness ends with (see support/vykrewritecheck.h):
// the rewritten graph, its text read back, and the rest of the flow on it
// must all compute what the fixture computes. A failure the known-failure
// table lists for the fixture is let through; any other fails the test.
// A fixture file's "# uncompared:" lines name the outputs it allows never
// to be compared; a test of a netlist of its own passes them in options.
inline void Vyk_ExpectRewriteHolds(const std::string& fixture, const Vyk_GraphFactory& make, const Vyk_Graph& rewritten,
                                   const Vyk_RewriteCheck::Options& options = Vyk_RewriteCheck::Options()) {
    Vyk_RewriteCheck::Options withFixture = options;
    std::string error;
    for (const std::string& name : Vyk_FixtureUncompared(Vyk_FixtureDirectives::Peek(fixture), error))
        withFixture.uncompared.push_back(name);
    if (!error.empty()) ADD_FAILURE() << fixture << ": " << error;
    const std::vector<Vyk_RewriteCheck::Failure> failures = Vyk_RewriteCheck::Run(make, rewritten, withFixture);
    for (const std::string& text : Vyk_UnexpectedFailures(fixture, failures)) ADD_FAILURE() << fixture << ": " << text;
}

// The default options for a rewrite made by the named rule (or rules).
inline Vyk_RewriteCheck::Options Vyk_RewriteCheckAfter(const std::string& rule) {
    Vyk_RewriteCheck::Options options;
    options.rule = rule;
    return options;
}

// The same for rules run one after another, named in order.
inline Vyk_RewriteCheck::Options Vyk_RewriteCheckAfter(const std::vector<std::string>& rules) {
    std::string names;
    for (const std::string& rule : rules) names += (names.empty() ? "" : ", ") + rule;
    return Vyk_RewriteCheckAfter(names);
}

// The same options, without the rest of the flow: for a test whose rule
// was the whole flow.
inline Vyk_RewriteCheck::Options Vyk_RewriteCheckWithoutFlow() {
    Vyk_RewriteCheck::Options options = Vyk_RewriteCheckAfter("the flow");
    options.runFlow = false;
    return options;
}

#endif
