// Instance names of rebuilt registers: every trailing bus index becomes a
// "_" suffix, in the bus delimiters in force.
#include "utility/macrogen/vykregisterutil.h"

#include "netlist/vykbusinfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ScopedBusDelim {
public:
    explicit ScopedBusDelim(const char* delim) {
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

}  // namespace
