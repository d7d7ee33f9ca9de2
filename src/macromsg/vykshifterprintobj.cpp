/*
 * Stores the facts about one shifter at construction and prints them as a single status line. Kind
 * and direction are kept as codes and become words only in Print, through KindText and
 * DirectionText.
 */
#include "macromsg/vykshifterprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykshifterprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_ShifterPrintObj::Vyk_ShifterPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                                         const Port::String& signal, int width, Kind kind, Direction direction)
    : Vyk_MacroPrintObj(type, blockName.str(), true),
      m_line(line),
      m_signal(signal),
      m_width(width),
      m_kind(kind),
      m_direction(direction) {}

Vyk_ShifterPrintObj::~Vyk_ShifterPrintObj() = default;

// Returns string literals, so the result needs no freeing, and an unknown code still gives Print a
// valid text for its %s.
const char* Vyk_ShifterPrintObj::KindText(Kind kind) {
    switch (kind) {
    case Vyk_MacroLShifter::KIND_LOGICAL: return "logical";
    case Vyk_MacroLShifter::KIND_ARITHMETIC: return "arithmetic";
    case Vyk_MacroLShifter::KIND_ROTATE: return "rotate";
    default: return "";
    }
}

const char* Vyk_ShifterPrintObj::DirectionText(Direction direction) {
    switch (direction) {
    case Vyk_MacroLShifter::DIR_LEFT: return "left";
    case Vyk_MacroLShifter::DIR_RIGHT: return "right";
    case Vyk_MacroLShifter::DIR_LEFTRIGHT: return "left/right";
    default: return "";
    }
}

void Vyk_ShifterPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Status("Found %d-bit shifter %s %s for signal <%s> created at line %d\n", m_width, KindText(m_kind),
                DirectionText(m_direction), m_signal.c_str(), m_line);
}
