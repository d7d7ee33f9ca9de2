/*
 * Parses the header directives once and sorts them by key into a fixture, with the file's path
 * kept beside them.
 */
#include "support/vykflowfixture.h"

#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"

Vyk_FlowFixture Vyk_FlowFixture::Load(const std::string& path) {
    const Vyk_FixtureDirectives directives = Vyk_FixtureDirectives::Load(path, {"expect", "has", "lacks", "trace"});
    Vyk_FlowFixture fixture;
    fixture.path = path;
    // Pairs of name and integer, unlike the plain texts below.
    fixture.params = directives.IntegerAssignments("param");
    fixture.expected = directives.Values("expect");
    fixture.has = directives.Values("has");
    fixture.lacks = directives.Values("lacks");
    fixture.traces = directives.Values("trace");
    return fixture;
}
