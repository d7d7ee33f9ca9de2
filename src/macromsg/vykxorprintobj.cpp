/*
 * Holds the facts of one XOR report from construction until Print writes them as a single status
 * line.
 */
#include "macromsg/vykxorprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykxorprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_XorPrintObj::Vyk_XorPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                                 const Port::String& signal, int width, int nbInputs)
    : Vyk_MacroPrintObj(type, blockName.str(), true),
      m_line(line),
      m_signal(signal),
      m_width(width),
      m_nbInputs(nbInputs) {}

Vyk_XorPrintObj::~Vyk_XorPrintObj() = default;

void Vyk_XorPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Status("Found %d-bit xor%d for signal <%s> created at line %d\n", m_width, m_nbInputs, m_signal.c_str(),
                m_line);
}
