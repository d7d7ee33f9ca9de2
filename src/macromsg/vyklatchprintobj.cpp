/*
 * Stores a signal name and a width at construction and turns them into one latch warning when
 * Print is called.
 */
#include "macromsg/vyklatchprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vyklatchprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_LatchPrintObj::Vyk_LatchPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                     const Port::String& signal, int width)
    : Vyk_MacroPrintObj(type, blockName.str(), false), m_signal(signal), m_width(width) {}

Vyk_LatchPrintObj::~Vyk_LatchPrintObj() = default;

// Issued as a warning, not a status line, because the latch may be unintended. Width 8 and signal
// "q" begin the text with "Found 8-bit latch for signal <q>."
void Vyk_LatchPrintObj::Print() {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Warning(
            "Found %d-bit latch for signal <%s>. Latches may be generated from incomplete case or if "
            "statements. We do not recommend the use of latches in FPGA/CPLD designs, as they may lead to "
            "timing problems.\n",
            m_width, m_signal.c_str());
}
