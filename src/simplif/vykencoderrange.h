// Encoders whose selectors test one bus against constants and constant
// ranges: when selecting on every value of the ranges is clearly cheaper
// than decoding the ranges, the encoder is rebuilt with one equality
// selector per value.
#ifndef VYK_SIMPLIF_VYKENCODERRANGE_H
#define VYK_SIMPLIF_VYKENCODERRANGE_H

#include "netlist/vykedge.h"
#include "utility/graph/vykrtlvisitor.h"

#include <cstdint>
#include <vector>

// What one selector tests. Values are those of the bus read as an unsigned
// number (signed comparisons are not described).
struct Vyk_EncodeRangeConfig {
    enum Kind { EQUALITY = 0, RANGE = 1, COMPACT = 2, DEFAULT = 3 };
    Kind kind = EQUALITY;
    Vyk_Edge_Ptr selector;
    Vyk_Edge_Ptr input;
    int64_t low = 0;
    int64_t high = 0;
};

class Vyk_EncodeRange {
public:
    typedef std::vector<Vyk_EncodeRangeConfig> Configs;

    Vyk_EncodeRange() = default;
    ~Vyk_EncodeRange() = default;
    Vyk_EncodeRange(const Vyk_EncodeRange&) = delete;
    Vyk_EncodeRange& operator=(const Vyk_EncodeRange&) = delete;

    // APPLIED, with the visitor marked changed, when the encoder was rebuilt.
    Vyk_RuleResult SimplifyEncoder(Vyk_HdlOperator::Encoder* op, Vyk_RTLVisitor* visitor);

    bool CollectInputValues(Vyk_HdlOperator::Encoder* op);
    bool AddEqualityConfig(const Vyk_Edge_Ptr& selector, const Vyk_HdlOperator::Equal* equal, Configs& configs);
    bool AddRangeConfig(const Vyk_Edge_Ptr& selector, const Vyk_HdlOperator::Not* inverter, Configs& configs);
    // One of the edges is the bus, the other a constant: the constant's
    // value in low.
    bool MatchBusAndConstant(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, Vyk_EncodeRangeConfig::Kind kind,
                             Vyk_EncodeRangeConfig& config);
    bool Optimize(Vyk_HdlOperator::Encoder* op);
    float ComputeCost(float cost, const Vyk_EncodeRangeConfig& config) const;
    bool SearchConfiguration(Configs& configs);
    void RewriteEncoder(Vyk_HdlOperator::Encoder* op, const Configs& configs);
    void PrintConfiguration(const Vyk_HdlOperator::Encoder* op, const Configs& configs) const;

    const Configs& GetConfigs() const { return m_configs; }
    long GetWidth() const { return m_width; }

private:
    // The largest value the bus holds (INT64_MAX for a bus of 63 bits or
    // more).
    int64_t LargestBusValue() const;

    Vyk_Edge_Ptr m_bus;
    long m_width = 0;
    Configs m_configs;
    bool m_rewritten = false;
};

#endif
