/*
 * Turns a parsed netlist text into a graph of blocks, ports, signals and nodes, and stops at the
 * first mistake by throwing a Vyk_TextFailure that carries its place in the text. GraphBuilder
 * applies the settings, then creates a node with its ports for each block declaration, and only
 * then has a BlockBodyBuilder fill each block that is not a macro, so a line may instantiate a
 * block written further down. Within a block, signals come first, then the block's own ports, then
 * the node lines in text order; an undeclared signal exists from the line that drives it onwards.
 * The bodies share the table of definitions and one list of parent-child links, which is checked
 * for cycles once the last body is built. Node lines are dropped as they are built, so the netlist
 * is used up by the build.
 */
#include "netlisttext/vyktextbuilder.h"

#include "netlist/vykfcttree.h"

#include "macro/vykmacrobridge.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlisttext/vyktextequations.h"
#include "netlisttext/vyktextlexer.h"
#include "netlisttext/vyktextmacros.h"
#include "netlisttext/vyktextoperators.h"
#include "netlisttext/vyktextparser.h"
#include "util/vykutil.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

// Marked noreturn so that functions with a result may end in Fail without a return statement, and
// so that code after a failed check can rely on what was checked.
[[noreturn]] void Fail(const Vyk_TextLocation& loc, const std::string& message) { throw Vyk_TextFailure(loc, message); }

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

std::string AtLine(const Vyk_TextLocation& loc) { return "line " + std::to_string(loc.line); }

// "signal 'q': width 8 does not match 4, the width of <what>".
[[noreturn]] void FailWidth(const Vyk_TextLocation& loc, const std::string& signal, long width, long expected,
                            const std::string& what) {
    Fail(loc, "signal " + Quoted(signal) + ": width " + std::to_string(width) + " does not match " +
                  std::to_string(expected) + ", the width of " + what);
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can have.
std::string LowerCase(const std::string& text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A constant or initial value text: the bit characters, '_' allowed as a
// separator; lower-case 'x', 'z', 'u' are taken as upper case.
std::string CheckValueText(const std::string& text, const Vyk_TextLocation& loc) {
    // "01_x" gives "01X". Separators are gone from the result, so callers can take its size as the
    // width in bits. An empty text, or one of '_' alone, gives an empty result, which callers must
    // handle themselves.
    std::string bits;
    for (char c : text) {
        if (c == '_') continue;
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The test comes after the upper-casing, so both cases of a letter pass; digits and '-'
        // come through toupper unchanged.
        if (u != '0' && u != '1' && u != 'X' && u != 'Z' && u != 'U' && u != '-')
            Fail(loc, "a value text holds only '0', '1', 'X', 'Z', 'U' and '-' (with '_' between them), not " +
                          Vyk_TextLexer::Quote(std::string(1, c)));
        bits += u;
    }
    return bits;
}

// Two names that differ only in case count as the same property here, so "Keep" after "keep" is
// refused. The lower-case key serves this test alone: the holder gets the name as written.
// Properties before the offending one have already been added when the failure is thrown.
void ApplyProperties(Vyk_PropertyHolder* holder, const std::vector<Vyk_TextProperty>& properties) {
    std::map<std::string, Vyk_TextLocation> seen;
    for (const Vyk_TextProperty& prop : properties) {
        const std::string key = LowerCase(prop.name);
        const auto previous = seen.find(key);
        if (previous != seen.end())
            Fail(prop.loc,
                 "property " + Quoted(prop.name) + " is given twice (also at " + AtLine(previous->second) + ")");
        seen.emplace(key, prop.loc);
        const Vyk_TextValue& value = prop.value;
        switch (value.kind) {
        case Vyk_TextValue::STRING: holder->AddPropertyString(prop.name, value.text, prop.scope); break;
        case Vyk_TextValue::INTEGER:
            // Tested in 64 bits before the cast narrows the value: -2147483648 passes, while
            // 2147483648 would wrap to a negative number and is refused.
            if (value.integer < -2147483647LL - 1 || value.integer > 2147483647LL)
                Fail(value.loc, "property " + Quoted(prop.name) + ": integer " + value.text +
                                    " is out of range (-2147483648..2147483647; write 'u' after an unsigned one)");
            holder->AddPropertyInt32(prop.name, static_cast<int32_t>(value.integer), prop.scope);
            break;
        case Vyk_TextValue::UNSIGNED:
            holder->AddPropertyUInt32(prop.name, static_cast<uint32_t>(value.integer), prop.scope);
            break;
        // A BOOLEAN carries its truth in the integer field, as ValueAsBool also assumes.
        case Vyk_TextValue::BOOLEAN: holder->AddPropertyBool(prop.name, value.integer != 0, prop.scope); break;
        case Vyk_TextValue::REAL: holder->AddPropertyFloat(prop.name, value.real, prop.scope); break;
        // Types, lists and bare words end here; a word is usually a text whose quotes were
        // forgotten, hence the hint.
        default:
            Fail(value.loc, "property " + Quoted(prop.name) + " needs a string, a number, true or false, not " +
                                Vyk_TextValue::KindName(value.kind) + " (write texts in double quotes)");
        }
    }
}

// Without a source in the text the result is a default pointer, so callers may pass it on without
// testing first.
Vyk_SourceInfo::Pointer SourceOf(const Vyk_TextSource& source) {
    return source.present ? Vyk_SourceInfo::Pointer(source.file, source.line) : Vyk_SourceInfo::Pointer();
}

// A value that must be a type: a type, or one of the bare type words.
Vyk_HdlType ValueAsType(const Vyk_TextValue& value, const std::string& what) {
    // The parser hands over "bit", "boolean" and "integer" as plain words, so they are mapped
    // here; "integer" becomes a signed type of 32 bits. Another word falls through to the failure.
    if (value.kind == Vyk_TextValue::TYPE) return value.type;
    if (value.kind == Vyk_TextValue::WORD) {
        if (value.text == "bit") return Vyk_HdlType::Bit();
        if (value.text == "boolean") return Vyk_HdlType::Boolean();
        if (value.text == "integer") return Vyk_HdlType::Integer(32, Vyk_HdlType::SIGNED);
    }
    Fail(value.loc, what + " must be a type, not " + Vyk_TextValue::KindName(value.kind));
}

// Both limits are inclusive. Callers cast the result to long or int, so the limits they pass must
// fit that type. The message quotes the number as written in the text.
long long ValueAsInteger(const Vyk_TextValue& value, const std::string& what, long long low, long long high) {
    if (value.kind != Vyk_TextValue::INTEGER)
        Fail(value.loc, what + " must be an integer, not " + std::string(Vyk_TextValue::KindName(value.kind)));
    if (value.integer < low || value.integer > high)
        Fail(value.loc,
             what + " " + value.text + " is out of range (" + std::to_string(low) + ".." + std::to_string(high) + ")");
    return value.integer;
}

bool ValueAsBool(const Vyk_TextValue& value, const std::string& what) {
    if (value.kind != Vyk_TextValue::BOOLEAN)
        Fail(value.loc, what + " must be true or false, not " + std::string(Vyk_TextValue::KindName(value.kind)));
    return value.integer != 0;
}

// --- Signals of one block ---------------------------------------------------

struct SignalEntry {
    // Points to an edge that the block holds. ConnectOutput joins later drivers to this edge and
    // leaves the pointer as it is, so lines further down go on using it.
    Vyk_Edge* edge = nullptr;
    // Set only from a 'signal' line. A signal made by a port or by the line that drives it keeps
    // false, and so takes one driver.
    bool multiDriven = false;
    // The first driver and its place are kept for the message about a second one; see AddDriver.
    std::string firstDriver;
    Vyk_TextLocation firstDriverLoc;
    bool driven = false;
};

// --- One block body ---------------------------------------------------------

struct HierarchyLink {
    // One link says that parent holds an instance of child. Links are collected while the bodies
    // are built and walked afterwards by CheckHierarchy, which uses the instance name and location
    // for its error.
    Vyk_Node* parent;
    Vyk_Node* child;
    std::string instance;
    Vyk_TextLocation loc;
};

// Ties the graph node of a block to its declaration. The pointer leads into the netlist's own
// block list, so that list must keep its elements in place during the build.
struct Definition {
    Vyk_Node* node = nullptr;
    const Vyk_TextBlockDecl* decl = nullptr;
};

// Fills one block and is then thrown away: its tables of signals and node names belong to that
// block. It keeps references to the declaration, the definitions and the links, which must outlive
// it.
class BlockBodyBuilder {
public:
    BlockBodyBuilder(Vyk_HierBlock* block, const Vyk_TextBlockDecl& decl,
                     const std::map<std::string, Definition>& definitions, std::vector<HierarchyLink>& links)
        : m_block(block), m_decl(decl), m_definitions(definitions), m_links(links) {}

    // Builds the nodes of the lines, dropping each line once built.
    void Build(std::deque<Vyk_TextNodeDecl>& nodes) {
        // The order matters. ConnectBlockPorts expects the signal of each port that is not open to
        // be registered, by one of the two steps before it. The port drivers must in turn be
        // recorded before the node lines, so that a node driving an input port's signal is
        // noticed.
        CreateImplicitPortSignals();
        CreateDeclaredSignals();
        ConnectBlockPorts();
        while (!nodes.empty()) {
            // BuildNode works on a reference into the deque, so the line is removed only
            // afterwards. What is needed later, such as names, locations and the first driver's
            // text, has been copied by then.
            BuildNode(nodes.front());
            nodes.pop_front();
        }
    }

private:
    // --- Signals --------------------------------------------------------

    SignalEntry& Register(const std::string& name, Vyk_Edge* edge) {
        // The returned reference stays valid while more signals are added, since an unordered_map
        // does not move its elements when it grows. A name registered again would have its edge
        // replaced, so callers first make sure that it is new.
        SignalEntry& entry = m_signals[name];
        entry.edge = edge;
        return entry;
    }

    // Null means that the name is not known yet, which callers use to decide whether to create the
    // signal.
    SignalEntry* FindSignal(const std::string& name) {
        const auto it = m_signals.find(name);
        return it == m_signals.end() ? nullptr : &it->second;
    }

    // For places where the signal must exist already. Node lines are read in order, so an
    // undeclared signal read above the line that drives it fails here.
    SignalEntry& ExpectSignal(const std::string& name, const Vyk_TextLocation& loc) {
        SignalEntry* entry = FindSignal(name);
        if (!entry)
            Fail(loc, "unknown signal " + Quoted(name) + " in block " + Quoted(m_decl.name) +
                          " (declare it with 'signal' to use it before the line that drives it)");
        return *entry;
    }

    Vyk_Edge* CreateSignal(const std::string& name, const Vyk_TextLocation& loc) {
        // The name is compared afterwards because the lines of the text find the signal by it: an
        // edge under another name would leave the graph and the text disagreeing.
        Vyk_Edge_Ptr edge = m_block->CreateEdge(name);
        if (edge->GetName() != name)
            Fail(loc, "signal " + Quoted(name) + " cannot be created in block " + Quoted(m_decl.name));
        return edge.get();  // the block holds it
    }

    // A block port names a signal that no 'signal' line declares: the port
    // makes it, of its own type and named by the user.
    void CreateImplicitPortSignals() {
        // The declared names are collected first so that such a signal is left to
        // CreateDeclaredSignals, whose type, kind and flags come from its own line.
        std::unordered_set<std::string> declared;
        for (const Vyk_TextSignalDecl& signal : m_decl.signals) declared.insert(signal.name);
        for (const Vyk_TextPortDecl& port : m_decl.ports) {
            // When two ports name the same undeclared signal, the first makes it with its own type
            // and the second finds it here. The second port's width is then checked against that
            // type in ConnectBlockPorts.
            if (port.open || declared.count(port.signal) || FindSignal(port.signal)) continue;
            Vyk_Edge* edge = CreateSignal(port.signal, port.signalLoc);
            if (!port.type.IsNull())
                edge->AttachObj(new Vyk_HdlInfo(port.type, Vyk_HdlInfo::KIND_NAMED), Vyk_HdlInfo::OBJ_ID, true);
            Register(port.signal, edge);
        }
    }

    void CreateDeclaredSignals() {
        std::map<std::string, Vyk_TextLocation> declared;
        for (const Vyk_TextSignalDecl& signal : m_decl.signals) {
            const auto previous = declared.find(signal.name);
            if (previous != declared.end())
                Fail(signal.loc, "signal " + Quoted(signal.name) + " is declared twice (first at " +
                                     AtLine(previous->second) + ")");
            declared.emplace(signal.name, signal.loc);
            // Created, described and registered in one go, before a driver is recorded, so
            // AddDriver sees the 'multidriven' mark from the first driver on.
            Vyk_Edge* edge = CreateSignal(signal.name, signal.loc);
            DescribeSignal(edge, signal);
            Register(signal.name, edge).multiDriven = signal.multiDriven;
        }
    }

    void DescribeSignal(Vyk_Edge* edge, const Vyk_TextSignalDecl& signal) {
        // With no type, kind or initial value written, no info object is attached and the signal
        // stays untyped. A kind alone attaches an info with a null type.
        if (signal.hasType || signal.hasKind || signal.hasInit) {
            auto* info = new Vyk_HdlInfo(signal.type, signal.kind);
            edge->AttachObj(info, Vyk_HdlInfo::OBJ_ID, true);
            if (signal.hasInit) info->SetDefaultValue(InitialValue(signal));
        }
        if (signal.flags) edge->SetFlag(signal.flags);
        ApplyProperties(edge, signal.properties);
        if (signal.source.present)
            edge->AttachObj(new Vyk_SourceInfo::Pointer(SourceOf(signal.source)), Vyk_SourceInfo::OBJ_ID, true);
    }

    // The text must have exactly one character for each bit of the type once separators are
    // removed. For a type of 4 bits, "01_01" becomes "0101" and passes, while "101" fails with 3
    // against 4. A type is required because the constant is made from both the bits and the type.
    Vyk_HdlConst InitialValue(const Vyk_TextSignalDecl& signal) {
        if (signal.type.IsNull())
            Fail(signal.initLoc, "signal " + Quoted(signal.name) + " needs a type for its initial value");
        const std::string bits = CheckValueText(signal.initText, signal.initLoc);
        const long width = signal.type.GetCardinalityStatic();
        if (static_cast<long>(bits.size()) != width)
            Fail(signal.initLoc, "initial value of signal " + Quoted(signal.name) + ": width " +
                                     std::to_string(bits.size()) + " does not match " + std::to_string(width) +
                                     ", the width of its type");
        return Vyk_HdlConst(bits, signal.type);
    }

    // A driver of a signal: a second one is refused unless the signal was
    // declared 'multidriven' (tristate buses, memories with several write
    // ports).
    void AddDriver(SignalEntry& entry, const std::string& name, const std::string& driver,
                   const Vyk_TextLocation& loc) {
        // Callers record the driver before they make the connection, so a refused one is not
        // connected. On a multidriven signal later drivers pass, and the first stays on record.
        if (entry.driven && !entry.multiDriven)
            Fail(loc, "signal " + Quoted(name) + " is driven twice: by " + driver + " and by " + entry.firstDriver +
                          " (" + AtLine(entry.firstDriverLoc) + "); declare it 'multidriven' if that is meant");
        if (!entry.driven) {
            entry.driven = true;
            entry.firstDriver = driver;
            entry.firstDriverLoc = loc;
        }
    }

    // Seen from inside the block, an input or inout port drives its signal, while an output port
    // reads it. With an input port on 'a', an operator in the block that also outputs to 'a' is
    // therefore a second driver.
    void ConnectBlockPorts() {
        for (size_t i = 0; i < m_decl.ports.size(); ++i) {
            const Vyk_TextPortDecl& decl = m_decl.ports[i];
            if (decl.open) continue;
            // The port exists already: CreatePorts made it from the same declaration before the
            // first body was built.
            Vyk_Port* port = m_block->GetPortByName(decl.name);
            SignalEntry& entry = ExpectSignal(decl.signal, decl.signalLoc);
            CheckConnectionWidth(entry, decl.signal, decl.type, decl.signalLoc, "port " + Quoted(decl.name));
            if (decl.dir != Vyk_Port::DIR_OUT)
                AddDriver(entry, decl.signal,
                          (decl.dir == Vyk_Port::DIR_INOUT ? "inout port " : "input port ") + Quoted(decl.name),
                          decl.loc);
            entry.edge->ConnectToPort(port);
        }
    }

    // Compares widths only, so an unsigned signal of 8 bits may join a signed port of 8 bits. A
    // port without a type accepts any width.
    void CheckConnectionWidth(const SignalEntry& entry, const std::string& signal, const Vyk_HdlType& portType,
                              const Vyk_TextLocation& loc, const std::string& what) {
        // A signal declared without a type is one bit wherever it is read.
        if (portType.IsNull()) return;
        const long width = Vyk_HdlType::WidthOf(entry.edge), expected = portType.GetCardinalityStatic();
        if (width != expected) FailWidth(loc, signal, width, expected, what);
    }

    // --- Nodes ----------------------------------------------------------

    void BuildNode(const Vyk_TextNodeDecl& node) {
        // Names are refused here, before the node is made, and remembered with their location for
        // the message. NameNode relies on this when it deals with automatic names.
        const auto previous = m_nodes.find(node.name);
        if (previous != m_nodes.end())
            Fail(node.loc, "node " + Quoted(node.name) + " is defined twice in block " + Quoted(m_decl.name) +
                               " (first at " + AtLine(previous->second) + ")");
        m_nodes.emplace(node.name, node.loc);
        switch (node.what) {
        case Vyk_TextNodeDecl::OPERATOR: BuildOperator(node); break;
        case Vyk_TextNodeDecl::INSTANCE: BuildInstance(node); break;
        case Vyk_TextNodeDecl::EQUATION: BuildEquation(node); break;
        // Ground and power both arrive here; BuildSupply tells them apart by node.what.
        default: BuildSupply(node); break;
        }
    }

    // Instances and equations are created under their name already, yet still pass through here,
    // so a name the block does not accept becomes an error for each sort of node.
    void NameNode(Vyk_Node* node, const Vyk_TextNodeDecl& decl) {
        // Nodes made for earlier lines may hold automatic names: one of them
        // can only be a name the user gave, which m_nodes already refused.
        if (!node->ChangeName(decl.name))
            Fail(decl.loc, "node " + Quoted(decl.name) + " cannot be named so in block " + Quoted(m_decl.name));
    }

    // The new node's output signal joins the signal the line names, or takes
    // its name when no line declared it.
    void ConnectOutput(const Vyk_Edge_Ptr& output, const Vyk_TextConnection& conn, const std::string& driver) {
        // An open output must leave no signal behind, so the edge made with the node is deleted.
        // Callers must not use that edge after this call; they reach the port through the node
        // instead.
        if (conn.open) {
            m_block->DeleteEdgeFromBlock(output.get());
            return;
        }
        SignalEntry* entry = FindSignal(conn.signal);
        if (!entry) {
            // The edge made with the node becomes the signal itself, keeping the type the node
            // gave it. From here on, later lines can read it by name.
            if (!output->ChangeName(conn.signal))
                Fail(conn.signalLoc,
                     "signal " + Quoted(conn.signal) + " cannot be created in block " + Quoted(m_decl.name));
            SignalEntry& created = Register(conn.signal, output.get());
            AddDriver(created, conn.signal, driver, conn.loc);
            return;
        }
        // The signal exists already, from a 'signal' line, a port or an earlier driver, so the
        // widths must agree before the two edges are joined. A node that gives its output no type
        // skips this check.
        const Vyk_HdlType produced = output->GetHdlType();
        const long width = Vyk_HdlType::WidthOf(entry->edge), expected = produced.GetCardinalityStatic();
        if (!produced.IsNull() && width != expected)
            FailWidth(conn.signalLoc, conn.signal, width, expected, "the output of " + driver);
        AddDriver(*entry, conn.signal, driver, conn.loc);
        if (entry->edge != output.get() && !entry->edge->ConnectToEdge(output.get()))
            Fail(conn.signalLoc, "signal " + Quoted(conn.signal) + " cannot take the output of " + driver);
    }

    // A missing port is passed over, so its properties are dropped without an error.
    void ApplyConnectionProperties(Vyk_Port* port, const Vyk_TextConnection& conn) {
        if (port) ApplyProperties(port, conn.properties);
    }

    // --- Operators ------------------------------------------------------

    Vyk_HdlOperator::Kind OperatorKind(const Vyk_TextNodeDecl& decl) {
        Vyk_HdlOperator::Kind kind;
        // An exact kind name ends the search; the suggestion is worked out only for a line that
        // fails.
        if (Vyk_TextOperators::KindByName(decl.kind, kind)) return kind;
        std::string message = "unknown operator kind " + Quoted(decl.kind);
        const std::string suggestion = Vyk_TextOperators::SuggestKind(decl.kind);
        if (!suggestion.empty()) message += " (did you mean " + Quoted(suggestion) + "?)";
        Fail(decl.kindLoc, message);
    }

    // Gives each argument its name, then converts the values. Unnamed arguments take the names of
    // ArgumentNames in order, and a named one does not use up a place. If the names are left and
    // right, Slice[7, 4] gives left=7 and right=4, while Slice[7, left=5] is refused because left
    // is given twice.
    Vyk_TextOperatorArgs ReadArguments(Vyk_HdlOperator::Kind kind, const Vyk_TextNodeDecl& decl) {
        const std::vector<std::string> names = Vyk_TextOperators::ArgumentNames(kind);
        std::map<std::string, const Vyk_TextArgument*> given;
        size_t position = 0;
        for (const Vyk_TextArgument& arg : decl.arguments) {
            std::string name = arg.name;
            if (name.empty()) {
                if (position >= names.size())
                    Fail(arg.loc, decl.kind + " takes at most " + std::to_string(names.size()) + " argument" +
                                      (names.size() == 1 ? "" : "s"));
                name = names[position++];
            } else if (std::find(names.begin(), names.end(), name) == names.end()) {
                std::string list;
                for (const std::string& known : names) list += (list.empty() ? "" : ", ") + known;
                Fail(arg.loc, decl.kind + " has no argument " + Quoted(name) +
                                  " (it takes: " + (list.empty() ? "none" : list) + ")");
            }
            if (!given.emplace(name, &arg).second) Fail(arg.loc, "argument " + Quoted(name) + " is given twice");
        }
        Vyk_TextOperatorArgs args;
        // The map is walked by name, not in text order, so with two bad values the error is about
        // the name that sorts first. Arguments not given keep the defaults of
        // Vyk_TextOperatorArgs.
        for (const auto& entry : given) ReadArgument(entry.first, entry.second->value, args);
        // A constant of no bits would have no type to write.
        if (kind == Vyk_HdlOperator::KIND_CONST && (!given.count("value") || args.value.empty()))
            Fail(decl.loc, "Const needs its value text, as in Const[\"0101\"]");
        if (kind == Vyk_HdlOperator::KIND_INDEX && !given.count("index"))
            Fail(decl.loc, "Index needs its index, as in Index[3]");
        if (kind == Vyk_HdlOperator::KIND_SLICE && (!given.count("left") || !given.count("right")))
            Fail(decl.loc, "Slice needs its two bounds, as in Slice[7, 4]");
        return args;
    }

    // The name has been matched against the kind's own list already, so this chain only converts
    // the value. hasType and hasSigned record that the argument was written, which the value alone
    // could not tell.
    static void ReadArgument(const std::string& name, const Vyk_TextValue& value, Vyk_TextOperatorArgs& args) {
        const std::string what = "argument " + Quoted(name);
        const long long bound = Vyk_TextLimits::kMaxBound;
        if (name == "value") {
            if (value.kind != Vyk_TextValue::STRING) Fail(value.loc, what + " must be a text in double quotes");
            args.value = CheckValueText(value.text, value.loc);
        } else if (name == "type") {
            args.type = ValueAsType(value, what);
            args.hasType = true;
        } else if (name == "types") {
            if (value.kind != Vyk_TextValue::LIST || value.items.size() != 2)
                Fail(value.loc, what + " must be a list of two types, as in [signed(3 downto 0), signed(3 downto 0)]");
            // The list holds exactly two items at this point, and their order is kept.
            for (const Vyk_TextValue& item : value.items) args.types.push_back(ValueAsType(item, what));
        } else if (name == "index") {
            args.index = static_cast<long>(ValueAsInteger(value, what, -bound, bound));
        } else if (name == "left") {
            args.left = static_cast<long>(ValueAsInteger(value, what, -bound, bound));
        } else if (name == "right") {
            args.right = static_cast<long>(ValueAsInteger(value, what, -bound, bound));
        } else if (name == "selectors") {
            // The range starts at 1 because CountSelectors takes a count above zero to mean that
            // it was given.
            args.selectors = static_cast<int>(ValueAsInteger(value, what, 1, 30));
        } else if (name == "priority") {
            args.priority = ValueAsBool(value, what);
        } else if (name == "signed") {
            args.isSigned = ValueAsBool(value, what);
            args.hasSigned = true;
        } else if (name == "process" || name == "group" || name == "order") {
            // One value below -bound is allowed here, unlike for the index and the bounds. The
            // conditional that follows selects the field itself, so the id is stored in exactly
            // one of process, group and order.
            const int id = static_cast<int>(ValueAsInteger(value, what, -bound - 1, bound));
            (name == "process" ? args.process : name == "group" ? args.group : args.order) = id;
        } else if (name == "flag0") {
            args.flag0 = ValueAsBool(value, what);
        } else if (name == "flag1") {
            args.flag1 = ValueAsBool(value, what);
        }
    }

    // The selector count of a multiplexer: given, or counted from the
    // connections named "sel<i>".
    static int CountSelectors(const Vyk_TextNodeDecl& decl, const Vyk_TextOperatorArgs& args) {
        // A given count wins over the connections. Otherwise sel0=a, sel1=b, c counts 2. Unnamed
        // connections have an empty port name and do not count, so a line written purely by
        // position must state 'selectors'.
        if (args.selectors > 0) return args.selectors;
        int count = 0;
        for (const Vyk_TextConnection& conn : decl.inputs)
            if (conn.port.compare(0, 3, "sel") == 0) ++count;
        if (count == 0)
            Fail(decl.loc,
                 "MuxCompact needs 'selectors', the number of its inputs that are selectors, as in "
                 "MuxCompact[selectors=1]");
        return count;
    }

    // The connections of the input lines in port order (null: open), and
    // the type each open one states (null where it states none).
    std::vector<const Vyk_TextConnection*> PlaceInputs(const Vyk_TextNodeDecl& decl,
                                                       const std::vector<std::string>& ports,
                                                       std::vector<Vyk_HdlType>& statedOpen) {
        // One slot for each port, filled from the line. With ports A, B, C, the inputs "x, C=y"
        // give x, null, y. A port left out and one written "open" both end as null, but only the
        // latter may state a type.
        std::vector<const Vyk_TextConnection*> slots(ports.size(), nullptr);
        statedOpen.assign(ports.size(), Vyk_HdlType());
        std::vector<bool> taken(ports.size(), false);
        // Made on the first named connection: a case statement names
        // thousands of selectors, each found without scanning the ports.
        std::unordered_map<std::string, size_t> slotOfPort;
        size_t position = 0;
        for (const Vyk_TextConnection& conn : decl.inputs) {
            // Named connections use up a position too, unlike named arguments in ReadArguments.
            // With ports A, B, C, the line "C=y, x" puts x on B, because it stands second.
            size_t slot = position++;
            if (!conn.port.empty()) {
                if (slotOfPort.empty())
                    for (size_t i = 0; i < ports.size(); ++i) slotOfPort.emplace(ports[i], i);
                const auto it = slotOfPort.find(conn.port);
                if (it == slotOfPort.end()) {
                    std::string list;
                    for (const std::string& port : ports) list += (list.empty() ? "" : ", ") + port;
                    Fail(conn.loc, decl.kind + " " + Quoted(decl.name) + " has no input port " + Quoted(conn.port) +
                                       " (its inputs: " + list + ")");
                }
                slot = it->second;
            }
            // Only an unnamed connection can get here, since a named one takes its slot from the
            // port list.
            if (slot >= slots.size())
                Fail(conn.loc, "too many inputs: " + decl.kind + " " + Quoted(decl.name) + " has " +
                                   std::to_string(ports.size()));
            // A separate record is needed because an open input leaves its slot null: "A=open,
            // A=x" would otherwise pass as a single connection.
            if (taken[slot]) Fail(conn.loc, "port " + Quoted(ports[slot]) + " is connected twice");
            taken[slot] = true;
            // An input written "open" stays unconnected, as an input left out does.
            if (!conn.open) slots[slot] = &conn;
            else statedOpen[slot] = conn.openType;
        }
        return slots;
    }

    // Works out the port names in the order the operator will have them. It also fills
    // args.selectors for a MuxCompact, which Create needs later, so it must run before any trial
    // or final creation.
    std::vector<std::string> InputPorts(Vyk_HdlOperator::Kind kind, const Vyk_TextNodeDecl& decl,
                                        Vyk_TextOperatorArgs& args) {
        int count = static_cast<int>(decl.inputs.size());
        bool named = false;
        for (const Vyk_TextConnection& conn : decl.inputs) named = named || !conn.port.empty();
        if (kind == Vyk_HdlOperator::KIND_MUXCOMPACT) args.selectors = CountSelectors(decl, args);
        // Ports of a fixed set may be left out when named: they stay open.
        if (named && !Vyk_TextOperators::HasVariableInputs(kind)) return Vyk_TextOperators::FixedInputPorts(kind);
        std::string reason;
        std::vector<std::string> ports = Vyk_TextOperators::InputPortNames(kind, count, args.selectors, &reason);
        // An empty list is an error only when it comes with a reason; without one the operator
        // simply has no inputs.
        if (ports.empty() && !reason.empty()) Fail(decl.loc, reason);
        return ports;
    }

    // What an input port expects, for the width checks made before Create
    // (which only answers yes or no).
    void CheckInputWidths(Vyk_HdlOperator::Kind kind, const Vyk_TextNodeDecl& decl,
                          const std::vector<std::string>& ports, const std::vector<const Vyk_TextConnection*>& slots) {
        // Stays -1 until the first connected input that must share its width; that input then sets
        // the measure. With inputs of 8, 8 and 4 bits on an ANDN, the third fails with 4 against
        // 8, and the message names the first port.
        long common = -1;
        std::string commonPort;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i]) continue;
            const Vyk_TextConnection& conn = *slots[i];
            // This lookup also proves that each connected signal is registered. InputType,
            // OpenDataType, CreateRefusal and ReplaceStandIns use the result of FindSignal without
            // a test, so they must run after this check.
            SignalEntry& entry = ExpectSignal(conn.signal, conn.signalLoc);
            const long width = Vyk_HdlType::WidthOf(entry.edge);
            if (Vyk_TextOperators::IsControlPort(kind, ports[i])) {
                // The message is made only for a line that fails: a netlist
                // has hundreds of thousands of pins.
                if (width != 1)
                    FailWidth(conn.signalLoc, conn.signal, width, 1,
                              "port " + Quoted(ports[i]) + " of " + decl.kind + " " + Quoted(decl.name));
                continue;
            }
            // Inputs outside the shared group are not compared here; Create accepts or refuses
            // them.
            if (!SharesWidth(kind, ports[i])) continue;
            if (common < 0) {
                common = width;
                commonPort = ports[i];
            } else if (width != common) {
                FailWidth(conn.signalLoc, conn.signal, width, common,
                          "port " + Quoted(commonPort) + " of " + decl.kind + " " + Quoted(decl.name));
            }
        }
    }

    // Inputs that must all have one width.
    static bool SharesWidth(Vyk_HdlOperator::Kind kind, const std::string& port) {
        // The selectors of a multiplexer or an encoder are left out, as their width says nothing
        // about the width of the data.
        switch (kind) {
        case Vyk_HdlOperator::KIND_ANDN:
        case Vyk_HdlOperator::KIND_ORN:
        case Vyk_HdlOperator::KIND_XORN: return true;
        case Vyk_HdlOperator::KIND_MUXCOMPACT:
        case Vyk_HdlOperator::KIND_ENCODER: return port.compare(0, 3, "sel") != 0;
        default: return false;
        }
    }

    // An input that stands in as one bit when open, whatever the output.
    static bool IsOpenControl(Vyk_HdlOperator::Kind kind, const std::string& port) {
        // Reset and Set are named here beside the control ports because OpenDataType allows them
        // to be wide when connected. Left open, they still count as one bit.
        return Vyk_TextOperators::IsControlPort(kind, port) || port == "Reset" || port == "Set";
    }

    // The type an input stands in with: its signal's, the type an open one
    // states, else the type the reader gives an open input.
    Vyk_HdlType InputType(const Vyk_TextConnection* conn, const Vyk_HdlType& stated, const Vyk_HdlType& open) {
        // Order of preference: the connected signal, the type written after "open", the caller's
        // default.
        if (conn) return Vyk_HdlType::OfSignal(FindSignal(conn->signal)->edge);
        return stated.IsNull() ? open : stated;
    }

    // The type of the stand-in signal an open input is created on.
    static Vyk_HdlType OpenInputType(Vyk_HdlOperator::Kind kind, const std::string& port,
                                     const Vyk_HdlType& outputType) {
        // With an output of 8 bits, an open data input stands in with the output's type, while an
        // open Reset stands in with one bit. Without a known output type, one bit is the fallback
        // for the data as well.
        if (IsOpenControl(kind, port) || outputType.IsNull()) return Vyk_HdlType::Bit();
        return outputType;
    }

    // The type an open data input stands in with: the output's, else, for a
    // register or latch whose output is open too, that of a wide reset or
    // set (Create wants them one bit or as wide as the data).
    Vyk_HdlType OpenDataType(Vyk_HdlOperator::Kind kind, const Vyk_HdlType& declared,
                             const std::vector<std::string>& ports,
                             const std::vector<const Vyk_TextConnection*>& slots) {
        // A latch with both its output and its data open and a Reset of 8 bits gets data of 8
        // bits. One bit would clash with that Reset in Create. Reset and Set are taken in port
        // order and the first wider than one bit decides; if neither is, the null type is
        // returned.
        if (!declared.IsNull()) return declared;
        if (kind != Vyk_HdlOperator::KIND_DFFRS && kind != Vyk_HdlOperator::KIND_LATCHRS) return declared;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i] || (ports[i] != "Reset" && ports[i] != "Set")) continue;
            const Vyk_HdlType type = Vyk_HdlType::OfSignal(FindSignal(slots[i]->signal)->edge);
            if (type.GetCardinalityStatic() > 1) return type;
        }
        return declared;
    }

    // The type the node gives an output the line does not declare, its
    // open data inputs read as one bit: what an open data input then
    // stands in with, as it does with a declared output's type, so that
    // the line means the same once its output is written declared (an open
    // operand of a 2-bit difference is a 2-bit value either way). Null
    // without an open data input, or when the node cannot be made so.
    Vyk_HdlType UndeclaredOutputType(Vyk_HdlOperator::Kind kind, const std::vector<std::string>& ports,
                                     const std::vector<const Vyk_TextConnection*>& slots,
                                     const std::vector<Vyk_HdlType>& statedOpen, const Vyk_TextOperatorArgs& args,
                                     const Vyk_TextNodeDecl& decl) {
        // Kinds whose output is handed in take their type from args.type, so there is nothing to
        // find out by trial.
        if (Vyk_TextOperators::OutputIsGiven(kind)) return Vyk_HdlType();
        bool openData = false;
        // The trial is worth its cost only for an input that is unconnected, states no type and is
        // not a control, since no other input depends on the answer.
        for (size_t i = 0; i < slots.size(); ++i)
            openData = openData || (!slots[i] && statedOpen[i].IsNull() && !IsOpenControl(kind, ports[i]));
        if (!openData) return Vyk_HdlType();
        std::vector<Vyk_Edge_Ptr> trial;
        // The trial runs on fresh signals, not the real ones, so the operator made here is a new
        // one and deleting it below touches nothing that earlier lines built.
        for (size_t i = 0; i < slots.size(); ++i)
            trial.push_back(m_block->CreateEdge("", InputType(slots[i], statedOpen[i], Vyk_HdlType::Bit())));
        const Vyk_Edge_Ptr output =
            Vyk_TextOperators::Create(kind, m_block, trial, Vyk_Edge_Ptr(), args, SourceOf(decl.source));
        Vyk_HdlType type;
        // A failed trial is not an error. The type stays null, the open inputs fall back to one
        // bit, and the real Create then reports a refusal if there is one.
        if (output) {
            type = output->GetHdlType();
            // The node is fetched through the output edge, so this must happen before that edge is
            // deleted.
            Vyk_Node* node = output->GetSrcPort(0) ? output->GetSrcPort(0)->GetNode() : nullptr;
            if (node) m_block->DeleteNodeFromBlock(node);
            m_block->DeleteEdgeFromBlock(output.get());
        }
        for (const Vyk_Edge_Ptr& edge : trial) m_block->DeleteEdgeFromBlock(edge.get());
        return type;
    }

    void BuildOperator(const Vyk_TextNodeDecl& decl) {
        const Vyk_HdlOperator::Kind kind = OperatorKind(decl);
        Vyk_TextOperatorArgs args = ReadArguments(kind, decl);
        const Vyk_TextConnection& outConn = decl.outputs.front();
        // Null both for an open output and for a signal that no earlier line made. In either case
        // the declared type is null and must come from the arguments or the inputs.
        SignalEntry* target = outConn.open ? nullptr : FindSignal(outConn.signal);
        const Vyk_HdlType declared = target ? target->edge->GetHdlType() : Vyk_HdlType();
        ResolveResultType(kind, decl, declared, args);

        const std::vector<std::string> ports = InputPorts(kind, decl, args);
        std::vector<Vyk_HdlType> statedOpen;
        const std::vector<const Vyk_TextConnection*> slots = PlaceInputs(decl, ports, statedOpen);
        CheckInputWidths(kind, decl, ports, slots);

        // Create runs on stand-in signals, which the real ones then replace:
        // Create may refuse open inputs and may hand back an existing
        // operator (an inverter of the same signal), and a netlist line
        // means a node of its own.
        std::vector<Vyk_Edge_Ptr> standIns;
        // Two attempts, the cheaper first: the declared output or a wide reset or set, then a
        // trial creation. If both give null, OpenInputType falls back to one bit.
        Vyk_HdlType openType = OpenDataType(kind, declared, ports, slots);
        if (openType.IsNull()) openType = UndeclaredOutputType(kind, ports, slots, statedOpen, args, decl);
        for (size_t i = 0; i < slots.size(); ++i)
            standIns.push_back(
                m_block->CreateEdge("", InputType(slots[i], statedOpen[i], OpenInputType(kind, ports[i], openType))));
        Vyk_Edge_Ptr memory;
        // ResolveResultType has made sure that args.type is set for these kinds, so the edge
        // standing for the memory gets its full type.
        if (Vyk_TextOperators::OutputIsGiven(kind)) memory = m_block->CreateEdge("", args.type);

        const Vyk_Edge_Ptr output =
            Vyk_TextOperators::Create(kind, m_block, standIns, memory, args, SourceOf(decl.source));
        if (!output) Fail(decl.loc, CreateRefusal(decl, args));
        // The operator is reached from its output: the first source port of that edge belongs to
        // the node that drives it. The cast gives null for a node that is not an operator.
        auto* op =
            dynamic_cast<Vyk_HdlOperator::Base*>(output->GetSrcPort(0) ? output->GetSrcPort(0)->GetNode() : nullptr);
        if (!op) Fail(decl.loc, decl.kind + " " + Quoted(decl.name) + " made no operator");
        CheckOutputWidth(output, decl);
        // Must come before ReplaceStandIns, which connects by position and would otherwise put
        // signals on the wrong ports.
        CheckPortsMade(op, decl, ports);
        ReplaceStandIns(op, slots, standIns);
        // Create may return an edge other than the one passed in, and the spare is then removed.
        // When they are the same edge it is the output itself, which ConnectOutput deals with.
        if (memory && memory != output) m_block->DeleteEdgeFromBlock(memory.get());
        NameNode(op, decl);
        SetMemoryIds(op, args);
        ConnectOutput(output, outConn, decl.kind + " " + Quoted(decl.name));
        // The port is asked of the operator rather than of the output edge, which ConnectOutput
        // deletes when the output is open.
        ApplyConnectionProperties(op->GetOutputPort(), outConn);
        if (!outConn.port.empty() && op->GetOutputPort() && outConn.port != op->GetOutputPort()->GetName())
            Fail(outConn.loc, decl.kind + "'s output port is " + Quoted(op->GetOutputPort()->GetName()) + ", not " +
                                  Quoted(outConn.port));
        ApplyProperties(op, decl.properties);
    }

    // A type worked out from the inputs (a product, a concatenation) is held
    // to the limit of a written one, or the text written of it would not
    // read back.
    void CheckOutputWidth(const Vyk_Edge_Ptr& output, const Vyk_TextNodeDecl& decl) {
        // Exactly kMaxBits is still accepted. The check runs before the real signals are
        // connected.
        const long bits = output->GetHdlType().GetCardinalityStatic();
        if (bits > Vyk_TextLimits::kMaxBits)
            Fail(decl.loc, "the output of " + decl.kind + " " + Quoted(decl.name) + " would have " +
                               std::to_string(bits) + " bits, more than the " +
                               std::to_string(Vyk_TextLimits::kMaxBits) + " a type may have");
    }

    // Kinds that take a result type get the declared output's type unless
    // the line gives one; a constant without either takes its text's width.
    void ResolveResultType(Vyk_HdlOperator::Kind kind, const Vyk_TextNodeDecl& decl, const Vyk_HdlType& declared,
                           Vyk_TextOperatorArgs& args) {
        if (args.hasType && args.type.IsNull()) Fail(decl.loc, "argument 'type' cannot be none");
        // A type written on the line wins over that of the declared signal. If the two differ in
        // width, ConnectOutput reports it later.
        if (!args.hasType && Vyk_TextOperators::TakesResultType(kind) && !declared.IsNull()) {
            args.type = declared;
            args.hasType = true;
        }
        const std::string name = decl.kind + " " + Quoted(decl.name);
        if (kind == Vyk_HdlOperator::KIND_CONST) {
            if (!args.hasType) {
                // Const["1"] becomes a single bit and Const["0101"] a vector of 4 bits.
                // ReadArguments has refused an empty text already, so the width is at least one.
                args.type = args.value.size() == 1 ? Vyk_HdlType::Bit()
                                                   : Vyk_HdlType::BitVector(static_cast<long>(args.value.size()));
                args.hasType = true;
            }
            // Holds for a type from any source: Const["0101"] onto a declared signal of 8 bits
            // fails with 4 against 8, since a constant is not extended to fit.
            const long width = args.type.GetCardinalityStatic();
            if (static_cast<long>(args.value.size()) != width)
                Fail(decl.loc, "constant " + Quoted(decl.name) + ": width " + std::to_string(args.value.size()) +
                                   " does not match " + std::to_string(width) + ", the width of its type");
        }
        // Without a type there would be nothing to create the memory's edge with in BuildOperator.
        if (Vyk_TextOperators::OutputIsGiven(kind) && !args.hasType)
            Fail(decl.loc, name + " writes a memory of unknown type: declare its output signal with a type");
        // The range test depends on the order of the enumerators, so a kind placed between KIND_20
        // and KIND_22 would fall under this rule too.
        const bool unnamed = kind == Vyk_HdlOperator::KIND_13 || kind == Vyk_HdlOperator::KIND_18 ||
                             (kind >= Vyk_HdlOperator::KIND_20 && kind <= Vyk_HdlOperator::KIND_22);
        if (unnamed && !args.hasType)
            Fail(decl.loc, name + " needs its output type: declare its output signal with a type or give 'type'");
    }

    // Create only says yes or no, so the message lists what it was given: for instance ('a' 8
    // bits, open) for one connected input of 8 bits and one open input without a stated type.
    std::string CreateRefusal(const Vyk_TextNodeDecl& decl, const Vyk_TextOperatorArgs& args) {
        std::string widths;
        for (const Vyk_TextConnection& conn : decl.inputs) {
            if (!widths.empty()) widths += ", ";
            widths += conn.open
                          ? (conn.openType.IsNull() ? "open" : "open : " + Vyk_TextOperators::TypeText(conn.openType))
                          : Quoted(conn.signal) + " " +
                                std::to_string(Vyk_HdlType::WidthOf(FindSignal(conn.signal)->edge)) + " bits";
        }
        std::string message = decl.kind + " " + Quoted(decl.name) + " cannot be built on these inputs (" + widths + ")";
        if (args.hasType) message += " and output type " + Vyk_TextOperators::TypeText(args.type);
        return message + "; docs/operators.md gives each kind's inputs and widths";
    }

    // Compares number, names and order, because the slots were laid out from the reader's own port
    // list and are later matched to the operator by index alone.
    static void CheckPortsMade(Vyk_HdlOperator::Base* op, const Vyk_TextNodeDecl& decl,
                               const std::vector<std::string>& ports) {
        bool same = op->GetNbInPorts() == static_cast<int>(ports.size());
        for (size_t i = 0; same && i < ports.size(); ++i)
            same = op->GetInPort(static_cast<int>(i))->GetName() == ports[i];
        if (!same)
            Fail(decl.loc,
                 decl.kind + " " + Quoted(decl.name) + " was made with other input ports than the reader expects");
    }

    void ReplaceStandIns(Vyk_HdlOperator::Base* op, const std::vector<const Vyk_TextConnection*>& slots,
                         const std::vector<Vyk_Edge_Ptr>& standIns) {
        for (size_t i = 0; i < slots.size(); ++i) {
            Vyk_Port* port = op->GetInPort(static_cast<int>(i));
            if (slots[i]) {
                FindSignal(slots[i]->signal)->edge->ConnectToPort(port);
                ApplyConnectionProperties(port, *slots[i]);
            }
            m_block->DeleteEdgeFromBlock(standIns[i].get());
        }
    }

    // Ids exist only on memory elements; for other operators the cast gives null and nothing is
    // stored.
    static void SetMemoryIds(Vyk_HdlOperator::Base* op, const Vyk_TextOperatorArgs& args) {
        auto* memory = dynamic_cast<Vyk_HdlOperator::MemoryElement*>(op);
        if (!memory) return;
        memory->SetProcessId(args.process);
        memory->SetGroupId(args.group);
        memory->SetStatementOrder(args.order);
    }

    // --- Instances and supplies -----------------------------------------

    const Definition& FindDefinition(const Vyk_TextNodeDecl& decl) {
        // The table is complete before the first body is built, so the block may be defined
        // further down in the text.
        const auto it = m_definitions.find(decl.kind);
        if (it == m_definitions.end()) {
            std::string message = "unknown block " + Quoted(decl.kind);
            Vyk_HdlOperator::Kind kind;
            if (Vyk_TextOperators::KindByName(decl.kind, kind))
                message += " (" + decl.kind + " is an operator kind: write 'op', not 'inst')";
            Fail(decl.kindLoc, message);
        }
        const Definition& def = it->second;
        if (def.decl->isTop) Fail(decl.kindLoc, "the top block " + Quoted(decl.kind) + " cannot be instantiated");
        // Catches only a block that instantiates itself directly. A cycle through other blocks
        // shows up once all links are known, in CheckHierarchy.
        if (def.node == m_block) Fail(decl.kindLoc, "block " + Quoted(decl.kind) + " cannot instantiate itself");
        return def;
    }

    // Creates the instance, then walks the connections once, in text order. Ports that the line
    // leaves out stay unconnected without an error.
    void BuildInstance(const Vyk_TextNodeDecl& decl) {
        const Definition& def = FindDefinition(decl);
        Vyk_Inst* inst = m_block->CreateBlockInst(decl.name, def.node);
        if (!inst) Fail(decl.loc, "instance " + Quoted(decl.name) + " cannot be created");
        NameNode(inst, decl);
        // Recorded for CheckHierarchy, with a copy of the name, since the line itself is dropped
        // after it is built.
        m_links.push_back({m_block, def.node, decl.name, decl.loc});
        // By the port itself: an instance of a bit-level macro has tens of
        // thousands of ports, and finding each one's position would cost
        // the square of that.
        std::unordered_set<const Vyk_Port*> connected;
        size_t position = 0;
        for (const Vyk_TextConnection& conn : decl.inputs) {
            // The position advances for named connections too, as in PlaceInputs, so an unnamed
            // one takes the port that matches its place in the line.
            Vyk_Port* port = InstancePort(inst, decl, conn, position++);
            // Tested before the open case, so a port written "open" counts as used and cannot be
            // connected again.
            if (!connected.insert(port).second)
                Fail(conn.loc, "port " + Quoted(port->GetName()) + " is connected twice");
            ApplyConnectionProperties(port, conn);
            if (conn.open) continue;
            // Only a pure output may make its signal. An input or inout port needs one that
            // exists, and ExpectSignal reports it otherwise.
            if (port->GetDir() == Vyk_Port::DIR_OUT && !FindSignal(conn.signal)) CreateOutputSignal(port, conn);
            SignalEntry& entry = ExpectSignal(conn.signal, conn.signalLoc);
            CheckConnectionWidth(entry, conn.signal, port->GetHdlType(), conn.signalLoc,
                                 "port " + Quoted(port->GetName()) + " of " + Quoted(decl.name));
            // An inout port counts as a driver as well, so two of them on one signal need
            // 'multidriven'.
            if (port->GetDir() != Vyk_Port::DIR_IN)
                AddDriver(entry, conn.signal,
                          "instance " + Quoted(decl.name) + " (port " + Quoted(port->GetName()) + ")", conn.loc);
            entry.edge->ConnectToPort(port);
        }
        ApplyProperties(inst, decl.properties);
        inst->SetSourceInfo(SourceOf(decl.source));
    }

    // An instance output, like an operator output, may name a signal that
    // no line declared: it is made with the port's type.
    void CreateOutputSignal(const Vyk_Port* port, const Vyk_TextConnection& conn) {
        Vyk_Edge* edge = CreateSignal(conn.signal, conn.signalLoc);
        // An untyped port leaves the signal without an info object, and it then reads as one bit.
        if (!port->GetHdlType().IsNull())
            edge->AttachObj(new Vyk_HdlInfo(port->GetHdlType(), Vyk_HdlInfo::KIND_GENERATED), Vyk_HdlInfo::OBJ_ID,
                            true);
        Register(conn.signal, edge);
    }

    Vyk_Port* InstancePort(Vyk_Inst* inst, const Vyk_TextNodeDecl& decl, const Vyk_TextConnection& conn,
                           size_t position) {
        // Position matters only without a port name. For a block of 3 ports, a fourth unnamed
        // connection has position 3 and is refused.
        if (conn.port.empty()) {
            if (position >= static_cast<size_t>(inst->GetNbPorts()))
                Fail(conn.loc, "too many connections: " + Quoted(decl.kind) + " has " +
                                   std::to_string(inst->GetNbPorts()) + " port" + (inst->GetNbPorts() == 1 ? "" : "s"));
            return inst->GetPort(static_cast<int>(position));
        }
        Vyk_Port* port = inst->GetPortByName(conn.port);
        if (!port) Fail(conn.loc, "block " + Quoted(decl.kind) + " has no port " + Quoted(conn.port));
        return port;
    }

    // Variable k of the function is the port of the k-th connection.
    void BuildEquation(const Vyk_TextNodeDecl& decl) {
        // Input ports are made first, in connection order, then the function is parsed against
        // their names, and the output port comes last. The parser needs the full list of
        // variables, so it cannot run earlier.
        Vyk_Eqn* eqn = m_block->CreateBlockEqn(decl.name);
        NameNode(eqn, decl);
        std::vector<std::string> variables;
        for (const Vyk_TextConnection& conn : decl.inputs) {
            // The number counts the connections before it, named ones included: "a=x, y" gives
            // ports a and in1. A line "in1=x, y" is refused, since y would become in1 as well.
            const std::string name = conn.port.empty() ? "in" + std::to_string(variables.size()) : conn.port;
            if (eqn->GetPortByName(name)) Fail(conn.loc, "port " + Quoted(name) + " is connected twice");
            Vyk_Port* port = eqn->CreatePort(name, Vyk_Port::DIR_IN);
            variables.push_back(name);
            ApplyConnectionProperties(port, conn);
            if (!conn.open) ExpectSignal(conn.signal, conn.signalLoc).edge->ConnectToPort(port);
        }
        std::string error;
        DomFctTree* tree = Vyk_TextEquations::ParseFunction(decl.kind, variables, &error);
        // A null tree means the function text was not accepted, and the parser's own message is
        // passed on at the place of that text.
        if (!tree) Fail(decl.kindLoc, error);
        Vyk_Eqn_Helper::CoverTreeAndCreatePorts(eqn, tree);
        const Vyk_TextConnection& out = decl.outputs.front();
        // Without a port name the output port is called after the node. It shares one name space
        // with the inputs, so an equation 'a' that has an input port 'a' needs its output port
        // named.
        const std::string outName = out.port.empty() ? decl.name : out.port;
        if (eqn->GetPortByName(outName)) Fail(out.loc, "port " + Quoted(outName) + " is connected twice");
        Vyk_Port* port = eqn->CreatePort(outName, Vyk_Port::DIR_OUT);
        ApplyConnectionProperties(port, out);
        if (!out.open) {
            // A signal first made here has no type attached, so it counts as one bit for the lines
            // that follow.
            if (!FindSignal(out.signal)) Register(out.signal, CreateSignal(out.signal, out.signalLoc));
            SignalEntry& entry = ExpectSignal(out.signal, out.signalLoc);
            AddDriver(entry, out.signal, "eqn " + Quoted(decl.name), out.loc);
            entry.edge->ConnectToPort(port);
        }
        ApplyProperties(eqn, decl.properties);
        eqn->SetSourceInfo(SourceOf(decl.source));
    }

    // A block has at most one ground and one power node. A second line for either is refused, even
    // under another name.
    void BuildSupply(const Vyk_TextNodeDecl& decl) {
        const bool ground = decl.what == Vyk_TextNodeDecl::GROUND;
        // Asked with false first to see whether the node is there, since asking with true creates
        // it. The cast gives both branches of the conditional one pointer type.
        Vyk_Node* existing = ground ? static_cast<Vyk_Node*>(m_block->GetGnd(false)) : m_block->GetVcc(false);
        if (existing)
            Fail(decl.loc, "block " + Quoted(m_decl.name) + " has a " + (ground ? "ground" : "power") +
                               " node already (" + Quoted(existing->GetName()) + ")");
        Vyk_Node* node = ground ? static_cast<Vyk_Node*>(m_block->GetGnd(true)) : m_block->GetVcc(true);
        // A supply comes with its output edge already in place, so it goes through ConnectOutput
        // like an operator's output and can name a declared signal, make a new one or stay open.
        const Vyk_Edge_Ptr output = node->GetOutPort(0)->GetEdge();
        NameNode(node, decl);
        ConnectOutput(output, decl.outputs.front(), (ground ? "gnd " : "vcc ") + Quoted(decl.name));
        ApplyConnectionProperties(node->GetOutPort(0), decl.outputs.front());
        ApplyProperties(node, decl.properties);
        node->SetSourceInfo(SourceOf(decl.source));
    }

    Vyk_HierBlock* m_block;
    const Vyk_TextBlockDecl& m_decl;
    const std::map<std::string, Definition>& m_definitions;
    // Shared by the bodies of all blocks, as a cycle can run through several of them.
    std::vector<HierarchyLink>& m_links;
    // Looked up once per connection and never walked: hashed, so a block
    // of 10^5 signals does not pay a string comparison per tree level.
    std::unordered_map<std::string, SignalEntry> m_signals;
    // Where each node name was first used, so that a second use can point back to it.
    std::unordered_map<std::string, Vyk_TextLocation> m_nodes;
};

// --- The whole netlist ------------------------------------------------------

// The bus delimiters a netlist names its bits with, in force while it is
// built (the bit ports its macro descriptions make are named with them, and
// must meet the ports the text lists); those in force before, afterwards.
class NetlistBusDelimiters {
public:
    // The old delimiters are saved before the new ones are set. The text is used without a check
    // here, so ApplySettings must have run before. It has also refused a repeated property, so at
    // most one setting matches.
    explicit NetlistBusDelimiters(const std::vector<Vyk_TextProperty>& settings)
        : m_before{Vyk_BusInfo::GetLeftDelim(), Vyk_BusInfo::GetRightDelim()} {
        for (const Vyk_TextProperty& setting : settings)
            if (StrEqualNoCase(setting.name, "bus_delimiter")) Vyk_BusInfo::SetBusDelim(setting.value.text);
    }
    // Runs when a failure is thrown as well, so a netlist that cannot be built does not change the
    // delimiters for the rest of the program.
    ~NetlistBusDelimiters() { Vyk_BusInfo::SetBusDelim(m_before); }
    // A copy would put the old delimiters back a second time, possibly while another netlist is
    // being built.
    NetlistBusDelimiters(const NetlistBusDelimiters&) = delete;
    NetlistBusDelimiters& operator=(const NetlistBusDelimiters&) = delete;

private:
    std::string m_before;
};

// Builds one netlist into one graph and is used once. Its table of definitions and its links live
// across all blocks, while BlockBodyBuilder holds what belongs to a single block.
class GraphBuilder {
public:
    GraphBuilder(Vyk_TextNetlist& netlist, Vyk_Graph& graph) : m_netlist(netlist), m_graph(graph) {}

    void Build() {
        // The settings come before the delimiters because they check the text that
        // NetlistBusDelimiters uses, and the delimiters come before the definitions because macro
        // descriptions name ports with them.
        ApplySettings();
        const NetlistBusDelimiters delimiters(m_netlist.settings);
        // A full pass over the blocks, so that each has its node and ports before a body refers to
        // it.
        for (const Vyk_TextBlockDecl& decl : m_netlist.blocks) CreateDefinition(decl);
        for (Vyk_TextBlockDecl& decl : m_netlist.blocks) {
            // Macros have no body to build here; their ports and description were dealt with in
            // CreateDefinition.
            if (decl.isMacro) continue;
            // The cast holds because blocks that are not macros were made by CreateBlockTop or
            // CreateBlockDef.
            auto* block = static_cast<Vyk_HierBlock*>(m_definitions.at(decl.name).node);
            BlockBodyBuilder(block, decl, m_definitions, m_links).Build(decl.nodes);
        }
        // Needs the links of all bodies, so it can only come last.
        CheckHierarchy();
    }

private:
    void ApplySettings() {
        for (const Vyk_TextProperty& setting : m_netlist.settings) {
            // The delimiter must be exactly two characters, left then right: "<>" gives '<' and
            // '>'. Its name is matched without regard to case, as in NetlistBusDelimiters.
            // Afterwards it is stored on the graph like the other settings.
            if (!StrEqualNoCase(setting.name, "bus_delimiter")) continue;
            if (setting.value.kind != Vyk_TextValue::STRING || setting.value.text.size() != 2)
                Fail(setting.value.loc, "bus_delimiter must be a text of two characters, as in \"<>\"");
        }
        ApplyProperties(&m_graph, m_netlist.settings);
    }

    // Makes the node for one declaration, records it, and adds its properties and ports. The ports
    // must exist before the bodies are built, as ConnectBlockPorts and InstancePort look them up.
    void CreateDefinition(const Vyk_TextBlockDecl& decl) {
        const auto previous = m_definitions.find(decl.name);
        if (previous != m_definitions.end())
            Fail(decl.loc, "block " + Quoted(decl.name) + " is defined twice (first at " +
                               AtLine(previous->second.decl->loc) + ")");
        Vyk_Node* node = nullptr;
        if (decl.isTop) {
            if (m_top)
                Fail(decl.loc, "a second top block " + Quoted(decl.name) + " (the top block is " + Quoted(m_top->name) +
                                   ", " + AtLine(m_top->loc) + ")");
            m_top = &decl;
            node = m_graph.CreateBlockTop(decl.name);
        } else if (decl.isMacro) {
            // The macro is created under its type name but recorded below under decl.name, which
            // is the name that instances use.
            Vyk_Macro* macro = m_graph.CreateBlockMacro(decl.typeName);
            macro->KeepWithoutInstances();
            node = macro;
        } else {
            node = m_graph.CreateBlockDef(decl.name);
        }
        m_definitions[decl.name] = Definition{node, &decl};
        ApplyProperties(node, decl.properties);
        CreatePorts(node, decl);
        // Comes after CreatePorts, so the listed ports are there for the description to meet. The
        // cast relies on a description being given only for a macro.
        if (decl.description.present) Vyk_TextMacros::Attach(decl.description, static_cast<Vyk_Macro*>(node));
    }

    static void CreatePorts(Vyk_Node* node, const Vyk_TextBlockDecl& decl) {
        for (const Vyk_TextPortDecl& portDecl : decl.ports) {
            Vyk_Port* port = node->CreatePort(portDecl.name, portDecl.dir);
            // A null result is reported as a repeated port name.
            if (!port)
                Fail(portDecl.loc,
                     "port " + Quoted(portDecl.name) + " is declared twice in block " + Quoted(decl.name));
            if (portDecl.dir == Vyk_Port::DIR_INOUT) port->SetInOut(true);
            // A port without a type stays untyped, and connections to it are not checked for
            // width.
            if (!portDecl.type.IsNull()) port->SetHdlType(portDecl.type);
            ApplyProperties(port, portDecl.properties);
        }
    }

    // A block may not contain itself through its instances: the hierarchy
    // must be a tree (or a DAG) for the flow to walk it. The walk takes the
    // blocks in creation order and their instances in file order, so the
    // error names the same instance on every run.
    void CheckHierarchy() const {
        std::map<uint64_t, std::vector<const HierarchyLink*>> children;  // by the parent's creation number
        // The pointers lead into m_links, which no longer grows at this point. Adding links in
        // file order keeps each block's instances in that order.
        for (const HierarchyLink& link : m_links) children[link.parent->GetId()].push_back(&link);
        std::unordered_map<uint64_t, int> state;  // 1: on the current path, 2: done
        for (const auto& entry : children) {
            // A block seen for the first time gets state 0 from the map. One that an earlier walk
            // has finished is not walked again.
            if (state[entry.first]) continue;
            // Iterative depth-first walk: hostile input may nest deeply.
            std::vector<std::pair<uint64_t, size_t>> stack{{entry.first, 0}};
            state[entry.first] = 1;
            while (!stack.empty()) {
                auto& top = stack.back();
                const auto it = children.find(top.first);
                // Either the block has no instances, and so no entry in the map, or its last one
                // has been followed. It leaves the path as done.
                if (it == children.end() || top.second >= it->second.size()) {
                    state[top.first] = 2;
                    stack.pop_back();
                    continue;
                }
                // The index moves on before a child is pushed, because the push may move the
                // stack's storage and leave 'top' dangling.
                const HierarchyLink* link = it->second[top.second++];
                const uint64_t child = link->child->GetId();
                // The child is still open on the path, so the path has closed on itself. If A
                // holds B and B holds A, the walk from A marks A and B as 1, then finds A again
                // through the instance inside B and names that instance.
                if (state[child] == 1)
                    Fail(link->loc, "instance " + Quoted(link->instance) + " makes block " +
                                        Quoted(link->child->GetName()) + " contain itself");
                // A finished child is skipped, so a block shared by several parents is walked
                // once. With A holding B and C, and both holding D, D is done after B and the link
                // from C passes without an error.
                if (state[child] == 0) {
                    state[child] = 1;
                    stack.emplace_back(child, 0);
                }
            }
        }
    }

    // Not const, because building a body empties its list of node lines.
    Vyk_TextNetlist& m_netlist;
    Vyk_Graph& m_graph;
    std::map<std::string, Definition> m_definitions;
    std::vector<HierarchyLink> m_links;
    // The declaration of the top block once it has been met, kept so that a second one can be
    // refused with the name and line of the first.
    const Vyk_TextBlockDecl* m_top = nullptr;
};

}  // namespace

// Changes both arguments: the node lines of the netlist are used up, and the graph is filled as
// the build goes. A mistake in the text leaves as an exception, with the graph built only up to
// that point.
void Vyk_TextGraphBuilder::Build(Vyk_TextNetlist& netlist, Vyk_Graph& graph) { GraphBuilder(netlist, graph).Build(); }
