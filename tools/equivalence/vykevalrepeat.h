#ifndef VYK_TOOLS_EQUIVALENCE_EVALREPEAT_H
#define VYK_TOOLS_EQUIVALENCE_EVALREPEAT_H

#include <cstddef>
#include <cstdint>

namespace VykEval {

// Watches a pass of the settle that repeats until nothing moves (a round of
// clock edges, a turn of the storage elements, a round of a pad's answers)
// for a ring: a pass that leaves the design in a state it was in before in
// the same step, with the same changes on the way into it, repeats from
// there for good. A chain of any length is new at every pass and is
// followed to its end. The state is given by a digest after each pass, and
// only one digest is kept (Brent's cycle finding): memory does not grow with
// the passes, and a ring is found within a few of its lengths past its start.
//
// While the state is new the passes go on as they are. Once a ring is found,
// what each pass makes merges with what was there, so that what changes
// around the ring becomes unknown and what does not keeps its value; a ring
// found again, or more passes than the bound (a ring through a counter too
// long to wait for), makes what still moves load unknown; past twice the
// bound the passes stop.
class RepeatWatch {
public:
    enum Pace { FOLLOWED, MERGED, UNKNOWN, STOPPED };

    // unwatched: the passes taken as they are before digests are needed
    // (a settle most often takes a few); bound: the passes after which what
    // still moves is unknown.
    RepeatWatch(size_t unwatched, size_t bound) : m_unwatched(unwatched), m_bound(bound) {}

    // Whether the pass about to run must keep the state's digest up to date.
    bool Watching() const { return m_passes >= m_unwatched; }
    // After a pass, with the digest of the state it left (read only when
    // Watching() held before the pass): the pace of the passes from now on.
    Pace AfterPass(uint64_t digest);
    Pace Current() const { return m_pace; }

private:
    void Escalate();

    size_t m_unwatched;
    size_t m_bound;
    size_t m_passes = 0;
    Pace m_pace = FOLLOWED;
    bool m_havePrevious = false;
    uint64_t m_previous = 0;
    bool m_haveSaved = false;
    uint64_t m_saved = 0;
    size_t m_power = 1;
    size_t m_length = 0;
};

}  // namespace VykEval

#endif
