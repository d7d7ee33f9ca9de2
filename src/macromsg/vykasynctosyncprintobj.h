#ifndef VYK_MACROMSG_VYKASYNCTOSYNCPRINTOBJ_H
#define VYK_MACROMSG_VYKASYNCTOSYNCPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// The advice issued once asynchronous controls were treated as synchronous
// ones.
class Vyk_AsyncToSyncPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_AsyncToSyncPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName);
    ~Vyk_AsyncToSyncPrintObj() override;
    void Print() override;
};

#endif  // VYK_MACROMSG_VYKASYNCTOSYNCPRINTOBJ_H
