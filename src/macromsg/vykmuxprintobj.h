/*
 * Declares a report object for one multiplexer, which holds everything Print needs.
 */
#ifndef VYK_MACROMSG_VYKMUXPRINTOBJ_H
#define VYK_MACROMSG_VYKMUXPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports a multiplexer inferred for a signal.
class Vyk_MuxPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_MuxPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line, const Port::String& signal,
                    int width, int nbDataInputs);
    ~Vyk_MuxPrintObj() override;
    void Print() override;

private:
    int m_line;
    Port::String m_signal;
    int m_width;
    // Counts the data inputs only as the caller gives them; it is printed as the N of "N-to-1".
    int m_nbDataInputs;
};

#endif  // VYK_MACROMSG_VYKMUXPRINTOBJ_H
