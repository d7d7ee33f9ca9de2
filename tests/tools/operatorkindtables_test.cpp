// Several places keep a table over the forty operator kinds: the kind
// names, the text format's ports and arguments, which kinds have a known
// function, and which the equivalence check evaluates as a function of
// their inputs. A kind added to one of them and forgotten in another would
// be read as a kind without arguments or without meaning; each kind is
// held against every table here.
#include "equivalence/vykevaloperators.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdloperatormeaning.h"
#include "netlisttext/vyktextoperators.h"

#include <gtest/gtest.h>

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

}  // namespace
