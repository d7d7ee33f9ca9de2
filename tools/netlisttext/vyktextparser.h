#ifndef VYK_NETLISTTEXT_TEXTPARSER_H
#define VYK_NETLISTTEXT_TEXTPARSER_H

#include "netlist/vykhdltype.h"
#include "netlisttext/vyktextlexer.h"
#include "netlisttext/vyktextsyntax.h"

#include <cstddef>
#include <string>
#include <vector>

// Limits that keep hostile input from exhausting the reader or the library
// that later works on the graph.
struct Vyk_TextLimits {
    // Bits of one type (a memory of 64K words of 256 bits fits): the
    // library's own limit, which the flow keeps to as well.
    static constexpr long long kMaxBits = Vyk_HdlType::kMaxBits;
    // Magnitude of a range bound.
    static constexpr long long kMaxBound = 2147483647LL;
    // Nesting of "array(...) of ..." and of lists in values.
    static constexpr int kMaxNesting = 8;
    static constexpr int kMaxIntegerBits = 64;
    // Bytes of one text: lines and columns count in an int. The writer
    // refuses to write more, so that whatever it writes reads back.
    static constexpr size_t kMaxTextSize = 2147483647u;
    // Ports a macro description may make beyond those the text lists for
    // its block: the writer lists every port, so only a text written by hand
    // relies on this, and a few characters cannot make millions of ports.
    static constexpr long kMaxAddedPorts = 65536;
};

// Turns the token stream of a netlist text into its parsed form. Checks
// the grammar, the literals and the types; what needs the whole netlist
// (names, widths against operators) is the graph builder's.
class Vyk_TextParser {
public:
    // Throws Vyk_TextFailure at the first error.
    static Vyk_TextNetlist Parse(const std::string& text);

    // Names are read by position, so a keyword is a valid bare name except
    // where the grammar offers the keyword in the same place: "open" in a
    // connection. The writer quotes such names.
    static bool IsReservedName(const std::string& word);
};

#endif
