// libFuzzer entry point over random netlists: the input picks a seed, the
// features, the size and the seed of the resolved runs that judge the bits
// the rewritten design knows less; the netlist made from them must go
// through the whole flow, write, read back and compute what it computed
// before. Any failure aborts with the netlist on standard error. Starts
// from the features CI checks; VYK_RANDOM_FEATURES edits that set as in the
// test.
#include "support/vykflowcheck.h"
#include "support/vykrandomheldback.h"
#include "support/vykrandomnetlist.h"

#include "port/vykfile.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Vyk_RandomFeatures g_features;
constexpr int kOperatorRange = 24;
constexpr int kCycles = 24;
std::string g_scratch;

uint64_t Take(const uint8_t*& data, size_t& size, size_t bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < bytes && size > 0; ++i, ++data, --size) value |= uint64_t(*data) << (8 * i);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_features = Vyk_RandomFeaturesForCi();
    const char* edit = std::getenv("VYK_RANDOM_FEATURES");
    std::string error;
    if (edit && !g_features.Apply(edit, &error)) {
        std::fprintf(stderr, "vykrandomflowfuzz: %s\n", error.c_str());
        std::abort();
    }
    char scratch[] = "/tmp/vykrandomflowfuzzXXXXXX";
    if (!mkdtemp(scratch)) std::abort();
    g_scratch = scratch;
    Port::File::SetDumpDirectory(g_scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vyk_RandomNetlistOptions options;
    options.seed = static_cast<uint32_t>(Take(data, size, 4));
    // Bits the input clears switch features off; the input cannot switch on
    // what the set leaves out.
    const uint64_t clearedLow = Take(data, size, 8), clearedHigh = Take(data, size, 8);
    options.features =
        Vyk_RandomFeatures::FromBits(g_features.Bits(0) & ~clearedLow, g_features.Bits(1) & ~clearedHigh);
    // Small netlists and a short simulation: the flow's time grows with
    // the netlist, while most faults show in a few operators around a
    // register or a memory and in the first cycles; many small runs find
    // more than a few large ones.
    options.operators = 4 + static_cast<int>(Take(data, size, 1) % kOperatorRange);
    options.chainLength = 2000;
    const std::string text = Vyk_GenerateRandomNetlist(options);
    Vyk_FlowCheckOptions check;
    check.scratchDir = g_scratch;
    check.cycles = kCycles;
    check.resolutionSeed = static_cast<uint32_t>(Take(data, size, 4));
    const Vyk_FlowCheckResult result = Vyk_CheckThroughFlow(text, check);
    if (result.Passed()) return 0;
    std::fprintf(stderr, "vykrandomflowfuzz: resolution seed %u: %s\n%s", check.resolutionSeed,
                 result.ToString().c_str(), text.c_str());
    std::abort();
}
