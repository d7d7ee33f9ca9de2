/*
 * Reports one inferred adder or subtractor as a status message. The constructor stores the facts,
 * and Print later picks the wording from the adder flag.
 */
#include "macromsg/vykbasicadderprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykbasicadderprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_BasicInfAdderPrintObj::Vyk_BasicInfAdderPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                                     int line, bool isAdder, const Port::String& signal, int width)
    : Vyk_MacroPrintObj(type, blockName.str(), true),
      m_line(line),
      m_isAdder(isAdder),
      m_signal(signal),
      m_width(width) {}

Vyk_BasicInfAdderPrintObj::~Vyk_BasicInfAdderPrintObj() = default;

void Vyk_BasicInfAdderPrintObj::Print() {
    Port::Message message("Vyk", kSource, __LINE__, kRevision);
    if (m_isAdder) {
        message.Status("Found %d-bit adder for signal <%s> created at line %d.\n", m_width, m_signal.c_str(), m_line);
    } else {
        message.Status("Found %d-bit subtractor for signal <%s> created at line %d.\n", m_width, m_signal.c_str(),
                       m_line);
    }
}
