// Shapes of the random netlists around bits that may be released ('Z'):
// releasable bits copied onto buses with other drivers (widened, sign or
// zero extended, through a child block's port). Kept apart from the rest of
// the generator, which hands over the few services it needs.
#ifndef VYK_TESTS_SUPPORT_RANDOMRELEASED_H
#define VYK_TESTS_SUPPORT_RANDOMRELEASED_H

#include <functional>
#include <string>
#include <vector>

// A signal a shape declared, with the type text it was declared with.
struct Vyk_RandomShapeSignal {
    std::string name;
    std::string type;
    int width = 1;
};

struct Vyk_RandomReleasedHost {
    // A number from 0 to n - 1 of the shapes' own random sequence.
    std::function<int(int n)> pick;
    // The text of a vector type of the width: sign 1 signed, 2 unsigned, 0
    // any the netlist may have (bounds as the netlist draws them).
    std::function<std::string(int width, int sign)> vectorType;
    // A signal of the width (an existing one or a new constant), by name.
    std::function<std::string(int width)> signalOfWidth;
    // A one-bit signal for a selector or an enable.
    std::function<std::string()> oneBit;
    // Declares a signal of the type text with the extra text after it;
    // answers its name.
    std::function<std::string(const std::string& type, const std::string& extra)> declare;
    // Appends an operator "KIND (INPUTS)" driving the signal; answers
    // nothing (the line gets a fresh node name).
    std::function<void(const std::string& kind, const std::string& inputs, const std::string& out)> op;
    // Appends a line of the block's body as it is.
    std::function<void(const std::string& line)> line;
    // A fresh name for a node or a block.
    std::function<std::string(const std::string& stem)> fresh;
    // Makes the signal a top output.
    std::function<void(const std::string& name, const std::string& type)> output;
    // Adds a block definition (its whole text) beside the top block.
    std::function<void(const std::string& text)> block;

    // Draws of the shapes' sequence: a number from low to high, and true
    // percent times in a hundred.
    int Between(int low, int high) const { return low + pick(high - low + 1); }
    bool Chance(int percent) const { return pick(100) < percent; }
    // One to three shapes, each one of the choices, drawn in turn.
    void AddShapes(const std::vector<std::function<void()>>& choices) const;
};

// A 'Z' multiplexer widened onto a tristate bus and read beside it (by an
// output, a gate, a child block), a 'Z' constant whose sign bit a widening
// copies onto a bus with another driver, a tristate bus widened onto
// another, a child block widening its input port onto a tristate bus of
// its own: each one or more times.
void Vyk_AddRandomReleasedCopies(const Vyk_RandomReleasedHost& host);

#endif
