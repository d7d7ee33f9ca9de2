#ifndef VYK_TOOLS_EQUIVALENCE_EVALWAVEQUEUE_H
#define VYK_TOOLS_EQUIVALENCE_EVALWAVEQUEUE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VykEval {

// The cells waiting to be evaluated, by rank: the wave under way gives them
// lowest rank first, and a cell queued at or before the rank being
// evaluated (a loop) waits for the next wave. Ranks are at most the number
// the queue was sized for, each queued once at most.
//
// A rank is a bit of two levels of words, so that queueing costs a bit set
// and taking the next one a scan of a summary word per 4,096 ranks: a heap
// of the waiting cells cost a logarithm of their number at each.
class WaveQueue {
public:
    void Resize(size_t ranks);
    bool Empty() const { return m_count == 0; }
    // Queues the rank in the wave under way, or in the next one.
    void Push(size_t rank, bool nextWave);
    // The lowest rank of the wave under way, taken out; the next wave
    // starts once the one under way is empty. Not for an empty queue.
    size_t Pop();

private:
    struct Wave {
        std::vector<uint64_t> words;
        std::vector<uint64_t> summary;
        size_t count = 0;
        // No rank below the word of this index is set.
        size_t firstWord = 0;
        void Resize(size_t ranks);
        void Set(size_t rank);
        size_t TakeLowest();
    };
    Wave m_waves[2];
    size_t m_current = 0;
    size_t m_count = 0;
};

}  // namespace VykEval

#endif
