#include "vykinfersettings.h"

#include "util/vykparam.h"
#include "util/vykutil.h"

#include <algorithm>
#include <cctype>

namespace {

typedef Vyk_InferSettings S;

// The styles a memory's ram_style or rom_style names (docs/ram-utility.md).
const char kMemoryStyles[] = "auto|block|distributed|pipe_distributed|pipe_block|block_power1|block_power2";

// The parameters, grouped by the part of inference that reads them.
const S::Entry kEntries[] = {
    // The flow, its step sets and the clean walk.
    {"Dbg_Vyk_BasicStep", S::PARAMETER, S::INTEGER},
    {"Prof_Vyk_BasicStep", S::PARAMETER, S::INTEGER},
    {"VYK_VERIFIC_CHECK", S::PARAMETER, S::INTEGER},
    {"rtl_merge", S::PARAMETER, S::INTEGER},
    {"merge_basicstep", S::PARAMETER, S::INTEGER},
    {"clean_max_complexity", S::PARAMETER, S::INTEGER},
    {"dbg_rtl_simplif", S::PARAMETER, S::INTEGER},
    // The pattern engine.
    {"Dbg_Vyk_PatternEngine", S::PARAMETER, S::INTEGER},
    {"allow_all_patterns_msg", S::PARAMETER, S::INTEGER},
    {"allow_FsmInference_msg", S::PARAMETER, S::INTEGER},
    // Gates of the simplification and basic inference step sets.
    {"simplif_fact", S::PARAMETER, S::INTEGER},
    {"simplif_dffrs", S::PARAMETER, S::INTEGER},
    {"simplif_muxcompact_context", S::PARAMETER, S::INTEGER},
    {"equivalent_DC_muxes", S::PARAMETER, S::INTEGER},
    {"simplif_muxcompact_recode", S::PARAMETER, S::INTEGER},
    {"simplif_convbuffer", S::PARAMETER, S::INTEGER},
    {"simplif_unary_to_slice", S::PARAMETER, S::INTEGER},
    {"simplif_plus2", S::PARAMETER, S::INTEGER},
    {"simplif_mux_const_slice", S::PARAMETER, S::INTEGER},
    {"simplif_encoder", S::PARAMETER, S::INTEGER},
    {"simplif_addsub", S::PARAMETER, S::INTEGER},
    {"simplif_comparators", S::PARAMETER, S::INTEGER},
    {"simplif_tri", S::PARAMETER, S::INTEGER},
    {"simplif_multsign", S::PARAMETER, S::INTEGER},
    {"simplif_ram", S::PARAMETER, S::INTEGER},
    {"basicmux_split2bitmux", S::PARAMETER, S::INTEGER},
    {"if2compact_simplification", S::PARAMETER, S::INTEGER},
    {"mux_reorder_simplif", S::PARAMETER, S::INTEGER},
    {"async_optimize", S::PARAMETER, S::INTEGER},
    {"extract_sync_control", S::PARAMETER, S::INTEGER},
    {"multiple_fsm_extract", S::PARAMETER, S::INTEGER},
    {"ce_extraction", S::PARAMETER, S::INTEGER},
    {"muxtreeanalysis", S::PARAMETER, S::INTEGER},
    {"rs_founder", S::PARAMETER, S::INTEGER},
    // Operator macro inference.
    {"size_min_to_infer_mux", S::PARAMETER, S::INTEGER},
    {"width_bus_max_to_infere_small_muxes", S::PARAMETER, S::INTEGER},
    {"debug_trst", S::PARAMETER, S::INTEGER},
    // Equivalent-operator factorization.
    {"max_fact_iteration", S::PARAMETER, S::INTEGER},
    // Memory inference.
    {"debug_ram", S::PARAMETER, S::INTEGER},
    {"reduce_ram", S::PARAMETER, S::INTEGER},
    {"DebugQuorel", S::PARAMETER, S::INTEGER},
    {"smartromfilter", S::PARAMETER, S::INTEGER},
    {"rom_mux_reduce", S::PARAMETER, S::INTEGER},
    {"reduce_rom_dont_care", S::PARAMETER, S::INTEGER},
    // State machine extraction.
    {"fsm_max_paths", S::PARAMETER, S::INTEGER},
    {"fsm_minimize_max_in", S::PARAMETER, S::INTEGER},
    {"fsm_minimize_max_pterm", S::PARAMETER, S::INTEGER},
    {"extractfsmoutput_filter", S::PARAMETER, S::INTEGER},
    {"dbgFSMOutputMuxAborber", S::PARAMETER, S::INTEGER},
    // Register control and the logic-network bridge.
    {"split_mux_rst", S::PARAMETER, S::INTEGER},
    {"split_mux_set", S::PARAMETER, S::INTEGER},
    {"split_mux_cst", S::PARAMETER, S::INTEGER},
    {"syncce_fsm_filter", S::PARAMETER, S::INTEGER},
    {"use_ce_mark", S::PARAMETER, S::INTEGER},
    {"ce_oldfanout", S::PARAMETER, S::INTEGER},
    {"old_clken_search", S::PARAMETER, S::INTEGER},
    {"debug_ce_tree", S::PARAMETER, S::INTEGER},
    {"aysnc_optimize_dbg", S::PARAMETER, S::INTEGER},
    {"async_to_sync", S::PARAMETER, S::INTEGER},
    {"debug", S::PARAMETER, S::INTEGER},
    {"max_concat_inputs_async_ctrls", S::PARAMETER, S::INTEGER},
    {"rewrite_op_cmd", S::PARAMETER, S::TEXT},
    // Multiplexer and logic restructuring.
    {"newseuil2recode", S::PARAMETER, S::INTEGER},
    {"mux_assign_dc", S::PARAMETER, S::INTEGER},
    {"mux_assign_dc_2_1", S::PARAMETER, S::INTEGER},
    {"old_mux_simplif", S::PARAMETER, S::INTEGER},
    {"max_mux_inputs_collapse", S::PARAMETER, S::INTEGER},
    {"max_mux_inputs_reorder", S::PARAMETER, S::INTEGER},
    // Not read (docs/logic.md); accepted since a driver's file may set it.
    {"mux_remove_default", S::PARAMETER, S::INTEGER},
    {"dbgMuxReorder", S::PARAMETER, S::INTEGER},
    {"dbgMuxReorderGraph", S::PARAMETER, S::INTEGER},
    {"muxcompact_refuse_bothselandinput", S::PARAMETER, S::INTEGER},
    {"muxcompact_refuse_moreselthaninputs", S::PARAMETER, S::INTEGER},
    {"muxcompact_refuse_constinput", S::PARAMETER, S::INTEGER},
    {"traverse_multi_fanout_xor_fact", S::PARAMETER, S::INTEGER},
    {"dbg_xor_fact", S::PARAMETER, S::TEXT},
    // The RTL simplification rules.
    {"debug_addsub_inf", S::PARAMETER, S::INTEGER},
    {"simplif_shared_adder_tree", S::PARAMETER, S::INTEGER},
    {"do_not_optimize_small_dc", S::PARAMETER, S::INTEGER},
    {"Encode2Mux_SizeMin", S::PARAMETER, S::INTEGER},
    {"Encode2Mux_StartValueMax", S::PARAMETER, S::INTEGER},
    {"wide_2_compactmux", S::PARAMETER, S::INTEGER},
    {"encoder_range", S::PARAMETER, S::INTEGER},
    {"dbg_cst_loop_back_ff", S::PARAMETER, S::INTEGER},
    {"width_bus_max_to_try_split_clean", S::PARAMETER, S::INTEGER},
    // Resource sharing.
    {"one_operation_rs", S::PARAMETER, S::INTEGER},
    // Bus-to-bit conversion.
    {"new_style_bus_2_bit", S::PARAMETER, S::INTEGER},
    {"min_aggregate_bus_size_for_forwarding", S::PARAMETER, S::INTEGER},
    {"generatecore", S::PARAMETER, S::INTEGER},

    // Debug switches.
    {"dump_rtl_view", S::DEBUG_SWITCH, S::INTEGER},
    {"dump_infered_graph", S::DEBUG_SWITCH, S::INTEGER},
    {"basic_inf_cpu_details", S::DEBUG_SWITCH, S::INTEGER},
    {"dot_fsm", S::DEBUG_SWITCH, S::INTEGER},
    {"force_adders_sign", S::DEBUG_SWITCH, S::INTEGER},
    {"muxtree_display", S::DEBUG_SWITCH, S::INTEGER},
    {"activate_rs", S::DEBUG_SWITCH, S::INTEGER},
    {"dbg_rs", S::DEBUG_SWITCH, S::INTEGER},

    // Command-line switches (see CstrMgr::LookupCmdLineSwitch).
    {"bus_delimiter", S::COMMAND_LINE_SWITCH, S::DELIMITERS},

    // Signal properties a front end sets on every signal from its options.
    // The choices are the values the readers tell apart; the library reads
    // any other text as its default, so a typing error would go unnoticed.
    {"priority_extract", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false|force"},
    {"decoder_extract", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"mux_extract", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false|force"},
    {"mux_style", S::SIGNAL_PROPERTY, S::CHOICE, "auto|widemux|chainmux"},
    {"mux_reorder", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"shift_extract", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"xor_collapse", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"rom_extract", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"rom_style", S::SIGNAL_PROPERTY, S::CHOICE, kMemoryStyles},
    {"ram_extract", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"ram_style", S::SIGNAL_PROPERTY, S::CHOICE, kMemoryStyles},
    {"ram_pipelined", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"fsm_extract", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    // The state machine report shows the encoding's text as it is given.
    {"fsm_encoding", S::SIGNAL_PROPERTY, S::TEXT},
    {"fsm_style", S::SIGNAL_PROPERTY, S::CHOICE, "auto|lut|bram|bram_l"},
    {"fsm_fftype", S::SIGNAL_PROPERTY, S::CHOICE, "d|t"},
    // An integer on the signal, as the state machine extraction reads it.
    {"opt_level", S::SIGNAL_PROPERTY, S::INTEGER},
    {"safe_implementation", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"resource_sharing", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"tristate2logic", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"mult_style", S::SIGNAL_PROPERTY, S::CHOICE, "auto|block|pipe_block|lut|pipe_lut|csd|kcm"},
    {"use_macblk", S::SIGNAL_PROPERTY, S::CHOICE, "auto|yes|no|true|false"},
    {"use_carry_chain", S::SIGNAL_PROPERTY, S::CHOICE, "auto|yes|no|true|false"},
    {"use_clock_enable", S::SIGNAL_PROPERTY, S::CHOICE, "auto|yes|no|true|false"},
    {"USE_SYNC_SET", S::SIGNAL_PROPERTY, S::CHOICE, "auto|yes|no|true|false"},
    {"USE_SYNC_RESET", S::SIGNAL_PROPERTY, S::CHOICE, "auto|yes|no|true|false"},
    {"equivalent_register_removal", S::SIGNAL_PROPERTY, S::CHOICE, "auto|yes|no|true|false"},
    {"KEEP", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false|soft"},
    {"NOREDUCE", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},
    {"LUT_MAP", S::SIGNAL_PROPERTY, S::CHOICE, "yes|no|true|false"},

    // Properties the library reads as a value of one signal: a default for
    // every signal would be meaningless.
    {"INIT", S::SIGNAL_VALUE, S::TEXT},
    {"init", S::SIGNAL_VALUE, S::TEXT},
    {"register_powerup", S::SIGNAL_VALUE, S::TEXT},
    {"safe_recovery_state", S::SIGNAL_VALUE, S::TEXT},
    {"encoding_states", S::SIGNAL_VALUE, S::TEXT},
    {"enum_encoding", S::SIGNAL_VALUE, S::TEXT},
    {"signal_encoding", S::SIGNAL_VALUE, S::TEXT},
    {"clock_buffer", S::SIGNAL_VALUE, S::TEXT},
    {"buffer_type", S::SIGNAL_VALUE, S::TEXT},
    {"uselowskewlines", S::SIGNAL_VALUE, S::TEXT},
    {"max_fanout", S::SIGNAL_VALUE, S::TEXT},
    {"iostandard", S::SIGNAL_VALUE, S::TEXT},
    {"LOC", S::SIGNAL_VALUE, S::TEXT},
    {"RLOC", S::SIGNAL_VALUE, S::TEXT},
    {"IOB", S::SIGNAL_VALUE, S::TEXT},
    {"do_not_infer", S::SIGNAL_VALUE, S::TEXT},

    // Properties the library reads on the graph, blocks, nodes or memories,
    // and the marks it leaves itself: none is set on signals from options.
    {"bus_delimiter", S::NOT_ON_SIGNALS, S::TEXT},
    {"ARCH_NAME", S::NOT_ON_SIGNALS, S::TEXT},
    {"KEEP_HIERARCHY", S::NOT_ON_SIGNALS, S::TEXT},
    {"incremental_synthesis", S::NOT_ON_SIGNALS, S::TEXT},
    {"async_to_sync", S::NOT_ON_SIGNALS, S::TEXT},
    {"BELTYPE", S::NOT_ON_SIGNALS, S::TEXT},
    {"RS", S::NOT_ON_SIGNALS, S::TEXT},
    {"PROC_ID", S::NOT_ON_SIGNALS, S::TEXT},
    {"IS_VARIABLE", S::NOT_ON_SIGNALS, S::TEXT},
    {"ORIG_DEPTH", S::NOT_ON_SIGNALS, S::TEXT},
    {"ORIG_WIDTH", S::NOT_ON_SIGNALS, S::TEXT},
    {"FULL_RANGE", S::NOT_ON_SIGNALS, S::TEXT},
    {"mux_min_size", S::NOT_ON_SIGNALS, S::TEXT},
    {"comb_loop", S::NOT_ON_SIGNALS, S::TEXT},
    {"generator_default", S::NOT_ON_SIGNALS, S::TEXT},
    {"generator_for_vyk", S::NOT_ON_SIGNALS, S::TEXT},
    {"ofn", S::NOT_ON_SIGNALS, S::TEXT},
    {"BYTEWREN", S::NOT_ON_SIGNALS, S::TEXT},
    {"DO_NOT_REGROUP", S::NOT_ON_SIGNALS, S::TEXT},
    {"boundary_sig", S::NOT_ON_SIGNALS, S::TEXT},
    {"ce_mux_marked", S::NOT_ON_SIGNALS, S::TEXT},
    {"ff_loop_back", S::NOT_ON_SIGNALS, S::TEXT},
    {"mux_max_depth_in_ce_tree", S::NOT_ON_SIGNALS, S::TEXT},
    {"nb_loop_back", S::NOT_ON_SIGNALS, S::TEXT},
    {"nb_tree_inputs", S::NOT_ON_SIGNALS, S::TEXT},
    {"nb_expanded_tree_inputs", S::NOT_ON_SIGNALS, S::TEXT},
    {"genere_ffs", S::NOT_ON_SIGNALS, S::TEXT},
    {"isrom", S::NOT_ON_SIGNALS, S::TEXT},
    {"ram_covered", S::NOT_ON_SIGNALS, S::TEXT},
    {"mux_addr", S::NOT_ON_SIGNALS, S::TEXT},
    {"mux_wrt", S::NOT_ON_SIGNALS, S::TEXT},
    {"mux_wrt_rst", S::NOT_ON_SIGNALS, S::TEXT},
    {"wrt_addr", S::NOT_ON_SIGNALS, S::TEXT},
    {"hash_fact", S::NOT_ON_SIGNALS, S::TEXT},
    {"rs_node", S::NOT_ON_SIGNALS, S::TEXT},
    {"opt_failed", S::NOT_ON_SIGNALS, S::TEXT},
    {"rtl_mux_reduced", S::NOT_ON_SIGNALS, S::TEXT},
    {"fsm_rejected_report_done", S::NOT_ON_SIGNALS, S::TEXT},
};

enum Group { PARAMETERS, SWITCHES, SIGNAL_PROPERTIES };

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edit distance, letters compared without regard to case.
size_t Distance(const std::string& a, const std::string& b) {
    std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = previous[j - 1] + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            current[j] = std::min({change, previous[j] + 1, current[j - 1] + 1});
        }
        previous.swap(current);
    }
    return previous[b.size()];
}

bool IsOfKind(const S::Entry& entry, Group group) {
    switch (group) {
    case PARAMETERS: return entry.kind == S::PARAMETER;
    case SWITCHES: return entry.kind == S::DEBUG_SWITCH || entry.kind == S::COMMAND_LINE_SWITCH;
    default: return entry.kind == S::SIGNAL_PROPERTY;
    }
}

const S::Entry* Find(const std::string& name, Group group) {
    for (const S::Entry& entry : kEntries)
        if (IsOfKind(entry, group) && name == entry.name) return &entry;
    return nullptr;
}

// A property the library reads but takes no default for.
const S::Entry* FindProperty(const std::string& name) {
    for (const S::Entry& entry : kEntries)
        if ((entry.kind == S::SIGNAL_VALUE || entry.kind == S::NOT_ON_SIGNALS) && name == entry.name) return &entry;
    return nullptr;
}

// " (did you mean 'x'?)" for a close enough name of the same kind, else "".
std::string Suggestion(const std::string& name, Group group) {
    const S::Entry* best = nullptr;
    size_t bestDistance = 0;
    for (const S::Entry& entry : kEntries) {
        if (!IsOfKind(entry, group)) continue;
        const size_t d = Distance(name, entry.name);
        if (!best || d < bestDistance) {
            best = &entry;
            bestDistance = d;
        }
    }
    const size_t allowed = std::max<size_t>(2, name.size() / 3);
    if (best && bestDistance <= allowed) return std::string(" (did you mean '") + best->name + "'?)";
    // A name cut short: the first known name it begins.
    if (name.size() >= 4)
        for (const S::Entry& entry : kEntries)
            if (IsOfKind(entry, group) && std::string(entry.name).compare(0, name.size(), name) == 0)
                return std::string(" (did you mean '") + entry.name + "'?)";
    return "";
}

std::string TypeText(const S::Entry& entry) {
    switch (entry.type) {
    case S::INTEGER: return "an integer";
    case S::DELIMITERS: return "two characters (the left and the right delimiter)";
    case S::CHOICE: {
        std::string choices = entry.choices;
        for (size_t bar = choices.find('|'); bar != std::string::npos; bar = choices.find('|', bar))
            choices.replace(bar, 1, ", ");
        return "one of " + choices;
    }
    default: return "a text";
    }
}

const char* GroupText(Group group) {
    switch (group) {
    case PARAMETERS: return "parameter";
    case SWITCHES: return "switch";
    default: return "signal property";
    }
}

bool Check(const std::string& name, const std::string& value, Group group, std::string* error) {
    const std::string what = GroupText(group);
    const S::Entry* entry = Find(name, group);
    if (!entry && group == SIGNAL_PROPERTIES) entry = FindProperty(name);
    if (!entry) {
        *error = "unknown " + what + " '" + name + "'" + Suggestion(name, group);
        return false;
    }
    if (entry->kind == S::SIGNAL_VALUE) {
        *error = what + " '" + name + "' is a value of one signal, not a default for every signal";
        return false;
    }
    if (entry->kind == S::NOT_ON_SIGNALS) {
        *error = "'" + name +
                 "' is not a signal property: the library reads it on the graph, blocks or nodes, or "
                 "sets it itself";
        return false;
    }
    if (S::IsOfType(value, entry->type, entry->choices)) return true;
    *error = what + " '" + name + "' takes " + TypeText(*entry) + ", not '" + value + "'";
    return false;
}

bool IsChoice(const std::string& value, const char* choices) {
    if (!choices || value.empty()) return false;
    const std::string all = choices;
    size_t start = 0;
    for (;;) {
        const size_t bar = all.find('|', start);
        const std::string choice = all.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (StrEqualNoCase(choice, value)) return true;
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

}  // namespace

const std::vector<S::Entry>& Vyk_InferSettings::Table() {
    static const std::vector<Entry> table(std::begin(kEntries), std::end(kEntries));
    return table;
}

bool Vyk_InferSettings::IsOfType(const std::string& value, Type type, const char* choices) {
    switch (type) {
    case INTEGER: return ParamTextToInt(value, nullptr);
    case DELIMITERS: return value.size() == 2;
    case CHOICE: return IsChoice(value, choices);
    default: return true;
    }
}

bool Vyk_InferSettings::CheckParameter(const std::string& name, const std::string& value, std::string* error) {
    return Check(name, value, PARAMETERS, error);
}

bool Vyk_InferSettings::CheckSwitch(const std::string& name, const std::string& value, std::string* error) {
    return Check(name, value, SWITCHES, error);
}

bool Vyk_InferSettings::CheckSignalProperty(const std::string& name, const std::string& value, std::string* error) {
    return Check(name, value, SIGNAL_PROPERTIES, error);
}

bool Vyk_InferSettings::IsIntegerSignalProperty(const std::string& name) {
    const Entry* entry = Find(name, SIGNAL_PROPERTIES);
    return entry && entry->type == INTEGER;
}
