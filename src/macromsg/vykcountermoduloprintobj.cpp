/*
 * Explains in an info message why a counter modulo N was not built and what would allow it. The
 * constructor takes figures already worked out by the caller; Print only formats them and does not
 * check that they agree.
 */
#include "macromsg/vykcountermoduloprintobj.h"

#include "port/vykmsg.h"

#include <string>

namespace {
const char* const kSource = "macromsg/vykcountermoduloprintobj";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

Vyk_CounterModuloPrintObj::Vyk_CounterModuloPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                                                     const Port::String& sourceFile, int line,
                                                     const Port::String& registerName, uint64_t modulo,
                                                     const std::string& largestSum, uint64_t maxSubtractions)
    : Vyk_MacroPrintObj(type, blockName.str(), false),
      m_sourceFile(sourceFile),
      m_line(line),
      m_registerName(registerName),
      m_modulo(modulo),
      m_largestSum(largestSum),
      m_maxSubtractions(maxSubtractions) {}

Vyk_CounterModuloPrintObj::~Vyk_CounterModuloPrintObj() = default;

void Vyk_CounterModuloPrintObj::Print() {
    // A register without a source place is still named: the place is left
    // out rather than printed empty.
    std::string place;
    if (!m_sourceFile.IsEmpty() || m_line != 0)
        place = "\"" + std::string(m_sourceFile.c_str()) + "\" line " + std::to_string(m_line) + ": ";
    // %llu needs an unsigned long long, while uint64_t may be a different type on some platforms,
    // hence this copy and the cast of m_maxSubtractions below. For N = 10, a largest sum of 35 and
    // 2 subtractions, the message holds because 35 - 2 * 10 = 15 is still not below 10.
    const unsigned long long n = m_modulo;
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Info(
            "%sCounter <%s> modulo %llu is not built: the register may power up at %llu or above, from where its "
            "sum can reach %s, and bringing that below %llu takes more than the %llu subtractions of %llu a counter "
            "is built with. An initial value, or a reset at power-up, below %llu makes it a counter.\n",
            place.c_str(), m_registerName.c_str(), n, n, m_largestSum.c_str(), n,
            static_cast<unsigned long long>(m_maxSubtractions), n, n);
}
