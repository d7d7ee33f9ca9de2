#include "utility/vykworkingmark.h"

#include <algorithm>
#include <utility>

namespace {

// Filled while the library's constants are built, read-only afterwards:
// the same for every run.
std::vector<std::string>& Declared() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

Vyk_WorkingMark::Vyk_WorkingMark(std::string name) : m_name(std::move(name)) {
    std::vector<std::string>& names = Declared();
    if (std::find(names.begin(), names.end(), m_name) == names.end()) names.push_back(m_name);
}

std::vector<std::string> Vyk_WorkingMark::All() { return Declared(); }
