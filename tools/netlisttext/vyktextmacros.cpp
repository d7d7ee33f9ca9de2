/*
 * Converts macro descriptions between netlist text and macro objects, in both directions. One
 * static table pairs the name and argument names of a description class with a function that
 * builds the macro and one that describes it, and Attach and Describe both walk that table.
 * Reading goes from the parsed description through Arguments, which checks names, kinds and
 * ranges, to the build function, then through the port limit to the block. Writing turns the macro
 * into name and value pairs and joins them. Whatever a describe function leaves out must equal the
 * fallback its build function uses, or the text reads back differently.
 */
#include "netlisttext/vyktextmacros.h"

#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrobustri.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacrodecode.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykmacrolatch.h"
#include "macro/vykmacrolshifter.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacropriorityencoder.h"
#include "macro/vykmacroram.h"
#include "macro/vykmacroregaddsub.h"
#include "macro/vykmacroxor.h"
#include "netlist/vykmacro.h"
#include "netlisttext/vyktextfsm.h"
#include "netlisttext/vyktextlexer.h"
#include "netlisttext/vyktextparser.h"
#include "netlisttext/vyktextram.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Being noreturn lets functions that return a value end in a call to Fail, as PortStyle does,
// without a dummy return after it.
[[noreturn]] void Fail(const Vyk_TextLocation& loc, const std::string& message) { throw Vyk_TextFailure(loc, message); }

// A macro is as wide as the signals it stands for: a port holds at most as
// many bits as a type, its bounds are range bounds, and so many inputs as a
// type has bits. What keeps a short hostile description from making
// millions of ports is Vyk_TextLimits::kMaxAddedPorts (CheckPortCount).
const int kMaxMacroWidth = static_cast<int>(Vyk_TextLimits::kMaxBits);
const int kMaxMacroInputs = static_cast<int>(Vyk_TextLimits::kMaxBits);
const int kMaxMacroBound = static_cast<int>(Vyk_TextLimits::kMaxBound);
// State machine lists and the positions into them.
const int kMaxFsmEntries = 65536;

// The checked arguments of one description.
class Arguments {
public:
    // Maps argument names to their values in the description, settling positions, unknown names
    // and duplicates here so the accessors need only check kind and range. The map holds pointers
    // into the description and m_description is a reference, so the description must outlive this
    // object.
    Arguments(const Vyk_TextDescription& description, const std::vector<std::string>& names)
        : m_description(description) {
        // Counts unnamed arguments only; named ones do not advance it. For Vyk_MacroXor, size
        // given by name followed by an unnamed 8 puts the 8 on size again, which then fails as
        // given twice.
        size_t position = 0;
        for (const Vyk_TextArgument& arg : description.arguments) {
            std::string name = arg.name;
            if (name.empty()) {
                if (position >= names.size())
                    Fail(arg.loc, description.className + " takes at most " + std::to_string(names.size()) +
                                      " arguments by position");
                // The order of names decides what a position means, so 'ports', which is not in
                // the list, can be given by name only.
                name = names[position++];
            } else if (name != "ports" && std::find(names.begin(), names.end(), name) == names.end()) {
                std::string list;
                for (const std::string& known : names) list += known + ", ";
                Fail(arg.loc, description.className + " has no argument '" + name + "' (it takes: " + list + "ports)");
            }
            // emplace leaves an existing entry alone and reports false, which is how a second
            // value for the same name is noticed, whether it came by name or by position.
            if (!m_values.emplace(name, &arg.value).second) Fail(arg.loc, "argument '" + name + "' is given twice");
        }
    }

    // Reads an argument that must be present; both limits are inclusive. Errors point at the value
    // itself, except for a missing argument, where Required points at the description.
    int Int(const std::string& name, int low, int high) const {
        const Vyk_TextValue& value = Required(name);
        if (value.kind != Vyk_TextValue::INTEGER) Fail(value.loc, What(name) + " must be an integer");
        if (value.integer < low || value.integer > high)
            Fail(value.loc, What(name) + " " + value.text + " is out of range (" + std::to_string(low) + ".." +
                                std::to_string(high) + ")");
        // The range test above ran on the unconverted value, so with limits that are ints the cast
        // cannot change the number.
        return static_cast<int>(value.integer);
    }
    // Same as above for an argument that may be left out. The fallback is returned unchecked, so
    // it may lie outside low..high.
    int Int(const std::string& name, int low, int high, int fallback) const {
        return m_values.count(name) ? Int(name, low, high) : fallback;
    }
    int Width(const std::string& name) const { return Int(name, 1, kMaxMacroWidth); }
    int Bound(const std::string& name) const { return Int(name, -kMaxMacroBound, kMaxMacroBound); }
    // A left and a right bound no more bits apart than a type may have.
    Vyk_HdlRange Range() const {
        const int left = Bound("left"), right = Bound("right");
        // Each bound may be in range by itself while the two are still too far apart, so the
        // length of the range is tested as well. The error is placed on the right bound.
        const Vyk_HdlRange bounds = Vyk_HdlRange::Between(left, right);
        if (bounds.GetLength() > Vyk_TextLimits::kMaxBits)
            Fail(Required("right").loc, "the bounds " + std::to_string(left) + " and " + std::to_string(right) +
                                            " span more than the " + std::to_string(Vyk_TextLimits::kMaxBits) +
                                            " bits a type may have");
        return bounds;
    }
    // Inputs of one word width each, all on one port of inputs * width bits.
    int Words(const std::string& inputs, const std::string& width) const {
        const int count = Int(inputs, 1, kMaxMacroInputs);
        // Both factors can be as large as kMaxMacroWidth, so the product is formed in long long
        // before it is compared. For example, 4 inputs of 8 bits make a port of 32 bits.
        if (static_cast<long long>(count) * Width(width) > Vyk_TextLimits::kMaxBits)
            Fail(Required(inputs).loc, What(inputs) + " and '" + width + "' make more than the " +
                                           std::to_string(Vyk_TextLimits::kMaxBits) + " bits a port may have");
        return count;
    }
    // Enum values travel as plain numbers. An absent one reads as 0 unless the caller names
    // another fallback, and describe functions rely on that when they leave a default out.
    int Code(const std::string& name, int fallback = 0) const { return Int(name, -1000000, 1000000, fallback); }
    // A polarity is written by its code; any code reads back as it was written.
    Vyk_Polarity Polarity(const std::string& name) const { return static_cast<Vyk_Polarity>(Code(name)); }
    // The fallback differs between classes: most use STYLE_DEFAULT, while the multiplexer passes
    // STYLE_AUTO. A describe function that omits the style must compare against the same one.
    Vyk_MacroStyle Style(const std::string& name, Vyk_MacroStyle fallback = Vyk_MacroStyle::STYLE_DEFAULT) const {
        return static_cast<Vyk_MacroStyle>(Code(name, static_cast<int>(fallback)));
    }

    // A BOOLEAN value carries its truth in the integer field. The numbers 0 and 1 are refused, as
    // their kind is INTEGER.
    bool Bool(const std::string& name, bool fallback = false) const {
        const auto it = m_values.find(name);
        if (it == m_values.end()) return fallback;
        if (it->second->kind != Vyk_TextValue::BOOLEAN) Fail(it->second->loc, What(name) + " must be true or false");
        return it->second->integer != 0;
    }

    // Tells an absent argument from one that was written with its fallback value, which the other
    // accessors cannot do.
    bool Has(const std::string& name) const { return m_values.count(name) != 0; }

    std::string Text(const std::string& name, const std::string& fallback = "") const {
        const auto it = m_values.find(name);
        if (it == m_values.end()) return fallback;
        if (it->second->kind != Vyk_TextValue::STRING) Fail(it->second->loc, What(name) + " must be a text in quotes");
        return it->second->text;
    }

    // Returns pointers to the items instead of copies of their text, so callers can still report
    // an error at the location of a single item. They point into the description and are good only
    // as long as it is. An absent list and an empty one both give an empty result.
    std::vector<const Vyk_TextValue*> TextList(const std::string& name) const {
        std::vector<const Vyk_TextValue*> items;
        const auto it = m_values.find(name);
        if (it == m_values.end()) return items;
        if (it->second->kind != Vyk_TextValue::LIST) Fail(it->second->loc, What(name) + " must be a list of texts");
        for (const Vyk_TextValue& item : it->second->items) {
            if (item.kind != Vyk_TextValue::STRING) Fail(item.loc, What(name) + " must be a list of texts");
            items.push_back(&item);
        }
        return items;
    }

    // Reads 'ports', which the constructor accepts for each class. The value must be the bare word
    // bus or bit; the same word in quotes has kind STRING and is refused. Absent means bus, so
    // Describe writes the argument for bit style only.
    Vyk_MacroBas::PortStyle PortStyle() const {
        const auto it = m_values.find("ports");
        if (it == m_values.end()) return Vyk_MacroBas::PORT_STYLE_BUS;
        const Vyk_TextValue& value = *it->second;
        if (value.kind == Vyk_TextValue::WORD && value.text == "bus") return Vyk_MacroBas::PORT_STYLE_BUS;
        if (value.kind == Vyk_TextValue::WORD && value.text == "bit") return Vyk_MacroBas::PORT_STYLE_BIT;
        Fail(value.loc, "argument 'ports' is bus or bit");
    }

    const Vyk_TextDescription& Description() const { return m_description; }
    // For builders that read the arguments themselves. Names and duplicates are settled by then,
    // kinds and ranges are not, and a given 'ports' is among the entries.
    const std::map<std::string, const Vyk_TextValue*>& Values() const { return m_values; }

private:
    // A missing argument has no location of its own, so the error is placed on the whole
    // description.
    const Vyk_TextValue& Required(const std::string& name) const {
        const auto it = m_values.find(name);
        if (it == m_values.end())
            Fail(m_description.loc, m_description.className + " needs its argument '" + name + "'");
        return *it->second;
    }
    std::string What(const std::string& name) const { return "argument '" + name + "'"; }

    const Vyk_TextDescription& m_description;
    std::map<std::string, const Vyk_TextValue*> m_values;
};

// --- Multiplexer trees ------------------------------------------------------------
// Written flat, in preorder: "select:<selector port>" then its Then and Else
// subtrees, "leaf:<data port>", "const:<port>", "other:<port>" (no port
// after the ':' when the node has none), "none" for a missing subtree. A
// flat list keeps deep trees from nesting the text.

const char* const kTreeTypes[] = {"select", "leaf", "const", "other"};

// Appends the subtree in the order ReadTree expects: the node, then all of Then, then all of Else.
// A select on S with leaves A and B becomes "select:S", "leaf:A", "leaf:B".
void DescribeTree(const Vyk_MacroMuxTreeBus* node, std::vector<std::string>& items) {
    if (!node) {
        // The placeholder must be written: without it the reader would take the next node for the
        // missing subtree.
        items.push_back("none");
        return;
    }
    const int type = node->GetType();
    // Index and enum value are the same here, so kTreeTypes must stay in the order of the Type
    // enum. A type outside the table is written as its number, which keeps the lookup within
    // bounds.
    const std::string typeText = type >= 0 && type < 4 ? kTreeTypes[type] : std::to_string(type);
    items.push_back(typeText + ":" + (node->Id() ? node->Id()->GetName() : ""));
    // Subtrees follow select nodes only, and ReadTree counts on exactly two after each of them. A
    // change to this condition has to be made there too.
    if (type == Vyk_MacroMuxTreeBus::TYPE_SELECT) {
        DescribeTree(node->Then(), items);
        DescribeTree(node->Else(), items);
    }
}

// Makes a single unlinked node that the caller must take over, or null for "none". The port is
// looked up by name in the multiplexer, so its ports have to exist already.
Vyk_MacroMuxTreeBus* ReadTreeNode(const Vyk_TextValue& item, const Vyk_MacroMux& mux) {
    if (item.text == "none") return nullptr;
    // Without a colon, substr takes the whole text as the type; the test below then refuses it
    // before colon + 1 is used. Only the first colon splits, so a port name may contain further
    // ones.
    const size_t colon = item.text.find(':');
    const std::string type = item.text.substr(0, colon);
    const auto known = std::find(std::begin(kTreeTypes), std::end(kTreeTypes), type);
    if (colon == std::string::npos || known == std::end(kTreeTypes))
        Fail(item.loc, "a tree node is \"select:PORT\", \"leaf:PORT\", \"const:PORT\", \"other:PORT\" or \"none\"");
    const std::string port = item.text.substr(colon + 1);
    auto* node = new Vyk_MacroMuxTreeBus;
    // The names list the types in their order: the position found is the type.
    node->SetType(static_cast<Vyk_MacroMuxTreeBus::Type>(known - std::begin(kTreeTypes)));
    // No name after the colon is valid and leaves the node without a port, matching what
    // DescribeTree writes for a node with no Id.
    if (!port.empty()) {
        Vyk_MacroPort* macroPort = mux.GetMacroPortByName(port);
        if (!macroPort) {
            // Fail throws and nothing else owns the node yet, so it has to be deleted first.
            delete node;
            Fail(item.loc, "the multiplexer has no port '" + port + "'");
        }
        node->SetId(macroPort);
    }
    return node;
}

// Rebuilds a preorder list without recursion: the list may be long.
Vyk_MacroMuxTreeBus* ReadTree(const std::vector<const Vyk_TextValue*>& items, const Vyk_MacroMux& mux,
                              const Vyk_TextLocation& loc) {
    // An absent or empty 'tree' argument means no tree. A list holding just "none" gives the same
    // null result through the loop.
    if (items.empty()) return nullptr;
    // Owns the tree while it is being built. Nodes are linked in as soon as they are read, so a
    // failure part way has just this pointer to clean up from.
    std::unique_ptr<Vyk_MacroMuxTreeBus> root;
    struct Pending {
        // Not owned: the node already hangs in the tree under root.
        Vyk_MacroMuxTreeBus* select;
        int filled;  // 0: Then next, 1: Else next
    };
    // Holds the select nodes that still lack a subtree, innermost last. For "select:S", "leaf:A",
    // "leaf:B": S is pushed, A becomes its Then and sets filled to 1, B becomes its Else and pops
    // S. The stack is now empty and the tree complete, so a fourth item would fail.
    std::vector<Pending> stack;
    for (size_t i = 0; i < items.size(); ++i) {
        // Past the first item an empty stack means no select is waiting for a subtree, so the item
        // has no place to go. This also keeps stack.back() below valid.
        if (i > 0 && stack.empty()) Fail(items[i]->loc, "the tree is complete before this node");
        Vyk_MacroMuxTreeBus* node = ReadTreeNode(*items[i], mux);
        if (i == 0) {
            root.reset(node);
        } else if (stack.back().filled == 0) {
            stack.back().select->SetThen(node);
            stack.back().filled = 1;
        } else {
            stack.back().select->SetElse(node);
            // The parent is popped before a select in its Else place is pushed below, so the stack
            // never keeps a node that has both subtrees.
            stack.pop_back();
        }
        // A "none" fills its place as a null subtree but is never pushed, so nothing is expected
        // under it.
        if (node && node->GetType() == Vyk_MacroMuxTreeBus::TYPE_SELECT) stack.push_back({node, 0});
    }
    // The list ran out while a select still waited for a subtree. No single item is to blame, so
    // the error gets the location of the whole description.
    if (!stack.empty()) Fail(loc, "the multiplexer tree ends before its select nodes have both subtrees");
    return root.release();
}

// --- The classes --------------------------------------------------------------------

using Args = std::vector<std::pair<std::string, std::string>>;

// The overloads let the describe functions write numbers, polarities and styles alike, as the
// decimal codes that Code, Polarity and Style read.
std::string IntText(int value) { return std::to_string(value); }
std::string IntText(long value) { return std::to_string(value); }
std::string IntText(Vyk_Polarity polarity) { return IntText(static_cast<int>(polarity)); }
std::string IntText(Vyk_MacroStyle style) { return IntText(static_cast<int>(style)); }
std::string BoolText(bool value) { return value ? "true" : "false"; }

// One entry of the class table. A new class needs a factory function returning such an entry and a
// place in Classes().
struct MacroClass {
    // Compared with the class name in the text and written back as it stands, so changing it
    // breaks existing texts.
    const char* name;
    // Accepted names in positional order. Reordering them, or inserting one before the end,
    // changes the meaning of texts that pass arguments by position.
    std::vector<std::string> arguments;
    // Returns a new macro that the caller owns. Bad arguments are reported by a Vyk_TextFailure,
    // not by a null result.
    std::function<Vyk_MacroBas*(const Arguments&, Vyk_Macro*)> build;
    // Fills the pairs with values already in text form, so strings must be quoted before they are
    // added.
    std::function<bool(const Vyk_MacroBas&, Args&)> describe;  // false: not this class
};

template <class T>
const T* As(const Vyk_MacroBas& macro) {
    // Null when the macro is not a T. An object of a class derived from T matches too, so the
    // table order would matter if one entry's class derived from another's.
    return dynamic_cast<const T*>(&macro);
}

// A description may add at most kMaxAddedPorts ports to those the text lists
// for its block (made before the description).
void CheckAddedPorts(long ports, const Vyk_Macro& block, const Vyk_TextLocation& loc) {
    // Negative when the block already lists more ports than the description makes, which passes. A
    // block listing 3 ports with a description that makes 10 counts as 7 added.
    const long added = ports - block.GetNbPorts();
    if (added > Vyk_TextLimits::kMaxAddedPorts)
        Fail(loc, "the description would make " + std::to_string(ports) + " ports, " + std::to_string(added) +
                      " more than the block lists; list them, as a description adds at most " +
                      std::to_string(Vyk_TextLimits::kMaxAddedPorts));
}

// The ports of a built description, each bit of a bus one in bit style.
void CheckPortCount(const Vyk_MacroBas& macro, Vyk_MacroBas::PortStyle style, const Vyk_Macro& block,
                    const Vyk_TextLocation& loc) {
    // An 8-bit port counts as 8 in bit style and as 1 in bus style. A port of width 1 or less
    // counts as 1 in both.
    long ports = 0;
    for (const Vyk_MacroPort* port : macro.GetMacroPorts())
        ports += style == Vyk_MacroBas::PORT_STYLE_BIT && port->GetWidth() > 1 ? port->GetWidth() : 1;
    CheckAddedPorts(ports, block, loc);
}

// A multiplexer makes a port per data input as it is built: its count, with
// the selectors and the output, is checked before, as building them is
// what costs.
int MuxInputs(const Arguments& a, const Vyk_Macro& block) {
    const int count = a.Int("count", 1, kMaxMacroInputs);
    // With 4 inputs and 2 selectors this checks 4 + 2 + 1 = 7 ports. Each port counts as one
    // whatever its width; the larger count of bit style is checked by CheckPortCount after the
    // build.
    CheckAddedPorts(static_cast<long>(count) + a.Int("selectors", 0, 30) + 1, block, a.Description().loc);
    return count;
}

// The three widths must be given; the rest fall back to false, code 0 or STYLE_DEFAULT. The
// describe function writes all seven, so its output does not lean on those fallbacks.
MacroClass Compare() {
    return {"Vyk_MacroCompare",
            {"width_left", "width_right", "width_out", "registered", "relation", "representation", "style"},
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                return new Vyk_MacroCompare(
                    a.Width("width_left"), a.Width("width_right"), a.Width("width_out"), a.Bool("registered"),
                    static_cast<Vyk_MacroCompare::ECompareType>(a.Code("relation")),
                    static_cast<Vyk_MacroCompare::Representation>(a.Code("representation")), a.Style("style"), block);
            },
            [](const Vyk_MacroBas& m, Args& out) {
                const auto* c = As<Vyk_MacroCompare>(m);
                if (!c) return false;
                out = {{"width_left", IntText(c->GetWidthLeft())}, {"width_right", IntText(c->GetWidthRight())},
                       {"width_out", IntText(c->GetWidthOut())},   {"registered", BoolText(c->IsRegistered())},
                       {"relation", IntText(c->GetCompareType())}, {"representation", IntText(c->GetRepresentation())},
                       {"style", IntText(c->GetStyle())}};
                return true;
            }};
}

MacroClass Register() {
    return {"Vyk_Macroff",
            {"left", "right", "kind", "init", "clk", "ce", "rst", "set", "cst", "async", "const_value", "bit_names",
             "use_ce", "use_sset", "use_sclear"},
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                // Kept in a local because the constructor is handed a pointer to its characters.
                // Has decides between that pointer and null, so an init written as an empty text
                // is not the same as no init.
                const std::string init = a.Text("init");
                // The calls below read more arguments and may throw, so the register is held by a
                // unique_ptr until it is complete.
                std::unique_ptr<Vyk_Macroff> ff(new Vyk_Macroff(
                    a.Range(), static_cast<Vyk_Macroff::Kind>(a.Code("kind", Vyk_Macroff::KIND_REGISTER)),
                    a.Has("init") ? init.c_str() : nullptr, block, a.PortStyle()));
                ff->GetPipeReg()->SetPipeReg(a.Polarity("clk"), a.Polarity("ce"), a.Polarity("rst"), a.Polarity("set"),
                                             a.Polarity("cst"), a.Bool("async"));
                const std::string constant = a.Text("const_value");
                ff->SetValSConst(constant.c_str());
                for (const Vyk_TextValue* name : a.TextList("bit_names")) ff->AddNameForBit(name->text);
                // These three fall back to 1, not to the usual 0 of Code. The describe function
                // omits them exactly when they are 1, so the two places must change together.
                ff->SetUseClkEn(a.Code("use_ce", 1));
                ff->SetUseSSet(a.Code("use_sset", 1));
                ff->SetUseSClear(a.Code("use_sclear", 1));
                return ff.release();
            },
            [](const Vyk_MacroBas& m, Args& out) {
                const auto* f = As<Vyk_Macroff>(m);
                if (!f) return false;
                const Vyk_MacropiperegWithSet* pipe = f->GetPipeReg();
                out = {{"left", IntText(f->GetBounds().GetLeft())},
                       {"right", IntText(f->GetBounds().GetRight())},
                       {"kind", IntText(f->GetKind())}};
                // Written only when there is one: a null init is left out, and the build function
                // turns the absent argument back into null.
                if (f->GetInit()) out.emplace_back("init", Vyk_TextLexer::Quote(f->GetInit()));
                out.insert(out.end(), {{"clk", IntText(pipe->GetPolClk())},
                                       {"ce", IntText(pipe->GetPolCe())},
                                       {"rst", IntText(pipe->GetPolRst())},
                                       {"set", IntText(pipe->GetPolSet())},
                                       {"cst", IntText(pipe->GetPolCst())},
                                       {"async", BoolText(pipe->IsAsyncRst())}});
                if (f->GetValSConst()) out.emplace_back("const_value", Vyk_TextLexer::Quote(f->GetValSConst()));
                if (!f->GetNamesForBits().empty()) {
                    std::string list;
                    for (const std::string& name : f->GetNamesForBits())
                        list += (list.empty() ? "" : ", ") + Vyk_TextLexer::Quote(name);
                    // Joined into one bracketed list of quoted names, such as ["a", "b"], the form
                    // TextList reads back.
                    out.emplace_back("bit_names", "[" + list + "]");
                }
                if (f->GetUseClkEn() != 1) out.emplace_back("use_ce", IntText(f->GetUseClkEn()));
                if (f->GetUseSSet() != 1) out.emplace_back("use_sset", IntText(f->GetUseSSet()));
                if (f->GetUseSClear() != 1) out.emplace_back("use_sclear", IntText(f->GetUseSClear()));
                return true;
            }};
}

// Both bounds are required and go through Range, which limits their distance. The remaining codes
// fall back to 0, yet the describe function writes them all.
MacroClass Latch() {
    return {"Vyk_MacroLatch",
            {"left", "right", "init", "kind", "gate", "gate_enable", "aconst", "aclear", "aset", "sclear", "sset"},
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                return new Vyk_MacroLatch(a.Range(), Port::StringBase<char>(a.Text("init")),
                                          static_cast<Vyk_MacroLatch::Kind>(a.Code("kind")), a.Polarity("gate"),
                                          a.Polarity("gate_enable"), a.Polarity("aconst"), a.Polarity("aclear"),
                                          a.Polarity("aset"), a.Polarity("sclear"), a.Polarity("sset"), block);
            },
            [](const Vyk_MacroBas& m, Args& out) {
                const auto* l = As<Vyk_MacroLatch>(m);
                if (!l) return false;
                out = {{"left", IntText(l->GetBounds().GetLeft())}, {"right", IntText(l->GetBounds().GetRight())}};
                // An empty init can be left out here, because the build function reads an absent
                // one as an empty text; unlike the register, the latch does not tell the two
                // apart.
                if (!l->GetInit().empty()) out.emplace_back("init", Vyk_TextLexer::Quote(l->GetInit()));
                out.insert(out.end(), {{"kind", IntText(l->GetKind())},
                                       {"gate", IntText(l->GetPolGate())},
                                       {"gate_enable", IntText(l->GetPolGateEn())},
                                       {"aconst", IntText(l->GetPolAConst())},
                                       {"aclear", IntText(l->GetPolAClear())},
                                       {"aset", IntText(l->GetPolASet())},
                                       {"sclear", IntText(l->GetPolSClear())},
                                       {"sset", IntText(l->GetPolSSet())}});
                return true;
            }};
}

MacroClass AddSub() {
    return {
        "Vyk_MacroRegAddSub",
        {"width_a", "width_b", "width_sum", "rep_a", "rep_b", "rep_sum", "direction", "addsub", "registered", "style"},
        [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
            auto* addsub = new Vyk_MacroRegAddSub(a.Width("width_a"), a.Width("width_b"), a.Width("width_sum"),
                                                  static_cast<Vyk_MacroRegAddSub::Representation>(a.Code("rep_a")),
                                                  static_cast<Vyk_MacroRegAddSub::Representation>(a.Code("rep_b")),
                                                  static_cast<Vyk_MacroRegAddSub::Representation>(a.Code("rep_sum")),
                                                  static_cast<Vyk_MacroRegAddSub::Direction>(a.Code("direction")),
                                                  a.Polarity("addsub"), a.Bool("registered"), block);
            addsub->SetStyle(a.Style("style"));
            return addsub;
        },
        [](const Vyk_MacroBas& m, Args& out) {
            const auto* s = As<Vyk_MacroRegAddSub>(m);
            if (!s) return false;
            out = {{"width_a", IntText(s->GetWidthA())},        {"width_b", IntText(s->GetWidthB())},
                   {"width_sum", IntText(s->GetWidthSum())},    {"rep_a", IntText(s->GetRepresentationA())},
                   {"rep_b", IntText(s->GetRepresentationB())}, {"rep_sum", IntText(s->GetRepresentation())},
                   {"direction", IntText(s->GetDirection())},   {"addsub", IntText(s->GetPolAddSub())},
                   {"registered", BoolText(s->IsRegistered())}};
            // Left out at STYLE_DEFAULT, which is what Style returns when the argument is absent.
            if (s->GetStyle() != Vyk_MacroStyle::STYLE_DEFAULT) out.emplace_back("style", IntText(s->GetStyle()));
            return true;
        }};
}

MacroClass Mult() {
    return {"Vyk_MacroMult",
            {"width_a", "width_b", "width_result", "style", "representation", "sign_a", "sign_b"},
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                auto* mult = new Vyk_MacroMult(a.Width("width_a"), a.Width("width_b"), a.Width("width_result"), block);
                mult->SetStyle(a.Style("style"));
                mult->SetRepresentation(
                    static_cast<Vyk_MacroMult::Representation>(a.Code("representation", Vyk_MacroMult::REP_UNSIGNED)));
                mult->SetSignA(static_cast<Vyk_MacroMult::OperandSign>(a.Code("sign_a")));
                mult->SetSignB(static_cast<Vyk_MacroMult::OperandSign>(a.Code("sign_b")));
                return mult;
            },
            [](const Vyk_MacroBas& m, Args& out) {
                const auto* x = As<Vyk_MacroMult>(m);
                if (!x) return false;
                out = {{"width_a", IntText(x->GetWidthA())},
                       {"width_b", IntText(x->GetWidthB())},
                       {"width_result", IntText(x->GetWidth())},
                       {"style", IntText(x->GetStyle())},
                       {"representation", IntText(x->GetRepresentation())}};
                // Zero is left out for both signs, as Code gives 0 for an absent argument.
                if (x->GetSignA()) out.emplace_back("sign_a", IntText(x->GetSignA()));
                if (x->GetSignB()) out.emplace_back("sign_b", IntText(x->GetSignB()));
                return true;
            }};
}

MacroClass Mux() {
    return {"Vyk_MacroMux",
            {"count", "selectors", "width", "style", "tree"},
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                // All constructor arguments are evaluated before the constructor runs, so
                // MuxInputs refuses an excessive port count before a single port is made.
                std::unique_ptr<Vyk_MacroMux> mux(
                    new Vyk_MacroMux(MuxInputs(a, *block), a.Int("selectors", 0, 30), a.Width("width"),
                                     a.Style("style", Vyk_MacroStyle::STYLE_AUTO), block));
                // The tree is read after the multiplexer is built, since its nodes name ports that
                // are looked up in it. A bad tree throws, and the unique_ptr then frees the
                // multiplexer.
                mux->SetMuxTree(ReadTree(a.TextList("tree"), *mux, a.Description().loc));
                return mux.release();
            },
            [](const Vyk_MacroBas& m, Args& out) {
                const auto* x = As<Vyk_MacroMux>(m);
                if (!x) return false;
                out = {{"count", IntText(x->GetNbInputs())},
                       {"selectors", IntText(x->GetWidthSelect())},
                       {"width", IntText(x->GetWidth())},
                       {"style", IntText(x->GetStyle())}};
                // No tree is written as no argument at all, which ReadTree turns back into null.
                if (x->GetMuxTree()) {
                    std::vector<std::string> items;
                    DescribeTree(x->GetMuxTree(), items);
                    std::string list;
                    for (const std::string& item : items)
                        list += (list.empty() ? "" : ", ") + Vyk_TextLexer::Quote(item);
                    out.emplace_back("tree", "[" + list + "]");
                }
                return true;
            }};
}

// Both widths are required, while an absent kind means one-hot. The describe function writes the
// kind in each case.
MacroClass Decode() {
    return {"Vyk_MacroDecode",
            {"width_in", "width_out", "kind"},
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                return new Vyk_MacroDecode(
                    a.Width("width_in"), a.Width("width_out"),
                    static_cast<Vyk_MacroDecode::Kind>(a.Code("kind", Vyk_MacroDecode::KIND_ONE_HOT)), block);
            },
            [](const Vyk_MacroBas& m, Args& out) {
                const auto* x = As<Vyk_MacroDecode>(m);
                if (!x) return false;
                out = {{"width_in", IntText(x->GetInputWidth())},
                       {"width_out", IntText(x->GetOutputWidth())},
                       {"kind", IntText(x->GetKind())}};
                return true;
            }};
}

MacroClass PriorityEncoder() {
    return {"Vyk_MacroPriorityEncoder",
            {"inputs", "width"},
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                // Words limits inputs times width, not just each number: 16 inputs of 4 bits are
                // checked as one port of 64 bits.
                return new Vyk_MacroPriorityEncoder(a.Words("inputs", "width"), a.Width("width"), block);
            },
            [](const Vyk_MacroBas& m, Args& out) {
                const auto* x = As<Vyk_MacroPriorityEncoder>(m);
                if (!x) return false;
                out = {{"inputs", IntText(x->GetNbInputs())}, {"width", IntText(x->GetWidth())}};
                return true;
            }};
}

// Only the two widths are required. Kind, direction and style are passed as codes, and both
// register flags are false when absent.
MacroClass Shifter() {
    return {"Vyk_MacroLShifter",
            {"kind", "direction", "width", "width_amount", "style", "registered_in", "registered_out"},
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                return new Vyk_MacroLShifter(static_cast<Vyk_MacroLShifter::Kind>(a.Code("kind")),
                                             static_cast<Vyk_MacroLShifter::Direction>(a.Code("direction")),
                                             a.Width("width"), a.Width("width_amount"), a.Style("style"), block,
                                             a.Bool("registered_in"), a.Bool("registered_out"));
            },
            [](const Vyk_MacroBas& m, Args& out) {
                const auto* x = As<Vyk_MacroLShifter>(m);
                if (!x) return false;
                out = {{"kind", IntText(x->GetKind())},
                       {"direction", IntText(x->GetDirection())},
                       {"width", IntText(x->GetWidth())},
                       {"width_amount", IntText(x->GetAmountWidth())},
                       {"style", IntText(x->GetStyle())},
                       {"registered_in", BoolText(x->IsRegisteredIn())},
                       {"registered_out", BoolText(x->IsRegisteredOut())}};
                return true;
            }};
}

MacroClass Xor() {
    return {"Vyk_MacroXor",
            {"size", "width"},
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                // Uses the same product check as the priority encoder, with size as the number of
                // inputs.
                return new Vyk_MacroXor(a.Words("size", "width"), a.Width("width"), block);
            },
            [](const Vyk_MacroBas& m, Args& out) {
                const auto* x = As<Vyk_MacroXor>(m);
                if (!x) return false;
                out = {{"size", IntText(x->GetSize())}, {"width", IntText(x->GetWidth())}};
                return true;
            }};
}

MacroClass BusTri() {
    return {"Vyk_MacroBusTri",
            {"width", "left", "right", "polarity"},
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                return new Vyk_MacroBusTri(a.Width("width"), Vyk_HdlRange::Between(a.Bound("left"), a.Bound("right")),
                                           a.Polarity("polarity"), block);
            },
            [](const Vyk_MacroBas& m, Args& out) {
                const auto* x = As<Vyk_MacroBusTri>(m);
                if (!x) return false;
                out = {{"width", IntText(x->GetWidth())},
                       {"left", IntText(x->GetBounds().GetLeft())},
                       {"right", IntText(x->GetBounds().GetRight())},
                       {"polarity", IntText(x->GetPolarity())}};
                return true;
            }};
}

MacroClass Ram() {
    return {"Vyk_MacroRam", Vyk_TextRam::ArgumentNames(),
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                // Vyk_TextRam supplies the argument names and does both conversions. It receives
                // the raw value map instead of the accessors, so the kind and range checks above
                // do not apply to these values.
                return Vyk_TextRam::Build(a.Values(), a.Description().loc, block);
            },
            [](const Vyk_MacroBas& m, Args& out) { return Vyk_TextRam::Describe(m, out); }};
}

MacroClass Fsm() {
    return {"Vyk_MacroFsm", Vyk_TextFsm::ArgumentNames(),
            [](const Arguments& a, Vyk_Macro* block) -> Vyk_MacroBas* {
                // Collects the arguments into a plain struct for Vyk_TextFsm::Build. The lists
                // hold pointers into the description, so the struct must not be kept beyond it.
                Vyk_TextFsm::Arguments f;
                f.name = a.Text("name");
                f.hierName = a.Text("hier_name");
                f.signal = a.Text("signal");
                // Optional and allowed to be 0, unlike Width, which demands the argument and a
                // value of at least 1.
                f.width = a.Int("width", 0, kMaxMacroWidth, 0);
                f.states = a.TextList("states");
                f.codes = a.TextList("codes");
                f.stateNames = a.TextList("state_names");
                f.inputs = a.TextList("inputs");
                f.outputs = a.TextList("outputs");
                f.mealy = a.TextList("mealy");
                f.transitions = a.TextList("transitions");
                f.activations = a.TextList("activations");
                // For these four positions -1 stands for none: it is both the lowest value
                // accepted and the fallback for an absent argument.
                f.resetState = a.Int("reset_state", -1, kMaxFsmEntries, -1);
                f.powerUpState = a.Int("powerup_state", -1, kMaxFsmEntries, -1);
                f.recoveryState = a.Int("recovery_state", -1, kMaxFsmEntries, -1);
                f.resetInput = a.Int("reset_input", -1, kMaxFsmEntries, -1);
                f.safe = a.Bool("safe");
                // An absent polarity reads as 0, the same as one written as 0, so the values alone
                // cannot show whether these arguments were given. The presence of one of the four
                // is recorded separately.
                f.hasPipe = a.Has("clk") || a.Has("ce") || a.Has("rst") || a.Has("async");
                f.clk = a.Polarity("clk");
                f.ce = a.Polarity("ce");
                f.rst = a.Polarity("rst");
                f.async = a.Bool("async");
                f.pipeClr = a.Polarity("pipe_clr");
                f.pipeSet = a.Polarity("pipe_set");
                f.style = static_cast<Vyk_MacroFsm::FsmStyle>(a.Code("style", Vyk_MacroFsm::STYLE_AUTO));
                // This text falls back to "D" when absent, and opt_level below falls back to 1, so
                // neither follows the usual empty or 0 default.
                f.ffType = a.Text("ff_type", "D");
                f.coding = a.Code("coding");
                f.codingName = a.Text("coding_name");
                f.optLevel = a.Code("opt_level", 1);
                f.loc = a.Description().loc;
                return Vyk_TextFsm::Build(f, block);
            },
            // Written by Vyk_TextFsm::Describe, which may refuse a condition.
            [](const Vyk_MacroBas&, Args&) { return false; }};
}

// The table is built on the first call and shared from then on. Its order sets the order in which
// Describe tries the classes and in which an unknown name is answered with the known ones.
const std::vector<MacroClass>& Classes() {
    static const std::vector<MacroClass> classes = {Compare(), Register(),        Latch(),   AddSub(), Mult(),   Mux(),
                                                    Decode(),  PriorityEncoder(), Shifter(), Xor(),    BusTri(), Ram(),
                                                    Fsm()};
    return classes;
}

}  // namespace

// Builds the macro that a parsed description names and gives it to the block. The block's listed
// ports must be in place before, because the limit counts only the ports added to them. Failures
// are thrown as Vyk_TextFailure.
void Vyk_TextMacros::Attach(const Vyk_TextDescription& description, Vyk_Macro* macroBlock) {
    for (const MacroClass& macroClass : Classes()) {
        if (description.className != macroClass.name) continue;
        const Arguments args(description, macroClass.arguments);
        // Held here because both PortStyle and CheckPortCount on the next line may throw, and the
        // macro must then be freed.
        std::unique_ptr<Vyk_MacroBas> macro(macroClass.build(args, macroBlock));
        CheckPortCount(*macro, args.PortStyle(), *macroBlock, description.loc);
        // From here on the unique_ptr no longer frees the macro. The port limit has been passed by
        // now, so a description that exceeds it is refused before the expansion is set and the
        // ports are generated.
        Vyk_MacroBas* raw = macro.release();
        Vyk_MacroBridge::SetExpansion(macroBlock, raw);
        raw->GeneratePorts(args.PortStyle());
        return;
    }
    // Reached only when no entry matched, since a match returns from the loop.
    std::string list;
    for (const MacroClass& macroClass : Classes()) list += (list.empty() ? "" : ", ") + std::string(macroClass.name);
    Fail(description.loc, "unknown macro description class '" + description.className + "' (known: " + list + ")");
}

// Writes the macro as text that Attach can take apart again, for example Vyk_MacroXor(size=4,
// width=8). On success only text is set; on failure text is left as it was and false is returned.
bool Vyk_TextMacros::Describe(const Vyk_MacroBas& macro, std::string* text, std::string* reason) {
    for (const MacroClass& macroClass : Classes()) {
        Args args;
        // State machines bypass the describe function of their entry, because
        // Vyk_TextFsm::Describe can refuse one and needs to pass on a reason. Entries of other
        // classes are skipped until the name matches; a refusal ends the search at once.
        if (const auto* fsm = As<Vyk_MacroFsm>(macro)) {
            if (std::string(macroClass.name) != "Vyk_MacroFsm") continue;
            if (!Vyk_TextFsm::Describe(*fsm, args, reason)) return false;
        } else if (!macroClass.describe(macro, args)) {
            continue;
        }
        // Bus style is what PortStyle assumes for an absent argument, so only bit style needs
        // writing.
        if (macro.GetPortStyle() == Vyk_MacroBas::PORT_STYLE_BIT) args.emplace_back("ports", "bit");
        *text = std::string(macroClass.name) + "(";
        // Each value is written with its name, so the order of the pairs need not follow the
        // positional order of the class.
        for (size_t i = 0; i < args.size(); ++i) *text += (i ? ", " : "") + args[i].first + "=" + args[i].second;
        *text += ")";
        return true;
    }
    *reason = "the " + macro.GetKindName() + " description has no text form";
    // Reached when no entry recognised the macro; the reason names its kind.
    return false;
}
