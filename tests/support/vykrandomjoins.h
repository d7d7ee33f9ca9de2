// Shared nets of the random netlists: a signal that other operators read
// also feeds a bus with drivers of its own, through a buffer or through an
// operator whose value is its input (a full slice, a one-input OR, an AND of
// one signal twice, a one-input concatenation, an XOR with '0', a
// multiplexer choosing the signal either way), in the top block or across
// the ports of a child block. Removing such an operator by joining its
// input with the bus would make the input's readers read the bus. Kept
// apart from the rest of the generator, which hands over the few services
// it needs.
#ifndef VYK_TESTS_SUPPORT_RANDOMJOINS_H
#define VYK_TESTS_SUPPORT_RANDOMJOINS_H

#include <functional>
#include <string>

struct Vyk_RandomJoinsSignal {
    std::string name;  // empty: none
    std::string type;  // the type as written
    int width = 1;
    bool vector = false;  // an array of bits, which a slice may take whole
    long left = 0, right = 0;
};

struct Vyk_RandomJoinsHost {
    // A number from 0 to n - 1 of a random sequence of the shapes' own.
    std::function<int(int n)> pick;
    // One of the signals other operators of the netlist read, chosen by
    // which; none when there is none.
    std::function<Vyk_RandomJoinsSignal(int which)> existing;
    // A fresh name.
    std::function<std::string()> name;
    // Appends a port line, a signal line, an operator or instance line of
    // the top block, or a whole block definition.
    std::function<void(const std::string& line)> port;
    std::function<void(const std::string& line)> signal;
    std::function<void(const std::string& line)> op;
    std::function<void(const std::string& text)> block;
};

// Adds two to four such shapes, each with ports of its own.
void Vyk_AddRandomJoins(const Vyk_RandomJoinsHost& host);

#endif
