// Prints a fingerprint of the random generator's netlist for many seeds,
// sizes and feature sets: the sets the tests and the fuzz target use, each
// feature alone and each feature left out, and random subsets of the CI set
// as the fuzz target makes them. Two builds (another compiler, another
// optimisation level, a change meant to keep the netlists) must print the
// same lines; scripts/check-random-netlists.sh compares them.
//   vykrandomdump                         one line per netlist
//   vykrandomdump SET SEED OPERATORS CHAIN  that netlist's text
#include "support/vykrandomheldback.h"
#include "support/vykrandomnetlist.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using F = Vyk_RandomFeature;

struct Size {
    int operators;
    int chain;
    uint32_t seeds;
};

struct Set {
    std::string name;
    Vyk_RandomFeatures features;
    std::vector<Size> sizes;
};

uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// A fixed sequence of its own, so that the subsets do not hang on the
// generator under test or on the standard library.
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

Vyk_RandomFeatures With(std::initializer_list<F> features) {
    Vyk_RandomFeatures set = Vyk_RandomFeatures::None();
    for (F f : features) set.Set(f);
    return set;
}

std::vector<Set> Sets() {
    const std::vector<Size> wide = {{24, 300, 600}};
    const std::vector<Size> narrow = {{24, 300, 120}};
    Vyk_RandomFeatures ciOwn = Vyk_RandomFeaturesForCi();
    for (F own : Vyk_RandomOwnTestFeatures()) ciOwn.Set(own);
    std::vector<Set> sets = {
        {"all", Vyk_RandomFeatures::All(), wide},
        {"ci", Vyk_RandomFeaturesForCi(), {{24, 300, 600}, {120, 20000, 40}, {4, 2000, 600}, {6, 2000, 600}}},
        {"ci+own", ciOwn, {{24, 300, 200}, {24, 3000, 40}}},
        {"bustobit",
         With({F::Logic, F::Mux, F::ZMultiplexers, F::Signed, F::Unsigned, F::Ascending, F::OffsetBounds,
               F::NegativeBounds, F::NotSelectors, F::ConstSelector, F::PinNames}),
         {{8, 20000, 600}}},
        {"ram", With({F::Memories, F::MemoryContents, F::RepeatedMemoryWrites}), {{6, 20000, 600}}},
        {"feedback",
         With({F::Logic, F::Mux, F::Registers, F::Counters, F::ClockEnable, F::InitValues, F::Hierarchy,
               F::StateMachines, F::UnresetStateMachines}),
         wide},
        {"memories",
         With({F::Logic, F::Memories, F::LevelMemoryWrites, F::MemoryContents, F::RepeatedMemoryWrites, F::Ascending,
               F::OffsetBounds}),
         wide},
        {"negative", With({F::Logic, F::Memories, F::Ascending, F::NegativeBounds}), wide},
    };
    for (int f = 0; f < static_cast<int>(F::Count); ++f) {
        const F feature = static_cast<F>(f);
        sets.push_back(
            {std::string("only-") + Vyk_RandomFeatureName(feature), With({F::Logic, F::Registers, feature}), narrow});
        Vyk_RandomFeatures without = Vyk_RandomFeatures::All();
        without.Set(feature, false);
        sets.push_back({std::string("without-") + Vyk_RandomFeatureName(feature), without, narrow});
    }
    uint64_t state = 1;
    const Vyk_RandomFeatures ci = Vyk_RandomFeaturesForCi();
    for (int i = 0; i < 40; ++i) {
        const uint64_t low = SplitMix(state) & SplitMix(state), high = SplitMix(state) & SplitMix(state);
        sets.push_back({"subset" + std::to_string(i),
                        Vyk_RandomFeatures::FromBits(ci.Bits(0) & ~low, ci.Bits(1) & ~high),
                        {{4 + i % 24, 2000, 300}}});
    }
    return sets;
}

std::string Generate(const Set& set, uint32_t seed, int operators, int chain) {
    Vyk_RandomNetlistOptions options;
    options.seed = seed;
    options.features = set.features;
    options.operators = operators;
    options.chainLength = chain;
    return Vyk_GenerateRandomNetlist(options);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Set> sets = Sets();
    if (argc == 5) {
        for (const Set& set : sets) {
            if (set.name != argv[1]) continue;
            std::fputs(
                Generate(set, std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]), std::atoi(argv[4])).c_str(),
                stdout);
            return 0;
        }
        std::fprintf(stderr, "vykrandomdump: no set named %s\n", argv[1]);
        return 2;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: vykrandomdump [SET SEED OPERATORS CHAIN]\n");
        return 2;
    }
    for (const Set& set : sets) {
        for (const Size& size : set.sizes) {
            for (uint32_t seed = 1; seed <= size.seeds; ++seed) {
                const std::string text = Generate(set, seed, size.operators, size.chain);
                std::printf("%s %d %d %u %016llx %zu\n", set.name.c_str(), size.operators, size.chain, seed,
                            static_cast<unsigned long long>(Fnv1a(text)), text.size());
            }
        }
    }
    return 0;
}
