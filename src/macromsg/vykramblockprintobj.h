#ifndef VYK_MACROMSG_VYKRAMBLOCKPRINTOBJ_H
#define VYK_MACROMSG_VYKRAMBLOCKPRINTOBJ_H

#include "macromsg/vykramprintobj.h"

// A memory message about a whole memory of a block rather than a line of
// its report. The message type picks the level: 0 info, 1 warning, 2 error
// (any other prints nothing). The texts fill the format as in
// Vyk_RamMsgPrintObj.
class Vyk_RamBlockPrintObj : public Vyk_RamMsgPrintObj {
public:
    enum MessageType { MSG_INFO = 0, MSG_WARNING = 1, MSG_ERROR = 2 };

    Vyk_RamBlockPrintObj(int printType, const Port::String& blockName, const Port::String& format,
                         const Port::String& arg1, const Port::String& arg2, const Port::String& arg3, int messageType);
    ~Vyk_RamBlockPrintObj() override;

private:
    int m_printType;
};

#endif  // VYK_MACROMSG_VYKRAMBLOCKPRINTOBJ_H
