#ifndef VYK_NETLISTTEXT_NETLISTWRITER_H
#define VYK_NETLISTTEXT_NETLISTWRITER_H

#include "netlisttext/vykoutputfile.h"

#include <string>

class Vyk_Graph;

// Writes a graph in the netlist text format, in a fixed order: the version,
// the graph settings, the top block, then the definitions in definition
// order; in a block its ports, its signals in creation order (leaving out
// those its ports make implicitly), its nodes in node order. Reading the
// text back gives a graph that writes the same text.
class Vyk_NetlistTextWriter {
public:
    // False (with the reason) for a graph holding something the format
    // cannot express: bit-level nodes, two blocks of one name.
    static bool WriteText(const Vyk_Graph& graph, std::string* text, std::string* error);
    // The same, handing the text to the sink piece by piece. False with the
    // reason for a graph the format cannot express; false with *error
    // untouched when the sink failed.
    static bool WriteTo(const Vyk_Graph& graph, const Vyk_OutputFile::Sink& sink, std::string* error);
    // Writes the text where path points (Vyk_OutputFile): a regular file is
    // replaced only once the whole text is written, so that a failure never
    // leaves a partial file; the text goes to the file as it is made, never
    // held whole. *refused tells a graph the format cannot express from a
    // file that cannot be written.
    static bool WriteFile(const Vyk_Graph& graph, const std::string& path, std::string* error, bool* refused = nullptr);
    // The same for a text already made.
    static bool SaveText(const std::string& text, const std::string& path, std::string* error);
};

#endif
