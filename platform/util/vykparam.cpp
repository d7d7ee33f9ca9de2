/*
 * Keeps parameters as texts in one process-wide table, filled by single setters or from parameter
 * text. Loading a file runs in stages: read the bytes up to a size limit, refuse content with a
 * NUL byte, parse each line into a list, and only then write the list to the table. Reading and
 * parsing can also be called alone and leave the table as it is. Static initialisation also
 * installs a callback through which the portability library asks whether debug traces are wanted.
 */
#include "util/vykparam.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "port/vykmsg.h"
#include "port/vykmsgtext.h"
#include "port/vykstring.h"
#include "util/vykparams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The portability library's debug stub sits below the parameters and cannot
// read them: this library tells it when to show its traces.
bool DebugTracesWanted() { return Vyk_Param::DEBUG.IsOn(); }

// The constructor of the constant below runs during static initialisation and registers a
// function, not a value, so DEBUG is read when the gate is called rather than at start-up.
struct DebugGateInstaller {
    DebugGateInstaller() { Port_MsgManData::SetDebugGate(&DebugTracesWanted); }
} const kDebugGateInstaller;

std::map<std::string, std::string>& Table() {
    static std::map<std::string, std::string> table;
    return table;
}

const std::string* Find(const char* name) {
    if (!name) return nullptr;
    const auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const std::size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// One "name = value" line. Returns false with a message on a bad line;
// `name` stays empty for a blank or comment line.
bool ParseLine(const std::string& raw, std::string* name, std::string* value, std::string* message) {
    name->clear();
    value->clear();
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#') return true;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
        *message = "expected \"name = value\"";
        return false;
    }
    *name = Trimmed(line.substr(0, eq));
    if (name->empty()) {
        *message = "missing parameter name";
        return false;
    }
    // A '.' may part a name ("signal.KEEP"): a driver's file can give a name
    // space to settings that are not parameters.
    for (size_t i = 0; i < name->size(); ++i) {
        const char c = (*name)[i];
        // The order of tests matters: i > 0 comes before (*name)[i - 1] is read. "signal.KEEP"
        // passes with its '.' at index 6; ".a", "a." and "a..b" fail, the last at its second '.'.
        const bool parting = c == '.' && i > 0 && i + 1 < name->size() && (*name)[i - 1] != '.';
        if (!IsNameChar(c) && !parting) {
            *message = "bad parameter name \"" + Port::Abbreviated(*name) + "\"";
            return false;
        }
    }
    std::string rest = Trimmed(line.substr(eq + 1));
    // A quoted value is taken before '#' is looked for: x = "a # b" # note gives a # b, while the
    // unquoted x = 5 # note gives 5.
    if (!rest.empty() && rest[0] == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string::npos) {
            *message = "unterminated quoted value";
            return false;
        }
        const std::string after = Trimmed(rest.substr(close + 1));
        if (!after.empty() && after[0] != '#') {
            *message = "unexpected text after the quoted value";
            return false;
        }
        *value = rest.substr(1, close - 1);
        return true;
    }
    const std::size_t hash = rest.find('#');
    *value = Trimmed(hash == std::string::npos ? rest : rest.substr(0, hash));
    return true;
}

// A parameter file is text of a bounded size: "<path>:<line>: ..." names
// the line of a NUL byte, as the netlist reader names its place.
bool IsParamText(const std::string& path, const std::string& content, std::string* error) {
    if (content.size() > kParamFileMaxSize) {
        if (error)
            *error = path + ": the parameter file is larger than " + std::to_string(kParamFileMaxSize) + " bytes";
        return false;
    }
    const std::size_t nul = content.find('\0');
    if (nul == std::string::npos) return true;
    const auto line = 1 + std::count(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    if (error) *error = path + ":" + std::to_string(line) + ": byte \\x00: a parameter file is text, without NUL bytes";
    return false;
}

}  // namespace

bool ParamTextToInt(const std::string& text, int* value) {
    const std::string t = Trimmed(text);
    if (t.empty()) return false;
    // Index of the first digit: 1 after a sign, otherwise 0. A lone "-" is refused by the next
    // test, and "1 2" or "12a" by the loop.
    std::size_t digits = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (digits == t.size()) return false;
    for (std::size_t i = digits; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
    }
    bool ok = false;
    // The checks so far do not bound the magnitude, so the conversion's ok flag still decides. The
    // output is written only on success, which lets callers keep their own preset.
    const int parsed = Port::String(t).GetINT(10, &ok);
    if (!ok) return false;
    if (value) *value = parsed;
    return true;
}

int ParamDefGetInt(const char* name) {
    const std::string* text = Find(name);
    int value = -1;
    if (!text || !ParamTextToInt(*text, &value)) return -1;
    return value;
}

const char* ParamDefGetStr(const char* name) {
    const std::string* text = Find(name);
    return text ? text->c_str() : "";
}

bool ParamDefIsSet(const char* name) { return Find(name) != nullptr; }

void ParamDefSetInt(const char* name, int value) {
    if (name) Table()[name] = std::to_string(value);
}

void ParamDefSetStr(const char* name, const char* value) {
    if (name) Table()[name] = value ? value : "";
}

void ParamDefUnset(const char* name) {
    if (name) Table().erase(name);
}

bool ParamDefParseText(const std::string& text, const std::string& origin, std::vector<ParamDefLine>* lines,
                       std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::string name, value, message;
        if (!ParseLine(line, &name, &value, &message)) {
            if (error) *error = origin + ":" + std::to_string(lineNumber) + ": " + message;
            return false;
        }
        // Entries are appended, so the list keeps what it held before, and after a failure it also
        // holds the good lines that came before the bad one. With a null list the text is just
        // checked.
        if (!name.empty() && lines) lines->push_back(ParamDefLine{name, value, lineNumber});
    }
    return true;
}

bool ParamDefLoadText(const std::string& text, const std::string& origin, std::string* error) {
    std::vector<ParamDefLine> lines;
    if (!ParamDefParseText(text, origin, &lines, error)) return false;
    // Written in file order, so the last of two lines with the same name wins: a = 1 then a = 2
    // leaves 2.
    for (const ParamDefLine& setting : lines) Table()[setting.name] = setting.value;
    return true;
}

bool ParamDefReadFile(const std::string& path, std::string* text, std::string* error) {
    const auto fail = [&](const std::string& what) {
        if (error) *error = path + ": " + what + ": " + std::strerror(errno);
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("cannot open the parameter file");
    struct stat info;
    // Opening a directory read-only can succeed, so it is caught here. A successful fstat leaves
    // no error code to report, hence errno is set by hand for the message.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return fail("cannot read the parameter file");
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may overwrite errno, which fail turns into the message.
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return fail("cannot read the parameter file");
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        // Stops early once the content is sure to be refused by IsParamText. At 65536 bytes a
        // read, 16 full reads reach the limit of 1048576 exactly and the loop goes on; one more
        // byte passes it.
        if (content.size() > kParamFileMaxSize || std::memchr(buffer, 0, static_cast<std::size_t>(n))) break;
    }
    ::close(fd);
    if (!IsParamText(path, content, error)) return false;
    if (text) *text = std::move(content);
    return true;
}

bool ParamDefLoadFile(const std::string& path, std::string* error) {
    std::string content;
    return ParamDefReadFile(path, &content, error) && ParamDefLoadText(content, path, error);
}

ScopedParam::ScopedParam(const char* name, int value) : name_(name ? name : "") {
    Remember();
    ParamDefSetInt(name_.c_str(), value);
}

ScopedParam::ScopedParam(const char* name, const char* value) : name_(name ? name : "") {
    Remember();
    ParamDefSetStr(name_.c_str(), value);
}

// Runs before the set, and copies the text because the pointer leads into the table entry about to
// be overwritten. wasSet_ separates a parameter set to "" from an unset one.
void ScopedParam::Remember() {
    const std::string* text = Find(name_.c_str());
    wasSet_ = text != nullptr;
    if (text) previous_ = *text;
}

ScopedParam::~ScopedParam() {
    if (wasSet_) {
        ParamDefSetStr(name_.c_str(), previous_.c_str());
    } else {
        ParamDefUnset(name_.c_str());
    }
}
