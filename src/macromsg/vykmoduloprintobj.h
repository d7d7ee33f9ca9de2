#ifndef VYK_MACROMSG_VYKMODULOPRINTOBJ_H
#define VYK_MACROMSG_VYKMODULOPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// The error for a modulo operator that no inference could implement.
class Vyk_ModuloPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_ModuloPrintObj(int type, const Port::String& blockName, const Port::String& sourceFile, int line);
    ~Vyk_ModuloPrintObj() override;
    void Print() override;

private:
    Port::String m_sourceFile;
    int m_line;
};

#endif  // VYK_MACROMSG_VYKMODULOPRINTOBJ_H
