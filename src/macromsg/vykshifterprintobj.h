#ifndef VYK_MACROMSG_VYKSHIFTERPRINTOBJ_H
#define VYK_MACROMSG_VYKSHIFTERPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports a shifter inferred for a signal, with its kind and direction.
class Vyk_ShifterPrintObj : public Vyk_MacroPrintObj {
 public:
  enum Kind { KIND_LOGICAL = 17, KIND_ARITHMETIC = 18, KIND_ROTATE = 19 };
  enum Direction { DIR_LEFT = 14, DIR_RIGHT = 15, DIR_LEFT_RIGHT = 16 };

  Vyk_ShifterPrintObj(int type, const Port::String& blockName, int line,
                      const Port::String& signal, int width, int kind, int direction);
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
