/*
 * Declares a report object that holds the signal name and register width it is given, so Print
 * needs no arguments; the reference from GetSignal lasts only as long as the object.
 */
#ifndef VYK_MACROMSG_VYKFFPRINTOBJ_H
#define VYK_MACROMSG_VYKFFPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports a register inferred for a signal.
class Vyk_FFPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_FFPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, const Port::String& signal, int width);
    ~Vyk_FFPrintObj() override;
    void Print() override;
    const Port::String& GetSignal() const { return m_signal; }

private:
    Port::String m_signal;
    int m_width;
};

#endif  // VYK_MACROMSG_VYKFFPRINTOBJ_H
