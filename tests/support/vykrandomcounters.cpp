#include "support/vykrandomcounters.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace {

class CounterBuilder {
public:
    explicit CounterBuilder(uint32_t seed) : m_random(seed) {}
    Vyk_RandomCounter Build();

private:
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool Chance(int percent) { return Between(0, 99) < percent; }
    std::string Bits(uint64_t value, int width) const;
    std::string Type(int width) const;
    // A value the register may be given: below N, or at or above it (and
    // below the largest value its bits read as a positive number).
    uint64_t Value(bool below);

    std::mt19937 m_random;
    bool m_signed = false;
    int m_width = 0;
    uint64_t m_modulo = 0;
    uint64_t m_largest = 0;
};

std::string CounterBuilder::Bits(uint64_t value, int width) const {
    std::string bits(static_cast<size_t>(width), '0');
    for (int k = 0; k < width; ++k)
        if ((value >> k) & 1u) bits[static_cast<size_t>(width - 1 - k)] = '1';
    return bits;
}

std::string CounterBuilder::Type(int width) const {
    return std::string(m_signed ? "signed(" : "unsigned(") + std::to_string(width - 1) + " downto 0)";
}

uint64_t CounterBuilder::Value(bool below) {
    if (below || m_modulo > m_largest) return static_cast<uint64_t>(Between(0, static_cast<int>(m_modulo) - 1));
    return static_cast<uint64_t>(Between(static_cast<int>(m_modulo), static_cast<int>(m_largest)));
}

Vyk_RandomCounter CounterBuilder::Build() {
    m_signed = Chance(50);
    m_width = Between(2, 7);
    // As a Verilog front end writes it, at times: the register widened to
    // a 32-bit sum (by '0's, or by a conversion that extends it by its
    // sign), the Mod at that width, a slice back to the register.
    const bool frontEnd = Chance(35);
    const bool byConcat = !m_signed && Chance(50);
    const int sumWidth = frontEnd ? 32 : m_width + (Chance(50) ? 1 : 0);
    // The divisor has the register's type (the Mod's output is the
    // register's data): a signed one stays positive.
    m_largest = (uint64_t{1} << (m_signed ? m_width - 1 : m_width)) - 1;
    // Small divisors, which take many subtractions, come up more often.
    m_modulo = static_cast<uint64_t>(Chance(30) ? Between(1, std::min(7, static_cast<int>(m_largest)))
                                                : Between(1, static_cast<int>(m_largest)));
    const bool powerOfTwo = (m_modulo & (m_modulo - 1)) == 0;

    const bool hasInit = Chance(70);
    const bool initBelow = Chance(75);
    const uint64_t init = Value(initBelow);
    const bool hasReset = Chance(50);
    const bool resetBelow = Chance(75);
    const uint64_t reset = Value(resetBelow);
    const bool hasLoad = Chance(40);
    const bool loadBelow = Chance(75);
    const uint64_t load = Value(loadBelow);

    Vyk_RandomCounter counter;
    const bool staysBelow =
        hasInit && init < m_modulo && (!hasReset || reset < m_modulo) && (!hasLoad || load < m_modulo);
    // Otherwise N is subtracted as long as what is left is N or more, in
    // at most 8 steps: an unsigned register narrower than its sum gives
    // sums up to 2^width, however wide the sum, one as wide up to
    // 2^width - 1. A signed one is widened by its sign and read signed by
    // the Mod, where its largest sums read negative.
    const uint64_t largestSum = sumWidth > m_width ? uint64_t{1} << m_width : (uint64_t{1} << sumWidth) - 1;
    const bool subtracts = !m_signed && largestSum / m_modulo <= 8;
    counter.taken = powerOfTwo || staysBelow || subtracts;
    counter.rewritten = !powerOfTwo && (staysBelow || subtracts);
    counter.known = hasInit || hasReset;
    std::ostringstream summary;
    summary << (m_signed ? "signed " : "unsigned ") << m_width << " bits, sum " << sumWidth;
    if (frontEnd) summary << (byConcat ? " behind '0's" : " through a conversion") << ", cut back by a slice";
    summary << ", mod " << m_modulo;
    if (hasInit) summary << ", init " << init;
    if (hasReset) summary << ", reset to " << reset;
    if (hasLoad) summary << ", load of " << load;
    counter.summary = summary.str();

    const std::string type = Type(m_width);
    const std::string sumType = Type(sumWidth);
    std::ostringstream text;
    text << "# " << counter.summary << "\n";
    text << "top block counter\n";
    text << "  port in clk : bit\n  port in rst : bit\n  port in ld : bit\n";
    text << "  port out q : " << type << " on cnt\n";
    text << "  signal cnt : " << type;
    if (hasInit) text << " init \"" << Bits(init, m_width) << "\"";
    text << "\n";
    text << "  signal sum : " << sumType << "\n";
    text << "  signal wrapped : " << type << "\n";
    text << "  signal clear : unsigned(" << m_width - 1 << " downto 0)\n";
    text << "  signal preset : unsigned(" << m_width - 1 << " downto 0)\n";
    text << "  op zero Const[\"0\"] -> zero\n";
    text << "  op one Const[value=\"" << Bits(1, sumWidth) << "\", type=" << sumType << "] -> one\n";
    if (frontEnd) {
        text << "  signal widened : " << sumType << "\n  signal whole : " << sumType << "\n";
        text << "  op n Const[value=\"" << Bits(m_modulo, sumWidth) << "\", type=" << sumType << "] -> n\n";
        if (byConcat) {
            text << "  op zeros Const[value=\"" << Bits(0, sumWidth - m_width) << "\", type=unsigned("
                 << sumWidth - m_width - 1 << " downto 0)] -> zeros\n";
            text << "  op widen Aggregate[type=" << sumType << "] (zeros, cnt) -> widened\n";
        } else {
            text << "  op widen Conv_Buffer[type=" << sumType << "] (cnt) -> widened\n";
        }
        text << "  op inc Plus2 (widened, one) -> sum\n";
        text << "  op m Mod (sum, n) -> whole\n";
        text << "  op cut Slice[" << m_width - 1 << ", 0] (whole) -> wrapped\n";
    } else {
        text << "  op n Const[value=\"" << Bits(m_modulo, m_width) << "\", type=" << type << "] -> n\n";
        text << "  op inc Plus2 (cnt, one) -> sum\n";
        text << "  op m Mod (sum, n) -> wrapped\n";
    }
    std::string data = "wrapped";
    if (hasLoad) {
        text << "  op k Const[value=\"" << Bits(load, m_width) << "\", type=" << type << "] -> k\n";
        text << "  op loading MuxCompact[selectors=1] (wrapped, k, ld) -> loaded\n";
        data = "loaded";
    }
    // A reset to a value: reset on its '0' bits, set on its '1' bits.
    std::string clears, presets;
    for (int k = m_width - 1; k >= 0; --k) {
        const bool one = hasReset && ((reset >> k) & 1u);
        clears += std::string(clears.empty() ? "" : ", ") + (hasReset && !one ? "rst" : "zero");
        presets += std::string(presets.empty() ? "" : ", ") + (one ? "rst" : "zero");
    }
    text << "  op clears Aggregate (" << clears << ") -> clear\n";
    text << "  op presets Aggregate (" << presets << ") -> preset\n";
    text << "  op reg Dffrs (D=" << data << ", Reset=clear, Set=preset, Clock=clk) -> cnt\n";
    text << "end\n";
    counter.text = text.str();
    return counter;
}

}  // namespace

Vyk_RandomCounter Vyk_GenerateRandomCounter(uint32_t seed) { return CounterBuilder(seed).Build(); }
