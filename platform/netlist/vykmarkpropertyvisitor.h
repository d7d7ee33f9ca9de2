// Property marks: what a signal or port carries in place of a property,
// which a copy of its properties must carry along too, or the copy would
// mean less than the original.
//
// - A signal's marks are its flag word: Vyk_Edge::FLAG_KEEP stands for a
//   KEEP (a signal kept by the flag alone is kept as surely as one with the
//   property, Vyk_IsKeptSignal), FLAG_INTERNAL for a signal the user did not
//   name, and the other bits are the callers' own.
// - A port's mark is its in/out mark (Vyk_Port::IsInOut).
//
// The mark words of signals and ports (GetMarks) are not property marks:
// they belong to the walk that set them and are never copied.
#ifndef VYK_NETLIST_MARKPROPERTYVISITOR_H
#define VYK_NETLIST_MARKPROPERTYVISITOR_H

class Vyk_Edge;
class Vyk_Port;

class Vyk_MarkPropertyVisitor {
public:
    // Adds the marks of from to to; nothing is cleared.
    static void CopyPropertyMarks(Vyk_Edge* to, const Vyk_Edge* from);
    static void CopyPropertyMarks(Vyk_Port* to, const Vyk_Port* from);
};

#endif
