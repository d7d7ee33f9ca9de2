#include "equivalence/vykevalrepeat.h"

namespace VykEval {
namespace {
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}
}  // namespace

RepeatWatch::Pace RepeatWatch::AfterPass(uint64_t digest) {
    const bool watched = Watching();
    ++m_passes;
    if (m_passes > 2 * m_bound) return m_pace = STOPPED;
    if (m_passes > m_bound && m_pace < UNKNOWN) m_pace = UNKNOWN;
    if (!watched) return m_pace;
    // Which cells a pass wakes depends on what the pass before it changed:
    // the state repeats for good once a state and the one before it do.
    const bool paired = m_havePrevious;
    const uint64_t key = Mix(digest) ^ Mix(m_previous + 0x632be59bd9b4e019ULL);
    m_previous = digest;
    m_havePrevious = true;
    if (!paired) return m_pace;
    if (m_haveSaved && key == m_saved) {
        Escalate();
        return m_pace;
    }
    if (!m_haveSaved) {
        m_saved = key;
        m_haveSaved = true;
        m_length = 0;
    } else if (m_length == m_power) {
        m_saved = key;
        m_power *= 2;
        m_length = 0;
    }
    ++m_length;
    return m_pace;
}

void RepeatWatch::Escalate() {
    m_pace = m_pace == FOLLOWED ? MERGED : m_pace == MERGED ? UNKNOWN : STOPPED;
    m_haveSaved = false;
    m_power = 1;
    m_length = 0;
}

}  // namespace VykEval
