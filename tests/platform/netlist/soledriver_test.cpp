#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

namespace {

// A port input and its copy, an undriven net, and buses of a released
// constant beside a tristate in both node orders.
const char* const kNetlist = R"(top block buses
  port in a : bit
  port in en : bit
  port out y : bit on y
  signal loose : bit
  signal first : bit multidriven
  signal last : bit multidriven
  op copy Buffer (a) -> y
  op reads Buffer (loose) -> seen
  op zf Const["Z"] -> first
  op tf Tri (a, en) -> first
  op tl Tri (a, en) -> last
  op zl Const["Z"] -> last
end
)";

TEST(SoleDriver, IsTheOnlyDriverOrNothing) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kNetlist);
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    const struct {
        const char* signal;
        const char* driver;  // null: no sole driver
    } cases[] = {{"y", "copy"}, {"loose", nullptr}, {"first", nullptr}, {"last", nullptr}};
    for (const auto& c : cases) {
        const Vyk_Edge_Ptr signal(top->GetEdgeByName(c.signal));
        ASSERT_TRUE(signal) << c.signal;
        const Vyk_Node* driver = Vyk_SoleDriver(signal);
        if (!c.driver) {
            EXPECT_EQ(driver, nullptr) << c.signal;
            EXPECT_EQ(Vyk_SoleDriverPort(signal), nullptr) << c.signal;
            continue;
        }
        ASSERT_NE(driver, nullptr) << c.signal;
        EXPECT_EQ(driver->GetName(), c.driver);
        EXPECT_EQ(Vyk_SoleDriverPort(signal.get())->GetNode(), driver);
    }
    // A block's input port drives its signal alone; null asks nothing.
    EXPECT_EQ(Vyk_SoleDriver(top->GetEdgeByName("a")), top);
    EXPECT_EQ(Vyk_SoleDriver(static_cast<const Vyk_Edge*>(nullptr)), nullptr);
}

}  // namespace
