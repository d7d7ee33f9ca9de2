#ifndef VYK_MACROMSG_VYKSHIFTERPRINTOBJ_H
#define VYK_MACROMSG_VYKSHIFTERPRINTOBJ_H

#include "macro/vykmacrolshifter.h"
#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports a shifter inferred for a signal, with its kind and direction.
class Vyk_ShifterPrintObj : public Vyk_MacroPrintObj {
public:
    // The shifter macro's own codes.
    enum Kind {
        KIND_LOGICAL = Vyk_MacroLShifter::KIND_LOGICAL,
        KIND_ARITHMETIC = Vyk_MacroLShifter::KIND_ARITHMETIC,
        KIND_ROTATE = Vyk_MacroLShifter::KIND_ROTATE
    };
    enum Direction {
        DIR_LEFT = Vyk_MacroLShifter::DIR_LEFT,
        DIR_RIGHT = Vyk_MacroLShifter::DIR_RIGHT,
        DIR_LEFT_RIGHT = Vyk_MacroLShifter::DIR_LEFTRIGHT
    };

    Vyk_ShifterPrintObj(int type, const Port::String& blockName, int line, const Port::String& signal, int width,
                        int kind, int direction);
    ~Vyk_ShifterPrintObj() override;
    void Print() override;

    // "logical", "arithmetic", "rotate"; "" for any other code.
    static const char* KindText(int kind);
    // "left", "right", "left/right"; "" for any other code.
    static const char* DirectionText(int direction);

private:
    int m_line;
    Port::String m_signal;
    int m_width;
    int m_kind;
    int m_direction;
};

#endif  // VYK_MACROMSG_VYKSHIFTERPRINTOBJ_H
