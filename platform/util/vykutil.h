// Small services of the synthesis utility library: CPU time lines, ending
// the synthesis session, integer logarithms and bit-text checks.
#ifndef VYK_UTIL_VYKUTIL_H
#define VYK_UTIL_VYKUTIL_H

#include <string>

#include "port/vyksessionend.h"

// Issues the status message "<label> : <seconds> s\n" with the CPU time the
// process has used so far (two decimals), through the message service.
void TimeDisplayIntermediateCPU(const char* label);

// CPU time used by the process so far, in seconds.
double ProcessCpuSeconds();

// Ends the synthesis session: throws Vyk_SessionEnd(code, "") (see
// port/vyksessionend.h). Never returns.
[[noreturn]] void ExitToSession(int code);

// Ceiling of log2(n): the number of bits that count n values. 0 for n <= 1.
int IntSupLog2(long n);
// Floor of log2(n): the position of the highest set bit. 0 for n <= 1.
int IntInfLog2(long n);

// True when the text is not empty and holds only '0' and '1'.
bool StrIsBinary(const char* text);
bool StrIsBinary(const std::string& text);

#endif  // VYK_UTIL_VYKUTIL_H
