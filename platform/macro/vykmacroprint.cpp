/*
 * Collects message objects while a block is processed and issues them later in one go. A new
 * collector makes itself the process-wide instance; objects enter through Add, may be dropped by
 * Withdraw, and Print empties the list.
 */
#include "macro/vykmacroprint.h"

#include "port/vykmsg.h"

#include <algorithm>

namespace {
const char* const kSource = "macro/vykmacroprint";
const char* const kRevision = "$Revision: 1.1 $";

Vyk_MacroPrint* g_instance = nullptr;
}  // namespace

Vyk_MacroPrintObj::Vyk_MacroPrintObj(TYPE type, const std::string& blockName, bool flag)
    : m_type(type), m_blockName(blockName), m_flag(flag) {}

Vyk_MacroPrintObj::~Vyk_MacroPrintObj() = default;

void Vyk_MacroPrintObj::PrintIndent(bool indent) const {
    if (!indent) return;
    Port::Message("Vyk", kSource, __LINE__, kRevision).StatusText(INDENT);
}

void Vyk_MacroPrintObj::PrintPrefix() const {
    if (m_prefix.empty()) return;
    Port::Message("Vyk", kSource, __LINE__, kRevision).StatusText(m_prefix);
}

Vyk_MacroPrint::Vyk_MacroPrint(Vyk_Graph* graph, int section) : m_graph(graph), m_section(section) {
    g_instance = this;
}

Vyk_MacroPrint::~Vyk_MacroPrint() {
    // A newer collector may have taken over as the instance, and deleting the older one must not
    // clear it.
    if (g_instance == this) g_instance = nullptr;
}

Vyk_MacroPrint* Vyk_MacroPrint::GetInstance() { return g_instance; }

void Vyk_MacroPrint::Add(Vyk_MacroPrintObj* obj) {
    if (obj) m_objects.emplace_back(obj);
}

size_t Vyk_MacroPrint::Withdraw(const std::function<bool(const Vyk_MacroPrintObj&)>& test) {
    const size_t before = m_objects.size();
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [&test](const std::unique_ptr<Vyk_MacroPrintObj>& obj) { return test(*obj); }),
                    m_objects.end());
    return before - m_objects.size();
}

void Vyk_MacroPrint::Print() {
    // Taken out first: an object printed here is never printed again, even
    // when a later one ends the session.
    std::vector<std::unique_ptr<Vyk_MacroPrintObj>> pending;
    // Objects added while printing land in the emptied m_objects and wait for the next round: with
    // A and B pending and A adding C, the order is A, B, C.
    while (!m_objects.empty()) {
        pending.swap(m_objects);
        for (auto& obj : pending) obj->Print();
        // Must be empty before the next swap, or the printed objects would go back into m_objects.
        pending.clear();
    }
}
