// Small services of the synthesis utility library: CPU time lines, status
// trace lines, ending the synthesis session, integer logarithms, powers of
// two and text checks.
#ifndef VYK_UTIL_VYKUTIL_H
#define VYK_UTIL_VYKUTIL_H

#include <string>

#include "port/vyksessionend.h"

// Issues the status message "<label> : <seconds> s\n" with the CPU time the
// process has used so far (two decimals), through the message service.
void TimeDisplayIntermediateCPU(const char* label);

// CPU time used by the process so far, in seconds.
double ProcessCpuSeconds();

// The status channel of one source file that prints its trace one text at a
// time: every call issues one status record of component "Vyk", with the
// source, line and revision given here, through the message service. A file
// keeps one, named for its use:
//   const Vyk_StatusWriter Status(kSource, __LINE__, kRevision);
// Each text is one line of the trace, the names it echoes in it: only the
// line feeds that end it break the line (port/vykmsgtext.h).
class Vyk_StatusWriter {
public:
    Vyk_StatusWriter(const char* source, int line, const char* revision)
        : m_source(source), m_line(line), m_revision(revision) {}

    void operator()(const std::string& text) const;

private:
    const char* m_source;
    int m_line;
    const char* m_revision;
};

// Ends the synthesis session: throws Vyk_SessionEnd(code, "") (see
// port/vyksessionend.h). Never returns.
[[noreturn]] void ExitToSession(int code);

// Ceiling of log2(n): the number of bits that count n values. 0 for n <= 1.
int IntSupLog2(long n);
// Floor of log2(n): the position of the highest set bit. 0 for n <= 1.
int IntInfLog2(long n);
// True when n is 1, 2, 4, 8, ...; false for n <= 0.
bool IsPowerOfTwo(long n);

// True when the text is not empty and holds only '0' and '1'.
bool StrIsBinary(const char* text);
bool StrIsBinary(const std::string& text);
// True when the texts are the same but for the case of ASCII letters. The
// whole of `a` counts; a null `b` reads like an empty text.
bool StrEqualNoCase(const std::string& a, const char* b);
bool StrEqualNoCase(const std::string& a, const std::string& b);
// "no" or "false", letter case aside: the value of a steering property that
// refuses what it steers.
bool StrIsNoOrFalse(const std::string& text);
// "yes" or "true", letter case aside.
bool StrIsYesOrTrue(const std::string& text);

#endif  // VYK_UTIL_VYKUTIL_H
