#ifndef VYK_MACROMSG_VYKSHIFTERPRINTOBJ_H
#define VYK_MACROMSG_VYKSHIFTERPRINTOBJ_H

#include "macro/vykmacrolshifter.h"
#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports a shifter inferred for a signal, with its kind and direction.
class Vyk_ShifterPrintObj : public Vyk_MacroPrintObj {
public:
    using Kind = Vyk_MacroLShifter::Kind;
    using Direction = Vyk_MacroLShifter::Direction;

    Vyk_ShifterPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                        const Port::String& signal, int width, Kind kind, Direction direction);
    ~Vyk_ShifterPrintObj() override;
    void Print() override;

    // "logical", "arithmetic", "rotate"; "" for any other code.
    static const char* KindText(Kind kind);
    // "left", "right", "left/right"; "" for any other code.
    static const char* DirectionText(Direction direction);

private:
    int m_line;
    Port::String m_signal;
    int m_width;
    Kind m_kind;
    Direction m_direction;
};

#endif  // VYK_MACROMSG_VYKSHIFTERPRINTOBJ_H
