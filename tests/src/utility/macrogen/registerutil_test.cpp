// Instance names of rebuilt registers: every trailing bus index becomes a
// "_" suffix, in the bus delimiters in force. The bounds a register or latch
// macro takes from its signal cover every bit of it.
#include "utility/macrogen/vykregisterutil.h"

#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets the bus delimiters for one scope. They are static state shared by every user of
// Vyk_BusInfo, so the destructor puts the old pair back even when a check in the scope has failed.
class ScopedBusDelim {
public:
    explicit ScopedBusDelim(const char* delim) {
        // Read before the new pair is set, left delimiter first, which is the order SetBusDelim
        // takes them in.
        m_old = std::string(1, Vyk_BusInfo::GetLeftDelim()) + Vyk_BusInfo::GetRightDelim();
        Vyk_BusInfo::SetBusDelim(delim);
    }
    ~ScopedBusDelim() { Vyk_BusInfo::SetBusDelim(m_old); }

private:
    std::string m_old;
};

TEST(RegisterUtil, TrailingBusIndicesBecomeSuffixes) {
    struct Case {
        const char* delim;
        const char* name;
        const char* expected;
    };
    // With "<>", a<1><2> loses both indices and gives a_1_2, while x<3>y stays whole because its
    // index is not at the end. With "[]" in force, q<3> is a plain name.
    const Case cases[] = {
        {"<>", "q<3>", "q_3"},      {"<>", "a<1><2>", "a_1_2"}, {"<>", "x<3>y", "x<3>y"},
        {"<>", "plain", "plain"},   {"<>", "a<>", "a<>"},       {"<>", "a>", "a>"},
        {"[]", "m[0][7]", "m_0_7"}, {"[]", "q<3>", "q<3>"},     {"<>", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedBusDelim delim(c.delim);
        EXPECT_EQ(c.expected, VykRegisterUtil::InstanceNameOfIndices(c.name));
    }
}

TEST(RegisterUtil, MacroBoundsCoverEveryBitOfTheSignal) {
    using Range = Vyk_HdlRange;
    struct Case {
        const char* name;
        Vyk_HdlType type;
        Range expected;
    };
    // A vector keeps its own bounds, negative ones included: -2 to 1 covers four bits. A type
    // without bounds of its own counts down to 0, so a 6-bit integer gives 5 downto 0.
    const Case cases[] = {
        {"descending vector", Vyk_HdlType(Range::DESCENDING, 7, 4), Range::Between(7, 4)},
        {"ascending vector", Vyk_HdlType(Range::ASCENDING, -2, 1), Range::Between(-2, 1)},
        {"one-bit vector", Vyk_HdlType(Range::DESCENDING, 5, 5), Range::Between(5, 5)},
        {"integer", Vyk_HdlType::Integer(6), Range::Between(5, 0)},
        {"bit", Vyk_HdlType::Bit(), Range::Between(0, 0)},
        // Two words of six bits: twelve bits, not two.
        {"array of integers", Vyk_HdlType(Range::ASCENDING, 0, 1, Vyk_HdlType::NO_SIGN, Vyk_HdlType::Integer(6)),
         Range::Between(11, 0)},
    };
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The signals share one block and take their names from the cases, so each case needs a
        // name of its own.
        const Vyk_Edge_Ptr signal = top->CreateEdge(c.name, c.type);
        const Range bounds = VykRegisterUtil::MacroBounds(signal.get());
        EXPECT_EQ(c.expected, bounds);
        EXPECT_EQ(Vyk_HdlType::WidthOf(signal), bounds.GetLength());
    }
}

}  // namespace
