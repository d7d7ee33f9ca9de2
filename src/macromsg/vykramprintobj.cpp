#include "macromsg/vykramprintobj.h"

#include <cctype>
#include <string>

#include "port/vykmsg.h"
#include "port/vykmsgtext.h"

namespace {
const char* const kSource = "macromsg/vykramprintobj";
const char* const kRevision = "$Revision: 1.1 $";

// The error type code goes with the error severity; every other message is a
// report.
Vyk_MacroPrintObj::TYPE TypeOfSeverity(int severity) {
    return severity == Vyk_RamMsgPrintObj::SEV_ERROR ? Vyk_MacroPrintObj::TYPE_ERROR
                                                     : Vyk_MacroPrintObj::TYPE_INFERENCE;
}

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// One conversion at `pos` (just after '%'): the directive to format it with (up
// to, not including, the conversion character) and the position of that
// character (or the text's length when the text ends first).
struct Conversion {
    std::string directive;
    std::size_t end;
    int digits = 0;  // the longest run of width or precision digits
};

// Wider fields than this are no table layout but a runaway text.
constexpr int kMaxFieldDigits = 4;

void ReadDigits(const std::string& format, Conversion& c) {
    int run = 0;
    while (c.end < format.size() && std::isdigit(static_cast<unsigned char>(format[c.end]))) {
        c.directive += format[c.end++];
        ++run;
    }
    if (run > c.digits) c.digits = run;
}

Conversion ReadConversion(const std::string& format, std::size_t pos) {
    Conversion c{"%", pos};
    // Only '-' means something to a text conversion; the other flags are
    // dropped rather than handed to printf.
    bool leftAlign = false;
    while (c.end < format.size() && IsFlag(format[c.end])) leftAlign |= format[c.end++] == '-';
    if (leftAlign) c.directive += '-';
    ReadDigits(format, c);
    if (c.end < format.size() && format[c.end] == '.') {
        c.directive += format[c.end++];
        ReadDigits(format, c);
    }
    return c;
}

// printf of one text through a checked "%<flags><width>.<precision>s"
// directive; a name it echoes is shown as one line, so that only the
// format breaks lines.
std::string FormatOneText(const std::string& directive, const std::string& text) {
    const std::string checked = directive + "s";
    return Port::FormatText(checked.c_str(), Port::ShownLine(text).c_str());
}

}  // namespace

Vyk_RamMsgPrintObj::Vyk_RamMsgPrintObj(const Port::String& blockName, const Port::String& format,
                                       const Port::String& arg1, const Port::String& arg2, const Port::String& arg3,
                                       int severity)
    : Vyk_MacroPrintObj(TypeOfSeverity(severity), blockName.str(), false),
      m_format(format),
      m_args{arg1, arg2, arg3},
      m_severity(severity) {}

Vyk_RamMsgPrintObj::~Vyk_RamMsgPrintObj() = default;

Port::String Vyk_RamMsgPrintObj::FormatText() const {
    const std::string& format = m_format.str();
    std::string text;
    int nextArg = 0;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos++];
        if (c != '%') {
            text += c;
            continue;
        }
        if (pos < format.size() && format[pos] == '%') {
            text += '%';
            ++pos;
            continue;
        }
        const Conversion conversion = ReadConversion(format, pos);
        const bool isText = conversion.end < format.size() && format[conversion.end] == 's';
        if (isText && conversion.digits <= kMaxFieldDigits) {
            const std::string arg = nextArg < 3 ? m_args[nextArg].str() : std::string();
            ++nextArg;
            text += FormatOneText(conversion.directive, arg);
            pos = conversion.end + 1;
        } else {
            text += '%';  // not a text conversion we print: copied as it stands
        }
    }
    return Port::String(text);
}

void Vyk_RamMsgPrintObj::Print() {
    Port::Message message("Vyk", kSource, __LINE__, kRevision);
    switch (m_severity) {
    case SEV_INFO: message.InfoText(FormatText().str()); break;
    case SEV_WARNING: message.WarningText(FormatText().str()); break;
    case SEV_ERROR: message.ErrorText(FormatText().str()); break;
    case SEV_TABLE:
    case SEV_TABLE_ALT:
        PrintIndent(true);
        message.StatusText(FormatText().str());
        break;
    default: break;
    }
}
