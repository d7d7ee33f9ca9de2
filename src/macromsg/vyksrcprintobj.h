#ifndef VYK_MACROMSG_VYKSRCPRINTOBJ_H
#define VYK_MACROMSG_VYKSRCPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// Names the source file a block comes from, ahead of the block's reports.
class Vyk_SrcPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_SrcPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, const Port::String& sourceFile);
    ~Vyk_SrcPrintObj() override;
    void Print() override;

private:
    Port::String m_sourceFile;
};

#endif  // VYK_MACROMSG_VYKSRCPRINTOBJ_H
