#ifndef VYK_MACROMSG_VYKRAMPRINTOBJ_H
#define VYK_MACROMSG_VYKRAMPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

// One memory message: a format text and up to three argument texts, issued
// at the level its severity gives. Severity 1 is info, 2 warning, 3 error;
// 4 and 5 are lines of a memory report table (indented, status level); any
// other severity prints nothing.
//
// The format text may come from a message table that is not ours, so it is
// never handed to printf: only "%s" conversions (with printf's flags, width
// and precision) take the argument texts in turn, "%%" gives '%', a "%s"
// past the third argument gives an empty text, and every other conversion
// is copied as it stands, and so is a "%s" whose width or precision has
// more than four digits.
class Vyk_RamMsgPrintObj : public Vyk_MacroPrintObj {
public:
    enum Severity { SEV_INFO = 1, SEV_WARNING = 2, SEV_ERROR = 3, SEV_TABLE = 4, SEV_TABLE_ALT = 5 };

    Vyk_RamMsgPrintObj(const Port::String& blockName, const Port::String& format, const Port::String& arg1,
                       const Port::String& arg2, const Port::String& arg3, int severity);
    ~Vyk_RamMsgPrintObj() override;
    void Print() override;

    // The text Print issues: the format with the argument texts in place.
    Port::String FormatText() const;

private:
    Port::String m_format;
    Port::String m_args[3];
    int m_severity;
};

#endif  // VYK_MACROMSG_VYKRAMPRINTOBJ_H
