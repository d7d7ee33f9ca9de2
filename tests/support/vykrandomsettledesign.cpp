/*
 * Writes a one-block netlist of randomly wired gates, registers and latches, and offers two
 * rewrites of finished netlist text. The builder first collects the names of all inputs, gates and
 * elements, then appends operator lines that pick operands from that list, which is how loops
 * arise. Initial values and helper signals are gathered on the way, and the text is put together
 * last, with declarations ahead of operators. The rewrites parse no netlist: one permutes
 * neighbouring operator lines, the other replaces 'X' inside init strings.
 */
#include "support/vykrandomsettledesign.h"

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <vector>

namespace {

class SettleDesignBuilder {
public:
    explicit SettleDesignBuilder(const Vyk_RandomSettleOptions& options) : m_options(options), m_rng(options.seed) {}

    // Appends to the members without clearing them, so a builder serves for one call.
    std::string Build() {
        for (int i = 0; i < kInputs; ++i) m_data.push_back("i" + std::to_string(i));
        // Names first, so that any operator may read any of them.
        for (int g = 0; g < m_options.gates; ++g) m_data.push_back("g" + std::to_string(g));
        for (int e = 0; e < m_options.elements; ++e) m_data.push_back("q" + std::to_string(e));
        for (int g = 0; g < m_options.gates; ++g) Gate(g);
        for (int e = 0; e < m_options.elements; ++e) Element(e);
        return Text();
    }

private:
    // Must stay at least 1: the gated clock in Text reads i0.
    static constexpr int kInputs = 4;

    // The remainder runs from 0 to 99, so Chance(40) holds for 0 to 39.
    bool Chance(int percent) { return static_cast<int>(m_rng() % 100) < percent; }
    const std::string& Pick(const std::vector<std::string>& from) { return from[m_rng() % from.size()]; }

    // A gate may pick its own output or a later gate's, as in g2 = XorN (g2, i1).
    void Gate(int g) {
        static const char* const kKinds[] = {"AndN", "OrN", "XorN", "Not"};
        const std::string kind = kKinds[m_rng() % 4];
        const std::string out = "g" + std::to_string(g);
        if (kind == "Not") m_ops.push_back("  op ng" + std::to_string(g) + " Not (" + Pick(m_data) + ") -> " + out);
        else
            m_ops.push_back("  op ng" + std::to_string(g) + " " + kind + " (" + Pick(m_data) + ", " + Pick(m_data) +
                            ") -> " + out);
    }

    // In at least 40 of 100 draws the pin is tied to the constant 0. Otherwise it may read the
    // element's own output, which closes a loop through an asynchronous pin.
    std::string Control() {
        if (Chance(40)) return "zero";
        return Pick(m_data);
    }

    // Of ten draws four give clk, one clkn, two clkg and three an element's output. The remainder
    // by the element count is never by zero, since only Element calls this, and it runs only when
    // there are elements.
    std::string Clock() {
        const int choice = static_cast<int>(m_rng() % 10);
        if (choice < 4) return "clk";
        if (choice < 5) return "clkn";
        if (choice < 7) return "clkg";
        // Another element's output, its own among them: a chain or a ring
        // of edges.
        return "q" + std::to_string(m_rng() % static_cast<unsigned>(m_options.elements));
    }

    void Element(int e) {
        const std::string q = "q" + std::to_string(e);
        const int kind = static_cast<int>(m_rng() % 3);
        if (kind == 2) {
            NorLatch(e);
            return;
        }
        // Comes after the NOR latch case, so those latches get no initial value.
        MaybeInit(q);
        const std::string head = "  op n" + std::to_string(e) + (kind == 0 ? " Dffrs (D=" : " Latchrs (D=");
        const std::string last = kind == 0 ? ", Clock=" + Clock() : ", Enable=" + Pick(m_data);
        m_ops.push_back(head + Pick(m_data) + ", Reset=" + Control() + ", Set=" + Control() + last + ") -> " + q);
    }

    // q = not (r or qn), qn = not (s or q).
    void NorLatch(int e) {
        // The state lives in the loop of the two gates. With r = 1 and s = 0, xr is 1 and q is 0,
        // so xs is 0 and qn is 1; when r falls, qn still holds xr at 1 and q stays 0.
        const std::string q = "q" + std::to_string(e);
        const std::string id = std::to_string(e);
        // Only the inner signals are added here, as Text declares q with the other elements.
        m_extra.push_back("  signal qn" + id + " : bit");
        m_extra.push_back("  signal xr" + id + " : bit");
        m_extra.push_back("  signal xs" + id + " : bit");
        m_ops.push_back("  op nr" + id + " OrN (" + Pick(m_data) + ", qn" + id + ") -> xr" + id);
        m_ops.push_back("  op nq" + id + " Not (xr" + id + ") -> " + q);
        m_ops.push_back("  op ns" + id + " OrN (" + Pick(m_data) + ", " + q + ") -> xs" + id);
        m_ops.push_back("  op nn" + id + " Not (xs" + id + ") -> qn" + id);
    }

    void MaybeInit(const std::string& q) {
        // With the option off no number is drawn, so turning it on also shifts the wiring drawn
        // afterwards.
        if (!m_options.unknownInitialValues || !Chance(60)) return;
        static const char kBits[] = {'0', '1', 'X'};
        m_init[q] = kBits[m_rng() % 3];
    }

    std::string Text() const {
        std::ostringstream out;
        out << "# random settle design, seed " << m_options.seed << "\n";
        out << "top block settle\n";
        out << "  port in clk : bit\n";
        for (int i = 0; i < kInputs; ++i) out << "  port in i" << i << " : bit\n";
        for (int e = 0; e < m_options.elements; ++e) out << "  port out o" << e << " : bit on q" << e << "\n";
        for (int g = 0; g < m_options.gates; ++g) out << "  signal g" << g << " : bit\n";
        for (int e = 0; e < m_options.elements; ++e) {
            const auto init = m_init.find("q" + std::to_string(e));
            out << "  signal q" << e << " : bit";
            if (init != m_init.end()) out << " init \"" << init->second << "\"";
            out << "\n";
        }
        for (const std::string& line : m_extra) out << line << "\n";
        out << "  signal zero : bit\n  signal clkn : bit\n  signal clkg : bit\n";
        out << "  op z Const[\"0\"] -> zero\n";
        out << "  op cn Not (clk) -> clkn\n";
        // A change of i0 while clk is high is an edge of clkg too.
        out << "  op cg AndN (clk, i0) -> clkg\n";
        for (const std::string& line : m_ops) out << line << "\n";
        out << "end\n";
        return out.str();
    }

    const Vyk_RandomSettleOptions& m_options;
    std::mt19937 m_rng;
    std::vector<std::string> m_data;
    std::vector<std::string> m_ops;
    std::vector<std::string> m_extra;
    std::map<std::string, char> m_init;
};

// Skips leading spaces only. The space after the keyword is part of the match, so a word that
// merely begins with "op" does not count, and a blank line is no operator line.
bool IsOperatorLine(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    return first != std::string::npos && (line.compare(first, 3, "op ") == 0 || line.compare(first, 5, "inst ") == 0);
}

}  // namespace

std::string Vyk_GenerateRandomSettleDesign(const Vyk_RandomSettleOptions& options) {
    return SettleDesignBuilder(options).Build();
}

std::string Vyk_ShuffleOperatorLines(const std::string& text, uint32_t seed) {
    std::mt19937 rng(seed);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Each run of operator lines is shuffled in place.
    for (size_t start = 0; start < lines.size();) {
        // Block headers, declarations and "end" stay where they are and bound the runs, so an
        // operator cannot move into another block.
        if (!IsOperatorLine(lines[start])) {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < lines.size() && IsOperatorLine(lines[end])) ++end;
        std::shuffle(lines.begin() + static_cast<long>(start), lines.begin() + static_cast<long>(end), rng);
        start = end;
    }
    std::string out;
    // Each line gets a newline, so a last line without one gains it.
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

std::string Vyk_FixInitialValues(const std::string& text, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string out = text;
    // A replacement keeps the length, so positions found in the text stay valid while it is
    // edited.
    for (size_t at = out.find("init \""); at != std::string::npos; at = out.find("init \"", at + 1)) {
        // The values start 6 characters on, after init, a space and the quote. Each 'X' takes a
        // draw of its own, so "1X0X" uses two and keeps its 1 and 0.
        for (size_t k = at + 6; k < out.size() && out[k] != '"'; ++k)
            if (out[k] == 'X') out[k] = (rng() & 1u) ? '1' : '0';
    }
    return out;
}
