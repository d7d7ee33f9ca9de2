// The working marks come off a block, its operators and its signals, in
// any letter case; every other property stays.
#include "flow/vykworkingmarks.h"

#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Every mark the inference sets for itself, named here rather than taken
// from the list under test.
const char* const kMarks[] = {"ce_mux_marked",
                              "boundary_sig",
                              "boundary_inf",
                              "boundary_sup",
                              "hash_fact",
                              "ram_covered",
                              "Msg0",
                              "Msg1",
                              "Msg2",
                              "Msg3",
                              "Msg4",
                              "Msg6",
                              "Msg7",
                              "Msg8",
                              "ff_loop_back",
                              "mux_max_depth_in_ce_tree",
                              "nb_loop_back",
                              "nb_tree_inputs",
                              "nb_expanded_tree_inputs",
                              "fsm_rejected_report_done",
                              "rs_node"};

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
    for (const char* mark : kMarks) mux->AddPropertyString(mark, "1");
    mux->AddPropertyString("BOUNDARY_SIG", "m");
    mux->AddPropertyString("mux_extract", "no");

    Vyk_WorkingMarks::Strip(top);

    for (const char* mark : kMarks) {
        EXPECT_FALSE(top->GetOwnProperty(mark)) << mark;
        EXPECT_FALSE(mux->GetOwnProperty(mark)) << mark;
        EXPECT_FALSE(m->GetOwnProperty(mark)) << mark;
    }
    EXPECT_TRUE(top->GetOwnProperty("KEEP_HIERARCHY"));
    EXPECT_TRUE(mux->GetOwnProperty("mux_extract"));
    EXPECT_TRUE(m->GetOwnProperty("DO_NOT_REGROUP"));
}

}  // namespace
