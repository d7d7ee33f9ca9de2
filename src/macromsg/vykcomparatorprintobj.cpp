/*
 * Reports an inferred comparator as a status message, using a description taken from the macro
 * block at construction and kept as a string.
 */
#include "macromsg/vykcomparatorprintobj.h"

#include <string>

#include "macro/vykmacrocompare.h"
#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykcomparatorprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

// The comparator is read only here and its pointer is not kept, so Print does not depend on its
// lifetime. A null comparator is accepted and leaves the description empty.
Vyk_ComparatorPrintObj::Vyk_ComparatorPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                                               const Port::String& signal, const Vyk_MacroCompare* comparator)
    : Vyk_MacroPrintObj(type, blockName.str(), true),
      m_line(line),
      m_signal(signal),
      m_description(comparator ? comparator->GetDescription() : std::string()) {}

Vyk_ComparatorPrintObj::~Vyk_ComparatorPrintObj() = default;

void Vyk_ComparatorPrintObj::Print() {
    // Without a description the report still names the signal and the line.
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Status("Found %s for signal <%s> created at line %d\n", m_description.c_str(), m_signal.c_str(), m_line);
}
