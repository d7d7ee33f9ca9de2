// Every mark the inference sets for itself on blocks, operators and
// signals to remember what it did: the clock-enable marking of a block, the
// selector bounds, the frozen factorization hash, the covered memories and
// their once-only RAM messages, the clock-enable tree counts, the refused
// state machines reported, the resource-sharing records. Named here for the
// tests rather than taken from the list the flow strips, so that a mark the
// flow forgets to strip is seen.
#ifndef VYK_TESTS_SRC_FLOW_WORKINGMARKNAMES_H
#define VYK_TESTS_SRC_FLOW_WORKINGMARKNAMES_H

inline const char* const kInferenceWorkingMarks[] = {"ce_mux_marked",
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

#endif
