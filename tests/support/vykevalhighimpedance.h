#ifndef VYK_TESTS_SUPPORT_EVALHIGHIMPEDANCE_H
#define VYK_TESTS_SUPPORT_EVALHIGHIMPEDANCE_H

#include "support/vykevalcells.h"

#include <cstdint>
#include <string>

namespace VykEval {

// What a storage cell (a register, a latch, a memory, their macros) holds
// of a value it loads: it cannot keep a high impedance (docs/operators.md),
// so a 'Z' is any value. Unknown ('X'), or in a resolved run one value per
// cell and bit position, the same all run long, as a multiplexer macro's
// index past its inputs gives one value per index. (A 'Z' a cell starts
// with is part of its initial state: VykEvalBits::Stored, then resolved
// with the rest of that state.)
class HighImpedanceHeld {
public:
    void Resolve(const Resolver& resolver, const std::string& cellName);
    std::string Held(const std::string& loaded) const;

private:
    bool m_resolved = false;
    uint64_t m_seed = 0;
};

}  // namespace VykEval

#endif
