/*
 * Declares a report object for one priority encoder, which keeps its numbers, signal and source
 * line until Print is called.
 */
#ifndef VYK_MACROMSG_VYKPRIORITYENCODERPRINTOBJ_H
#define VYK_MACROMSG_VYKPRIORITYENCODERPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports a priority encoder inferred for a signal.
class Vyk_PriorityEncoderPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_PriorityEncoderPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                                const Port::String& signal, int width, int nbInputs);
    ~Vyk_PriorityEncoderPrintObj() override;
    void Print() override;

private:
    int m_line;
    Port::String m_signal;
    // Width and input count are stored as given; neither is derived from or checked against the
    // other here.
    int m_width;
    int m_nbInputs;
};

#endif  // VYK_MACROMSG_VYKPRIORITYENCODERPRINTOBJ_H
