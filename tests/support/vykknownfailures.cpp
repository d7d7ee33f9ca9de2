/*
 * Filters a fixture's rewrite check failures through a table of expected ones. The entry is looked
 * up by path, then its stage is compared with the first failure's by position in
 * Vyk_RewriteCheck::Stages(), so the order of that list decides what counts as earlier or later.
 */
#include "support/vykknownfailures.h"

#include <algorithm>

namespace {

// KNOWN FAILURES: the fixtures the rewrite check finds faults in that are
// being mended elsewhere. Empty this table as the mends land.
const std::vector<Vyk_KnownFailure> kKnownFailures = {};

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test comes first, as the subtraction would wrap around for a text shorter than the
    // tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A name not in the list gives stages.size(), which ranks after every listed stage.
size_t StageIndex(const std::string& stage) {
    const std::vector<std::string>& stages = Vyk_RewriteCheck::Stages();
    return static_cast<size_t>(std::find(stages.begin(), stages.end(), stage) - stages.begin());
}

std::vector<std::string> Texts(const std::vector<Vyk_RewriteCheck::Failure>& failures) {
    std::vector<std::string> texts;
    for (const auto& failure : failures) texts.push_back(failure.stage + ": " + failure.text);
    return texts;
}

}  // namespace

const std::vector<Vyk_KnownFailure>& Vyk_KnownFailures() { return kKnownFailures; }

const Vyk_KnownFailure* Vyk_FindKnownFailure(const std::string& fixturePath,
                                             const std::vector<Vyk_KnownFailure>& table) {
    // The added slash keeps the match to whole path parts: "a/b.vnl" fits "src/a/b.vnl" but not
    // "src/xa/b.vnl".
    for (const Vyk_KnownFailure& known : table)
        if (fixturePath == known.fixture || EndsWith(fixturePath, std::string("/") + known.fixture)) return &known;
    return nullptr;
}

std::vector<std::string> Vyk_UnexpectedFailures(const std::string& fixturePath,
                                                const std::vector<Vyk_RewriteCheck::Failure>& failures,
                                                const std::vector<Vyk_KnownFailure>& table) {
    const Vyk_KnownFailure* known = Vyk_FindKnownFailure(fixturePath, table);
    if (!known) return Texts(failures);
    const std::string entry =
        std::string("the known-failure entry of ") + known->fixture + " (" + known->stage + ": " + known->reason + ")";
    if (failures.empty()) return {entry + " is out of date: the fixture passes; remove the entry"};
    const size_t first = StageIndex(failures.front().stage);
    const size_t listed = StageIndex(known->stage);
    // Failures after the first are dropped too, whatever their stage.
    if (first == listed) return {};
    std::vector<std::string> texts = Texts(failures);
    if (first > listed)
        texts.insert(texts.begin(), entry + " is out of date: the fixture now first fails " + failures.front().stage);
    return texts;
}
