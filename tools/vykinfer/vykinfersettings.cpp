/*
 * Checks the names and values handed to the driver against one table, built on first use from the
 * library's own parameter and property declarations. The public checks differ only in the group
 * they pass to Check, which looks up the name, refuses properties that take no default, and then
 * has IsOfType test the value. A refusal fills the caller's error string, with a suggestion when a
 * known name is near. Entries point at the declarations' strings instead of copying them, so the
 * declarations must outlive the table.
 */
#include "vykinfersettings.h"

#include "netlist/vykpropertydecl.h"
#include "util/vykparam.h"
#include "util/vykparamdecl.h"
#include "util/vykutil.h"

#include "port/vykmsgtext.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

typedef Vyk_InferSettings S;

S::Kind KindOf(const Vyk_ParamDecl& declared) {
    switch (declared.GetStore()) {
    case Vyk_ParamDecl::Store::DEBUG_SWITCH: return S::DEBUG_SWITCH;
    case Vyk_ParamDecl::Store::COMMAND_LINE_SWITCH: return S::COMMAND_LINE_SWITCH;
    // Any other store counts as a parameter, so a new kind of switch needs its own case here to be
    // accepted by CheckSwitch.
    default: return S::PARAMETER;
    }
}

S::Type TypeOf(const Vyk_ParamDecl& declared) {
    switch (declared.GetKind()) {
    case Vyk_ParamDecl::Kind::TEXT: return S::TEXT;
    case Vyk_ParamDecl::Kind::DELIMITERS: return S::DELIMITERS;
    default: return S::INTEGER;
    }
}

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
    // A property whose values are neither integers nor choices becomes text, and IsOfType then
    // accepts whatever value it is given.
    default: return S::TEXT;
    }
}

// The parameters and switches, then the properties as the library
// declares them, each under every spelling it has.
std::vector<S::Entry> MakeEntries() {
    std::vector<S::Entry> entries;
    for (const Vyk_ParamDecl* declared : Vyk_ParamDecl::All())
        entries.push_back({declared->Name(), KindOf(*declared), TypeOf(*declared)});
    // Each spelling gets an entry of its own because Find compares whole names. The order of
    // entries also matters: Suggestion settles ties by the first one.
    for (const Vyk_PropertyDecl* declared : Vyk_PropertyDecl::All())
        for (const char* name : {declared->Name(), declared->OtherSpelling()})
            if (name) entries.push_back({name, KindOf(*declared), TypeOf(*declared), declared->Choices()});
    return entries;
}

const std::vector<S::Entry>& Entries() {
    // Built once and never changed afterwards, so the entry pointers that Find and Suggestion work
    // with stay valid.
    static const std::vector<S::Entry> entries = MakeEntries();
    return entries;
}

enum Group { PARAMETERS, SWITCHES, SIGNAL_PROPERTIES };

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char above 127 can be.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edit distance, letters compared without regard to case.
size_t Distance(const std::string& a, const std::string& b) {
    // Two rows of the distance table are enough, since each cell depends only on its own row and
    // the one before.
    std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
    // Turning an empty text into the first j letters of b takes j insertions.
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Going through the diagonal costs nothing for equal letters and 1 otherwise; the
            // other two ways delete or insert a letter. Swapped letters thus count twice: "dpeth"
            // is 2 away from "depth".
            const size_t change = previous[j - 1] + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            current[j] = std::min({change, previous[j] + 1, current[j - 1] + 1});
        }
        previous.swap(current);
    }
    // The last swap left the finished row in previous. With an empty a the loop never runs, and
    // this is b's length.
    return previous[b.size()];
}

// SIGNAL_VALUE and NOT_ON_SIGNALS belong to no group, so Find never returns such an entry and
// Suggestion never proposes one.
bool IsOfKind(const S::Entry& entry, Group group) {
    switch (group) {
    case PARAMETERS: return entry.kind == S::PARAMETER;
    case SWITCHES: return entry.kind == S::DEBUG_SWITCH || entry.kind == S::COMMAND_LINE_SWITCH;
    default: return entry.kind == S::SIGNAL_PROPERTY;
    }
}

// The match is exact, case included. A name wrong only in its case is refused, but Suggestion then
// finds it at distance 0.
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

size_t LengthGap(const std::string& name, const char* known) {
    const size_t length = std::strlen(known);
    // Subtracts the smaller from the larger, as unsigned sizes would wrap around otherwise.
    return name.size() > length ? name.size() - length : length - name.size();
}

// " (did you mean 'x'?)" for a close enough name of the same kind, else "".
// Two names whose lengths differ by more than the distance allowed are
// never close, and are not compared: a name of any length costs time in
// proportion to its length, not to its square.
std::string Suggestion(const std::string& name, Group group) {
    // Names of up to 8 characters may be 2 edits off, one of 9 may be 3 off, and one of 12 may be
    // 4 off.
    const size_t allowed = std::max<size_t>(2, name.size() / 3);
    const S::Entry* best = nullptr;
    size_t bestDistance = 0;
    for (const S::Entry& entry : Entries()) {
        // The length gap is a lower bound for the distance, so a skipped entry could not have
        // passed the test after the loop.
        if (!IsOfKind(entry, group) || LengthGap(name, entry.name) > allowed) continue;
        const size_t d = Distance(name, entry.name);
        if (!best || d < bestDistance) {
            best = &entry;
            bestDistance = d;
        }
    }
    // Similar lengths do not make names close, so the distance itself is tested too. A 12-letter
    // name cut to 5 letters fails here, with a gap of 7 against 2 allowed, and is left to the
    // prefix search below, which does respect case.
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
        // "a|b|c" becomes "a, b, c". Searching again from the same position is fine, as the text
        // put there holds no bar.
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

// A refusal echoes the name and the value shortened: a line of a megabyte
// would bury the message.
bool Check(const std::string& name, const std::string& value, Group group, std::string* error) {
    const std::string what = GroupText(group);
    const std::string shown = "'" + Port::Abbreviated(name) + "'";
    const S::Entry* entry = Find(name, group);
    // Looked up only to give a precise reason for the refusal instead of calling a known property
    // unknown.
    if (!entry && group == SIGNAL_PROPERTIES) entry = FindProperty(name);
    // The error string is written only on refusal, and must then exist; a successful check leaves
    // it untouched.
    if (!entry) {
        *error = "unknown " + what + " " + shown + Suggestion(name, group);
        return false;
    }
    // Both tests of the kind must come before the test of the value: these entries are typed as
    // text, which would accept anything.
    if (entry->kind == S::SIGNAL_VALUE) {
        *error = what + " " + shown + " is a value of one signal, not a default for every signal";
        return false;
    }
    if (entry->kind == S::NOT_ON_SIGNALS) {
        *error = shown +
                 " is not a signal property: the library reads it on the graph, blocks or nodes, or "
                 "sets it itself";
        return false;
    }
    if (S::IsOfType(value, entry->type, entry->choices)) return true;
    *error = what + " " + shown + " takes " + TypeText(*entry) + ", not '" + Port::Abbreviated(value) + "'";
    return false;
}

bool IsChoice(const std::string& value, const char* choices) {
    // An empty value is never a choice, even if the list has an empty item.
    if (!choices || value.empty()) return false;
    const std::string all = choices;
    size_t start = 0;
    for (;;) {
        // For "yes|no" the first pass cuts "yes" at bar 3, and the second starts at 4, finds no
        // bar and takes "no" to the end.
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
    // Only whether the text parses matters here, so no place for the number is passed.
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
    // False for an unknown name as well as for a property of another type, so the name has to be
    // checked beforehand.
    return entry && entry->type == INTEGER;
}
