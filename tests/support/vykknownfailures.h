#ifndef VYK_TESTS_SUPPORT_KNOWNFAILURES_H
#define VYK_TESTS_SUPPORT_KNOWNFAILURES_H

#include "support/vykrewritecheck.h"

#include <string>
#include <vector>

// Fixtures whose rewrite check fails for a fault of the library not mended
// yet. Each entry names the fixture (its path under tests/src, e.g.
// "memory/fixtures/polarity.vnl", followed by " at bit level" for the check
// of what the flow writes at bit level), the first stage of Vyk_RewriteCheck it
// fails at, and why. The table lives in vykknownfailures.cpp; an entry
// goes as soon as its fault is mended, and the check says when one is out
// of date.
struct Vyk_KnownFailure {
    const char* fixture;
    const char* stage;
    const char* reason;
};

const std::vector<Vyk_KnownFailure>& Vyk_KnownFailures();

// The entry whose fixture path the given path ends with; null when none.
const Vyk_KnownFailure* Vyk_FindKnownFailure(const std::string& fixturePath,
                                             const std::vector<Vyk_KnownFailure>& table = Vyk_KnownFailures());

// What a test must report of a fixture's failures: all of them when the
// fixture has no entry or fails earlier than its entry says; nothing when
// its first failure is at the stage its entry names; that the entry is out
// of date when the fixture passes or first fails later.
std::vector<std::string> Vyk_UnexpectedFailures(const std::string& fixturePath,
                                                const std::vector<Vyk_RewriteCheck::Failure>& failures,
                                                const std::vector<Vyk_KnownFailure>& table = Vyk_KnownFailures());

#endif
