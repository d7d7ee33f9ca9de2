/*
 * Replaces some operands of operator lines with "open", editing the netlist text in place. The
 * declaration lines are read first into a map from name to type, because an open operand on
 * certain pins must carry the type its signal had. Each operator line is then cut into its kind
 * and operands, the pins that count as controls are found by position or by pin name, and a random
 * draw decides each one. One generator serves the whole run, so the result depends on the seed and
 * on the order of lines and operands.
 */
#include "vykrandomopencontrols.h"

#include <map>
#include <random>
#include <set>

namespace {

// The type written after "NAME : " on a port or signal line.
std::string TypeText(const std::string& line, size_t colon) {
    const size_t begin = colon + 3;
    size_t end = line.size();
    // The type ends at the earliest of these words. A find that fails gives npos, which is never
    // below end, so a line with none of them keeps its whole rest.
    for (const char* stop : {" init ", " on ", " kind ", " flag ", " {", " open"}) {
        const size_t at = line.find(stop, begin);
        if (at < end) end = at;
    }
    return line.substr(begin, end - begin);
}

// The type of every port and signal by name (a port's signal too).
std::map<std::string, std::string> DeclaredTypes(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> types;
    for (const std::string& line : lines) {
        const bool port = line.rfind("  port ", 0) == 0;
        if (!port && line.rfind("  signal ", 0) != 0) continue;
        const size_t colon = line.find(" : ");
        if (colon == std::string::npos) continue;
        // The name is the last word before the colon, so direction words ahead of it do not
        // matter.
        const size_t nameAt = line.rfind(' ', colon - 1) + 1;
        const std::string type = TypeText(line, colon);
        types[line.substr(nameAt, colon - nameAt)] = type;
        const size_t on = line.find(" on ", colon);
        if (port && on != std::string::npos) {
            const size_t signalAt = on + 4;
            types[line.substr(signalAt, line.find(' ', signalAt) - signalAt)] = type;
        }
    }
    return types;
}

// The operands between the parentheses, split at the commas outside any
// nested parentheses.
std::vector<std::string> SplitOperands(const std::string& text) {
    // Starting with one element makes empty text yield one empty operand.
    std::vector<std::string> operands(1);
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            operands.emplace_back();
            // One blank after the comma is dropped because Rewrite joins with ", "; untouched
            // operands thus keep their spacing.
            if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
            continue;
        }
        operands.back() += c;
    }
    return operands;
}

bool IsShift(const std::string& kind) {
    for (const char* shift : {"Sll", "Srl", "Sla", "Sra", "Rol", "Ror"})
        if (kind == shift) return true;
    return false;
}

class ControlOpener {
public:
    ControlOpener(const std::vector<std::string>& signals, uint32_t seed)
        : m_types(DeclaredTypes(signals)), m_random(seed ^ 0x0be9c7a1u) {}

    void Rewrite(std::string& line);

private:
    // Six draws in a hundred succeed, and every call advances the generator.
    bool Chance() { return m_random() % 100u < 6u; }
    // The positions of the operands that select or address, by position.
    std::set<size_t> PositionalPins(const std::string& kind, size_t count) const;
    void OpenOperand(std::string& operand, bool typed);

    std::map<std::string, std::string> m_types;
    std::mt19937 m_random;
};

std::set<size_t> ControlOpener::PositionalPins(const std::string& kind, size_t count) const {
    std::set<size_t> pins;
    if (kind.rfind("MuxCompact[selectors=", 0) == 0) {
        const size_t selectors = std::stoul(kind.substr(21));
        // Selectors come last: with selectors=2 and 6 operands, positions 4 and 5. The test keeps
        // the unsigned subtraction from wrapping.
        for (size_t i = count > selectors ? count - selectors : 0; i < count; ++i) pins.insert(i);
    } else if (kind.rfind("Encoder", 0) == 0) {
        // The second half selects: of 6 operands, positions 3 to 5.
        for (size_t i = count / 2; i < count; ++i) pins.insert(i);
    } else if (kind == "Decoder") {
        pins.insert(0);
    } else if (IsShift(kind)) {
        pins.insert(1);
    }
    return pins;
}

// A pin whose width the node does not tell takes its operand's type.
void ControlOpener::OpenOperand(std::string& operand, bool typed) {
    const size_t equals = operand.find('=');
    const std::string name = operand.substr(equals == std::string::npos ? 0 : equals + 1);
    // An operand already open, or one holding a blank and so not a plain name, stays as it is.
    if (name == "open" || name.find(' ') != std::string::npos) return;
    std::string open = "open";
    if (typed) {
        const auto type = m_types.find(name);
        if (type == m_types.end() || type->second.empty()) return;
        open += " : " + type->second;
    }
    // Drawn only once the operand is known to be replaceable; moving this up would shift all later
    // draws for a seed.
    if (!Chance()) return;
    operand = (equals == std::string::npos ? std::string() : operand.substr(0, equals + 1)) + open;
}

void ControlOpener::Rewrite(std::string& line) {
    if (line.rfind("  op ", 0) != 0) return;
    const size_t arrow = line.rfind(") -> ");
    if (arrow == std::string::npos) return;
    int depth = 0;
    size_t open = arrow;
    // Walks back from the closing parenthesis to its partner, since operands may hold parentheses
    // themselves: each nested ")" raises depth and its "(" lowers it again. Without a partner,
    // open wraps to npos, which the next test catches.
    for (; open-- > 0;) {
        if (line[open] == ')') ++depth;
        if (line[open] == '(' && depth-- == 0) break;
    }
    if (open == std::string::npos || open < 6) return;
    const size_t kindAt = line.find(' ', 5) + 1;
    const std::string kind = line.substr(kindAt, line.find(' ', kindAt) - kindAt);
    std::vector<std::string> operands = SplitOperands(line.substr(open + 1, arrow - open - 1));
    const std::set<size_t> positional = PositionalPins(kind, operands.size());
    const bool shiftOrDecoder = kind == "Decoder" || IsShift(kind);
    for (size_t i = 0; i < operands.size(); ++i) {
        std::string& operand = operands[i];
        const size_t equals = operand.find('=');
        if (equals == std::string::npos) {
            if (positional.count(i)) OpenOperand(operand, shiftOrDecoder);
            continue;
        }
        const std::string pin = operand.substr(0, equals);
        if (pin == "Clock" || pin == "Enable" || pin == "Reset" || pin == "Set" || pin == "clock" || pin == "enable")
            OpenOperand(operand, false);
        else if (pin == "address") OpenOperand(operand, true);
    }
    std::string joined;
    for (size_t i = 0; i < operands.size(); ++i) joined += (i ? ", " : "") + operands[i];
    // The tail starts at the closing parenthesis, so outputs and anything after them are kept.
    line = line.substr(0, open + 1) + joined + line.substr(arrow);
}

}  // namespace

void Vyk_OpenRandomControls(std::vector<std::string>& ops, const std::vector<std::string>& signals, uint32_t seed) {
    // Shared by all lines; one opener per line would restart the same draws each time.
    ControlOpener opener(signals, seed);
    for (std::string& line : ops) opener.Rewrite(line);
}
