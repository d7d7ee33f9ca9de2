// The clock of the growth checks: processor time of the calling thread.
//
// A check that a flow grows linearly runs it at two sizes and compares the
// times. The wall clock also counts the time that other work on the
// machine takes from this thread, which can make the larger run look ten
// times as long on a busy machine; the thread's own processor time does
// not grow with the load. The flow runs on the calling thread alone, so its
// whole cost is counted.
#ifndef VYK_TESTS_SUPPORT_VYKCPUSTOPWATCH_H
#define VYK_TESTS_SUPPORT_VYKCPUSTOPWATCH_H

class Vyk_CpuStopwatch {
public:
    // Starts at once.
    Vyk_CpuStopwatch() : m_start(ThreadSeconds()) {}

    // The processor seconds (user and system) the thread spent since the
    // start.
    double Seconds() const { return ThreadSeconds() - m_start; }
    void Restart() { m_start = ThreadSeconds(); }

    // The processor seconds the thread spent since it began.
    static double ThreadSeconds();

private:
    double m_start;
};

#endif
