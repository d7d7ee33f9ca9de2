#ifndef VYK_MACROMSG_VYKCOUNTERMODULOPRINTOBJ_H
#define VYK_MACROMSG_VYKCOUNTERMODULOPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

#include <cstdint>
#include <string>

// Says why a counter modulo N stays a modulo operator: its register may
// power up at N or above, and its sums reach so far above N that more
// subtractions of N than a counter is built with would bring them below
// N, so no rewrite keeps what the modulo computes. The modulo error that follows names the
// operator; this names the register and what would make it a counter.
class Vyk_CounterModuloPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_CounterModuloPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                              const Port::String& sourceFile, int line, const Port::String& registerName,
                              uint64_t modulo, const std::string& largestSum, uint64_t maxSubtractions);
    ~Vyk_CounterModuloPrintObj() override;
    void Print() override;

private:
    Port::String m_sourceFile;
    int m_line;
    Port::String m_registerName;
    uint64_t m_modulo;
    std::string m_largestSum;
    uint64_t m_maxSubtractions;
};

#endif  // VYK_MACROMSG_VYKCOUNTERMODULOPRINTOBJ_H
