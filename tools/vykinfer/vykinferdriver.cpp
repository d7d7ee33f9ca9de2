#include "vykinferdriver.h"

#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "util/vykcstrmgr.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"
#include "vykinferoptions.h"

#include <climits>
#include <fstream>
#include <iostream>
#include <new>

#include <unistd.h>

#ifndef VYK_VERSION
#define VYK_VERSION "unknown"
#endif
#ifndef VYK_DEFAULTS_SOURCE
#define VYK_DEFAULTS_SOURCE ""
#endif

// Inference: the flow runs on the graph in place. A fatal message ends the
// synthesis session with Vyk_SessionEnd, which the caller turns into exit 2.
void RunInference(Vyk_Graph& graph) {
    Vyk_BasicFlow flow;
    flow.Run(&graph);
}

namespace {

void Complain(const std::string& message) { std::cerr << "vykinfer: " << message << "\n"; }

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

std::string ExecutableDir() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    buffer[n] = '\0';
    return FileGetDirName(buffer);
}

// The shipped defaults: next to the executable, else in the source tree it
// was built from. Empty when neither is there.
std::string ShippedDefaults() {
    const std::string beside = ExecutableDir() + "/defaults.params";
    if (FileExists(beside)) return beside;
    const std::string source = VYK_DEFAULTS_SOURCE;
    return !source.empty() && FileExists(source) ? source : "";
}

bool LoadParamFile(const std::string& path) {
    std::string error;
    if (ParamDefLoadFile(path, &error)) return true;
    Complain(error.empty() ? "cannot read parameter file '" + path + "'" : error);
    return false;
}

bool LoadDefaults(const Vyk_InferOptions& options) {
    if (options.noDefaults) return true;
    if (!options.defaultsFile.empty()) return LoadParamFile(options.defaultsFile);
    const std::string shipped = ShippedDefaults();
    if (shipped.empty()) {
        Complain("warning: no defaults.params found; the parameters keep their unset values");
        return true;
    }
    return LoadParamFile(shipped);
}

bool ApplySettings(const Vyk_InferOptions& options) {
    for (const Vyk_InferOptions::Setting& setting : options.settings) {
        switch (setting.kind) {
        case Vyk_InferOptions::Setting::PARAM:
            ParamDefSetStr(setting.name.c_str(), setting.value.c_str());
            break;
        case Vyk_InferOptions::Setting::SWITCH:
            if (!CstrMgr::SetCmdLineSwitchByName(setting.name.c_str(), setting.value.c_str()))
                CstrMgr::SetDebugSwitch(setting.name.c_str(), setting.value.c_str());
            break;
        case Vyk_InferOptions::Setting::PARAM_FILE:
            if (!LoadParamFile(setting.name)) return false;
            break;
        }
    }
    return true;
}

bool SelectDevice(const Vyk_InferOptions& options) {
    if (options.target.empty()) return true;
    std::string error;
    if (Vyk_Device::LoadTarget(options.target, options.deviceData.empty() ? "." : options.deviceData, &error))
        return true;
    Complain(error);
    return false;
}

std::unique_ptr<Vyk_Graph> ReadNetlist(const std::string& input) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = input == "-" ? Vyk_NetlistTextReader::ReadStream(std::cin, "<stdin>", &error)
                                                    : Vyk_NetlistTextReader::ReadFile(input, &error);
    if (!graph) std::cerr << error.ToString() << "\n";
    return graph;
}

// A netlist's "set bus_delimiter" is the switch's value unless the command
// line gave one.
void ApplyGraphSettings(const Vyk_Graph& graph) {
    int number = 0, origin = 0;
    if (!CstrMgr::LookupCmdLineSwitch("bus_delimiter", &number, &origin)) return;
    if (CstrMgr::IsCmdLineSwitchSet(number, origin)) return;
    if (const Vyk_Property* delimiter = graph.GetProperty("bus_delimiter"))
        CstrMgr::SetCmdLineSwitch(number, origin, delimiter->GetPropertyString().c_str());
}

bool WriteNetlist(const Vyk_Graph& graph, const std::string& output) {
    std::string text, error;
    if (!Vyk_NetlistTextWriter::WriteText(graph, &text, &error)) {
        Complain("cannot write the netlist: " + error);
        return false;
    }
    if (output == "-") {
        std::cout << text << std::flush;
        return true;
    }
    if (Vyk_NetlistTextWriter::SaveText(text, output, &error)) return true;
    Complain(error);
    return false;
}

// When the netlist goes to standard output, the messages go to standard
// error so that the written netlist stays readable.
class StderrSink : public Port::MsgSink {
public:
    void Emit(const Port::MsgRecord& record) override {
        if (Vyk_Msg::IsScreenEnabled()) std::cerr << Port::StdoutSink::Render(record) << std::flush;
    }
};

int Run(const Vyk_InferOptions& options, void (*inference)(Vyk_Graph&)) {
    StderrSink stderrSink;
    std::unique_ptr<Port::ScopedMsgSink> toStderr;
    if (options.output == "-") toStderr.reset(new Port::ScopedMsgSink(stderrSink));
    if (!LoadDefaults(options) || !ApplySettings(options) || !SelectDevice(options)) return VYK_INFER_BAD_INPUT;
    if (!options.dumpDir.empty()) Port::File::SetDumpDirectory(options.dumpDir);
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(options.input);
    if (!graph) return VYK_INFER_BAD_INPUT;
    ApplyGraphSettings(*graph);
    try {
        inference(*graph);
    } catch (const Vyk_SessionEnd& end) {
        std::cout << std::flush;
        Complain("the synthesis session ended (code " + std::to_string(end.Code()) + ")" +
                 (end.Text().empty() ? "" : ": " + end.Text()));
        return VYK_INFER_SESSION_ENDED;
    }
    std::cout << std::flush;
    if (!options.output.empty() && !WriteNetlist(*graph, options.output)) return VYK_INFER_BAD_INPUT;
    return VYK_INFER_OK;
}

}  // namespace

int Vyk_RunInferDriver(const std::vector<std::string>& args, void (*inference)(Vyk_Graph&)) {
    Vyk_InferOptions options;
    std::string error;
    if (!Vyk_InferOptions::Parse(args, &options, &error)) {
        Complain(error);
        std::cerr << "Try 'vykinfer --help'.\n";
        return VYK_INFER_BAD_INPUT;
    }
    if (options.help) {
        std::cout << Vyk_InferOptions::HelpText();
        return VYK_INFER_OK;
    }
    if (options.version) {
        std::cout << "vykinfer " << VYK_VERSION << "\n";
        return VYK_INFER_OK;
    }
    try {
        return Run(options, inference);
    } catch (const std::bad_alloc&) {
        Complain("out of memory");
        return VYK_INFER_BAD_INPUT;
    }
}
