#ifndef VYK_TOOLS_EQUIVALENCE_FEWERKNOWNJUDGE_H
#define VYK_TOOLS_EQUIVALENCE_FEWERKNOWNJUDGE_H

#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "equivalence/vykstimulus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Vyk_Graph;

// Where a difference is: "cycle 3, second inputs, clk=1, output s:
// original 0101, rewritten 01XX" ("input a of black box u1" for what flows
// into a box).
std::string Vyk_EquivalenceSpot(const Vyk_StimulusStep& step, const Vyk_NetlistEvaluator::PortInfo& port,
                                const std::string& original, const std::string& rewritten);

// A step where the original knew output bits that the unresolved rewritten
// design did not: the step, the output (its index among the ports), and
// both values.
struct Vyk_FewerKnownPoint {
    Vyk_StimulusStep step;
    size_t port = 0;
    std::string original;
    std::string rewritten;
};

// Judges the bits the rewritten design knew less (see
// equivalence/vykequivalence.h): the resolved runs, each drawing every unknown
// of the rewritten design; then, output by output, every value of the
// unknowns the output depends on where they are few. A resolved run that
// leaves a judged bit unknown is run again with its shorts, then its reads
// past a memory's end, drawn as well, to say which made it.
class Vyk_FewerKnownJudge {
public:
    // originalRun: the original's evaluator, whose ports (the clocks both
    // designs clock marked, the black boxes' pins among them) the resolved
    // runs are driven and matched by.
    Vyk_FewerKnownJudge(const Vyk_Graph& original, const Vyk_NetlistEvaluator& originalRun, const Vyk_Graph& rewritten,
                        const std::string& delimiters, const Vyk_EquivalenceOptions& options);

    // The points in step order. Records in the result the first difference,
    // or what was tried.
    void Judge(const std::vector<Vyk_FewerKnownPoint>& points, Vyk_EquivalenceResult& result) const;

private:
    struct Search;

    std::unique_ptr<Vyk_NetlistEvaluator> Resolved(const Vyk_NetlistEvaluator::Resolution& resolution) const;
    uint32_t RunSeed(int run) const;
    bool Sample(const std::vector<Vyk_FewerKnownPoint>& points, Vyk_EquivalenceResult& result,
                std::vector<Vyk_NetlistEvaluator::Reach>& reaches) const;
    bool TryEveryValue(const std::vector<const Vyk_FewerKnownPoint*>& points, const Vyk_NetlistEvaluator::Reach& reach,
                       Vyk_EquivalenceResult& result, bool& drew) const;
    int RunOnePartialResolution(const std::vector<const Vyk_FewerKnownPoint*>& points, Search& search,
                                Vyk_EquivalenceResult& result) const;
    void Differs(const Vyk_FewerKnownPoint& point, const std::string& resolved,
                 const Vyk_NetlistEvaluator::Resolution& resolution, const std::string& by,
                 Vyk_EquivalenceResult& result) const;
    Vyk_EquivalenceResult::Difference WhatMadeUnknown(const Vyk_FewerKnownPoint& point,
                                                      const Vyk_NetlistEvaluator::Resolution& resolution) const;

    const Vyk_Graph& m_original;
    const Vyk_NetlistEvaluator& m_originalRun;
    const Vyk_Graph& m_rewritten;
    const std::vector<Vyk_NetlistEvaluator::PortInfo>& m_ports;
    std::string m_delimiters;
    Vyk_EquivalenceOptions m_options;
};

#endif
