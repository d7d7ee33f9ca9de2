/*
 * Reads the POSIX per-thread processor clock as fractional seconds, giving 0.0 when the read
 * fails.
 */
#include "support/vykcpustopwatch.h"

#include <ctime>

double Vyk_CpuStopwatch::ThreadSeconds() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0.0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
