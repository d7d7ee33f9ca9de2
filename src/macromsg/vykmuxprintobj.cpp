/*
 * Stores the facts about one multiplexer at construction and prints them as a single status line
 * on request.
 */
#include "macromsg/vykmuxprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykmuxprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_MuxPrintObj::Vyk_MuxPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                                 const Port::String& signal, int width, int nbDataInputs)
    : Vyk_MacroPrintObj(type, blockName.str(), true),
      m_line(line),
      m_signal(signal),
      m_width(width),
      m_nbDataInputs(nbDataInputs) {}

Vyk_MuxPrintObj::~Vyk_MuxPrintObj() = default;

// The data width comes before the input count: width 8 with 4 inputs reads "8-bit 4-to-1", and
// swapping the two would still print a plausible line.
void Vyk_MuxPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Status("Found %d-bit %d-to-1 multiplexer for signal <%s> created at line %d.\n", m_width, m_nbDataInputs,
                m_signal.c_str(), m_line);
}
