#include "util/vykutil.h"

#include <ctime>

#include "port/vykmsg.h"

double ProcessCpuSeconds() {
  const std::clock_t ticks = std::clock();
  if (ticks == static_cast<std::clock_t>(-1)) return 0.0;
  return static_cast<double>(ticks) / CLOCKS_PER_SEC;
}

void TimeDisplayIntermediateCPU(const char* label) {
  Port::Message("Vyk", "util/vykutil", __LINE__, "$Revision: 1.1 $")
      .Status("%s : %.2f s\n", label ? label : "", ProcessCpuSeconds());
}

void ExitToSession(int code) { throw Vyk_SessionEnd(code, std::string()); }

int IntSupLog2(long n) {
  if (n <= 1) return 0;
  int bits = 0;
  unsigned long reach = 1;
  const auto target = static_cast<unsigned long>(n);
  while (reach < target) {
    reach <<= 1;
    ++bits;
  }
  return bits;
}

int IntInfLog2(long n) {
  if (n <= 1) return 0;
  int bits = 0;
  auto v = static_cast<unsigned long>(n);
  while (v > 1) {
    v >>= 1;
    ++bits;
  }
  return bits;
}

bool StrIsBinary(const char* text) {
  if (!text || !*text) return false;
  for (; *text; ++text) {
    if (*text != '0' && *text != '1') return false;
  }
  return true;
}

bool StrIsBinary(const std::string& text) { return StrIsBinary(text.c_str()) && text.find('\0') == std::string::npos; }
