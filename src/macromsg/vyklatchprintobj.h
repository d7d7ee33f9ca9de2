/*
 * Declares a message object that keeps the latch's signal name and width from construction until
 * Print, which takes no arguments and so depends on these two fields alone.
 */
#ifndef VYK_MACROMSG_VYKLATCHPRINTOBJ_H
#define VYK_MACROMSG_VYKLATCHPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Warns about a latch inferred for a signal.
class Vyk_LatchPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_LatchPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, const Port::String& signal,
                      int width);
    ~Vyk_LatchPrintObj() override;
    void Print() override;

private:
    Port::String m_signal;
    int m_width;
};

#endif  // VYK_MACROMSG_VYKLATCHPRINTOBJ_H
