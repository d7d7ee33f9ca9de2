#ifndef VYK_MACROMSG_VYKXORPRINTOBJ_H
#define VYK_MACROMSG_VYKXORPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports an XOR inferred for a signal. No inference issues it today; it is
// kept so that an XOR report reads like its siblings when one is wanted.
class Vyk_XorPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_XorPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line, const Port::String& signal,
                    int width, int nbInputs);
    ~Vyk_XorPrintObj() override;
    void Print() override;

private:
    int m_line;
    Port::String m_signal;
    int m_width;
    int m_nbInputs;
};

#endif  // VYK_MACROMSG_VYKXORPRINTOBJ_H
