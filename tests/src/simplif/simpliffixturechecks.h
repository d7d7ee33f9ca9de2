// The expectations the simplification fixture catalogues write alike, in
// directives (tests/README.md):
//   # count: Kind=N Kind=N           operators of the top block afterwards
//   # unchanged                      the netlist is written back as it was
//   # property: sig NAME=VALUE       a signal property afterwards
//   # no-property: sig NAME          a property the signal must not carry
// and their check once the rules have run, with that of the messages the
// rules printed. Each catalogue reads its own directives besides these.
#ifndef VYK_TESTS_SRC_SIMPLIF_SIMPLIFFIXTURECHECKS_H
#define VYK_TESTS_SRC_SIMPLIF_SIMPLIFFIXTURECHECKS_H

#include "simplifrunner.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykedge.h"
#include "netlist/vykproperty.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace simpliftest {

struct CommonExpectations {
    // The keys Take reads.
    static std::vector<std::string> Keys() { return {"count", "unchanged", "property", "no-property"}; }
    // Those with the catalogue's own and the keys every fixture may carry.
    static std::vector<std::string> KeysWith(std::vector<std::string> own) {
        for (const std::string& key : Keys()) own.push_back(key);
        return Vyk_FixtureKeys(own);
    }

    std::vector<std::pair<std::string, int>> counts;
    bool unchanged = false;
    std::vector<Vyk_FixtureProperty> properties;

    // Takes these directives of the fixture.
    void Take(const Vyk_FixtureDirectives& directives) {
        for (const Vyk_DirectiveLine& line : directives.All()) {
            Vyk_FixtureProperty property;
            if (line.key == "count") {
                for (const auto& count : Vyk_FixtureCounts(line.value)) counts.push_back(count);
            } else if (line.key == "unchanged") {
                unchanged = true;
            } else if (Vyk_FixturePropertyDirective(line, property)) {
                properties.push_back(property);
            }
        }
    }
};

// The fixture as read and cleaned before any rule runs: what "# unchanged"
// compares the result with.
inline std::unique_ptr<Vyk_Graph> CleanedReference(const std::string& text, const std::string& file) {
    std::unique_ptr<Vyk_Graph> reference = ReadNetlist(text, file);
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    if (reference) reference->Accept(&cleaner);
    return reference;
}

inline std::string PropertyText(const Vyk_Property* p) {
    if (p->GetValueType() == Vyk_Property::BOOL) return p->GetPropertyBool() ? "true" : "false";
    return p->GetPropertyString();
}

// The messages as printed, each ended by its newline, against the
// "# expect:" lines of the fixture, which carry no newline.
inline void ExpectPrintedMessages(const std::vector<std::string>& printed, const std::vector<std::string>& expected,
                                  const std::string& file) {
    std::vector<std::string> messages;
    for (const std::string& m : printed) {
        EXPECT_TRUE(!m.empty() && m.back() == '\n') << file << ": message without newline: " << m;
        messages.push_back(m.substr(0, m.find_last_not_of('\n') + 1));
    }
    EXPECT_EQ(expected, messages) << file;
}

// A signal the fixture names but the result lacks is a fatal failure: the
// caller stops at it (testing::Test::HasFatalFailure).
inline void ExpectCommon(const Vyk_Graph& graph, const Vyk_Graph& reference, const CommonExpectations& e,
                         const std::string& file) {
    for (const auto& count : e.counts)
        EXPECT_EQ(count.second, CountOperators(graph, count.first)) << file << ": " << count.first;
    if (e.unchanged) {
        EXPECT_EQ(WriteNetlist(reference), WriteNetlist(graph)) << file;
    }
    for (const Vyk_FixtureProperty& p : e.properties) {
        const Vyk_Edge* edge = graph.GetTopNode()->GetEdgeByName(p.signal);
        ASSERT_TRUE(edge) << file << ": no signal " << p.signal;
        const Vyk_Property* property = edge->GetOwnProperty(p.name);
        if (!p.present) {
            EXPECT_FALSE(property) << file << ": " << p.signal << " carries " << p.name;
            continue;
        }
        ASSERT_TRUE(property) << file << ": " << p.signal << " lacks " << p.name;
        EXPECT_EQ(p.value, PropertyText(property)) << file << ": " << p.signal << "." << p.name;
    }
}

}  // namespace simpliftest

#endif
