#include "vykinfersettings.h"

#include "netlist/vykpropertydecl.h"
#include "util/vykparam.h"
#include "util/vykutil.h"

#include <algorithm>
#include <cctype>

namespace {

typedef Vyk_InferSettings S;

// The parameters, grouped by the part of inference that reads them.
const S::Entry kParameters[] = {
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
};

S::Kind KindOf(const Vyk_PropertyDecl& declared) {
    switch (declared.GetScope()) {
    case Vyk_PropertyDecl::Scope::SIGNAL_OPTION: return S::SIGNAL_PROPERTY;
    case Vyk_PropertyDecl::Scope::SIGNAL_VALUE: return S::SIGNAL_VALUE;
    default: return S::NOT_ON_SIGNALS;
    }
}

// Only a signal option takes a value from the driver: the others are
// refused whatever their type.
S::Type TypeOf(const Vyk_PropertyDecl& declared) {
    if (declared.GetScope() != Vyk_PropertyDecl::Scope::SIGNAL_OPTION) return S::TEXT;
    switch (declared.GetValues()) {
    case Vyk_PropertyDecl::Values::INTEGER: return S::INTEGER;
    case Vyk_PropertyDecl::Values::CHOICE: return S::CHOICE;
    default: return S::TEXT;
    }
}

// The parameters and switches, then the properties as the library
// declares them, each under every spelling it has.
std::vector<S::Entry> MakeEntries() {
    std::vector<S::Entry> entries(std::begin(kParameters), std::end(kParameters));
    for (const Vyk_PropertyDecl* declared : Vyk_PropertyDecl::All())
        for (const char* name : {declared->Name(), declared->OtherSpelling()})
            if (name) entries.push_back({name, KindOf(*declared), TypeOf(*declared), declared->Choices()});
    return entries;
}

const std::vector<S::Entry>& Entries() {
    static const std::vector<S::Entry> entries = MakeEntries();
    return entries;
}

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
    for (const S::Entry& entry : Entries())
        if (IsOfKind(entry, group) && name == entry.name) return &entry;
    return nullptr;
}

// A property the library reads but takes no default for.
const S::Entry* FindProperty(const std::string& name) {
    for (const S::Entry& entry : Entries())
        if ((entry.kind == S::SIGNAL_VALUE || entry.kind == S::NOT_ON_SIGNALS) && name == entry.name) return &entry;
    return nullptr;
}

// " (did you mean 'x'?)" for a close enough name of the same kind, else "".
std::string Suggestion(const std::string& name, Group group) {
    const S::Entry* best = nullptr;
    size_t bestDistance = 0;
    for (const S::Entry& entry : Entries()) {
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
        for (const S::Entry& entry : Entries())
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

const std::vector<S::Entry>& Vyk_InferSettings::Table() { return Entries(); }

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
