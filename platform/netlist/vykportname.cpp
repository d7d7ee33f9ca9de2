/*
 * Hands out counted name entries, shared through a table when there is one, and deletes each with
 * its last hold.
 */
#include "netlist/vykportname.h"

Vyk_PortNameTable::~Vyk_PortNameTable() {
    for (auto& named : m_entries) named.second->table = nullptr;
}

Vyk_PortNameTable::Entry* Vyk_PortNameTable::Hold(Vyk_PortNameTable* table, const std::string& name) {
    if (table) {
        const auto found = table->m_entries.find(name);
        if (found != table->m_entries.end()) {
            ++found->second->holds;
            return found->second;
        }
    }
    Entry* entry = new Entry{name, table, 1};
    if (table) table->m_entries.emplace(entry->text, entry);
    return entry;
}

void Vyk_PortNameTable::Release(Entry* entry) {
    if (!entry || --entry->holds > 0) return;
    // The key is a view of the entry's text, so it must go before the entry does.
    if (entry->table) entry->table->m_entries.erase(entry->text);
    delete entry;
}
