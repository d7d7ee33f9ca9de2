#include "support/vykflowfixture.h"

#include "support/vykfixturefiles.h"

#include <fstream>

namespace {

std::pair<std::string, int> IntegerParam(const std::string& assignment) {
    const size_t eq = assignment.find('=');
    return {assignment.substr(0, eq), std::stoi(assignment.substr(eq + 1))};
}

// The list a text directive adds to, or null when the line holds none.
std::vector<std::string>* TextList(Vyk_FlowFixture& fixture, const std::string& line, std::string& value) {
    const std::pair<const char*, std::vector<std::string>*> lists[] = {{"# expect: ", &fixture.expected},
                                                                       {"# has: ", &fixture.has},
                                                                       {"# lacks: ", &fixture.lacks},
                                                                       {"# trace: ", &fixture.traces}};
    for (const auto& list : lists) {
        value = Vyk_FixtureValue(line, list.first);
        if (!value.empty()) return list.second;
    }
    return nullptr;
}

}  // namespace

Vyk_FlowFixture Vyk_FlowFixture::Load(const std::string& path) {
    Vyk_FlowFixture fixture;
    fixture.path = path;
    std::ifstream in(path);
    std::string line, value;
    while (std::getline(in, line)) {
        const std::string param = Vyk_FixtureValue(line, "# param: ");
        if (!param.empty()) {
            fixture.params.push_back(IntegerParam(param));
        } else if (std::vector<std::string>* list = TextList(fixture, line, value)) {
            list->push_back(value);
        }
    }
    return fixture;
}
