/*
 * Declares a report object for one multiplier, which keeps its operand widths, signal and source
 * line until Print is called.
 */
#ifndef VYK_MACROMSG_VYKMULTPRINTOBJ_H
#define VYK_MACROMSG_VYKMULTPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports a multiplier inferred for a signal.
class Vyk_BasicInfMultPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_BasicInfMultPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                             const Port::String& signal, int firstWidth, int secondWidth);
    ~Vyk_BasicInfMultPrintObj() override;
    void Print() override;

private:
    int m_line;
    Port::String m_signal;
    // The two widths are kept apart because the operands may differ in size.
    int m_firstWidth;
    int m_secondWidth;
};

#endif  // VYK_MACROMSG_VYKMULTPRINTOBJ_H
