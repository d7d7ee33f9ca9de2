#ifndef VYK_NETLISTTEXT_NETLISTREADER_H
#define VYK_NETLISTTEXT_NETLISTREADER_H

#include "netlisttext/vyktexterror.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

class Vyk_Graph;

// Reads the netlist text format (docs/netlist-format.md) into a new graph.
//
// Any input is safe to read: every failure, whatever the bytes, is a null
// graph and an error naming the file, line and column of the first problem
// and what was expected there. Nothing is thrown.
class Vyk_NetlistTextReader {
public:
    // Larger inputs are refused before they are read
    // (Vyk_TextLimits::kMaxTextSize).
    static const size_t kMaxTextSize;

    // A text holding a NUL byte is refused at its place; a reader of a
    // stream stops at the first piece that holds one, so that an endless
    // stream of them is not read to the size limit.
    static bool HoldsNulByte(const char* bytes, size_t size);

    // fileName names the text in errors.
    static std::unique_ptr<Vyk_Graph> ReadText(const std::string& text, const std::string& fileName,
                                               Vyk_NetlistTextError* error);
    static std::unique_ptr<Vyk_Graph> ReadStream(std::istream& in, const std::string& fileName,
                                                 Vyk_NetlistTextError* error);
    static std::unique_ptr<Vyk_Graph> ReadFile(const std::string& path, Vyk_NetlistTextError* error);
};

#endif
