/*
 * Reports an inferred register by width and signal name in one status message.
 */
#include "macromsg/vykffprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykffprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_FFPrintObj::Vyk_FFPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, const Port::String& signal,
                               int width)
    : Vyk_MacroPrintObj(type, blockName.str(), true), m_signal(signal), m_width(width) {}

Vyk_FFPrintObj::~Vyk_FFPrintObj() = default;

// Width 8 and signal q give "Found 8-bit register for signal <q>."; no source line is stored or
// printed here.
void Vyk_FFPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Status("Found %d-bit register for signal <%s>.\n", m_width, m_signal.c_str());
}
