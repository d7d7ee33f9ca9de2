// The working marks come off a block, its operators and its signals, in
// any letter case; every other property stays.
#include "flow/vykworkingmarks.h"

#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "support/vykreadtestnetlist.h"
#include "workingmarknames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char* const kDesign = R"(
top block t
  port in a : bit
  port in s : bit
  port out y : bit
  signal m : bit {Msg4="", msg8="", DO_NOT_REGROUP="SOFT"}
  op g AndN (a, s) -> m
  op p MuxCompact[selectors=1] (a, m, s) -> y
end)";

TEST(WorkingMarks, EveryMarkComesOffAndOtherPropertiesStay) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kDesign);
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Vyk_Node* mux = top->GetNodeByName("p");
    Vyk_Edge* m = top->GetEdgeByName("m");
    ASSERT_TRUE(mux && m);
    top->AddPropertyString("ce_mux_marked", "done");
    top->AddPropertyString("KEEP_HIERARCHY", "yes");
    for (const char* mark : kInferenceWorkingMarks) mux->AddPropertyString(mark, "1");
    mux->AddPropertyString("BOUNDARY_SIG", "m");
    mux->AddPropertyString("mux_extract", "no");

    Vyk_WorkingMarks::Strip(top);

    for (const char* mark : kInferenceWorkingMarks) {
        EXPECT_FALSE(top->GetOwnProperty(mark)) << mark;
        EXPECT_FALSE(mux->GetOwnProperty(mark)) << mark;
        EXPECT_FALSE(m->GetOwnProperty(mark)) << mark;
    }
    EXPECT_TRUE(top->GetOwnProperty("KEEP_HIERARCHY"));
    EXPECT_TRUE(mux->GetOwnProperty("mux_extract"));
    EXPECT_TRUE(m->GetOwnProperty("DO_NOT_REGROUP"));
}

}  // namespace
