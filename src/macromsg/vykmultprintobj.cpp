/*
 * Stores the facts about one multiplier at construction and prints them as a single status line on
 * request.
 */
#include "macromsg/vykmultprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykmultprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_BasicInfMultPrintObj::Vyk_BasicInfMultPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                                   int line, const Port::String& signal, int firstWidth,
                                                   int secondWidth)
    : Vyk_MacroPrintObj(type, blockName.str(), true),
      m_line(line),
      m_signal(signal),
      m_firstWidth(firstWidth),
      m_secondWidth(secondWidth) {}

Vyk_BasicInfMultPrintObj::~Vyk_BasicInfMultPrintObj() = default;

// The widths appear in the order they were passed, so 18 and 25 give "18x25-bit"; the line number
// comes first in the constructor but last in the text.
void Vyk_BasicInfMultPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Status("Found %dx%d-bit multiplier for signal <%s> created at line %d.\n", m_firstWidth, m_secondWidth,
                m_signal.c_str(), m_line);
}
