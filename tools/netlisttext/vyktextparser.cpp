/*
 * Turns netlist text into a Vyk_TextNetlist, a plain record of what was written together with the
 * locations later messages need. A recursive-descent parser reads tokens from one stream:
 * ParseNetlist picks a method by the leading word, blocks and macros do the same for their items,
 * and the items share the methods for lists, values and types. Operator kinds and signal names are
 * kept as text and not looked up here. The first error throws Vyk_TextFailure and ends the parse,
 * so no partial netlist is returned.
 */
#include "netlisttext/vyktextparser.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

// The phrases carry their article, so that they fit straight into a message. The return after the
// switch covers a value outside the enumeration.
const char* Vyk_TextValue::KindName(Kind kind) {
    switch (kind) {
    case STRING: return "a string";
    case INTEGER: return "an integer";
    case UNSIGNED: return "an unsigned integer";
    case REAL: return "a real number";
    case BOOLEAN: return "true or false";
    case WORD: return "a word";
    case TYPE: return "a type";
    case LIST: return "a list";
    }
    return "a value";
}

namespace {

// Parses one integer text ([-]digits) into the range; false when it does
// not fit.
bool ParseInteger(const std::string& text, long long low, long long high, long long* value) {
    if (text.empty()) return false;
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative) i = 1;
    // A lone "-" has no digits and is no number.
    if (i >= text.size()) return false;
    // Accumulated as a negative number so that the lowest value fits too.
    long long acc = 0;
    // Written as a subtraction because 9223372036854775808 does not fit a long long, so the lowest
    // value cannot be written as one negated literal.
    const long long limit = -9223372036854775807LL - 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        // Tests before multiplying, as signed overflow is undefined. Division rounds toward zero,
        // which makes the bound exact: with acc at -922337203685477580, digit 8 passes and reaches
        // the lowest value, while digit 9 gives a bound of -922337203685477579 and is refused.
        if (acc < (limit + digit) / 10) return false;
        acc = acc * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart, so negating it would overflow.
        if (acc == limit) return false;
        acc = -acc;
    }
    // The caller's range is applied last, and value is written only on success.
    if (acc < low || acc > high) return false;
    *value = acc;
    return true;
}

// Each parse method starts at the first token of its construct and leaves the stream just behind
// the last one. The methods share nothing but that stream; results travel through return values or
// the record passed in.
class Parser {
public:
    explicit Parser(const std::string& text) : m_tokens(text) {}

    Vyk_TextNetlist ParseNetlist() {
        Vyk_TextNetlist netlist;
        bool first = true;
        while (Peek().kind != Vyk_TextToken::END_OF_INPUT) {
            // Has to come before the Peek: the reference taken there is used by the tests below
            // and by the failure message.
            m_tokens.Release();
            const Vyk_TextToken& token = Peek();
            if (token.IsWord("version")) {
                // The version line may be missing, but nothing may precede it. As first is also
                // cleared after a version line, a second one fails here too.
                if (!first) Fail(token.loc, "'version' must come first");
                ParseVersion(netlist);
            } else if (token.IsWord("set")) {
                netlist.settings.push_back(ParseSetting());
            } else if (token.IsWord("block") || token.IsWord("top")) {
                // Neither word is consumed yet; ParseBlock reads "top" itself to set isTop.
                netlist.blocks.push_back(ParseBlock());
            } else if (token.IsWord("macro")) {
                netlist.blocks.push_back(ParseMacro());
            } else {
                Fail(token.loc, "expected 'block', 'top block', 'macro' or 'set', found " + token.Describe());
            }
            first = false;
        }
        return netlist;
    }

private:
    // --- Token access ---------------------------------------------------

    // Only the statement being read is held: every loop over statements
    // releases the tokens of those before it, while no reference to one is
    // kept.
    const Vyk_TextToken& Peek(size_t ahead = 0) { return m_tokens.Peek(ahead); }
    const Vyk_TextToken& Next() { return m_tokens.Next(); }

    // Declared noreturn so that methods such as ParseDirection can end in a failure without
    // returning a value.
    [[noreturn]] static void Fail(const Vyk_TextLocation& loc, const std::string& message) {
        throw Vyk_TextFailure(loc, message);
    }

    // Consumes the token only on a match, so a chain of Accept calls can try alternatives one
    // after another and still find the unmatched token in place for the message.
    bool AcceptPunct(const char* p) {
        if (!Peek().IsPunct(p)) return false;
        Next();
        return true;
    }

    bool AcceptWord(const char* w) {
        if (!Peek().IsWord(w)) return false;
        Next();
        return true;
    }

    // The text in what follows "expected" in the message, so it is worded as a phrase, such as
    // "'=' after the setting name".
    const Vyk_TextToken& ExpectPunct(const char* p, const char* what) {
        if (!Peek().IsPunct(p)) Fail(Peek().loc, std::string("expected ") + what + ", found " + Peek().Describe());
        return Next();
    }

    const Vyk_TextToken& ExpectWord(const char* w, const char* what) {
        if (!Peek().IsWord(w)) Fail(Peek().loc, std::string("expected ") + what + ", found " + Peek().Describe());
        return Next();
    }

    // A name: a bare name that is not a keyword, or a quoted one.
    std::string ExpectName(const char* what, Vyk_TextLocation* loc = nullptr) {
        const Vyk_TextToken& token = Peek();
        if (token.kind != Vyk_TextToken::NAME && token.kind != Vyk_TextToken::STRING)
            Fail(token.loc, std::string("expected ") + what + ", found " + token.Describe());
        // A quoted name can be empty, and an empty text stands for "not given" elsewhere, as in a
        // connection without a port name.
        if (token.text.empty()) Fail(token.loc, std::string("expected ") + what + ", found an empty name");
        if (loc) *loc = token.loc;
        return Next().text;
    }

    // Reads a plain integer within low..high, both included. A number with the "u" suffix is
    // refused, as that spelling belongs to unsigned values. The token is consumed only after the
    // checks, so a failure points at the number.
    long long ExpectInteger(const char* what, long long low, long long high) {
        const Vyk_TextToken& token = Peek();
        if (token.kind != Vyk_TextToken::INTEGER || token.text.back() == 'u')
            Fail(token.loc, std::string("expected ") + what + ", found " + token.Describe());
        long long value = 0;
        if (!ParseInteger(token.text, low, high, &value))
            Fail(token.loc, std::string(what) + " " + token.text + " is out of range (" + std::to_string(low) + ".." +
                                std::to_string(high) + ")");
        Next();
        return value;
    }

    // --- Top level ------------------------------------------------------

    void ParseVersion(Vyk_TextNetlist& netlist) {
        Next();
        // Saved before the number is consumed, so that the message about an unsupported version
        // points at it.
        const Vyk_TextLocation at = Peek().loc;
        netlist.version = static_cast<int>(ExpectInteger("a version number", 0, 1000000));
        if (netlist.version != 1)
            Fail(at, "unsupported version " + std::to_string(netlist.version) + " (this reader knows version 1)");
    }

    Vyk_TextProperty ParseSetting() {
        Next();
        Vyk_TextProperty setting;
        setting.name = ExpectName("a setting name", &setting.loc);
        ExpectPunct("=", "'=' after the setting name");
        setting.value = ParseValue(0);
        return setting;
    }

    // Reads "[top] block NAME {properties} items end". Ports and signals go to lists of their own,
    // while operators, instances, supplies and equations share nodes in text order. If the input
    // stops before "end", no branch matches and the last one reports it.
    Vyk_TextBlockDecl ParseBlock() {
        Vyk_TextBlockDecl block;
        block.loc = Peek().loc;
        if (AcceptWord("top")) block.isTop = true;
        ExpectWord("block", block.isTop ? "'block' after 'top'" : "'block'");
        block.name = ExpectName("a block name");
        block.properties = ParseOptionalProperties();
        for (;;) {
            m_tokens.Release();
            const Vyk_TextToken& token = Peek();
            if (AcceptWord("end")) return block;
            if (token.IsWord("port")) {
                block.ports.push_back(ParsePort(false));
            } else if (token.IsWord("signal")) {
                block.signals.push_back(ParseSignal());
            } else if (token.IsWord("op")) {
                block.nodes.push_back(ParseOperator());
            } else if (token.IsWord("inst")) {
                block.nodes.push_back(ParseInstance());
            } else if (token.IsWord("gnd") || token.IsWord("vcc")) {
                block.nodes.push_back(ParseSupply());
            } else if (token.IsWord("eqn")) {
                block.nodes.push_back(ParseEquation());
            } else {
                Fail(token.loc, "expected 'port', 'signal', 'op', 'inst', 'gnd', 'vcc', 'eqn' or 'end' in block '" +
                                    block.name + "', found " + token.Describe());
            }
        }
    }

    Vyk_TextBlockDecl ParseMacro() {
        Vyk_TextBlockDecl block;
        block.isMacro = true;
        block.loc = Next().loc;
        block.name = ExpectName("a macro block name");
        // The type name equals the block name unless "type" gives another one.
        block.typeName = block.name;
        if (AcceptWord("type")) block.typeName = ExpectName("the macro's type name");
        block.properties = ParseOptionalProperties();
        for (;;) {
            m_tokens.Release();
            const Vyk_TextToken& token = Peek();
            if (AcceptWord("end")) return block;
            if (token.IsWord("port")) {
                block.ports.push_back(ParsePort(true));
            } else if (token.IsWord("description")) {
                // A second description would silently replace the first, so it is refused. A macro
                // without any is accepted, with present left unset.
                if (block.description.present) Fail(token.loc, "macro block '" + block.name + "' has two descriptions");
                block.description = ParseDescription();
            } else {
                Fail(token.loc, "expected 'port', 'description' or 'end' in macro block '" + block.name + "', found " +
                                    token.Describe());
            }
        }
    }

    // --- Block items ----------------------------------------------------

    int ParseDirection() {
        // Still the current token when the failure below is reached, since no Accept call has
        // consumed anything by then.
        const Vyk_TextToken& token = Peek();
        if (AcceptWord("in")) return Vyk_Port::DIR_IN;
        if (AcceptWord("out")) return Vyk_Port::DIR_OUT;
        if (AcceptWord("inout")) return Vyk_Port::DIR_INOUT;
        Fail(token.loc, "expected a port direction ('in', 'out' or 'inout'), found " + token.Describe());
    }

    // Reads "port DIRECTION NAME : TYPE [on SIGNAL | open] {properties}", for blocks and macros
    // alike; ofMacro only forbids the part about the inner signal.
    Vyk_TextPortDecl ParsePort(bool ofMacro) {
        Vyk_TextPortDecl port;
        port.loc = Next().loc;
        port.dir = ParseDirection();
        port.name = ExpectName("a port name", &port.signalLoc);
        ExpectPunct(":", "':' and the port's type");
        port.type = ParseType(0);
        // Without "on" the port is tied to the signal of its own name, and signalLoc already
        // points at that name. "port in A : bit on S" replaces both with those of S.
        port.signal = port.name;
        // Looks without consuming, so that the failure for a macro points at "on" or "open"
        // itself.
        if (Peek().IsWord("on") || Peek().IsWord("open")) {
            if (ofMacro) Fail(Peek().loc, "a macro block's port has no inner signal");
            if (AcceptWord("open")) port.open = true;
            else {
                Next();
                port.signal = ExpectName("the name of the port's signal after 'on'", &port.signalLoc);
            }
        }
        port.properties = ParseOptionalProperties();
        return port;
    }

    Vyk_TextSignalDecl ParseSignal() {
        Vyk_TextSignalDecl signal;
        signal.loc = Next().loc;
        signal.name = ExpectName("a signal name");
        if (AcceptPunct(":")) {
            signal.hasType = true;
            signal.type = ParseType(0);
        }
        // The attributes may come in any order and end at the first word that is not one of them.
        // A repeated kind or init overrides the earlier one, while flags add up.
        for (;;) {
            if (AcceptWord("kind")) {
                signal.hasKind = true;
                signal.kind = ParseSignalKind();
            } else if (Peek().IsWord("init")) {
                Next();
                // Remembered separately from the signal's location, so that the initial value can
                // be pointed at on its own.
                signal.initLoc = Peek().loc;
                if (Peek().kind != Vyk_TextToken::STRING)
                    Fail(Peek().loc, "expected the initial value text in double quotes, found " + Peek().Describe());
                signal.hasInit = true;
                signal.initText = Next().text;
            } else if (AcceptWord("multidriven")) {
                signal.multiDriven = true;
            } else if (AcceptWord("flag")) {
                // Combined by OR, so several "flag" attributes on one signal accumulate.
                signal.flags |= ParseSignalFlag();
            } else {
                break;
            }
        }
        signal.properties = ParseOptionalProperties();
        signal.source = ParseOptionalSource();
        return signal;
    }

    Vyk_HdlInfo::SignalKind ParseSignalKind() {
        const Vyk_TextToken& token = Peek();
        if (AcceptWord("named")) return Vyk_HdlInfo::KIND_NAMED;
        if (AcceptWord("generated")) return Vyk_HdlInfo::KIND_GENERATED;
        if (AcceptWord("internal")) return Vyk_HdlInfo::KIND_INTERNAL;
        Fail(token.loc, "expected a signal kind ('named', 'generated' or 'internal'), found " + token.Describe());
    }

    unsigned ParseSignalFlag() {
        const Vyk_TextToken& token = Peek();
        if (AcceptWord("keep")) return Vyk_Edge::FLAG_KEEP;
        if (AcceptWord("internal")) return Vyk_Edge::FLAG_INTERNAL;
        // A flag without a word can be given as its number. The range is that of a nonzero 32-bit
        // mask, so "flag 0" is refused.
        if (token.kind == Vyk_TextToken::INTEGER)
            return static_cast<unsigned>(ExpectInteger("a flag value", 1, 4294967295LL));
        Fail(token.loc, "expected a signal flag ('keep', 'internal' or a number), found " + token.Describe());
    }

    // Reads "op NAME KIND [arguments] {properties} (inputs) -> output @ "file":line". The kind is
    // taken as any name, with its location, and whether it exists or suits the inputs is not asked
    // here.
    Vyk_TextNodeDecl ParseOperator() {
        Vyk_TextNodeDecl node;
        node.what = Vyk_TextNodeDecl::OPERATOR;
        node.loc = Next().loc;
        node.name = ExpectName("an operator name");
        node.kind = ExpectName("an operator kind", &node.kindLoc);
        if (AcceptPunct("[")) node.arguments = ParseArguments("]");
        node.properties = ParseOptionalProperties();
        // An operator without inputs (a constant) may leave out "()".
        if (!Peek().IsPunct("->")) {
            ExpectPunct("(", "'(' and the operator's inputs");
            // Only operator inputs may state the type of an open port, hence the true.
            node.inputs = ParseConnections(true);
        }
        ExpectPunct("->", "'->' and the operator's output");
        node.outputs.push_back(ParseConnection());
        node.source = ParseOptionalSource();
        return node;
    }

    Vyk_TextNodeDecl ParseInstance() {
        Vyk_TextNodeDecl node;
        node.what = Vyk_TextNodeDecl::INSTANCE;
        node.loc = Next().loc;
        node.name = ExpectName("an instance name");
        node.kind = ExpectName("the name of the instantiated block", &node.kindLoc);
        node.properties = ParseOptionalProperties();
        ExpectPunct("(", "'(' and the instance's connections");
        // The whole connection list goes to inputs, whatever the direction, because the directions
        // belong to the instantiated block, which is not looked up here. outputs stays empty for
        // an instance.
        node.inputs = ParseConnections();
        node.source = ParseOptionalSource();
        return node;
    }

    Vyk_TextNodeDecl ParseSupply() {
        Vyk_TextNodeDecl node;
        // Has to be decided before Next consumes the word that tells the two apart.
        node.what = Peek().IsWord("gnd") ? Vyk_TextNodeDecl::GROUND : Vyk_TextNodeDecl::POWER;
        node.loc = Next().loc;
        node.name = ExpectName("a supply node name");
        node.properties = ParseOptionalProperties();
        ExpectPunct("->", "'->' and the supply's output signal");
        node.outputs.push_back(ParseConnection());
        node.source = ParseOptionalSource();
        return node;
    }

    Vyk_TextNodeDecl ParseEquation() {
        Vyk_TextNodeDecl node;
        node.what = Vyk_TextNodeDecl::EQUATION;
        node.loc = Next().loc;
        node.name = ExpectName("an equation name");
        node.kindLoc = Peek().loc;
        // Tested here instead of with ExpectName, which would accept a bare name as well and
        // refuse an empty string. The function text is stored in kind.
        if (Peek().kind != Vyk_TextToken::STRING) Fail(Peek().loc, "expected the equation's function as a string");
        node.kind = Next().text;
        node.properties = ParseOptionalProperties();
        ExpectPunct("(", "'(' and the equation's inputs");
        node.inputs = ParseConnections();
        ExpectPunct("->", "'->' and the equation's output signal");
        node.outputs.push_back(ParseConnection());
        node.source = ParseOptionalSource();
        return node;
    }

    Vyk_TextDescription ParseDescription() {
        Vyk_TextDescription description;
        description.present = true;
        description.loc = Next().loc;
        description.className = ExpectName("the macro description's class name");
        ExpectPunct("(", "'(' and the description's arguments");
        // The same argument syntax as an operator's, closed by a parenthesis instead of a bracket.
        description.arguments = ParseArguments(")");
        return description;
    }

    // --- Lists ----------------------------------------------------------

    // Items up to the closing bracket (the opening one is read); a trailing
    // comma is allowed.
    template <class Item, class ParseItem>
    std::vector<Item> ParseList(const char* close, ParseItem parseItem) {
        std::vector<Item> items;
        // Testing for the close before each item covers both the empty list and the one after a
        // trailing comma: in "(a, b,)" the second comma is read below and the loop then ends here.
        while (!AcceptPunct(close)) {
            items.push_back(parseItem());
            if (AcceptPunct(close)) break;
            // The temporary string lives until the end of this statement, so the pointer stays
            // valid during the call.
            ExpectPunct(",", (std::string("',' or '") + close + "'").c_str());
        }
        return items;
    }

    // typedOpen: an operator's inputs, where "open : TYPE" states the type
    // of the port left open.
    std::vector<Vyk_TextConnection> ParseConnections(bool typedOpen = false) {
        return ParseList<Vyk_TextConnection>(")", [this, typedOpen] { return ParseConnection(typedOpen); });
    }

    // Reads "[PORT =] SIGNAL {properties}", with "open" in place of the signal for an unconnected
    // port. A connection without a port name leaves port empty and counts by its position.
    Vyk_TextConnection ParseConnection(bool typedOpen = false) {
        Vyk_TextConnection conn;
        conn.loc = Peek().loc;
        // One token of lookahead decides: a name is a port only if "=" follows, otherwise it is
        // already the signal.
        if (Peek(1).IsPunct("=") && (Peek().kind == Vyk_TextToken::NAME || Peek().kind == Vyk_TextToken::STRING)) {
            conn.port = Next().text;
            if (conn.port.empty()) Fail(conn.loc, "expected a port name, found an empty name");
            Next();
        }
        conn.signalLoc = Peek().loc;
        if (AcceptWord("open")) {
            conn.open = true;
            // Elsewhere a colon after "open" is left unread, and the list then fails on it for
            // want of a comma.
            if (typedOpen && AcceptPunct(":")) conn.openType = ParseType(0);
        } else {
            conn.signal = ExpectName("a signal name or 'open'");
        }
        conn.properties = ParseOptionalProperties();
        return conn;
    }

    std::vector<Vyk_TextArgument> ParseArguments(const char* close) {
        return ParseList<Vyk_TextArgument>(close, [this] {
            Vyk_TextArgument arg;
            arg.loc = Peek().loc;
            // "name=value" is a named argument, anything else a positional one with an empty name:
            // in "[type=bit, true]" the first is named and the second is not. Unlike a port name,
            // an argument name cannot be quoted.
            if (Peek(1).IsPunct("=") && Peek().kind == Vyk_TextToken::NAME) {
                arg.name = Next().text;
                Next();
            }
            arg.value = ParseValue(0);
            return arg;
        });
    }

    std::vector<Vyk_TextProperty> ParseOptionalProperties() {
        // Missing braces and empty ones both give an empty list. An entry reads "NAME[:SCOPE] =
        // VALUE".
        if (!AcceptPunct("{")) return {};
        return ParseList<Vyk_TextProperty>("}", [this] {
            Vyk_TextProperty prop;
            prop.name = ExpectName("a property name", &prop.loc);
            if (AcceptPunct(":")) prop.scope = ParseScope();
            ExpectPunct("=", "'=' and the property's value");
            prop.value = ParseValue(0);
            return prop;
        });
    }

    // A scope the library has no name for is kept by its number.
    Vyk_Property::PropertyType ParseScope() {
        const Vyk_TextToken& token = Peek();
        // The position in this list is cast to the scope, so the order has to follow the values of
        // Vyk_Property::PropertyType.
        static const char* const names[] = {"vyk", "rtl", "netlist", "analysis"};
        for (int i = 0; i < 4; ++i)
            if (AcceptWord(names[i])) return static_cast<Vyk_Property::PropertyType>(i);
        if (token.kind == Vyk_TextToken::INTEGER)
            return static_cast<Vyk_Property::PropertyType>(ExpectInteger("a property scope", 0, 255));
        Fail(token.loc,
             "expected a property scope ('vyk', 'rtl', 'netlist', 'analysis' or a number), found " + token.Describe());
    }

    Vyk_TextSource ParseOptionalSource() {
        Vyk_TextSource source;
        // Without "@" the record goes back with present unset. Once "@" is read, both the file and
        // the line are required.
        if (!AcceptPunct("@")) return source;
        if (Peek().kind != Vyk_TextToken::STRING)
            Fail(Peek().loc, "expected the source file name in double quotes after '@', found " + Peek().Describe());
        source.present = true;
        source.file = Next().text;
        ExpectPunct(":", "':' and the source line");
        source.line = static_cast<int>(ExpectInteger("a source line", 0, 2147483647LL));
        return source;
    }

    // --- Values ---------------------------------------------------------

    static bool IsTypeWord(const std::string& word) {
        // The words that can open a type with parentheses, as ParseValue needs to know. "bit",
        // "boolean" and "none" are missing because they never take any.
        return word == "array" || word == "signed" || word == "unsigned" || word == "integer";
    }

    // The first token decides what kind of value follows. depth counts the enclosing lists and is
    // handed on to the items and to ParseType, so that recursion driven by the input stays
    // bounded.
    Vyk_TextValue ParseValue(int depth) {
        const Vyk_TextToken& token = Peek();
        Vyk_TextValue value;
        value.loc = token.loc;
        switch (token.kind) {
        case Vyk_TextToken::STRING:
            value.kind = Vyk_TextValue::STRING;
            value.text = Next().text;
            return value;
        case Vyk_TextToken::INTEGER: ParseIntegerValue(value); return value;
        case Vyk_TextToken::REAL: ParseRealValue(value); return value;
        case Vyk_TextToken::NAME:
            if (token.text == "true" || token.text == "false") {
                value.kind = Vyk_TextValue::BOOLEAN;
                value.integer = token.text == "true" ? 1 : 0;
                value.text = Next().text;
                return value;
            }
            // The parenthesis is required: a bare "integer" or "bit" comes out as a WORD, and
            // whoever reads the value decides whether it means a type.
            if (IsTypeWord(token.text) && Peek(1).IsPunct("(")) {
                value.kind = Vyk_TextValue::TYPE;
                value.type = ParseType(depth);
                return value;
            }
            value.kind = Vyk_TextValue::WORD;
            value.text = Next().text;
            return value;
        case Vyk_TextToken::PUNCT:
            if (token.IsPunct("[")) {
                // The outermost list has depth 0, so kMaxNesting lists may enclose one another and
                // one more fails. Without the limit, a long run of "[" could exhaust the stack.
                if (depth >= Vyk_TextLimits::kMaxNesting)
                    Fail(token.loc, "lists are nested deeper than " + std::to_string(Vyk_TextLimits::kMaxNesting));
                Next();
                value.kind = Vyk_TextValue::LIST;
                value.items = ParseList<Vyk_TextValue>("]", [this, depth] { return ParseValue(depth + 1); });
                return value;
            }
            break;
        default: break;
        }
        Fail(token.loc,
             "expected a value (a string, a number, true, false, a word, a type or a list), found " + token.Describe());
    }

    void ParseIntegerValue(Vyk_TextValue& value) {
        const Vyk_TextToken& token = Next();
        value.text = token.text;
        long long number = 0;
        // The suffix is cut off before conversion because ParseInteger accepts digits only, but it
        // stays in text: "12u" gives kind UNSIGNED, integer 12 and text "12u".
        if (token.text.back() == 'u') {
            value.kind = Vyk_TextValue::UNSIGNED;
            if (!ParseInteger(token.text.substr(0, token.text.size() - 1), 0, 4294967295LL, &number))
                Fail(token.loc, "unsigned integer " + token.text + " is out of range (0..4294967295)");
        } else {
            value.kind = Vyk_TextValue::INTEGER;
            if (!ParseInteger(token.text, -9223372036854775807LL - 1, 9223372036854775807LL, &number))
                Fail(token.loc, "integer " + token.text + " is out of range");
        }
        value.integer = number;
    }

    void ParseRealValue(Vyk_TextValue& value) {
        const Vyk_TextToken& token = Next();
        value.kind = Vyk_TextValue::REAL;
        value.text = token.text;
        // strtod sets errno on a range error but does not clear it on success, so an old ERANGE
        // would otherwise condemn a good number.
        errno = 0;
        value.real = std::strtod(token.text.c_str(), nullptr);
        if (errno == ERANGE || !std::isfinite(value.real))
            Fail(token.loc, "real number " + token.text + " is out of range");
    }

    // --- Types ----------------------------------------------------------

    Vyk_HdlType ParseType(int depth) {
        const Vyk_TextToken& token = Peek();
        // Arrays of arrays recurse through "of", so this bounds the depth of a type. Inside a
        // value, the lists around the type count as well.
        if (depth > Vyk_TextLimits::kMaxNesting)
            Fail(token.loc, "array types are nested deeper than " + std::to_string(Vyk_TextLimits::kMaxNesting));
        if (AcceptWord("bit")) return Vyk_HdlType::Bit();
        if (AcceptWord("boolean")) return Vyk_HdlType::Boolean();
        // "none" gives the null type, which is valid for a port or a signal but refused as an
        // array element.
        if (AcceptWord("none")) return Vyk_HdlType();
        if (AcceptWord("integer")) return ParseIntegerType();
        Vyk_HdlType::Sign sign = Vyk_HdlType::NO_SIGN;
        if (AcceptWord("array")) sign = Vyk_HdlType::NO_SIGN;
        else if (AcceptWord("signed")) sign = Vyk_HdlType::SIGNED;
        else if (AcceptWord("unsigned")) sign = Vyk_HdlType::UNSIGNED;
        else
            Fail(token.loc,
                 "expected a type ('bit', 'boolean', 'integer', 'array(...)', 'signed(...)', "
                 "'unsigned(...)' or 'none'), found " +
                     token.Describe());
        // token is still valid although its word has been consumed: tokens are released only
        // between statements.
        return ParseArrayType(token.loc, sign, depth);
    }

    Vyk_HdlType ParseIntegerType() {
        // A bare "integer" is signed with 32 bits, and a width without a sign is signed too.
        // TypeText leaves out exactly these defaults.
        if (!AcceptPunct("(")) return Vyk_HdlType::Integer(32, Vyk_HdlType::SIGNED);
        const int width = static_cast<int>(ExpectInteger("an integer width", 1, Vyk_TextLimits::kMaxIntegerBits));
        Vyk_HdlType::Sign sign = Vyk_HdlType::SIGNED;
        if (AcceptPunct(",")) {
            const Vyk_TextToken& token = Peek();
            if (AcceptWord("signed")) sign = Vyk_HdlType::SIGNED;
            else if (AcceptWord("unsigned")) sign = Vyk_HdlType::UNSIGNED;
            else if (AcceptWord("nosign")) sign = Vyk_HdlType::NO_SIGN;
            else Fail(token.loc, "expected 'signed', 'unsigned' or 'nosign', found " + token.Describe());
        }
        ExpectPunct(")", "')' after the integer width");
        return Vyk_HdlType::Integer(width, sign);
    }

    // Reads "(LEFT to|downto RIGHT) [of TYPE]" after the array word. at is the location of that
    // word, used for failures that concern the type as a whole.
    Vyk_HdlType ParseArrayType(const Vyk_TextLocation& at, Vyk_HdlType::Sign sign, int depth) {
        ExpectPunct("(", "'(' and the array's range");
        const long long left = ExpectInteger("a range bound", -Vyk_TextLimits::kMaxBound, Vyk_TextLimits::kMaxBound);
        Vyk_HdlType::RangeType rangeType = Vyk_HdlType::NO_RANGE_TYPE;
        const Vyk_TextToken& dir = Peek();
        if (AcceptWord("to")) rangeType = Vyk_HdlType::ASCENDING;
        else if (AcceptWord("downto")) rangeType = Vyk_HdlType::DESCENDING;
        else Fail(dir.loc, "expected 'to' or 'downto', found " + dir.Describe());
        const long long right = ExpectInteger("a range bound", -Vyk_TextLimits::kMaxBound, Vyk_TextLimits::kMaxBound);
        ExpectPunct(")", "')' after the range");
        const bool ascending = rangeType == Vyk_HdlType::ASCENDING;
        // The direction has to agree with the bounds: "7 downto 0" passes, "0 downto 7" is
        // refused, and "3 to 3" is an array of one element.
        if (ascending ? left > right : left < right)
            Fail(at, "the range " + std::to_string(left) + (ascending ? " to " : " downto ") + std::to_string(right) +
                         " is empty");
        Vyk_HdlType element = Vyk_HdlType::Bit();
        // Without "of" the elements are bits.
        if (AcceptWord("of")) element = ParseType(depth + 1);
        if (element.IsNull()) Fail(at, "an array's elements need a type");
        // Both bounds belong to the range, hence the + 1. "array(0 to 3) of signed(7 downto 0)"
        // has 4 elements of 8 bits, 32 in all. The element type has been through ParseType
        // already, so an inner array has passed the same limit before it is multiplied here.
        const long long count = (ascending ? right - left : left - right) + 1;
        const long long bits = count * element.GetCardinalityStatic();
        if (bits > Vyk_TextLimits::kMaxBits)
            Fail(at, "the type has " + std::to_string(bits) + " bits, more than the " +
                         std::to_string(Vyk_TextLimits::kMaxBits) + " a type may have");
        return Vyk_HdlType(rangeType, static_cast<long>(left), static_cast<long>(right), sign, element);
    }

    Vyk_TextTokenStream m_tokens;
};

}  // namespace

// A new Parser for each text, so nothing carries over from one call to the next, even after a
// failure.
Vyk_TextNetlist Vyk_TextParser::Parse(const std::string& text) { return Parser(text).ParseNetlist(); }

// "open" is the word ParseConnection tests for before it reads a signal name, so a signal called
// that cannot be referred to by its bare name.
bool Vyk_TextParser::IsReservedName(const std::string& word) { return word == "open"; }
