/*
 * Turns one netlist macro into a Cell that works on strings of value characters, leftmost bit most
 * significant, where 'X' is unknown and 'Z' undriven. MakeMacroCell picks a builder by macro type;
 * the builder registers the macro's pins through MacroPins, copies the settings it needs and
 * returns a cell that no longer refers to the macro. Combinational cells compute their output from
 * the pins alone. The register and the latch also hold a state: evaluating or sampling prepares a
 * new value, and a separate commit or apply call stores it. Settings that a cell can't fully
 * honour are reported through a note.
 */
#include "equivalence/vykevalmacros.h"

#include "equivalence/vykevalbits.h"
#include "equivalence/vykevalfsm.h"
#include "equivalence/vykevaloperators.h"
#include "equivalence/vykevalram.h"
#include "equivalence/vykevalstate.h"
#include "macro/vykmacrobustri.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacrodecode.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykmacrolatch.h"
#include "macro/vykmacrolshifter.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacropriorityencoder.h"
#include "macro/vykmacroram.h"
#include "macro/vykmacroregaddsub.h"
#include "macro/vykmacroxor.h"

#include <map>

namespace VykEval {
namespace {
namespace B = VykEvalBits;

// Collects a macro's pins on a cell by identifier.
class MacroPins {
public:
    // Holds references to all three arguments, so a MacroPins must not outlive the builder or
    // constructor that creates it.
    MacroPins(Cell& cell, const Vyk_MacroBas& macro, const MacroPinResolver& pinOf)
        : m_cell(cell), m_macro(macro), m_pinOf(pinOf) {}

    // The input pin of the identifier; -1 when the macro has no such port.
    int In(int id, const std::string& fallbackName = "", size_t fallbackWidth = 1) {
        // The returned number is the pin's position in m_cell.inputs, so the order of the calls
        // fixes the numbering. Evaluation later uses that number to find the value, which is why
        // inputs must not be reordered or removed afterwards.
        Pin pin;
        if (!Resolve(id, fallbackName, fallbackWidth, pin)) return -1;
        m_cell.inputs.push_back(pin);
        return static_cast<int>(m_cell.inputs.size()) - 1;
    }
    // An input pin whose value the macro moves on as it is (a 'Z' stays a
    // 'Z'): selected data, data a tristate drives.
    int Data(int id, const std::string& fallbackName = "", size_t fallbackWidth = 1) {
        return Marked(In(id, fallbackName, fallbackWidth), HighImpedance::PASSES);
    }
    // The data storage loads: a 'Z' there is held as any value ([storage]).
    int Loaded(int id, const std::string& fallbackName = "", size_t fallbackWidth = 1) {
        return Marked(In(id, fallbackName, fallbackWidth), HighImpedance::HOLDS);
    }
    void Out(int id, const std::string& fallbackName = "", size_t fallbackWidth = 1) {
        Pin pin;
        // An output that can't be resolved still takes its place in the list, with the fallback
        // width, so that the out[0] the cells write keeps its pin.
        if (!Resolve(id, fallbackName, fallbackWidth, pin)) pin.width = fallbackWidth;
        m_cell.outputs.push_back(pin);
    }

private:
    int Marked(int pin, HighImpedance z) {
        // An absent pin stays -1 and is not marked, which lets Data and Loaded pass on the result
        // of In unchecked.
        if (pin >= 0) m_cell.inputs[static_cast<size_t>(pin)].z = z;
        return pin;
    }
    bool Resolve(int id, const std::string& fallbackName, size_t fallbackWidth, Pin& pin) {
        const Vyk_MacroPort* port = m_macro.GetMacroPort(id);
        // Without a port a fallback name is enough to go on: the resolver is then asked for that
        // name. Only when both are missing does the pin count as absent.
        if (!port && fallbackName.empty()) return false;
        const std::string name = port ? port->GetName() : fallbackName;
        // The port's own width wins over the fallback. A width of 0 or less becomes 1, because a
        // negative int cast to size_t would be a huge number.
        const size_t width = port ? static_cast<size_t>(port->GetWidth() < 1 ? 1 : port->GetWidth()) : fallbackWidth;
        pin = m_pinOf(id, name, width);
        return true;
    }

    Cell& m_cell;
    const Vyk_MacroBas& m_macro;
    const MacroPinResolver& m_pinOf;
};

// [pins] A pin's value, fitted to its width.
std::string Read(const PinValues& in, int pin, size_t width) {
    // An absent pin reads as all unknown, so a cell with a missing operand still evaluates and its
    // output shows the doubt.
    return pin < 0 ? B::Unknown(width) : B::Fit(in.Get(static_cast<size_t>(pin)), width, 'X');
}

char ReadBit(const PinValues& in, int pin) { return pin < 0 ? 'X' : in.Bit(static_cast<size_t>(pin)); }

// [active] '1' when the control is active at its polarity, '0' when not,
// 'X' unknown.
char Active(char value, Vyk_Polarity polarity) {
    // The value is tested before the polarity, so an unknown control stays unknown at either
    // polarity. With POL_LOW a '0' gives '1', meaning active.
    if (!B::IsKnown(value)) return 'X';
    if (polarity == Vyk_MacroBas::POL_HIGH) return value;
    if (polarity == Vyk_MacroBas::POL_LOW) return B::Not(value);
    // With neither polarity stated, even a known value can't tell whether the control is active.
    return 'X';
}

// Sizes come from the macros as int. Anything below 1 becomes 1, so later products and substr
// calls work with at least one bit.
size_t Width(int w) { return static_cast<size_t>(w < 1 ? 1 : w); }

// The cell's function is set once its pins are known.
class MacroComb : public Cell {
public:
    // The builders assign function before they return the cell. Evaluating a cell whose function
    // is still empty would throw std::bad_function_call.
    MacroComb() { combinational = true; }
    CombCell::Function function;
    void Evaluate(const PinValues& in, std::vector<std::string>& out) override { function(in, out); }
};

// [addsub.operands] [addsub.function] [addsub.registered]
std::unique_ptr<Cell> AddSubCell(const Vyk_MacroRegAddSub& m, const MacroPinResolver& pinOf, std::string& note) {
    auto cell = std::make_unique<MacroComb>();
    MacroPins pins(*cell, m, pinOf);
    const int a = pins.In(Vyk_MacroRegAddSub::PORT_A);
    const int b = pins.In(Vyk_MacroRegAddSub::PORT_B);
    const int control = pins.In(Vyk_MacroRegAddSub::PORT_ADDSUB);
    pins.Out(Vyk_MacroRegAddSub::PORT_RESULT);
    const size_t w = Width(m.GetWidthSum());
    const bool signA = m.GetRepresentationA() == Vyk_MacroRegAddSub::REP_SIGNED;
    const bool signB = m.GetRepresentationB() == Vyk_MacroRegAddSub::REP_SIGNED;
    const size_t wa = Width(m.GetWidthA()), wb = Width(m.GetWidthB());
    const Vyk_MacroRegAddSub::Direction direction = m.GetDirection();
    const Vyk_Polarity polarity = m.GetPolAddSub();
    if (m.IsRegistered()) note = "registered adder/subtractor evaluated without its register";
    // This replaces the register note when both apply, as there is room for one note only.
    if (direction == Vyk_MacroRegAddSub::DIR_ADDSUB && control < 0)
        note = "adder/subtractor without its AddSub control";
    // Captures copies of the pin numbers, widths and settings. Nothing here refers to the macro or
    // to the local MacroPins, both of which may be gone when the cell is evaluated.
    cell->function = [=](const PinValues& in, std::vector<std::string>& out) {
        // Each operand is first read at its own width and then resized to the sum's width by its
        // own signedness. Reading it at the sum's width directly would lose the place of the sign
        // bit.
        const std::string x = B::Resize(Read(in, a, wa), w, signA);
        const std::string y = B::Resize(Read(in, b, wb), w, signB);
        char adds = direction == Vyk_MacroRegAddSub::DIR_ADD   ? '1'
                    : direction == Vyk_MacroRegAddSub::DIR_SUB ? '0'
                                                               : 'X';
        // Only the two-way direction looks at the control pin. If the pin is absent, ReadBit gives
        // 'X' and adds stays unknown.
        if (direction == Vyk_MacroRegAddSub::DIR_ADDSUB) adds = Active(ReadBit(in, control), polarity);
        const std::string sum = B::AddBits(x, y, '0'), difference = B::SubtractBits(x, y);
        // With an unknown direction both results are possible, so only bits on which they agree
        // can stay known. If y is zero, for example, x + y and x - y are the same.
        out[0] = adds == '1' ? sum : adds == '0' ? difference : B::Merge(sum, difference);
    };
    return cell;
}

// [mult.function]
std::unique_ptr<Cell> MultCell(const Vyk_MacroMult& m, const MacroPinResolver& pinOf) {
    auto cell = std::make_unique<MacroComb>();
    MacroPins pins(*cell, m, pinOf);
    const int a = pins.In(Vyk_MacroMult::PORT_A);
    const int b = pins.In(Vyk_MacroMult::PORT_B);
    pins.Out(Vyk_MacroMult::PORT_RESULT);
    const size_t w = Width(m.GetWidth()), wa = Width(m.GetWidthA()), wb = Width(m.GetWidthB());
    const bool sign = m.GetRepresentation() == Vyk_MacroMult::REP_SIGNED;
    cell->function = [=](const PinValues& in, std::vector<std::string>& out) {
        // Both operands are extended to the product's width before multiplying, so one unsigned
        // multiplication modulo 2^w serves signed values too. With 4-bit -2 and 3 and w = 8, 254 *
        // 3 = 762, which is 250 modulo 256, the pattern of -6.
        const std::string x = B::Resize(Read(in, a, wa), w, sign);
        const std::string y = B::Resize(Read(in, b, wb), w, sign);
        out[0] = B::MultiplyBits(x, y);
    };
    return cell;
}

// The relation's bit: 1, 0 or X.
char Relation(Vyk_MacroCompare::ECompareType relation, const std::string& x, const std::string& y, bool sign) {
    // Both strings must have the same length, since the loop is bounded by x alone and also
    // indexes y. CompareCell ensures this by resizing both to the wider width.
    if (relation == Vyk_MacroCompare::CMP_EQUAL || relation == Vyk_MacroCompare::CMP_NOTEQUAL) {
        char equal = '1';
        for (size_t i = 0; i < x.size(); ++i) {
            if (B::IsKnown(x[i]) && B::IsKnown(y[i])) {
                if (x[i] != y[i]) {
                    equal = '0';
                    break;
                }
            } else {
                // An unknown pair does not end the loop, because a later known difference still
                // settles the answer. Comparing "1X0" with "101" sets 'X' at the second bit and
                // then '0' at the third.
                equal = 'X';
            }
        }
        return relation == Vyk_MacroCompare::CMP_EQUAL ? equal : B::Not(equal);
    }
    // Known where every value of the unknown bits gives one answer.
    switch (relation) {
    // The four orderings all come from one "greater" test, by swapping the operands, negating the
    // result or both. For x = 3 and y = 5, y > x holds, so CMP_INF gives '1' and CMP_SUPEQUAL
    // gives '0'.
    case Vyk_MacroCompare::CMP_INF: return B::GreaterBits(y, x, sign);
    case Vyk_MacroCompare::CMP_SUP: return B::GreaterBits(x, y, sign);
    case Vyk_MacroCompare::CMP_SUPEQUAL: return B::Not(B::GreaterBits(y, x, sign));
    case Vyk_MacroCompare::CMP_NOTSUP: return B::Not(B::GreaterBits(x, y, sign));
    default: return 'X';
    }
}

// [compare.function]
std::unique_ptr<Cell> CompareCell(const Vyk_MacroCompare& m, const MacroPinResolver& pinOf, std::string& note) {
    auto cell = std::make_unique<MacroComb>();
    MacroPins pins(*cell, m, pinOf);
    const int a = pins.In(Vyk_MacroCompare::PORT_LEFT);
    const int b = pins.In(Vyk_MacroCompare::PORT_RIGHT);
    pins.Out(Vyk_MacroCompare::PORT_OUT);
    const size_t wl = Width(m.GetWidthLeft()), wr = Width(m.GetWidthRight()), wo = Width(m.GetWidthOut());
    const size_t w = wl > wr ? wl : wr;
    const bool sign = m.GetRepresentation() == Vyk_MacroCompare::REP_SIGNED;
    const Vyk_MacroCompare::ECompareType relation = m.GetCompareType();
    if (m.IsRegistered()) note = "registered comparator evaluated without its register";
    cell->function = [=](const PinValues& in, std::vector<std::string>& out) {
        // Both sides are brought to the wider of the two widths under one common signedness, so
        // that Relation can compare them bit by bit.
        const std::string x = B::Resize(Read(in, a, wl), w, sign);
        const std::string y = B::Resize(Read(in, b, wr), w, sign);
        // The relation yields a single bit, which is then fitted to the output's width as an
        // unsigned value.
        out[0] = B::Resize(std::string(1, Relation(relation, x, y, sign)), wo, false);
    };
    return cell;
}

// The multiplexer tree, copied so that the cell does not point into the
// graph.
struct MuxTree {
    Vyk_MacroMuxTreeBus::Type type = Vyk_MacroMuxTreeBus::TYPE_OTHER;
    // Position of the leaf's data pin or of the select's selector pin in the cell's inputs. While
    // it is -1 the pin reads as unknown.
    int pin = -1;
    uint64_t number = 0;  // the node's place in the tree, in preorder
    std::shared_ptr<MuxTree> whenOne, whenZero;
};

std::shared_ptr<MuxTree> CopyTree(const Vyk_MacroMuxTreeBus* node, const std::map<int, int>& pinOfId, uint64_t& count) {
    if (!node) return nullptr;
    auto copy = std::make_shared<MuxTree>();
    // The number is taken before the subtrees are copied, which makes it preorder: the root gets
    // 0, its Then child, if there is one, gets 1, and the Else child follows the whole Then
    // subtree. Copying Else first would change the numbers that WalkTree builds its places from.
    copy->number = count++;
    copy->type = node->GetType();
    if (node->Id()) {
        auto found = pinOfId.find(node->Id()->GetId());
        // An identifier that is not among the macro's pins leaves the pin at -1 instead of failing
        // the copy.
        if (found != pinOfId.end()) copy->pin = found->second;
    }
    copy->whenOne = CopyTree(node->Then(), pinOfId, count);
    copy->whenZero = CopyTree(node->Else(), pinOfId, count);
    return copy;
}

// Choices of a multiplexer macro's any value: the indexes its selectors
// spell past its inputs, then its tree's nodes that name no input.
const uint64_t kTreeChoices = uint64_t(1) << 63;

// [mux.tree] [mux.unnamed] [unknowns]: an unknown selector merges both
// subtrees; a path that names no input (an empty subtree, or a node other
// than a leaf or a select) gives any value, one of its own per place.
std::string WalkTree(const MuxTree* node, uint64_t place, const PinValues& in, size_t w) {
    // The null test must come first, because an empty subtree has no type to look at. The top bit
    // set by kTreeChoices keeps these choices apart from the plain indexes SpellIndex passes to
    // AnyValue.
    if (!node || (node->type != Vyk_MacroMuxTreeBus::TYPE_LEAF && node->type != Vyk_MacroMuxTreeBus::TYPE_SELECT))
        return B::Fit(in.AnyValue(w, kTreeChoices | place), w, 'X');
    if (node->type == Vyk_MacroMuxTreeBus::TYPE_LEAF) return Read(in, node->pin, w);
    const char selector = ReadBit(in, node->pin);
    // Both places are derived from the node's unique number, so no two branches share one: node 3
    // gives 7 and 8, node 4 gives 9 and 10. An empty subtree has no number of its own, hence the
    // parent hands it a place.
    const uint64_t one = 2 * node->number + 1, zero = 2 * node->number + 2;
    if (selector == '1') return WalkTree(node->whenOne.get(), one, in, w);
    if (selector == '0') return WalkTree(node->whenZero.get(), zero, in, w);
    return B::Merge(WalkTree(node->whenOne.get(), one, in, w), WalkTree(node->whenZero.get(), zero, in, w));
}

// [mux.index]: an index past the data inputs gives any value.
std::string SpellIndex(const std::vector<int>& data, const std::vector<int>& selectors, const PinValues& in, size_t w) {
    // Holds each index the selectors read so far could spell. The first selector is the most
    // significant: bits '1', '0', '1' give 1, then 2, then 5.
    std::vector<uint64_t> indexes{0};
    for (int pin : selectors) {
        const char bit = ReadBit(in, pin);
        std::vector<uint64_t> next;
        for (uint64_t index : indexes) {
            // An unknown bit takes both branches and so doubles the list. Selectors '1', 'X' turn
            // {1} into {2, 3}.
            if (bit != '1') next.push_back(index << 1);
            if (bit != '0') next.push_back((index << 1) | 1u);
        }
        indexes.swap(next);
        // Bounds the work when many selectors are unknown. Twelve unknown bits give 4096 indexes
        // and are still followed; a thirteenth gives 8192 and the result is simply unknown.
        if (indexes.size() > 4096) return B::Unknown(w);
    }
    std::vector<std::string> candidates;
    for (uint64_t index : indexes) {
        // A single index past the inputs is a definite choice and gets its own any value. If it is
        // just one of several possible indexes, the whole result becomes unknown, even when the
        // other candidates agree.
        if (index < data.size()) candidates.push_back(Read(in, data[static_cast<size_t>(index)], w));
        else if (indexes.size() == 1) candidates.push_back(B::Fit(in.AnyValue(w, index), w, 'X'));
        else return B::Unknown(w);
    }
    return B::MergeAll(candidates, w);
}

class MuxMacroCell : public Cell {
public:
    MuxMacroCell() { combinational = true; }
    void Evaluate(const PinValues& in, std::vector<std::string>& out) override {
        // A macro that has a tree is evaluated by the tree alone; the data and selector lists
        // matter only without one.
        out[0] = tree ? WalkTree(tree.get(), 0, in, width) : SpellIndex(data, selectors, in, width);
    }

    std::vector<int> data, selectors;
    std::shared_ptr<MuxTree> tree;
    size_t width = 1;
};

std::unique_ptr<Cell> MuxCell(const Vyk_MacroMux& m, const MacroPinResolver& pinOf) {
    auto cell = std::make_unique<MuxMacroCell>();
    MacroPins pins(*cell, m, pinOf);
    std::map<int, int> pinOfId;
    // An absent input still pushes its -1, so that position i in data keeps meaning input i. The
    // same number goes into pinOfId, where the tree's nodes are looked up.
    for (int i = 0; i < m.GetNbInputs(); ++i) cell->data.push_back(pinOfId[i] = pins.Data(i));
    // Selector k = 0 is pushed first and therefore becomes the most significant bit of the index
    // in SpellIndex.
    for (int k = 0; k < m.GetWidthSelect(); ++k)
        cell->selectors.push_back(pinOfId[Vyk_MacroMux::PORT_SEL_BASE + k] = pins.In(Vyk_MacroMux::PORT_SEL_BASE + k));
    pins.Out(Vyk_MacroMux::PORT_RESULT);
    cell->width = Width(m.GetWidth());
    uint64_t nodes = 0;
    // Must come after both loops, since CopyTree translates identifiers through the map they fill.
    cell->tree = CopyTree(m.GetMuxTree(), pinOfId, nodes);
    return cell;
}

// [shifter.logical] [shifter.arithmetic] [shifter.rotate]
std::string Shift(const std::string& data, const std::string& distance, Vyk_MacroLShifter::Kind kind, bool left) {
    const size_t w = data.size();
    // A single unknown distance bit makes the whole result unknown; the possible distances are not
    // merged. The test for an empty width protects the modulo and the front and back reads below.
    if (w == 0 || !B::AllKnown(distance)) return B::Unknown(w);
    if (kind == Vyk_MacroLShifter::KIND_ROTATE) {
        const size_t n = static_cast<size_t>(B::ModuloSmall(distance, w));
        // Rotation swaps the two parts around the cut. For "abcdefgh" and 3, left cuts at 3 and
        // gives "defghabc", while right cuts at 5 and gives "fghabcde". Right by 0 cuts at w,
        // where substr is still valid and empty.
        const size_t cut = left ? n : w - n;
        return data.substr(cut) + data.substr(0, cut);
    }
    // Saturating keeps a distance wider than 64 bits from wrapping to a small one. The clamp to w
    // then makes any larger distance shift everything out and keeps substr within range.
    const uint64_t value = B::ToUnsignedSaturated(distance);
    const size_t moved = value >= w ? w : static_cast<size_t>(value);
    const bool arithmetic = kind == Vyk_MacroLShifter::KIND_ARITHMETIC;
    // An arithmetic left shift repeats the rightmost bit instead of filling with zeros: "0011" by
    // 1 becomes "0111". To the right the leftmost bit is repeated, so "1000" by 1 becomes "1100".
    if (left) return data.substr(moved) + std::string(moved, arithmetic ? data.back() : '0');
    return std::string(moved, arithmetic ? data.front() : '0') + data.substr(0, w - moved);
}

// [shifter.direction]
std::unique_ptr<Cell> ShifterCell(const Vyk_MacroLShifter& m, const MacroPinResolver& pinOf, std::string& note) {
    auto cell = std::make_unique<MacroComb>();
    MacroPins pins(*cell, m, pinOf);
    const int data = pins.Data(Vyk_MacroLShifter::PORT_DATA);
    const int distance = pins.In(Vyk_MacroLShifter::PORT_AMOUNT);
    pins.Out(Vyk_MacroLShifter::PORT_RESULT);
    const size_t w = Width(m.GetWidth()), wd = Width(m.GetAmountWidth());
    const Vyk_MacroLShifter::Kind kind = m.GetKind();
    const Vyk_MacroLShifter::Direction direction = m.GetDirection();
    if (direction == Vyk_MacroLShifter::DIR_LEFTRIGHT) note = "shifter in both directions has no direction pin";
    if (m.IsRegisteredIn() || m.IsRegisteredOut()) note = "registered shifter evaluated without its registers";
    cell->function = [=](const PinValues& in, std::vector<std::string>& out) {
        // Any direction other than plain left or right gives an unknown output, whatever the data
        // and the distance are.
        if (direction != Vyk_MacroLShifter::DIR_LEFT && direction != Vyk_MacroLShifter::DIR_RIGHT) {
            out[0] = B::Unknown(w);
            return;
        }
        out[0] = Shift(Read(in, data, w), Read(in, distance, wd), kind, direction == Vyk_MacroLShifter::DIR_LEFT);
    };
    return cell;
}

// [decoder.onehot] [decoder.onecold]: DecodeValue is the Decoder operator's
// own rule, output position p from the left standing for 2^b - 1 - p.
std::unique_ptr<Cell> DecodeCell(const Vyk_MacroDecode& m, const MacroPinResolver& pinOf) {
    auto cell = std::make_unique<MacroComb>();
    MacroPins pins(*cell, m, pinOf);
    const int data = pins.In(Vyk_MacroDecode::PORT_IN);
    pins.Out(Vyk_MacroDecode::PORT_OUT);
    const size_t wi = Width(m.GetInputWidth()), wo = Width(m.GetOutputWidth());
    const bool oneHot = m.IsOneHot();
    cell->function = [=](const PinValues& in, std::vector<std::string>& out) {
        std::string value = VykEvalOperators::DecodeValue(Read(in, data, wi), wo);
        // One-cold is the one-hot result with each bit inverted. For the 2-bit input "10" and 4
        // outputs, value 2 stands at position 3 - 2 = 1, giving "0100" one-hot and "1011"
        // one-cold.
        if (!oneHot)
            for (char& bit : value) bit = B::Not(bit);
        out[0] = value;
    };
    return cell;
}

// [prienc.packing] [prienc.function]
std::unique_ptr<Cell> PriorityEncoderCell(const Vyk_MacroPriorityEncoder& m, const MacroPinResolver& pinOf) {
    auto cell = std::make_unique<MacroComb>();
    MacroPins pins(*cell, m, pinOf);
    const int data = pins.Data(Vyk_MacroPriorityEncoder::PORT_DATA);
    const int sel = pins.In(Vyk_MacroPriorityEncoder::PORT_SEL);
    pins.Out(Vyk_MacroPriorityEncoder::PORT_OUT);
    const size_t n = Width(m.GetNbInputs()), w = Width(m.GetWidth());
    cell->function = [=](const PinValues& in, std::vector<std::string>& out) {
        const std::string words = Read(in, data, n * w);
        // There is one selector fewer than there are words, because the last word is the default
        // and needs none. With one word the loop below does not run and that word is the output.
        const std::string selectors = Read(in, sel, n - 1);
        // Word 0 is the rightmost one. With n = 3 and w = 4 it starts at 8, and word 2 starts at
        // 0.
        auto word = [&](size_t i) { return words.substr((n - 1 - i) * w, w); };
        std::vector<std::string> candidates;
        // Word 0 has the highest priority. A '0' skips the word, a '1' ends the search, and an
        // unknown bit adds the word as a candidate and goes on. With n = 3 and selectors "1X",
        // word 0 is possible and word 1 is certain, so these two are merged and word 2 is out.
        for (size_t i = 0; i + 1 < n; ++i) {
            const char bit = selectors[n - 2 - i];
            if (bit == '0') continue;
            candidates.push_back(word(i));
            if (bit == '1') {
                out[0] = B::MergeAll(candidates, w);
                return;
            }
        }
        // Reached when no selector was a definite '1', so the default word is the answer or one of
        // the possible ones.
        candidates.push_back(word(n - 1));
        out[0] = B::MergeAll(candidates, w);
    };
    return cell;
}

// [bustri.function]
std::unique_ptr<Cell> BusTriCell(const Vyk_MacroBusTri& m, const MacroPinResolver& pinOf, std::string& note) {
    auto cell = std::make_unique<MacroComb>();
    MacroPins pins(*cell, m, pinOf);
    const int data = pins.Data(Vyk_MacroBusTri::PORT_DATA);
    const int enable = pins.In(Vyk_MacroBusTri::PORT_OE);
    pins.Out(Vyk_MacroBusTri::PORT_OUT);
    const size_t w = Width(m.GetWidth());
    const Vyk_Polarity polarity = m.GetPolarity();
    // Without one of these two polarities Active returns 'X' for any enable value, and the output
    // is unknown throughout.
    if (polarity != Vyk_MacroBas::POL_HIGH && polarity != Vyk_MacroBas::POL_LOW)
        note = "tristate buffer without a known enable polarity";
    cell->function = [=](const PinValues& in, std::vector<std::string>& out) {
        const char active = Active(ReadBit(in, enable), polarity);
        // A disabled buffer drives 'Z' on each bit, which differs from the 'X' given when the
        // enable is unknown.
        out[0] = active == '1' ? Read(in, data, w) : active == '0' ? std::string(w, 'Z') : B::Unknown(w);
    };
    return cell;
}

// [xor.function]
std::unique_ptr<Cell> XorCell(const Vyk_MacroXor& m, const MacroPinResolver& pinOf) {
    auto cell = std::make_unique<MacroComb>();
    MacroPins pins(*cell, m, pinOf);
    const int data = pins.In(Vyk_MacroXor::PORT_IN);
    pins.Out(Vyk_MacroXor::PORT_OUT);
    const size_t n = Width(m.GetSize()), w = Width(m.GetWidth());
    cell->function = [=](const PinValues& in, std::vector<std::string>& out) {
        const std::string words = Read(in, data, n * w);
        std::string value(w, '0');
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < w; ++k) value[k] = B::Xor(value[k], words[i * w + k]);
        out[0] = value;
    };
    return cell;
}

// [register.init] [latch.init] The value before the first edge or opening:
// bits the text does not state as '0' or '1' (a short text, 'X', '-'...)
// are unknown.
std::string InitialState(const char* init, size_t width) {
    if (!init) return B::Unknown(width);
    std::string state = B::Fit(init, width, 'X');
    for (char& bit : state)
        if (bit != '0' && bit != '1') bit = 'X';
    return state;
}

// A control pin with its polarity; pin -1 when absent.
struct Control {
    int pin = -1;
    Vyk_Polarity polarity = Vyk_MacroBas::POL_NONE;
    // An absent control counts as inactive. That is wrong for an enable, which is on when absent,
    // so callers test the enable's pin themselves before asking.
    char ActiveIn(const PinValues& in) const { return pin < 0 ? '0' : Active(ReadBit(in, pin), polarity); }
};

// [register.edge] [register.sync] [register.async] [register.constant]
// [register.init] [texts] [storage]
class RegisterCell : public Cell {
public:
    // The macro must have a pipe register, as the pointer is dereferenced at once.
    RegisterCell(const Vyk_Macroff& m, const MacroPinResolver& pinOf) {
        MacroPins pins(*this, m, pinOf);
        const Vyk_MacropiperegWithSet& pipe = *m.GetPipeReg();
        m_width = Width(m.GetWidth());
        m_d = pins.Loaded(Vyk_Macroff::PORT_D, m.GetNameDin(), m_width);
        // Has to be set before the clear, set and constant pins are made, because it decides
        // whether their asynchronous or synchronous names are used.
        m_async = pipe.IsAsyncRst();
        m_clock = ControlPin(pins, Vyk_Macroff::PORT_CLK, m.GetNameClk(), pipe.GetPolClk());
        m_enable = ControlPin(pins, Vyk_Macroff::PORT_CE, m.GetNameClkEn(), pipe.GetPolCe());
        m_clear =
            ControlPin(pins, Vyk_Macroff::PORT_RST, m_async ? m.GetNameAClear() : m.GetNameSClear(), pipe.GetPolRst());
        m_set = ControlPin(pins, Vyk_Macroff::PORT_SET, m_async ? m.GetNameASet() : m.GetNameSSet(), pipe.GetPolSet());
        m_load =
            ControlPin(pins, Vyk_Macroff::PORT_CST, m_async ? m.GetNameAConst() : m.GetNameSConst(), pipe.GetPolCst());
        pins.Out(Vyk_Macroff::PORT_Q, m.GetNameDout(), m_width);
        // A constant text shorter than the register is filled with '0', unlike the initial value,
        // whose unstated bits are unknown. Without a text the whole constant is unknown.
        m_constant = m.GetValSConst() ? B::Stored(B::Fit(m.GetValSConst(), m_width, '0')) : B::Unknown(m_width);
        m_state = InitialState(m.GetInit(), m_width);
    }

    void Evaluate(const PinValues& in, std::vector<std::string>& out) override {
        // Asynchronous controls act on the output here, without an edge; synchronous ones wait for
        // Sample. The state itself is left alone, so evaluating again starts from the same value
        // until Commit.
        m_last = m_async ? Controls(m_state, in) : m_state;
        out[0] = m_last;
    }
    void Commit() override { m_state = m_last; }
    // Keeps both outcomes open: the state as it was and the value last evaluated.
    void CommitMerged() override { m_state = B::Merge(m_state, m_last); }
    bool ShowState(std::vector<std::string>& out) const override { return ShowStateBits(m_state, out); }
    // The clock is taken from the new pin values, but data, enable and controls from those before
    // the edge, so a register fed by another on the same clock loads the old value. The result
    // goes to m_pending and changes the state only through ApplySample or ApplySampleMerged.
    bool Sample(const PinValues& before, const PinValues& now) override {
        if (m_clock.pin < 0) return false;
        const char clock = ReadBit(now, m_clock.pin);
        const int edge = EdgeOf(m_seen, clock, m_clock.polarity);
        // Recorded even when there is no edge, as the next call compares against this value.
        m_seen = clock;
        if (edge == 0) return false;
        // The enable gates only the data. The controls are applied afterwards, so a clear acts at
        // the edge even with the enable off: the state is kept first and then replaced by zeros.
        std::string next = ApplyControl(m_state, m_enable.pin < 0 ? '1' : m_enable.ActiveIn(before),
                                        B::Stored(before.Loaded(Read(before, m_d, m_width), 0)));
        // Asynchronous controls too, as they stood before the edge: one
        // that the edge itself releases still holds the register.
        next = Controls(next, before);
        // A result of 1 is a certain edge. Any other nonzero result means the edge may have
        // happened, so the old state and the loaded value are merged.
        m_pending = edge == 1 ? next : B::Merge(m_state, next);
        return true;
    }
    void ApplySample() override { m_state = m_pending; }
    void ApplySampleMerged() override { m_state = B::Merge(m_state, m_pending); }
    std::vector<size_t> ClockPins() const override {
        if (m_clock.pin < 0) return {};
        return {static_cast<size_t>(m_clock.pin)};
    }
    std::string PowerUpState() const override { return m_state; }
    // Only what can show: a constant value where the macro loads one.
    void Resolve(Resolver& resolver) override {
        resolver.Resolve(m_state);
        if (m_load.pin >= 0) resolver.Resolve(m_constant);
    }

private:
    static Control ControlPin(MacroPins& pins, int id, const std::string& name, Vyk_Polarity polarity) {
        Control control;
        // No polarity means that the macro does not have this control. No input is added for it,
        // and the returned pin stays -1.
        if (polarity == Vyk_MacroBas::POL_NONE) return control;
        control.pin = pins.In(id, name, 1);
        control.polarity = polarity;
        return control;
    }
    // The constant, then set, then clear: the later one wins.
    std::string Controls(const std::string& value, const PinValues& in) const {
        // Each step works on the result of the one before, so the order is the priority. With all
        // three active the constant is replaced by ones and those by zeros.
        std::string out = ApplyControl(value, m_load.ActiveIn(in), m_constant);
        out = ApplyControl(out, m_set.ActiveIn(in), std::string(m_width, '1'));
        return ApplyControl(out, m_clear.ActiveIn(in), std::string(m_width, '0'));
    }

    size_t m_width = 1;
    int m_d = -1;
    bool m_async = false;
    Control m_clock, m_enable, m_clear, m_set, m_load;
    // m_state is the stored value, m_last the output of the latest Evaluate, and m_pending what
    // the latest edge is to load. Keeping them apart lets all cells be computed before any of them
    // changes.
    std::string m_constant, m_state, m_last, m_pending;
    // The clock value at the last Sample. It starts as unknown, since no clock has been seen yet.
    char m_seen = 'X';
};

// [latch.open] [latch.sync] [latch.async] [latch.init] [storage]
class LatchCell : public Cell {
public:
    LatchCell(const Vyk_MacroLatch& m, const MacroPinResolver& pinOf) {
        MacroPins pins(*this, m, pinOf);
        m_width = Width(m.GetWidth());
        m_d = pins.Loaded(Vyk_MacroLatch::PORT_D, m.GetDataPortName(), m_width);
        m_gate = ControlPin(pins, Vyk_MacroLatch::PORT_GATE, m.GetPolGate());
        m_gateEnable = ControlPin(pins, Vyk_MacroLatch::PORT_GATE_EN, m.GetPolGateEn());
        m_aConst = ControlPin(pins, Vyk_MacroLatch::PORT_ACONST, m.GetPolAConst());
        m_aClear = ControlPin(pins, Vyk_MacroLatch::PORT_ACLR, m.GetPolAClear());
        m_aSet = ControlPin(pins, Vyk_MacroLatch::PORT_ASET, m.GetPolASet());
        m_sClear = ControlPin(pins, Vyk_MacroLatch::PORT_SCLR, m.GetPolSClear());
        m_sSet = ControlPin(pins, Vyk_MacroLatch::PORT_SSET, m.GetPolSSet());
        pins.Out(Vyk_MacroLatch::PORT_Q, m.GetOutPortName(), m_width);
        m_state = InitialState(m.GetInit().empty() ? nullptr : m.GetInit().c_str(), m_width);
        // The macro supplies no text for this constant here, so it stays unknown unless Resolve
        // picks a value.
        m_aConstValue = B::Unknown(m_width);
        settlesWithGates = true;
    }

    void Evaluate(const PinValues& in, std::vector<std::string>& out) override {
        // Starts from what the gate lets through and lays the asynchronous controls over it, open
        // or closed. Clear comes last and so wins over set, which wins over the constant.
        std::string value = ApplyControl(Passed(in), m_aConst.ActiveIn(in), m_aConstValue);
        value = ApplyControl(value, m_aSet.ActiveIn(in), std::string(m_width, '1'));
        m_last = ApplyControl(value, m_aClear.ActiveIn(in), std::string(m_width, '0'));
        out[0] = m_last;
    }
    // The data passes at once while no asynchronous control is on; one
    // that is acts in its turn, and one that may be shows both.
    void Pass(const PinValues& in, std::vector<std::string>& out) const override {
        char held = '0';
        for (const Control* control : {&m_aConst, &m_aSet, &m_aClear}) held = B::Or(held, control->ActiveIn(in));
        // When a control is certainly on, this shows the stored state and not the control's own
        // value; that value comes from Evaluate.
        out[0] = held == '0' ? Passed(in) : held == '1' ? m_state : B::Merge(m_state, Passed(in));
    }
    std::vector<size_t> PassPins() const override {
        // Lists every input, because data, gates and controls can each change what Pass returns.
        std::vector<size_t> pins(inputs.size());
        for (size_t k = 0; k < pins.size(); ++k) pins[k] = k;
        return pins;
    }
    void Commit() override { m_state = m_last; }
    void CommitMerged() override { m_state = B::Merge(m_state, m_last); }
    bool ShowState(std::vector<std::string>& out) const override { return ShowStateBits(m_state, out); }
    // Names the gate alone; the gate enable is not reported, although it also decides whether the
    // latch is open.
    std::vector<size_t> GatePins() const override {
        if (m_gate.pin < 0) return {};
        return {static_cast<size_t>(m_gate.pin)};
    }
    std::string PowerUpState() const override { return m_state; }
    // Only what can show: the constant where AConst loads one, the gate
    // where there is no G.
    void Resolve(Resolver& resolver) override {
        resolver.Resolve(m_state);
        if (m_aConst.pin >= 0) resolver.Resolve(m_aConstValue);
        // The resolver works on strings, so the single character is wrapped in one and taken out
        // again.
        if (m_gate.pin < 0) m_openWithoutGate = resolver.Resolved(std::string(1, m_openWithoutGate))[0];
    }

private:
    static Control ControlPin(MacroPins& pins, int id, Vyk_Polarity polarity) {
        Control control;
        if (polarity == Vyk_MacroBas::POL_NONE) return control;
        control.pin = pins.In(id);
        control.polarity = polarity;
        return control;
    }
    // The state, or the data with its synchronous controls where the latch
    // is open.
    std::string Passed(const PinValues& in) const {
        // The latch is open only when both gate and gate enable are active. A missing gate enable
        // counts as active, while a missing gate uses m_openWithoutGate, which is unknown until
        // resolved.
        const char open = B::And(m_gate.pin < 0 ? m_openWithoutGate : m_gate.ActiveIn(in),
                                 m_gateEnable.pin < 0 ? '1' : m_gateEnable.ActiveIn(in));
        // Synchronous set and clear change the data on its way in, so they have no effect while
        // the latch is closed. Clear follows set and wins when both are on.
        std::string passed = ApplyControl(B::Stored(in.Loaded(Read(in, m_d, m_width), 0)), m_sSet.ActiveIn(in),
                                          std::string(m_width, '1'));
        passed = ApplyControl(passed, m_sClear.ActiveIn(in), std::string(m_width, '0'));
        // A closed latch returns its state, an open one the prepared data; open is passed on as it
        // is, so an unknown gate is left to ApplyControl as well.
        return ApplyControl(m_state, open, passed);
    }

    size_t m_width = 1;
    int m_d = -1;
    Control m_gate, m_gateEnable, m_aConst, m_aClear, m_aSet, m_sClear, m_sSet;
    std::string m_state, m_last;
    // What the asynchronous constant loads, and whether a latch without G
    // is open: any value, one value in a resolved run.
    std::string m_aConstValue;
    char m_openWithoutGate = 'X';
};

}  // namespace

// Returns the cell for the macro, or null with a reason in note when the type is not handled. A
// note can also accompany a valid cell, as a warning that part of the macro is not modelled, so
// callers have to check both.
std::unique_ptr<Cell> MakeMacroCell(const Vyk_MacroBas& macro, const MacroPinResolver& pinOf, std::string& note) {
    // Clears text left from an earlier macro, since several of the builders don't touch the note.
    note.clear();
    switch (macro.GetMacroType()) {
    // The static casts are unchecked: GetMacroType must agree with the object's real class.
    case Vyk_MacroBas::MACRO_REGADDSUB: return AddSubCell(static_cast<const Vyk_MacroRegAddSub&>(macro), pinOf, note);
    case Vyk_MacroBas::MACRO_MULT: return MultCell(static_cast<const Vyk_MacroMult&>(macro), pinOf);
    case Vyk_MacroBas::MACRO_COMPARE: return CompareCell(static_cast<const Vyk_MacroCompare&>(macro), pinOf, note);
    case Vyk_MacroBas::MACRO_MUX: return MuxCell(static_cast<const Vyk_MacroMux&>(macro), pinOf);
    case Vyk_MacroBas::MACRO_LSHIFTER: return ShifterCell(static_cast<const Vyk_MacroLShifter&>(macro), pinOf, note);
    case Vyk_MacroBas::MACRO_DECODE: return DecodeCell(static_cast<const Vyk_MacroDecode&>(macro), pinOf);
    case Vyk_MacroBas::MACRO_PRIORITYENCODER:
        return PriorityEncoderCell(static_cast<const Vyk_MacroPriorityEncoder&>(macro), pinOf);
    case Vyk_MacroBas::MACRO_BUSTRI: return BusTriCell(static_cast<const Vyk_MacroBusTri&>(macro), pinOf, note);
    case Vyk_MacroBas::MACRO_XOR: return XorCell(static_cast<const Vyk_MacroXor&>(macro), pinOf);
    case Vyk_MacroBas::MACRO_FF: return std::make_unique<RegisterCell>(static_cast<const Vyk_Macroff&>(macro), pinOf);
    case Vyk_MacroBas::MACRO_LATCH:
        return std::make_unique<LatchCell>(static_cast<const Vyk_MacroLatch&>(macro), pinOf);
    case Vyk_MacroBas::MACRO_RAM: return MakeRamCell(static_cast<const Vyk_MacroRam&>(macro), pinOf, note);
    case Vyk_MacroBas::MACRO_FSM: return MakeFsmCell(static_cast<const Vyk_MacroFsm&>(macro), pinOf, note);
    // Listed so that the switch names this enumerator too; it leaves the switch and is reported
    // below like any unhandled value.
    case Vyk_MacroBas::MACRO_TYPE_COUNT: break;
    }
    note = macro.GetKindName() + " macro has no known function";
    return nullptr;
}

}  // namespace VykEval
