#ifndef VYK_MACROMSG_VYKMODULOPRINTOBJ_H
#define VYK_MACROMSG_VYKMODULOPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// The error for a modulo operator that no inference could implement.
class Vyk_ModuloPrintObj : public Vyk_MacroPrintObj {
public:
    // An operator without a source place is named instead, so that the
    // error still says which modulo it is.
    Vyk_ModuloPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, const Port::String& sourceFile,
                       int line, const Port::String& operatorName = Port::String());
    ~Vyk_ModuloPrintObj() override;
    void Print() override;

private:
    Port::String m_sourceFile;
    int m_line;
    Port::String m_operatorName;
};

#endif  // VYK_MACROMSG_VYKMODULOPRINTOBJ_H
