#include "vykinferdriver.h"

#include "vykbitlevel.h"
#include "vykblockheadings.h"

#include "flow/vykbasicflow.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykproperties.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "netlisttext/vykoutputfile.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"
#include "port/vyksessionend.h"
#include "util/vykcstrmgr.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "vykinferoptions.h"
#include "vykinfersettings.h"
#include "vyksignaldefaults.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>

#include <boost/make_shared.hpp>

#include <sys/stat.h>
#include <unistd.h>

#ifndef VYK_VERSION
#define VYK_VERSION "unknown"
#endif
#ifndef VYK_DEFAULTS_SOURCE
#define VYK_DEFAULTS_SOURCE ""
#endif

// Inference: the flow runs on the graph in place, each block's report under
// a heading. A fatal message ends the synthesis session with Vyk_SessionEnd,
// which the caller turns into exit 2.
void RunInference(Vyk_Graph& graph) {
    Vyk_BasicFlow flow;
    flow.SetPrinter(boost::make_shared<Vyk_BlockHeadings>());
    // Run is false only for a graph without a top block, which the reader
    // refused before, or for a block a step could not walk, which the step
    // reported as an error where it happened: the error watch turns either
    // into a failing status, so a second message would only repeat it.
    flow.Run(&graph);
}

namespace {

// The driver's own messages: what it refuses (an option, a file, a value)
// and how a run ended. Each record's text is the whole line the user sees,
// so that a listener on the message service reads what standard error shows.
const char* const kDriverComponent = "vykinfer";
const char* const kSource = "tools/vykinfer/vykinferdriver";
const char* const kRevision = "$Revision: 1.2 $";

bool IsDriverRecord(const Port::MsgRecord& record) { return record.component == kDriverComponent; }

Port::Message DriverMessage(int line) { return Port::Message(kDriverComponent, kSource, line, kRevision); }

// Each line is one line: a line feed in a name it echoes is shown as
// \x0A, as the message service shows every other byte that would steer
// the terminal.
void Complain(int line, const std::string& message) {
    DriverMessage(line).ErrorText("vykinfer: " + Port::ShownLine(message) + "\n");
}

// How a run that reported errors ended: the errors were issued where they
// happened, so a listener counting errors must not count this line again.
void Conclude(int line, const std::string& message) {
    DriverMessage(line).InfoText("vykinfer: " + Port::ShownLine(message) + "\n");
}

void Warn(int line, const std::string& message) {
    DriverMessage(line).WarningText("vykinfer: warning: " + Port::ShownLine(message) + "\n");
}

// An input the reader refused names its own place (file:line:column), so
// its line carries no "vykinfer:" of the driver.
void ReportUnreadable(int line, const std::string& message) {
    DriverMessage(line).ErrorText(Port::ShownLine(message) + "\n");
}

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

// A parameter file line "signal.NAME = VALUE" gives a signal property's
// default; the other lines set parameters.
const char kSignalPrefix[] = "signal.";

bool IsSignalLine(const ParamDefLine& line) { return line.name.rfind(kSignalPrefix, 0) == 0; }

std::string SignalPropertyOf(const ParamDefLine& line) { return line.name.substr(sizeof kSignalPrefix - 1); }

void SetSignalDefault(Vyk_SignalDefaults& signalDefaults, const std::string& name, const std::string& value) {
    signalDefaults.Set(name, value, Vyk_InferSettings::IsIntegerSignalProperty(name));
}

bool CheckParamLine(const ParamDefLine& line, std::string* error) {
    if (IsSignalLine(line)) return Vyk_InferSettings::CheckSignalProperty(SignalPropertyOf(line), line.value, error);
    return Vyk_InferSettings::CheckParameter(line.name, line.value, error);
}

// A parameter file: every line is checked (known name, value of the
// parameter's or property's type) before any is set.
bool LoadParamFile(const std::string& path, Vyk_SignalDefaults& signalDefaults) {
    std::string text, error;
    std::vector<ParamDefLine> lines;
    if (!ParamDefReadFile(path, &text, &error) || !ParamDefParseText(text, path, &lines, &error)) {
        Complain(__LINE__, error);
        return false;
    }
    for (const ParamDefLine& line : lines) {
        if (CheckParamLine(line, &error)) continue;
        Complain(__LINE__, path + ":" + std::to_string(line.line) + ": " + error);
        return false;
    }
    for (const ParamDefLine& line : lines) {
        if (IsSignalLine(line)) SetSignalDefault(signalDefaults, SignalPropertyOf(line), line.value);
        else ParamDefSetStr(line.name.c_str(), line.value.c_str());
    }
    return true;
}

bool LoadDefaults(const Vyk_InferOptions& options, Vyk_SignalDefaults& signalDefaults) {
    if (options.noDefaults) return true;
    if (!options.defaultsFile.empty()) return LoadParamFile(options.defaultsFile, signalDefaults);
    const std::string shipped = ShippedDefaults();
    if (shipped.empty()) {
        Warn(__LINE__, "no defaults.params found; the parameters keep their unset values");
        return true;
    }
    return LoadParamFile(shipped, signalDefaults);
}

bool ApplySetting(const Vyk_InferOptions::Setting& setting, Vyk_SignalDefaults& signalDefaults) {
    std::string error;
    switch (setting.kind) {
    case Vyk_InferOptions::Setting::PARAM:
        if (!Vyk_InferSettings::CheckParameter(setting.name, setting.value, &error)) break;
        ParamDefSetStr(setting.name.c_str(), setting.value.c_str());
        return true;
    case Vyk_InferOptions::Setting::SWITCH:
        if (!Vyk_InferSettings::CheckSwitch(setting.name, setting.value, &error)) break;
        if (!CstrMgr::SetCmdLineSwitchByName(setting.name.c_str(), setting.value.c_str()))
            CstrMgr::SetDebugSwitch(setting.name.c_str(), setting.value.c_str());
        return true;
    case Vyk_InferOptions::Setting::SIGNAL_DEFAULT:
        if (!Vyk_InferSettings::CheckSignalProperty(setting.name, setting.value, &error)) break;
        SetSignalDefault(signalDefaults, setting.name, setting.value);
        return true;
    case Vyk_InferOptions::Setting::PARAM_FILE: return LoadParamFile(setting.name, signalDefaults);
    }
    Complain(__LINE__, error);
    return false;
}

bool ApplySettings(const Vyk_InferOptions& options, Vyk_SignalDefaults& signalDefaults) {
    for (const Vyk_InferOptions::Setting& setting : options.settings)
        if (!ApplySetting(setting, signalDefaults)) return false;
    return true;
}

// A folder option must name an existing folder: dumps or device data looked
// for elsewhere, or nowhere, would go unnoticed.
bool IsFolder(const std::string& option, const std::string& dir) {
    struct stat info;
    if (::stat(dir.c_str(), &info) != 0) {
        Complain(__LINE__, option + " '" + dir + "': " + std::strerror(errno));
        return false;
    }
    if (S_ISDIR(info.st_mode)) return true;
    Complain(__LINE__, option + " '" + dir + "': not a folder");
    return false;
}

bool SetDumpDirectory(const std::string& dir) {
    if (dir.empty()) return true;
    if (!IsFolder("--dump-dir", dir)) return false;
    Port::File::SetDumpDirectory(dir);
    return true;
}

std::string DeviceDataFile(const Vyk_InferOptions& options) {
    const std::string dir = options.deviceData.empty() ? "." : options.deviceData;
    return dir + "/" + options.target + "/" + Vyk_Device::DataFileName();
}

// A file the run reads, by its identity, with what it is to the run.
Port::File::Kept KeptFile(const struct stat& info, const std::string& what) { return {info.st_dev, info.st_ino, what}; }

void AddNamedFile(std::vector<Port::File::Kept>* files, const std::string& path, const std::string& role) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) files->push_back(KeptFile(info, role + " '" + path + "'"));
}

// Every file the run reads: the netlist (named, or what standard input
// reads), the defaults, each parameter file, the target's device data. A
// file that does not exist yet is none of them.
std::vector<Port::File::Kept> FilesTheRunReads(const Vyk_InferOptions& options) {
    std::vector<Port::File::Kept> files;
    struct stat input;
    if (options.input != "-") AddNamedFile(&files, options.input, "the input netlist");
    else if (::fstat(STDIN_FILENO, &input) == 0) files.push_back(KeptFile(input, "the file standard input reads"));
    if (!options.noDefaults) {
        const std::string defaults = options.defaultsFile.empty() ? ShippedDefaults() : options.defaultsFile;
        if (!defaults.empty()) AddNamedFile(&files, defaults, "the defaults file");
    }
    for (const Vyk_InferOptions::Setting& setting : options.settings)
        if (setting.kind == Vyk_InferOptions::Setting::PARAM_FILE)
            AddNamedFile(&files, setting.name, "a parameter file");
    if (!options.target.empty()) AddNamedFile(&files, DeviceDataFile(options), "the device data");
    return files;
}

// Writing the result onto a file the run reads would replace the design,
// its settings or its device data with the inferred netlist: refused before
// anything is read, whatever path (a link, another spelling, a hard link,
// standard input) names the same file.
bool OutputIsReadByNone(const Vyk_InferOptions& options, const std::vector<Port::File::Kept>& readFiles) {
    struct stat output;
    if (options.output.empty() || options.output == "-" || ::stat(options.output.c_str(), &output) != 0 ||
        !S_ISREG(output.st_mode))
        return true;
    for (const Port::File::Kept& file : readFiles) {
        if (file.device != output.st_dev || file.inode != output.st_ino) continue;
        Complain(__LINE__, "the output '" + options.output + "' is " + file.what + ": refusing to write over it");
        return false;
    }
    return true;
}

// What the write would refuse at the end (a write-protected file, a
// folder, a loop of links) is refused before the run spends its time.
bool OutputMayBeWritten(const Vyk_InferOptions& options) {
    if (options.output.empty() || options.output == "-") return true;
    std::string error;
    if (Vyk_OutputFile::Check(options.output, &error)) return true;
    Complain(__LINE__, error);
    return false;
}

bool SelectDevice(const Vyk_InferOptions& options) {
    if (options.target.empty()) return true;
    if (!options.deviceData.empty() && !IsFolder("--device-data", options.deviceData)) return false;
    std::string error;
    if (Vyk_Device::LoadTarget(options.target, options.deviceData.empty() ? "." : options.deviceData, &error))
        return true;
    Complain(__LINE__, error);
    return false;
}

// Standard input read to its end, or to the first piece that holds a NUL
// byte, which the reader refuses. A closed or unreadable standard input (a
// folder) is an error, not an empty netlist; a regular file too large for
// the reader is refused by its size before it is read.
bool ReadStandardInput(std::string* text, std::string* error) {
    const std::string tooLarge =
        "standard input is larger than " + std::to_string(Vyk_NetlistTextReader::kMaxTextSize) + " bytes";
    if (Vyk_NetlistTextReader::HoldsMoreThanTheBound(STDIN_FILENO)) {
        *error = tooLarge;
        return false;
    }
    char buffer[Vyk_NetlistTextReader::kPieceSize];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = std::string("cannot read standard input: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        Vyk_NetlistTextReader::AppendPiece(text, buffer, static_cast<size_t>(n));
        if (text->size() > Vyk_NetlistTextReader::kMaxTextSize) {
            *error = tooLarge;
            return false;
        }
        if (Vyk_NetlistTextReader::HoldsNulByte(buffer, static_cast<size_t>(n))) return true;
    }
}

// The netlist read, or null with `failure` the status: a netlist the
// reader refused is bad input; one it ran out of memory reading is named as
// such, with the status of a run out of memory.
std::unique_ptr<Vyk_Graph> ReadNetlist(const std::string& input, int* failure) {
    *failure = VYK_INFER_BAD_INPUT;
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph;
    try {
        if (input == "-") {
            std::string text, reason;
            if (!ReadStandardInput(&text, &reason)) {
                Complain(__LINE__, reason);
                return nullptr;
            }
            graph = Vyk_NetlistTextReader::ReadText(text, "<stdin>", &error);
        } else {
            graph = Vyk_NetlistTextReader::ReadFile(input, &error);
        }
    } catch (const std::bad_alloc&) {
        // The text itself did not fit, before the reader parsed a byte.
        error.file = input == "-" ? "<stdin>" : input;
        error.message = "out of memory while reading";
        error.outOfMemory = true;
    }
    if (!graph && error.outOfMemory) *failure = VYK_INFER_INTERNAL_ERROR;
    if (!graph) {
        ReportUnreadable(__LINE__, error.ToString());
        return nullptr;
    }
    // Inference starts from the top block: without one there is nothing to
    // infer, and succeeding would pass an empty result for a real one.
    if (!graph->GetTopNode()) {
        ReportUnreadable(__LINE__, (input == "-" ? "<stdin>" : input) +
                                       ": the netlist has no top block (write one as 'top block NAME ... end')");
        return nullptr;
    }
    return graph;
}

// A netlist's "set bus_delimiter" (two characters, the reader checks) is the
// switch's value unless the command line gave one.
void ApplyGraphSettings(const Vyk_Graph& graph) {
    if (Vyk_Param::BUS_DELIMITER.IsSet()) return;
    const std::string delimiter = Vyk_Prop::BUS_DELIMITER.Text(&graph);
    if (!delimiter.empty()) CstrMgr::SetCmdLineSwitchByName(Vyk_Param::BUS_DELIMITER.Name(), delimiter.c_str());
}

// The written netlist says which bus delimiters its names were made with
// (the flow's), so that a reader finds its bit-style macro pins; the
// format's own "<>" needs no word.
void RecordBusDelimiters(Vyk_Graph& graph) {
    const std::string inForce{Vyk_BusInfo::GetLeftDelim(), Vyk_BusInfo::GetRightDelim()};
    const std::string given = Vyk_Prop::BUS_DELIMITER.Text(&graph);
    if (given.empty() ? inForce == "<>" : given == inForce) return;
    graph.RemoveProperty(Vyk_Prop::BUS_DELIMITER.Name());
    graph.AddPropertyString(Vyk_Prop::BUS_DELIMITER.Name(), inForce);
}

bool WriteNetlist(const Vyk_Graph& graph, const std::string& output) {
    std::string error;
    if (output != "-") {
        // Straight to the file: the text of a large design is never held whole.
        bool refused = false;
        if (Vyk_NetlistTextWriter::WriteFile(graph, output, &error, &refused)) return true;
        Complain(__LINE__, refused ? "cannot write the netlist: " + error : error);
        return false;
    }
    std::string text;
    if (!Vyk_NetlistTextWriter::WriteText(graph, &text, &error)) {
        Complain(__LINE__, "cannot write the netlist: " + error);
        return false;
    }
    std::cout << std::flush;
    if (Vyk_OutputFile::WriteAll(STDOUT_FILENO, text)) return true;
    Complain(__LINE__, std::string("cannot write the netlist to standard output: ") + std::strerror(errno));
    return false;
}

// The messages printed on standard output must have reached it too.
bool MessagesWritten() {
    std::cout.flush();
    if (std::cout.good()) return true;
    Complain(__LINE__, "cannot write the messages to standard output");
    std::cout.clear();
    return false;
}

// Shows the run's messages. The driver's own lines go to standard error as
// they are, even with the screen disabled, and on to the sink that was in
// force unless that one is the screen, which would show them a second time
// on standard output. The flow's messages go to that sink, or, while the
// netlist goes to standard output, to standard error so that the written
// netlist stays readable.
class DriverConsole : public Port::MsgSink {
public:
    DriverConsole()
        : m_next(Port::MsgService::Sink()),
          m_nextIsScreen(dynamic_cast<Port::StdoutSink*>(&m_next) != nullptr),
          m_scope(*this) {}
    void Emit(const Port::MsgRecord& record) override {
        if (IsDriverRecord(record)) ShowDriverRecord(record);
        else if (m_flowToStderr) ShowOnStderr(record);
        else m_next.Emit(record);
    }
    void SendFlowToStderr() { m_flowToStderr = true; }

private:
    void ShowDriverRecord(const Port::MsgRecord& record) {
        std::cerr << record.text << std::flush;
        if (!m_nextIsScreen) m_next.Emit(record);
    }
    static void ShowOnStderr(const Port::MsgRecord& record) {
        if (Vyk_Msg::IsScreenEnabled()) std::cerr << Port::StdoutSink::Render(record) << std::flush;
    }

    Port::MsgSink& m_next;
    const bool m_nextIsScreen;
    bool m_flowToStderr = false;
    Port::ScopedMsgSink m_scope;
};

// Passes every record on to the sink installed before it, and notes
// whether one was an error: an internal one, or one about the design. The
// driver's own refusals are neither: each decides the status where it is made.
class ErrorWatch : public Port::MsgSink {
public:
    ErrorWatch() : m_next(Port::MsgService::Sink()), m_scope(*this) {}
    void Emit(const Port::MsgRecord& record) override {
        if (!IsDriverRecord(record)) Note(record);
        m_next.Emit(record);
    }
    bool InternalErrorSeen() const { return m_internal; }
    bool DesignErrorSeen() const { return m_design; }

private:
    void Note(const Port::MsgRecord& record) {
        if (Port::IsInternalError(record)) m_internal = true;
        else if (record.level == Port::MsgLevel::Error) m_design = true;
    }

    Port::MsgSink& m_next;
    Port::ScopedMsgSink m_scope;
    bool m_internal = false;
    bool m_design = false;
};

// An ERROR line is never followed by status 0, so that a script that checks
// the status stops there; the netlist, written as the run left it, shows
// what the error names.
int StatusAfterErrors(const ErrorWatch& errors) {
    if (errors.InternalErrorSeen()) {
        Conclude(__LINE__, "an internal error was reported: the result cannot be trusted");
        return VYK_INFER_INTERNAL_ERROR;
    }
    if (!errors.DesignErrorSeen()) return VYK_INFER_OK;
    Conclude(__LINE__, "an error was reported: the design was not synthesized as it is written");
    return VYK_INFER_SESSION_ENDED;
}

int Run(const Vyk_InferOptions& options, void (*inference)(Vyk_Graph&), DriverConsole& console) {
    if (options.output == "-") console.SendFlowToStderr();
    ErrorWatch errors;
    Vyk_SignalDefaults signalDefaults;
    // The files are named before any is read: a debug dump of the run
    // spares them as the output does.
    const Port::KeptFromDumps readFiles(FilesTheRunReads(options));
    if (!OutputIsReadByNone(options, Port::File::GetKeptFiles()) || !OutputMayBeWritten(options) ||
        !LoadDefaults(options, signalDefaults) || !ApplySettings(options, signalDefaults) || !SelectDevice(options) ||
        !SetDumpDirectory(options.dumpDir))
        return VYK_INFER_BAD_INPUT;
    int failure = VYK_INFER_OK;
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(options.input, &failure);
    if (!graph) return failure;
    ApplyGraphSettings(*graph);
    signalDefaults.ApplyTo(*graph);
    try {
        inference(*graph);
        if (options.bitLevel) {
            // The run's signal defaults come off before the bits copy them.
            signalDefaults.RemoveFrom(*graph);
            graph = Vyk_ConvertToBitLevel(*graph);
        }
    } catch (const Vyk_SessionEnd& end) {
        std::cout << std::flush;
        std::string text = end.Text();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        Conclude(__LINE__, "the synthesis session ended (code " + std::to_string(end.Code()) + ")" +
                               (text.empty() ? "" : ": " + text));
        return VYK_INFER_SESSION_ENDED;
    }
    if (!MessagesWritten()) return VYK_INFER_BAD_INPUT;
    if (!options.bitLevel) signalDefaults.RemoveFrom(*graph);
    RecordBusDelimiters(*graph);
    if (!options.output.empty() && !WriteNetlist(*graph, options.output)) return VYK_INFER_BAD_INPUT;
    return StatusAfterErrors(errors);
}

}  // namespace

int Vyk_RunInferDriver(const std::vector<std::string>& args, void (*inference)(Vyk_Graph&)) {
    DriverConsole console;
    Vyk_InferOptions options;
    std::string error;
    if (!Vyk_InferOptions::Parse(args, &options, &error)) {
        Complain(__LINE__, error);
        DriverMessage(__LINE__).InfoText("Try 'vykinfer --help'.\n");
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
        return Run(options, inference, console);
    } catch (const std::bad_alloc&) {
        // No input is too large for the library by its own measure: a run
        // that exhausts the memory is a fault of the run, not of the input.
        Complain(__LINE__, "out of memory: internal error, nothing was written");
        return VYK_INFER_INTERNAL_ERROR;
    }
}
