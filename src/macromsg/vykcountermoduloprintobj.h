#ifndef VYK_MACROMSG_VYKCOUNTERMODULOPRINTOBJ_H
#define VYK_MACROMSG_VYKCOUNTERMODULOPRINTOBJ_H

#include "macro/vykmacroprint.h"
#include "port/vykstring.h"

#include <cstdint>

// Says why a counter modulo N stays a modulo operator: its register may
// power up at N or above, and its sums reach 2N, so neither rewrite keeps
// what the modulo computes. The modulo error that follows names the
// operator; this names the register and what would make it a counter.
class Vyk_CounterModuloPrintObj : public Vyk_MacroPrintObj {
public:
    Vyk_CounterModuloPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName,
                              const Port::String& sourceFile, int line, const Port::String& registerName,
                              uint64_t modulo);
    ~Vyk_CounterModuloPrintObj() override;
    void Print() override;

private:
    Port::String m_sourceFile;
    int m_line;
    Port::String m_registerName;
    uint64_t m_modulo;
};

#endif  // VYK_MACROMSG_VYKCOUNTERMODULOPRINTOBJ_H
