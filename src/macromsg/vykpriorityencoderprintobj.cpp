/*
 * Stores the facts about one priority encoder at construction and prints them as a single status
 * line on request.
 */
#include "macromsg/vykpriorityencoderprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykpriorityencoderprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_PriorityEncoderPrintObj::Vyk_PriorityEncoderPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                                         int line, const Port::String& signal, int width, int nbInputs)
    : Vyk_MacroPrintObj(type, blockName.str(), true),
      m_line(line),
      m_signal(signal),
      m_width(width),
      m_nbInputs(nbInputs) {}

Vyk_PriorityEncoderPrintObj::~Vyk_PriorityEncoderPrintObj() = default;

// Both numbers are plain ints, so their order matters: width 3 with 8 inputs must come out as
// "3-bit(width) 8(inputs)", matching the labels in the text.
void Vyk_PriorityEncoderPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Status("Found %d-bit(width) %d(inputs) priority encoder for signal <%s> created at line %d\n", m_width,
                m_nbInputs, m_signal.c_str(), m_line);
}
