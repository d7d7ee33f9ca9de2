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
    // Larger inputs are refused: a regular file by its size before it is
    // read, a stream (a FIFO, a pipe) once it has given that many bytes
    // (Vyk_TextLimits::kMaxTextSize).
    static const size_t kMaxTextSize;

    // A text holding a NUL byte is refused at its place; a reader of a
    // stream stops at the first piece that holds one, so that an endless
    // stream of them is not read to the size limit.
    static bool HoldsNulByte(const char* bytes, size_t size);
    // A stream is read this many bytes at a time.
    static constexpr size_t kPieceSize = 65536;
    // Appends a piece read from a stream; the text's room grows no further
    // than the bound and one piece, where doubling would take twice that.
    static void AppendPiece(std::string* text, const char* bytes, size_t size);
    // Whether fd is a regular file with more than kMaxTextSize bytes left
    // from where it stands: refused by its size, before it is read. Any
    // other file is read to the bound.
    static bool HoldsMoreThanTheBound(int fd);

    // fileName names the text in errors.
    static std::unique_ptr<Vyk_Graph> ReadText(const std::string& text, const std::string& fileName,
                                               Vyk_NetlistTextError* error);
    static std::unique_ptr<Vyk_Graph> ReadFile(const std::string& path, Vyk_NetlistTextError* error);
};

#endif
