#ifndef VYK_MACROMSG_VYKCONSTREGPRINTOBJ_H
#define VYK_MACROMSG_VYKCONSTREGPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Tells that a register keeps one value during circuit operation and is
// replaced by logic.
class Vyk_ConstRegPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_ConstRegPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, const Port::String& registerName,
                         char value);
    ~Vyk_ConstRegPrintObj() override;
    void Print() override;

private:
    Port::String m_registerName;
    char m_value;
};

// Warns that a range of register bits without an initial value holds a
// constant value.
class Vyk_ConstRegPrintObjNoInit : public Vyk_MacroPrintObj {
public:
    Vyk_ConstRegPrintObjNoInit(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                               const Port::String& registerBaseName, int firstIndex, int secondIndex, char value);
    ~Vyk_ConstRegPrintObjNoInit() override;
    void Print() override;

private:
    Port::String m_registerBaseName;
    int m_firstIndex;
    int m_secondIndex;
    char m_value;
};

#endif  // VYK_MACROMSG_VYKCONSTREGPRINTOBJ_H
