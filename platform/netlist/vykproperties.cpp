/*
 * Turns the rows of one table into the property declarations and a list of them. The table is
 * included twice under different macro definitions: first each row defines a constant in Vyk_Prop,
 * then each row gives that constant's address to All. A new row thus reaches both without further
 * edits here.
 */
#include "netlist/vykproperties.h"

namespace {

// The spellings the table uses.
using Scope = Vyk_PropertyDecl::Scope;
using Values = Vyk_PropertyDecl::Values;
constexpr Vyk_PropertyHelper::Inherit OWN = Vyk_PropertyHelper::INHERIT_NONE;
constexpr Vyk_PropertyHelper::Inherit ENCLOSING = Vyk_PropertyHelper::INHERIT_ENCLOSING;
constexpr Vyk_PropertyHelper::Inherit HIERARCHY = Vyk_PropertyHelper::INHERIT_HIERARCHY;
constexpr unsigned NO_OTHER = 0;
constexpr unsigned OWN_TOO = Vyk_PropertyDecl::ModeBit(OWN);
constexpr unsigned ENCLOSING_TOO = Vyk_PropertyDecl::ModeBit(ENCLOSING);
constexpr unsigned HIERARCHY_TOO = Vyk_PropertyDecl::ModeBit(HIERARCHY);
constexpr unsigned SHARING_FILTER = OWN_TOO | ENCLOSING_TOO;

// The styles a memory's ram_style or rom_style names (docs/ram-utility.md).
constexpr const char MEMORY_STYLES[] = "auto|block|distributed|pipe_distributed|pipe_block|block_power1|block_power2";

}  // namespace

namespace Vyk_Prop {
#define VYK_PROPERTY_SPELT(ID, NAME, SPELLING, SCOPE, INHERIT, OTHER, VALUES, CHOICES) \
    constexpr Vyk_PropertyDecl ID(NAME, SPELLING, Scope::SCOPE, INHERIT, OTHER, Values::VALUES, CHOICES);
// A row without a spelling of its own passes null for it.
#define VYK_PROPERTY(ID, NAME, ...) VYK_PROPERTY_SPELT(ID, NAME, nullptr, __VA_ARGS__)
#include "netlist/vykpropertytable.inc"
#undef VYK_PROPERTY
#undef VYK_PROPERTY_SPELT
}  // namespace Vyk_Prop

const std::vector<const Vyk_PropertyDecl*>& Vyk_PropertyDecl::All() {
#define VYK_PROPERTY(ID, ...) &Vyk_Prop::ID,
#define VYK_PROPERTY_SPELT(ID, ...) &Vyk_Prop::ID,
    // Built once, on the first call, in the order of the table's rows.
    static const std::vector<const Vyk_PropertyDecl*> all = {
#include "netlist/vykpropertytable.inc"
    };
#undef VYK_PROPERTY
#undef VYK_PROPERTY_SPELT
    return all;
}
