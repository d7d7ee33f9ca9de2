#ifndef VYK_MACROMSG_VYKBASICADDERPRINTOBJ_H
#define VYK_MACROMSG_VYKBASICADDERPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Reports an adder (adder flag true) or a subtractor inferred for a signal.
class Vyk_BasicInfAdderPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_BasicInfAdderPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line, bool isAdder,
                              const Port::String& signal, int width);
    ~Vyk_BasicInfAdderPrintObj() override;
    void Print() override;

private:
    int m_line;
    bool m_isAdder;
    Port::String m_signal;
    int m_width;
};

#endif  // VYK_MACROMSG_VYKBASICADDERPRINTOBJ_H
