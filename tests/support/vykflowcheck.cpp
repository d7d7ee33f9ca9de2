#include "vykflowcheck.h"

#include "equivalence/vykequivalence.h"
#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "support/vykstepchecks.h"
#include "util/vykparam.h"
#include "vykinferdriver.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

Vyk_FlowCheckResult Outcome(Vyk_FlowCheckResult::Outcome outcome, const std::string& detail) {
    Vyk_FlowCheckResult result;
    result.outcome = outcome;
    result.detail = detail;
    return result;
}

bool WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// A memory the flow leaves as its memory operators, or builds of registers
// because something besides its elements sees it (a child block reads it
// through a port, an operator reads it whole), is reported as an error
// that ends nothing: the comparison still checks what the run wrote, and
// the refusal is no fault of the flow.
bool IsMemoryLeftAsItIs(const Port::MsgRecord& record) {
    if (record.level != Port::MsgLevel::Error) return false;
    const std::string& text = record.text;
    return text.rfind("The conversion of memory element <", 0) == 0 ||
           (text.rfind("Unit <", 0) == 0 &&
            text.find("to macro RAM failed, because the memory write is asynchronous.") != std::string::npos);
}

// The first error or fatal message of the run, empty when there was none.
std::string FirstError(const Port::CapturingSink& sink) {
    for (const Port::MsgRecord& record : sink.records()) {
        if (IsMemoryLeftAsItIs(record)) continue;
        if (record.level == Port::MsgLevel::Error || record.level == Port::MsgLevel::Fatal)
            return std::string(Port::MsgLevelName(record.level)) + ": " + record.text;
    }
    return "";
}

struct ScratchFiles {
    std::string input, output;
    explicit ScratchFiles(const std::string& dir) {
        const std::string stem = dir + "/vykflowcheck_" + std::to_string(::getpid());
        input = stem + "_in.vnl";
        output = stem + "_out.vnl";
    }
    ~ScratchFiles() {
        std::remove(input.c_str());
        std::remove(output.c_str());
    }
};

// What the steps of the check in progress broke. The driver takes the
// inference as a plain function, so the failures come back through here.
std::vector<std::string>& StepFailures() {
    static std::vector<std::string> failures;
    return failures;
}

// The driver's inference with the graph checks after every step; a session
// that ends in the middle keeps what was found until then.
void InferCheckingEveryStep(Vyk_Graph& graph) {
    Vyk_BasicFlow flow;
    const Vyk_StepGraphChecks checks(flow, graph);
    try {
        flow.Run(&graph);
    } catch (...) {
        StepFailures() = checks.GetFailures();
        throw;
    }
    StepFailures() = checks.GetFailures();
}

}  // namespace

const char* Vyk_FlowCheckOutcomeName(Vyk_FlowCheckResult::Outcome outcome) {
    switch (outcome) {
    case Vyk_FlowCheckResult::PASSED: return "passed";
    case Vyk_FlowCheckResult::INPUT_REFUSED: return "input refused";
    case Vyk_FlowCheckResult::SESSION_ENDED: return "session ended";
    case Vyk_FlowCheckResult::ERROR_MESSAGE: return "error message";
    case Vyk_FlowCheckResult::NOT_WRITTEN: return "not written";
    case Vyk_FlowCheckResult::OUTPUT_REFUSED: return "written netlist refused";
    case Vyk_FlowCheckResult::NOT_COMPARABLE: return "not comparable";
    case Vyk_FlowCheckResult::NOT_EQUIVALENT: return "not equivalent";
    case Vyk_FlowCheckResult::EXCEPTION: return "exception";
    case Vyk_FlowCheckResult::STEP_CHECK: return "graph check failed after a step";
    case Vyk_FlowCheckResult::NO_BIT_LEVEL: return "no bit-level form";
    }
    return "?";
}

std::string Vyk_FlowCheckResult::ToString() const {
    return std::string(Vyk_FlowCheckOutcomeName(outcome)) + (detail.empty() ? "" : ": " + detail);
}

namespace {

// The refusal of a bit-level conversion: every error names a node without
// a bit-level form or a port whose bit names another port's bits take, and
// the session ended for them alone.
bool RefusedAtBitLevel(const Port::CapturingSink& sink) {
    const std::vector<std::string> errors = sink.TextsAt(Port::MsgLevel::Error);
    if (errors.empty()) return false;
    for (const std::string& error : errors)
        if (error.find("has no bit-level form") == std::string::npos &&
            error.find("would share the bit-level name") == std::string::npos)
            return false;
    for (const std::string& fatal : sink.TextsAt(Port::MsgLevel::Fatal))
        if (fatal.find("Bus-to-bit conversion refused") == std::string::npos) return false;
    return true;
}

std::vector<std::string> DriverArguments(const ScratchFiles& files, const Vyk_FlowCheckOptions& options) {
    std::vector<std::string> args = options.driverArguments;
    if (options.bitLevel) args.push_back("--bit-level");
    for (const std::string& arg : {files.input, std::string("-o"), files.output}) args.push_back(arg);
    return args;
}

// The parameters the driver's arguments set ("--param NAME=VALUE"), each
// put back as it was once the run is over: the driver leaves what it sets
// for the rest of the process, and the next check must not run under it.
std::vector<std::unique_ptr<ScopedParam>> KeepParameters(const std::vector<std::string>& arguments) {
    std::vector<std::unique_ptr<ScopedParam>> kept;
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != "--param") continue;
        const std::string& setting = arguments[i + 1];
        const size_t equals = setting.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = setting.substr(0, equals);
        kept.emplace_back(new ScopedParam(name.c_str(), setting.substr(equals + 1).c_str()));
    }
    return kept;
}

// One run of the driver on the input and what came of it.
Vyk_FlowCheckResult RunOnce(const Vyk_Graph& original, const std::string& text, const Vyk_FlowCheckOptions& options,
                            void (*inference)(Vyk_Graph&)) {
    const std::vector<std::unique_ptr<ScopedParam>> kept = KeepParameters(options.driverArguments);
    const ScratchFiles files(options.scratchDir);
    if (!WriteWhole(files.input, text))
        return Outcome(Vyk_FlowCheckResult::INPUT_REFUSED, "cannot write " + files.input);
    std::remove(files.output.c_str());

    Port::CapturingSink sink;
    int status = 0;
    {
        Port::ScopedMsgSink scope(sink);
        try {
            status = Vyk_RunInferDriver(DriverArguments(files, options), inference);
        } catch (const std::exception& e) {
            return Outcome(Vyk_FlowCheckResult::EXCEPTION, e.what());
        }
    }
    const std::string firstError = FirstError(sink);
    // Status 2 is a session that ended (nothing written) or a run that went
    // on after an ERROR line and wrote its netlist: a memory left as it is
    // is still checked for what the run wrote.
    const bool written = std::ifstream(files.output).good();
    const bool ended = status == VYK_INFER_SESSION_ENDED && !written;
    if (ended && options.bitLevel && RefusedAtBitLevel(sink))
        return Outcome(Vyk_FlowCheckResult::NO_BIT_LEVEL, firstError);
    if (ended) return Outcome(Vyk_FlowCheckResult::SESSION_ENDED, firstError);
    if (!firstError.empty()) return Outcome(Vyk_FlowCheckResult::ERROR_MESSAGE, firstError);
    if (status != VYK_INFER_OK && status != VYK_INFER_SESSION_ENDED)
        return Outcome(Vyk_FlowCheckResult::NOT_WRITTEN, "vykinfer exit status " + std::to_string(status));

    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> again = Vyk_NetlistTextReader::ReadFile(files.output, &error);
    if (!again) return Outcome(Vyk_FlowCheckResult::OUTPUT_REFUSED, error.ToString());

    Vyk_EquivalenceOptions compare;
    compare.cycles = options.cycles;
    compare.seed = options.seed;
    compare.resolutionSeed = options.resolutionSeed;
    const Vyk_EquivalenceResult equivalence = Vyk_EquivalenceCheck::Compare(original, *again, compare);
    if (!equivalence.comparable) return Outcome(Vyk_FlowCheckResult::NOT_COMPARABLE, equivalence.ToString());
    if (!equivalence.equivalent) return Outcome(Vyk_FlowCheckResult::NOT_EQUIVALENT, equivalence.ToString());
    Vyk_FlowCheckResult passed;
    passed.comparedBits = equivalence.comparedBits;
    return passed;
}

}  // namespace

// The graph checks after every step make a run half as slow again: unless
// asked for, a failed run is run once more with them, so that a step that
// broke the graph is named instead of what it led to.
Vyk_FlowCheckResult Vyk_CheckThroughFlow(const std::string& text, const Vyk_FlowCheckOptions& options) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> original = Vyk_NetlistTextReader::ReadText(text, "random.vnl", &error);
    if (!original) return Outcome(Vyk_FlowCheckResult::INPUT_REFUSED, error.ToString());

    StepFailures().clear();
    const Vyk_FlowCheckResult result =
        RunOnce(*original, text, options, options.checkEveryStep ? InferCheckingEveryStep : RunInference);
    if (result.outcome == Vyk_FlowCheckResult::INPUT_REFUSED) return result;
    if (!options.checkEveryStep && !result.Passed()) RunOnce(*original, text, options, InferCheckingEveryStep);
    if (!StepFailures().empty()) return Outcome(Vyk_FlowCheckResult::STEP_CHECK, StepFailures().front());
    return result;
}
