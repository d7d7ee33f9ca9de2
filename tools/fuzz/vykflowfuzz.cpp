// libFuzzer entry point for the whole flow: any input that reads is run
// through inference, written, and must read back. The flow may end the
// synthesis session on a design it refuses (no output then); it must not
// crash, hang, or leave a graph that the writer writes and the reader
// refuses.
#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "util/vykparam.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class DiscardingSink : public Port::MsgSink {
public:
    void Emit(const Port::MsgRecord&) override {}
};

}  // namespace

// The parameters a driver sets (the shipped defaults), and a scratch
// directory for whatever debug dump a design's settings ask for.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string error;
    if (!ParamDefLoadFile(VYK_DEFAULTS_SOURCE, &error)) {
        std::fprintf(stderr, "vykflowfuzz: %s\n", error.c_str());
        std::abort();
    }
    char scratch[] = "/tmp/vykflowfuzzXXXXXX";
    if (!mkdtemp(scratch)) std::abort();
    Port::File::SetDumpDirectory(scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "fuzz", &error);
    if (!graph) return 0;

    DiscardingSink discard;
    Port::ScopedMsgSink sink(discard);
    try {
        Vyk_BasicFlow flow;
        if (!flow.Run(graph.get())) return 0;
    } catch (const Vyk_SessionEnd&) {
        return 0;
    }
    std::string written, reason;
    if (!Vyk_NetlistTextWriter::WriteText(*graph, &written, &reason)) return 0;
    std::unique_ptr<Vyk_Graph> again = Vyk_NetlistTextReader::ReadText(written, "inferred", &error);
    if (!again) {
        std::fprintf(stderr, "vykflowfuzz: the flow's output does not read back: %s\n", error.ToString().c_str());
        std::abort();
    }
    return 0;
}
