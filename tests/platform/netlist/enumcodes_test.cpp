// The codes of types, signals, control pins and properties are types of
// their own: no integer passes for one and none passes for an integer, so a
// call with its codes out of order, or a code compared with a digit, does
// not compile. The checks are made by the compiler; this file only has to
// build.
#include "macro/vykmacrobas.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykproperty.h"

#include <string>
#include <type_traits>
#include <utility>

namespace {

template <typename From, typename To>
constexpr bool kNeitherWay = !std::is_convertible<From, To>::value && !std::is_convertible<To, From>::value;

static_assert(kNeitherWay<int, Vyk_HdlType::Sign>, "a sign is no integer");
static_assert(kNeitherWay<int, Vyk_HdlType::RangeType>, "a range type is no integer");
static_assert(kNeitherWay<int, Vyk_HdlInfo::SignalKind>, "a signal kind is no integer");
static_assert(kNeitherWay<int, Vyk_Polarity>, "a polarity is no integer");
static_assert(kNeitherWay<int, Vyk_Property::PropertyType>, "a property scope is no integer");

using Sign = Vyk_HdlType::Sign;
using RangeType = Vyk_HdlType::RangeType;
static_assert(std::is_constructible<Vyk_HdlType, RangeType, long, long, Sign>::value, "direction, bounds, sign");
static_assert(!std::is_constructible<Vyk_HdlType, Sign, long, long, RangeType>::value, "the codes swapped");
static_assert(!std::is_constructible<Vyk_HdlType, int, long, long, int>::value, "bare digits");
static_assert(!std::is_constructible<Vyk_HdlInfo, Vyk_HdlType, int>::value, "a kind given as a digit");

template <typename Scope, typename = void>
struct AddTakesScope : std::false_type {};
template <typename Scope>
struct AddTakesScope<Scope, std::void_t<decltype(std::declval<Vyk_PropertyHolder&>().AddPropertyString(
                                std::string(), std::string(), std::declval<Scope>()))>> : std::true_type {};
static_assert(AddTakesScope<Vyk_Property::PropertyType>::value, "a property add takes its scope");
static_assert(!AddTakesScope<int>::value, "a property add takes no digit for its scope");

}  // namespace
