/*
 * Converts a RAM macro to and from the named arguments of a netlist text. Build reads: it checks
 * each argument's kind and range, has PortText turn each port text into a Vyk_MacroRamPort, and
 * adds the ports to a new Vyk_MacroRam in list order. Describe writes, with DescribePort giving
 * the text of each port. Both directions share the argument names, the item spellings and the rule
 * that a left-out item means its default, so a change on one side needs its match on the other.
 * Bad input ends reading with a Vyk_TextFailure, while writing returns false for what it cannot
 * express.
 */
#include "netlisttext/vyktextram.h"

#include "macro/vykmacroram.h"
#include "netlisttext/vyktextlexer.h"
#include "netlisttext/vyktextparser.h"

#include <memory>
#include <sstream>
#include <string>

namespace {

// Callers rely on this not returning: the code after a failed check goes on to use the value
// without a branch of its own.
[[noreturn]] void Fail(const Vyk_TextLocation& loc, const std::string& message) { throw Vyk_TextFailure(loc, message); }

// A RAM is no larger than the memory signal it stands for: words and
// depth as a type's bits allow, and an initial word per address at most.
const int kMaxWidth = static_cast<int>(Vyk_TextLimits::kMaxBits);
const int kMaxDepth = static_cast<int>(Vyk_TextLimits::kMaxBits);
// An address is a signal: as wide as a type may be, past the words it
// reaches or not.
const int kMaxAddrWidth = static_cast<int>(Vyk_TextLimits::kMaxBits);
const size_t kMaxInitWords = static_cast<size_t>(kMaxDepth);

using Values = std::map<std::string, const Vyk_TextValue*>;

// Null means the text does not give the argument; the helpers below turn that into a fallback, an
// empty text or an empty list.
const Vyk_TextValue* Find(const Values& values, const std::string& name) {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : it->second;
}

// Both bounds are inclusive and are tested on the wide integer before the cast, so the cast cannot
// cut off a large number. The fallback is returned as it is, without a range check.
int IntArg(const Values& values, const std::string& name, int low, int high, int fallback) {
    const Vyk_TextValue* value = Find(values, name);
    if (!value) return fallback;
    if (value->kind != Vyk_TextValue::INTEGER) Fail(value->loc, "argument '" + name + "' must be an integer");
    if (value->integer < low || value->integer > high)
        Fail(value->loc, "argument '" + name + "' " + value->text + " is out of range (" + std::to_string(low) + ".." +
                             std::to_string(high) + ")");
    return static_cast<int>(value->integer);
}

// A RAM type code as the text gives it: none (0), block (1), distributed
// (2); any other number is refused.
Vyk_MacroRam::RamType RamTypeArg(const Values& values, const std::string& name) {
    return static_cast<Vyk_MacroRam::RamType>(IntArg(values, name, Vyk_MacroRam::RAM_TYPE_NONE,
                                                     Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, Vyk_MacroRam::RAM_TYPE_NONE));
}

std::string TextArg(const Values& values, const std::string& name) {
    const Vyk_TextValue* value = Find(values, name);
    if (!value) return "";
    if (value->kind != Vyk_TextValue::STRING) Fail(value->loc, "argument '" + name + "' must be a text in quotes");
    return value->text;
}

// The pointers lead into the items of the parsed value, so they hold only as long as the parsed
// values do. They are kept instead of plain strings so that a later error can name the location of
// the one item at fault.
std::vector<const Vyk_TextValue*> TextListArg(const Values& values, const std::string& name) {
    std::vector<const Vyk_TextValue*> items;
    const Vyk_TextValue* value = Find(values, name);
    if (!value) return items;
    if (value->kind != Vyk_TextValue::LIST) Fail(value->loc, "argument '" + name + "' must be a list of texts");
    for (const Vyk_TextValue& item : value->items) {
        if (item.kind != Vyk_TextValue::STRING) Fail(item.loc, "argument '" + name + "' must be a list of texts");
        items.push_back(&item);
    }
    return items;
}

bool IsCode(int value) {
    return value == 0 || value == static_cast<int>(Vyk_MacroBas::POL_HIGH) ||
           value == static_cast<int>(Vyk_MacroBas::POL_LOW);
}

// Polarities are written by their codes.
int CodeOf(Vyk_Polarity polarity) { return static_cast<int>(polarity); }

// Reads one port text into the arguments of AddPort.
class PortText {
public:
    // Items are split at white space and may come in any order, so checks that need the whole port
    // wait until the last item is taken. For a repeated item the last one wins.
    explicit PortText(const Vyk_TextValue& text) : m_loc(text.loc) {
        std::istringstream items(text.text);
        std::string item;
        while (items >> item) Take(item);
        // Number already refuses a written width or depth below 1, so these two checks catch a
        // port text that leaves the item out.
        if (m_port.width < 1) Fail(m_loc, "a RAM port needs its width (width=N)");
        if (m_port.depth < 1) Fail(m_loc, "a RAM port needs its depth (depth=N)");
        // For example, width=32 with we_width=8 passes, while we_width=12 leaves a remainder of 8
        // and is refused.
        if (m_port.width % m_port.weWidth != 0)
            Fail(m_loc, "a RAM port's write-enable bits (we_width) must divide its width");
    }
    const Vyk_MacroRamPort& Port() const { return m_port; }

private:
    void Take(const std::string& item) {
        if (item == "write") return void(m_port.hasWrite = true);
        if (item == "read") return void(m_port.hasRead = true);
        // The split is at the first '=', so a value may itself contain that sign. The bare words
        // above take no value: "write=1" gets past them and ends as an unknown item.
        const size_t eq = item.find('=');
        if (eq == std::string::npos) Fail(m_loc, "unknown RAM port item '" + item + "'");
        const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        if (key == "mode") return void(m_port.mode = static_cast<Vyk_MacroRamPort::Mode>(Number(key, value, 1, 3)));
        if (key == "depth") return void(m_port.depth = Number(key, value, 1, kMaxDepth));
        if (key == "width") return void(m_port.width = Number(key, value, 1, kMaxWidth));
        if (key == "addr") return void(m_port.addrWidth = Number(key, value, 0, kMaxAddrWidth));
        if (key == "clk") return void(m_port.clkPol = Polarity(key, value));
        if (key == "en") return void(m_port.enPol = Polarity(key, value));
        if (key == "sync") return void(m_port.readSync = Polarity(key, value));
        if (key == "rst") return void(m_port.outRstPol = Polarity(key, value));
        if (key == "rst_value") return void(m_port.outRstValue = value);
        if (key == "init_value") return void(m_port.outInitValue = value);
        if (key == "r0") return void(m_port.reserved0 = Number(key, value, -1000000, 1000000));
        if (key == "r1") return void(m_port.reserved1 = Number(key, value, -1000000, 1000000));
        if (key == "t0") return void(m_port.reservedText0 = value);
        if (key == "t1") return void(m_port.reservedText1 = value);
        if (key == "we") return ReadWriteEnables(value);
        if (key == "we_width") return void(m_port.weWidth = Number(key, value, 1, kMaxWidth));
        Fail(m_loc, "unknown RAM port item '" + key + "'");
    }
    void ReadWriteEnables(const std::string& value) {
        std::istringstream list(value);
        std::string code;
        // A second "we" item replaces the list of the first instead of adding to it.
        m_port.wePolarities.clear();
        while (std::getline(list, code, ',')) {
            // Tested before the push, so the fifth code fails. An empty code between two commas,
            // as in "11,,12", is refused by Number.
            if (m_port.wePolarities.size() == Vyk_MacroRamPort::NB_WE_POLARITIES)
                Fail(m_loc, "a RAM port has at most 4 write-enable polarities");
            m_port.wePolarities.push_back(Polarity("we", code));
        }
    }
    int Number(const std::string& key, const std::string& value, int low, int high) const {
        long long number = 0;
        size_t used = 0;
        try {
            number = std::stoll(value, &used);
        } catch (...) {
            // std::stoll throws both for text that is no number and for one too large for long
            // long. With used at 0, both cases fall into the check below and get the same message.
            used = 0;
        }
        // Comparing used with the full length refuses trailing characters: "12x" converts to 12
        // but uses only 2 of its 3 characters.
        if (value.empty() || used != value.size() || number < low || number > high)
            Fail(m_loc, "RAM port item '" + key + "' takes a number from " + std::to_string(low) + " to " +
                            std::to_string(high) + ", not '" + value + "'");
        return static_cast<int>(number);
    }
    Vyk_Polarity Polarity(const std::string& key, const std::string& value) const {
        // The range only narrows the input: 13 fails here, while 5 passes and is then refused by
        // IsCode.
        const int code = Number(key, value, 0, 12);
        if (!IsCode(code)) Fail(m_loc, "RAM port item '" + key + "' is a polarity: 0, 11 or 12");
        return static_cast<Vyk_Polarity>(code);
    }

    Vyk_TextLocation m_loc;
    Vyk_MacroRamPort m_port;
};

// A port text is split at blanks when it is read back, so a value holding one would come back as
// two items. Empty counts as not plain, but DescribePort skips empty texts before asking.
bool Plain(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\\') return false;
    return true;
}

// False when a text of the port has no plain form.
bool DescribePort(const Vyk_MacroRam& ram, int i, std::string& text) {
    const Vyk_MacroRamPort& port = ram.GetPort(i);
    // Depth, width and address width are written every time, other items only when they differ
    // from their default. Those defaults must equal what a new Vyk_MacroRamPort starts with, or a
    // port would read back changed. A write port may give "write depth=1024 width=32 addr=10
    // clk=11".
    std::ostringstream out;
    if (port.hasWrite) out << "write ";
    if (port.hasRead) out << "read ";
    out << "depth=" << port.depth << " width=" << port.width << " addr=" << port.addrWidth;
    if (port.mode != Vyk_MacroRamPort::MODE_WRITE_FIRST) out << " mode=" << port.mode;
    const Vyk_Polarity none = Vyk_MacroBas::POL_NONE;
    if (port.clkPol != none) out << " clk=" << CodeOf(port.clkPol);
    if (port.enPol != none) out << " en=" << CodeOf(port.enPol);
    // The position of a code in the list matters, so one code other than none brings out the whole
    // list, as in "we=11,0,0,0".
    bool anyWe = false;
    for (Vyk_Polarity we : port.wePolarities) anyWe = anyWe || we != none;
    if (anyWe) {
        out << " we=";
        for (size_t k = 0; k < port.wePolarities.size(); ++k) out << (k ? "," : "") << CodeOf(port.wePolarities[k]);
    }
    if (port.weWidth != 1) out << " we_width=" << port.weWidth;
    if (port.readSync != none) out << " sync=" << CodeOf(port.readSync);
    if (port.outRstPol != none) out << " rst=" << CodeOf(port.outRstPol);
    if (port.reserved0) out << " r0=" << port.reserved0;
    if (port.reserved1) out << " r1=" << port.reserved1;
    const std::pair<const char*, const std::string*> texts[] = {{"rst_value", &port.outRstValue},
                                                                {"init_value", &port.outInitValue},
                                                                {"t0", &port.reservedText0},
                                                                {"t1", &port.reservedText1}};
    for (const auto& entry : texts) {
        if (entry.second->empty()) continue;
        if (!Plain(*entry.second)) return false;
        out << " " << entry.first << "=" << *entry.second;
    }
    // The caller's text is set only here, so it stays untouched when a value has no plain form.
    text = out.str();
    return true;
}

}  // namespace

const std::vector<std::string>& Vyk_TextRam::ArgumentNames() {
    // These are the names Build looks up and Describe writes. Build itself does not refuse a name
    // outside the list, so a new argument has to be added in all three places.
    static const std::vector<std::string> names = {"type", "style", "init", "memory", "loc", "rloc", "port_list"};
    return names;
}

Vyk_MacroBas* Vyk_TextRam::Build(const Values& values, const Vyk_TextLocation& loc, Vyk_Macro* macroBlock) {
    (void)loc;
    std::vector<std::string> init;
    const std::vector<const Vyk_TextValue*> words = TextListArg(values, "init");
    // The lookup in the error branch cannot give null: more than zero words means the argument is
    // there.
    if (words.size() > kMaxInitWords)
        Fail(Find(values, "init")->loc, "a RAM holds at most " + std::to_string(kMaxInitWords) + " initial words");
    for (const Vyk_TextValue* word : words) init.push_back(word->text);
    // Held by a unique_ptr because the argument and port checks below may throw; the half-built
    // RAM is then freed.
    std::unique_ptr<Vyk_MacroRam> ram(
        new Vyk_MacroRam(RamTypeArg(values, "type"), RamTypeArg(values, "style"), init, macroBlock, nullptr));
    ram->SetMemoryName(TextArg(values, "memory"));
    ram->SetLoc(TextArg(values, "loc"));
    ram->SetRloc(TextArg(values, "rloc"));
    for (const Vyk_TextValue* text : TextListArg(values, "port_list")) {
        // The port must be copied: Port returns a reference into a temporary PortText that is gone
        // at the end of this statement.
        const Vyk_MacroRamPort p = PortText(*text).Port();
        // AddPort reports a port it does not take by a negative result. Its arguments go by
        // position, with reserved0 before the two value texts and reserved1 after them.
        if (ram->AddPort(p.hasWrite, p.hasRead, p.mode, p.depth, p.width, p.addrWidth, p.clkPol, p.enPol,
                         p.wePolarities, p.readSync, p.outRstPol, p.reserved0, p.outRstValue, p.outInitValue,
                         p.reserved1, p.reservedText0, p.reservedText1) < 0)
            Fail(text->loc, "a RAM has at most 4 ports");
        // AddPort has no parameter for this width, so it is set afterwards on the port just added,
        // which has the last index.
        ram->SetWriteEnableWidth(ram->GetNbPorts() - 1, p.weWidth);
    }
    // From here on the returned pointer is no longer owned by this function.
    return ram.release();
}

bool Vyk_TextRam::Describe(const Vyk_MacroBas& macro, std::vector<std::pair<std::string, std::string>>& out) {
    // A macro of another kind gives false and leaves out unchanged. If a port fails further down,
    // out already holds the earlier arguments, so it is meaningful only when the result is true.
    const auto* ram = dynamic_cast<const Vyk_MacroRam*>(&macro);
    if (!ram) return false;
    out.clear();
    if (ram->GetRequestedType() != Vyk_MacroRam::RAM_TYPE_NONE)
        out.emplace_back("type", std::to_string(static_cast<int>(ram->GetRequestedType())));
    if (ram->GetStyleType() != Vyk_MacroRam::RAM_TYPE_NONE)
        out.emplace_back("style", std::to_string(static_cast<int>(ram->GetStyleType())));
    if (!ram->GetInitWords().empty()) out.emplace_back("init", Vyk_TextLexer::QuoteList(ram->GetInitWords()));
    if (!ram->GetMemoryName().empty()) out.emplace_back("memory", Vyk_TextLexer::Quote(ram->GetMemoryName()));
    if (!ram->GetLoc().empty()) out.emplace_back("loc", Vyk_TextLexer::Quote(ram->GetLoc()));
    if (!ram->GetRloc().empty()) out.emplace_back("rloc", Vyk_TextLexer::Quote(ram->GetRloc()));
    std::vector<std::string> ports;
    // Ports are written in index order and Build adds them in list order, so each keeps its index
    // when read back.
    for (int i = 0; i < ram->GetNbPorts(); ++i) {
        std::string text;
        if (!DescribePort(*ram, i, text)) return false;
        ports.push_back(text);
    }
    if (!ports.empty()) out.emplace_back("port_list", Vyk_TextLexer::QuoteList(ports));
    return true;
}
