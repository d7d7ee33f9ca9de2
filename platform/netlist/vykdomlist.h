// DomList: the list of the Boolean function library (the function trees
// hold their sons in one). It holds untyped
// element pointers (function trees, equations, ...) and never owns them:
// freeing a list frees the list only.
//
// Positions count from 1. A position outside 1 .. size is refused: reads
// give null, deletions and insertions change nothing.
#ifndef VYK_NETLIST_DOMLIST_H
#define VYK_NETLIST_DOMLIST_H

#include <vector>

class DomList {
public:
    DomList() = default;
    explicit DomList(int capacity);
    DomList(const DomList&) = default;
    DomList& operator=(const DomList&) = default;
    DomList(DomList&&) = default;
    DomList& operator=(DomList&&) = default;

    int Size() const { return static_cast<int>(m_elts.size()); }
    bool IsEmpty() const { return m_elts.empty(); }
    // The element at a position from 1; null outside the list.
    void* Get(int pos) const;
    // Replaces the element at a position; false outside the list.
    bool Set(int pos, void* elt);
    void Add(void* elt) { m_elts.push_back(elt); }
    // Inserts before the element at pos; pos = size + 1 appends.
    bool Insert(int pos, void* elt);
    // Removes the element at pos, the later ones moving up; the element
    // removed, or null outside the list.
    void* DelShift(int pos);
    // The position of the first occurrence of the element, 0 when absent.
    int Find(const void* elt) const;
    void Clear() { m_elts.clear(); }

    const std::vector<void*>& Elements() const { return m_elts; }

private:
    std::vector<void*> m_elts;
};

// The library's list calls.
DomList* ListCreate();
DomList* ListCreateWithSize(int capacity);
// Appends one element at the end.
void ListAddElt(DomList* list, void* elt);
// Appends every element of `from` (in order) at the end of `to`; `from`
// keeps its elements and stays the caller's.
void ListAppend(DomList* to, const DomList* from);
// Removes the element at pos (from 1), shifting the later ones; returns it,
// or null outside the list.
void* ListDelShift(DomList* list, int pos);
// Frees the list itself, not its elements. Null is allowed.
void ListQuickDelete(DomList* list);
int ListNbElts(const DomList* list);
void* ListGetElt(const DomList* list, int pos);
bool ListSetElt(DomList* list, int pos, void* elt);
bool ListInsertElt(DomList* list, int pos, void* elt);

#endif
