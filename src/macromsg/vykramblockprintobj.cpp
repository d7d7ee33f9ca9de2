/*
 * Adapts messages about a whole memory to Vyk_RamMsgPrintObj, which does the formatting and
 * printing.
 */
#include "macromsg/vykramblockprintobj.h"

namespace {

// Severities of the memory messages that stand on their own; 0 prints
// nothing.
int SeverityOf(int messageType) {
    // The two scales are off by one, so the codes can't be passed through: MSG_WARNING is 1, which
    // the base class would print as info. MSG_ERROR becomes SEV_ERROR, which also selects the
    // error type code there.
    switch (messageType) {
    case Vyk_RamBlockPrintObj::MSG_INFO: return Vyk_RamMsgPrintObj::SEV_INFO;
    case Vyk_RamBlockPrintObj::MSG_WARNING: return Vyk_RamMsgPrintObj::SEV_WARNING;
    case Vyk_RamBlockPrintObj::MSG_ERROR: return Vyk_RamMsgPrintObj::SEV_ERROR;
    default: return 0;
    }
}

}  // namespace

Vyk_RamBlockPrintObj::Vyk_RamBlockPrintObj(int printType, const Port::String& blockName, const Port::String& format,
                                           const Port::String& arg1, const Port::String& arg2, const Port::String& arg3,
                                           int messageType)
    : Vyk_RamMsgPrintObj(blockName, format, arg1, arg2, arg3, SeverityOf(messageType)), m_printType(printType) {}

Vyk_RamBlockPrintObj::~Vyk_RamBlockPrintObj() = default;
