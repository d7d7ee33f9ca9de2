// Several places keep a table over the forty operator kinds: the kind
// names, the text format's ports and arguments, which kinds have a known
// function, which the equivalence check evaluates as a function of their
// inputs, and which input ports are control pins. A kind added to one of
// them and forgotten in another would be read as a kind without arguments,
// without meaning or without controls (a rule would then take an open
// selector for a signal); each kind is held against every table here.
#include "equivalence/vykevaloperators.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdloperatormeaning.h"
#include "netlisttext/vyktextoperators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

bool HoldsState(Op::Kind kind) {
    return kind == Op::KIND_MEMORYWRITE || kind == Op::KIND_CLOCKEDMEMORYWRITE || kind == Op::KIND_DFFRS ||
           kind == Op::KIND_LATCHRS;
}

TEST(OperatorKindTables, EveryKindHasOneNameThatTheTextFormatReadsBack) {
    std::set<std::string> names;
    for (int code = Op::KIND_FIRST; code <= Op::KIND_LAST; ++code) {
        SCOPED_TRACE(code);
        const Op::Kind kind = static_cast<Op::Kind>(code);
        const std::string name = Op::GetKindName(kind);
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << name << " names two kinds";
        Op::Kind read = Op::KIND_CONST;
        EXPECT_TRUE(Vyk_TextOperators::KindByName(name, read));
        EXPECT_EQ(kind, read);
    }
    Op::Kind unused;
    EXPECT_FALSE(Vyk_TextOperators::KindByName("", unused));
    EXPECT_FALSE(Vyk_TextOperators::KindByName("plus2", unused));
    EXPECT_STREQ("", Op::GetKindName(static_cast<Op::Kind>(Op::KIND_FIRST - 1)));
    EXPECT_STREQ("", Op::GetKindName(static_cast<Op::Kind>(Op::KIND_LAST + 1)));
}

// Every kind takes some argument (its trailing creation flag, a constant's
// value); a kind the text format's table forgets takes none and has no
// ports.
TEST(OperatorKindTables, TheTextFormatDescribesEveryKind) {
    for (int code = Op::KIND_FIRST; code <= Op::KIND_LAST; ++code) {
        const Op::Kind kind = static_cast<Op::Kind>(code);
        SCOPED_TRACE(Op::GetKindName(kind));
        const std::vector<std::string> arguments = Vyk_TextOperators::ArgumentNames(kind);
        EXPECT_FALSE(arguments.empty());
        const bool ports = Vyk_TextOperators::HasVariableInputs(kind) ||
                           !Vyk_TextOperators::FixedInputPorts(kind).empty() || kind == Op::KIND_CONST;
        EXPECT_TRUE(ports);
    }
}

// The kinds without a known function are the black boxes of the check; the
// others it evaluates from their inputs, or holds as state.
TEST(OperatorKindTables, TheCheckEvaluatesExactlyTheKindsWithAKnownFunction) {
    // Codes just outside the range stand for a stray kind: neither table
    // takes one for a real kind.
    for (int code = Op::KIND_FIRST - 1; code <= Op::KIND_LAST + 1; ++code) {
        SCOPED_TRACE(code);
        const Op::Kind kind = static_cast<Op::Kind>(code);
        EXPECT_EQ(Op::HasKnownMeaning(kind), VykEvalOperators::IsCombinational(kind) || HoldsState(kind));
        EXPECT_FALSE(VykEvalOperators::IsCombinational(kind) && HoldsState(kind));
    }
}

// Every kind's control pins, for a multiplexer of two data inputs and two
// selectors, an encoder of two inputs and the variadic kinds with three
// inputs.
struct KindControlPins {
    Op::Kind kind;
    std::vector<std::string> pins;
};
const std::vector<KindControlPins> kControlPins = {
    {Op::KIND_CONST, {}},
    {Op::KIND_INDEX, {}},
    {Op::KIND_SLICE, {}},
    {Op::KIND_BUFFER, {}},
    {Op::KIND_CONV_BUFFER, {}},
    {Op::KIND_AND1, {}},
    {Op::KIND_ANDN, {}},
    {Op::KIND_OR1, {}},
    {Op::KIND_ORN, {}},
    {Op::KIND_XOR1, {}},
    {Op::KIND_XORN, {}},
    {Op::KIND_NOT, {}},
    {Op::KIND_13, {}},
    {Op::KIND_PLUS2, {}},
    {Op::KIND_MINUS2, {}},
    {Op::KIND_MINUS1, {}},
    {Op::KIND_MULT2, {}},
    {Op::KIND_18, {}},
    {Op::KIND_MOD, {}},
    {Op::KIND_20, {}},
    {Op::KIND_21, {}},
    {Op::KIND_22, {}},
    {Op::KIND_EQUAL, {}},
    {Op::KIND_SUP, {}},
    {Op::KIND_SLL, {"in1"}},
    {Op::KIND_SRL, {"in1"}},
    {Op::KIND_SLA, {"in1"}},
    {Op::KIND_SRA, {"in1"}},
    {Op::KIND_ROL, {"in1"}},
    {Op::KIND_ROR, {"in1"}},
    {Op::KIND_MUXCOMPACT, {"sel0", "sel1"}},
    {Op::KIND_ENCODER, {"sel0", "sel1"}},
    {Op::KIND_DECODER, {"in0"}},
    {Op::KIND_AGGREGATE, {}},
    {Op::KIND_TRI, {"control"}},
    {Op::KIND_MEMORYREAD, {"address", "enable"}},
    {Op::KIND_MEMORYWRITE, {"address", "enable"}},
    {Op::KIND_CLOCKEDMEMORYWRITE, {"address", "enable", "clock"}},
    {Op::KIND_DFFRS, {"Reset", "Set", "Clock"}},
    {Op::KIND_LATCHRS, {"Reset", "Set", "Enable"}},
};

// The input ports the text format makes for the representative line.
std::vector<std::string> InputPorts(Op::Kind kind) {
    if (!Vyk_TextOperators::HasVariableInputs(kind)) return Vyk_TextOperators::FixedInputPorts(kind);
    std::string reason;
    const int inputs = kind == Op::KIND_MUXCOMPACT ? 4 : kind == Op::KIND_ENCODER ? 4 : 3;
    const std::vector<std::string> ports = Vyk_TextOperators::InputPortNames(kind, inputs, 2, &reason);
    EXPECT_EQ("", reason);
    return ports;
}

// The table names each kind once; every pin it lists is a port of the kind,
// and each port of the kind is a control pin exactly when the table says
// so. The one-bit controls the text format types an open port by are
// control pins among them.
TEST(OperatorKindTables, EveryKindListsItsControlPins) {
    std::set<int> listed;
    for (const KindControlPins& row : kControlPins) EXPECT_TRUE(listed.insert(row.kind).second) << row.kind;
    EXPECT_EQ(static_cast<size_t>(Op::KIND_LAST - Op::KIND_FIRST + 1), listed.size());
    for (const KindControlPins& row : kControlPins) {
        SCOPED_TRACE(Op::GetKindName(row.kind));
        const std::vector<std::string> ports = InputPorts(row.kind);
        const std::set<std::string> pins(row.pins.begin(), row.pins.end());
        for (const std::string& pin : pins)
            EXPECT_NE(ports.end(), std::find(ports.begin(), ports.end(), pin)) << pin << " is no port of the kind";
        for (const std::string& port : ports) {
            EXPECT_EQ(pins.count(port) != 0, Op::IsControlPin(row.kind, port)) << port;
            if (Vyk_TextOperators::IsControlPort(row.kind, port)) {
                EXPECT_TRUE(pins.count(port)) << port;
            }
        }
        EXPECT_FALSE(Op::IsControlPin(row.kind, "out"));
        EXPECT_FALSE(Op::IsControlPin(row.kind, "sel"));
    }
    for (int code : {Op::KIND_FIRST - 1, Op::KIND_LAST + 1}) {
        EXPECT_FALSE(Op::IsControlPin(static_cast<Op::Kind>(code), "sel0"));
        EXPECT_FALSE(Op::IsControlPin(static_cast<Op::Kind>(code), "clock"));
    }
}

}  // namespace
