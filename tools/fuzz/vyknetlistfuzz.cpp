// libFuzzer entry point for the netlist text reader: any input must either
// read, or fail with a located error; and what reads must write and read
// back.
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "fuzz", &error);
    if (!graph) {
        if (error.line < 1 || error.column < 1 || error.message.empty()) std::abort();
        return 0;
    }
    std::string written, reason;
    if (!Vyk_NetlistTextWriter::WriteText(*graph, &written, &reason)) return 0;
    std::unique_ptr<Vyk_Graph> again = Vyk_NetlistTextReader::ReadText(written, "written", &error);
    if (!again) std::abort();
    std::string rewritten;
    if (!Vyk_NetlistTextWriter::WriteText(*again, &rewritten, &reason) || rewritten != written) std::abort();
    return 0;
}
