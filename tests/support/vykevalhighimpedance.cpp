/*
 * Replaces each 'Z' in a loaded value with a bit computed from the seed, cell name and position;
 * before Resolve is called, VykEvalBits::Stored handles the value instead.
 */
#include "support/vykevalhighimpedance.h"

#include "support/vykevalbits.h"

#include <functional>

namespace VykEval {

void HighImpedanceHeld::Resolve(const Resolver& resolver, const std::string& cellName) {
    m_resolved = true;
    // The cast comes first because a shift by 32 needs a 64-bit operand; the seed then fills the
    // upper half.
    m_seed = (uint64_t(resolver.Seed()) << 32) ^ std::hash<std::string>()(cellName);
}

std::string HighImpedanceHeld::Held(const std::string& loaded) const {
    if (!m_resolved) return VykEvalBits::Stored(loaded);
    std::string held = loaded;
    for (size_t i = 0; i < held.size(); ++i) {
        if (held[i] != 'Z') continue;
        // splitmix64 of the seed and the position: a fixed bit per position.
        uint64_t x = m_seed + 0x9e3779b97f4a7c15ULL * (i + 1);
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        held[i] = ((x ^ (x >> 31)) & 1u) ? '1' : '0';
    }
    return held;
}

}  // namespace VykEval
