#ifndef VYK_NETLISTTEXT_TEXTERROR_H
#define VYK_NETLISTTEXT_TEXTERROR_H

#include <exception>
#include <string>
#include <utility>

// A place in a netlist text: line and column, both from 1 (columns count
// bytes, a tab is one column).
struct Vyk_TextLocation {
    int line = 1;
    int column = 1;
};

// The first error found in a netlist text.
struct Vyk_NetlistTextError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    // The reading ran out of memory: no fault of the text.
    bool outOfMemory = false;

    // "FILE:LINE:COL: message"; "FILE: message" for a problem with the
    // file as a whole (line 0: it cannot be opened).
    std::string ToString() const;
};

// How the reader's stages give up: thrown at the first error and caught by
// the reader's entry points, which turn it into a Vyk_NetlistTextError. It
// never leaves the reader.
class Vyk_TextFailure : public std::exception {
public:
    Vyk_TextFailure(const Vyk_TextLocation& loc, std::string message) : m_loc(loc), m_message(std::move(message)) {}
    const Vyk_TextLocation& Location() const { return m_loc; }
    const std::string& Message() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    Vyk_TextLocation m_loc;
    std::string m_message;
};

#endif
