#ifndef VYK_MACROMSG_VYKDECODERPRINTOBJ_H
#define VYK_MACROMSG_VYKDECODERPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports a decoder inferred for a signal.
class Vyk_DecoderPrintObj : public Vyk_MacroPrintObj {
public:
    // The code of a one-hot decoder; any other code reports a one-cold one.
    enum { CODE_ONE_HOT = 20 };

    Vyk_DecoderPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                        const Port::String& signal, int inputWidth, int outputWidth, int code);
    ~Vyk_DecoderPrintObj() override;
    void Print() override;

private:
    int m_line;
    Port::String m_signal;
    int m_inputWidth;
    int m_outputWidth;
    int m_code;
};

#endif  // VYK_MACROMSG_VYKDECODERPRINTOBJ_H
