/*
 * Turns positions counted from 1 into vector indexes from 0, checking the range before each
 * access. The List functions forward to a DomList after a null check, so a null list reads as
 * empty and ignores changes.
 */
#include "netlist/vykdomlist.h"

#include <cstddef>

DomList::DomList(int capacity) {
    // Only reserves room, so the size stays 0; a negative capacity cast to size_t would be huge
    // and make reserve throw.
    if (capacity > 0) m_elts.reserve(static_cast<std::size_t>(capacity));
}

void* DomList::Get(int pos) const {
    if (pos < 1 || pos > Size()) return nullptr;
    return m_elts[static_cast<std::size_t>(pos - 1)];
}

bool DomList::Set(int pos, void* elt) {
    if (pos < 1 || pos > Size()) return false;
    m_elts[static_cast<std::size_t>(pos - 1)] = elt;
    return true;
}

bool DomList::Insert(int pos, void* elt) {
    if (pos < 1 || pos > Size() + 1) return false;
    // With 3 elements, pos 4 gives begin() + 3, which is end().
    m_elts.insert(m_elts.begin() + (pos - 1), elt);
    return true;
}

void* DomList::DelShift(int pos) {
    if (pos < 1 || pos > Size()) return nullptr;
    void* elt = m_elts[static_cast<std::size_t>(pos - 1)];
    m_elts.erase(m_elts.begin() + (pos - 1));
    return elt;
}

int DomList::Find(const void* elt) const {
    for (std::size_t i = 0; i < m_elts.size(); ++i)
        if (m_elts[i] == elt) return static_cast<int>(i) + 1;
    return 0;
}

DomList* ListCreate() { return new DomList(); }

DomList* ListCreateWithSize(int capacity) { return new DomList(capacity); }

void ListAddElt(DomList* list, void* elt) {
    if (list) list->Add(elt);
}

void ListAppend(DomList* to, const DomList* from) {
    if (!to || !from) return;
    // Adding while walking the same vector could reallocate it under the loop; with the copy, [a,
    // b] appended to itself gives [a, b, a, b].
    const std::vector<void*> elts = from->Elements();  // `from` may be `to`
    for (void* elt : elts) to->Add(elt);
}

void* ListDelShift(DomList* list, int pos) { return list ? list->DelShift(pos) : nullptr; }

void ListQuickDelete(DomList* list) { delete list; }

int ListNbElts(const DomList* list) { return list ? list->Size() : 0; }

// Null can also be a stored element.
void* ListGetElt(const DomList* list, int pos) { return list ? list->Get(pos) : nullptr; }

bool ListSetElt(DomList* list, int pos, void* elt) { return list && list->Set(pos, elt); }

bool ListInsertElt(DomList* list, int pos, void* elt) { return list && list->Insert(pos, elt); }
