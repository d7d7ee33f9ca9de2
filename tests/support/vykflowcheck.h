// One netlist through the whole flow as vykinfer runs it: read, infer,
// write, read the written text back, and compare what the read-back design
// computes with the original. A run that fails is run again with the
// flow's graph checks after every step, and the first step that broke the
// graph is named; with `checkEveryStep` the one run has the checks, and a
// step that leaves an invalid graph fails a run that otherwise passes.
// Used by the random netlist test and its fuzz target.
#ifndef VYK_TESTS_SUPPORT_FLOWCHECK_H
#define VYK_TESTS_SUPPORT_FLOWCHECK_H

#include <cstdint>
#include <string>
#include <vector>

struct Vyk_FlowCheckResult {
    enum Outcome {
        PASSED,
        INPUT_REFUSED,   // the reader refused the netlist given (not the flow's fault)
        SESSION_ENDED,   // a fatal message ended the session
        ERROR_MESSAGE,   // the flow issued an error (an internal error among them)
        NOT_WRITTEN,     // the driver failed after reading: the writer refused the result
        OUTPUT_REFUSED,  // the reader refused the written result
        NOT_COMPARABLE,  // ports lost or changed
        NOT_EQUIVALENT,
        EXCEPTION,    // anything else thrown out of the flow
        STEP_CHECK,   // a step left a graph the flow's graph checks reject
        NO_BIT_LEVEL  // at bit level: inference left nodes without a bit-level form (refused whole)
    };
    Outcome outcome = PASSED;
    // The first error, the reader's located error, or the first difference.
    std::string detail;
    // Output bits compared where the original knew them.
    long comparedBits = 0;

    // Passed, or refused whole at bit level for what has no bit-level form.
    bool Passed() const { return outcome == PASSED || outcome == NO_BIT_LEVEL; }
    std::string ToString() const;
};

const char* Vyk_FlowCheckOutcomeName(Vyk_FlowCheckResult::Outcome outcome);

struct Vyk_FlowCheckOptions {
    // Where the input and the written netlist go (files named after the
    // process, so that parallel runs do not meet).
    std::string scratchDir = "/tmp";
    int cycles = 64;
    uint32_t seed = 1;
    bool checkEveryStep = false;
    // The resolved runs' own seed (Vyk_EquivalenceOptions::resolutionSeed).
    uint32_t resolutionSeed = 0;
    // Converts the inferred netlist to bit level before writing it
    // (vykinfer --bit-level).
    bool bitLevel = false;
    // Further vykinfer arguments, before the input's ("--param",
    // "rtl_merge=100").
    std::vector<std::string> driverArguments;
};

Vyk_FlowCheckResult Vyk_CheckThroughFlow(const std::string& text,
                                         const Vyk_FlowCheckOptions& options = Vyk_FlowCheckOptions());

#endif
