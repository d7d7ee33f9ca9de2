/*
 * Stores the width, signal name and source line of an inferred tristate buffer, then prints them
 * as one status message.
 */
#include "macromsg/vykbustriprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykbustriprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_TrstPrintObj::Vyk_TrstPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                                   const Port::String& signal, int width)
    : Vyk_MacroPrintObj(type, blockName.str(), true), m_line(line), m_signal(signal), m_width(width) {}

Vyk_TrstPrintObj::~Vyk_TrstPrintObj() = default;

// The line in the text is the stored m_line, from the constructor; __LINE__ only identifies this
// print call.
void Vyk_TrstPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Status("Found %d-bit tristate buffer for signal <%s> created at line %d\n", m_width, m_signal.c_str(), m_line);
}
