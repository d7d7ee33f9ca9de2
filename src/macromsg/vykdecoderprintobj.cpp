/*
 * Reports an inferred decoder as a status message giving its input and output widths, signal and
 * line. The stored code only selects between the one-hot and the one-cold wording.
 */
#include "macromsg/vykdecoderprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykdecoderprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_DecoderPrintObj::Vyk_DecoderPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName, int line,
                                         const Port::String& signal, int inputWidth, int outputWidth, int code)
    : Vyk_MacroPrintObj(type, blockName.str(), true),
      m_line(line),
      m_signal(signal),
      m_inputWidth(inputWidth),
      m_outputWidth(outputWidth),
      m_code(code) {}

Vyk_DecoderPrintObj::~Vyk_DecoderPrintObj() = default;

// Widths 3 and 8 with code 20 print "Found 3 bit to 8 bit decoder compact to one-hot"; code 21, or
// 0, would print one-cold, since no other code is told apart.
void Vyk_DecoderPrintObj::Print() {
    Port::Message message("Vyk", kSource, __LINE__, kRevision);
    if (m_code == CODE_ONE_HOT) {
        message.Status("Found %d bit to %d bit decoder compact to one-hot for signal <%s> created at line %d\n",
                       m_inputWidth, m_outputWidth, m_signal.c_str(), m_line);
    } else {
        message.Status("Found %d bit to %d bit decoder compact to one-cold for signal <%s> created at line %d\n",
                       m_inputWidth, m_outputWidth, m_signal.c_str(), m_line);
    }
}
