/*
 * Keeps two waves of pending ranks as bit sets and hands them out lowest first, swapping the
 * waves' roles when the current one runs out.
 */
#include "equivalence/vykevalwavequeue.h"

namespace VykEval {

namespace {
// The word must not be zero: __builtin_ctzll is undefined there.
size_t LowestBit(uint64_t word) { return static_cast<size_t>(__builtin_ctzll(word)); }
}  // namespace

void WaveQueue::Wave::Resize(size_t ranks) {
    words.assign((ranks + 63) / 64, 0);
    summary.assign((words.size() + 63) / 64, 0);
    count = 0;
    firstWord = 0;
}

void WaveQueue::Wave::Set(size_t rank) {
    const size_t word = rank / 64;
    // Rank 4163 is bit 3 of word 65, which bit 1 of summary[1] marks as non-empty.
    words[word] |= uint64_t(1) << (rank % 64);
    summary[word / 64] |= uint64_t(1) << (word % 64);
    if (word < firstWord) firstWord = word;
    ++count;
}

size_t WaveQueue::Wave::TakeLowest() {
    size_t block = firstWord / 64;
    // Words below firstWord are empty: mask them out of its summary word.
    uint64_t summaryBits = summary[block] & (~uint64_t(0) << (firstWord % 64));
    while (summaryBits == 0) summaryBits = summary[++block];
    const size_t word = block * 64 + LowestBit(summaryBits);
    const size_t rank = word * 64 + LowestBit(words[word]);
    words[word] &= words[word] - 1;
    // Cleared only with the word's last bit, so a set summary bit promises LowestBit a non-zero
    // word.
    if (words[word] == 0) summary[block] &= ~(uint64_t(1) << (word % 64));
    firstWord = word;
    --count;
    return rank;
}

void WaveQueue::Resize(size_t ranks) {
    m_waves[0].Resize(ranks);
    m_waves[1].Resize(ranks);
    m_current = 0;
    m_count = 0;
}

void WaveQueue::Push(size_t rank, bool nextWave) {
    m_waves[nextWave ? 1 - m_current : m_current].Set(rank);
    ++m_count;
}

size_t WaveQueue::Pop() {
    // Swapping here, not when the last rank leaves, lets a Push made after that Pop still join the
    // wave under way.
    if (m_waves[m_current].count == 0) {
        m_current = 1 - m_current;
        m_waves[m_current].firstWord = 0;
    }
    --m_count;
    return m_waves[m_current].TakeLowest();
}

}  // namespace VykEval
