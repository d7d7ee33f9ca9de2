/*
 * Declares a print object that takes its signal name, width and line at construction and holds
 * them as members, so Print needs no arguments and no access to the netlist.
 */
#ifndef VYK_MACROMSG_VYKBUSTRIPRINTOBJ_H
#define VYK_MACROMSG_VYKBUSTRIPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports a tristate buffer inferred for a signal.
class Vyk_TrstPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_TrstPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line, const Port::String& signal,
                     int width);
    ~Vyk_TrstPrintObj() override;
    void Print() override;

private:
    int m_line;
    Port::String m_signal;
    int m_width;
};

#endif  // VYK_MACROMSG_VYKBUSTRIPRINTOBJ_H
