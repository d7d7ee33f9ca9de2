#ifndef VYK_MACROMSG_VYKCOMPARATORPRINTOBJ_H
#define VYK_MACROMSG_VYKCOMPARATORPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

class Vyk_MacroCompare;

// Reports a comparator inferred for a signal. The comparator description is
// not owned: it lives in the graph, which outlives the block's messages, and
// is read only when printing.
class Vyk_ComparatorPrintObj : public Vyk_MacroPrintObj {
 public:
  Vyk_ComparatorPrintObj(int type, const Port::String& blockName, int line,
                         const Port::String& signal, const Vyk_MacroCompare* comparator);
  ~Vyk_ComparatorPrintObj() override;
  void Print() override;

 private:
  int m_line;
  Port::String m_signal;
  const Vyk_MacroCompare* m_comparator;
};

#endif  // VYK_MACROMSG_VYKCOMPARATORPRINTOBJ_H
