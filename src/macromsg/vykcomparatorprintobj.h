#ifndef VYK_MACROMSG_VYKCOMPARATORPRINTOBJ_H
#define VYK_MACROMSG_VYKCOMPARATORPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

#include <string>

class Vyk_MacroCompare;

// Reports a comparator inferred for a signal. The description is read when
// the report is made: the comparator's macro block may go (with its last
// instance) before the block's messages are printed.
class Vyk_ComparatorPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_ComparatorPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                           const Port::String& signal, const Vyk_MacroCompare* comparator);
    ~Vyk_ComparatorPrintObj() override;
    void Print() override;

private:
    int m_line;
    Port::String m_signal;
    std::string m_description;
};

#endif  // VYK_MACROMSG_VYKCOMPARATORPRINTOBJ_H
