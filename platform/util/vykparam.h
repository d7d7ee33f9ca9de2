// Parameters read by name.
//
// Every parameter is kept as text; an integer parameter is the text of its
// decimal value. Reading:
//   ParamDefGetInt(name) -> the integer, or -1 when the parameter is unset or
//                           its text is not an integer (the caller then
//                           applies its own default);
//   ParamDefGetStr(name) -> the text, "" when unset, never null.
// The driver sets parameters from a defaults file (ParamDefLoadFile) and from
// its command line; tests set them with ScopedParam. The library never reads
// the environment. Not thread-safe.
#ifndef VYK_UTIL_VYKPARAM_H
#define VYK_UTIL_VYKPARAM_H

#include <cstddef>
#include <string>
#include <vector>

int ParamDefGetInt(const char* name);
// The pointer stays valid until this parameter is set, unset or cleared.
const char* ParamDefGetStr(const char* name);
bool ParamDefIsSet(const char* name);

void ParamDefSetInt(const char* name, int value);
void ParamDefSetStr(const char* name, const char* value);
void ParamDefUnset(const char* name);

// The integer a parameter or switch text stands for: optional blanks, an
// optional sign and decimal digits, nothing else, within the int range.
bool ParamTextToInt(const std::string& text, int* value);

// One "name = value" line of a parameter text, with its line number.
struct ParamDefLine {
    std::string name;
    std::string value;
    int line = 0;
};

// Parses the lines of a parameter text without setting anything: the rules
// of ParamDefLoadText below. False with "<origin>:<line>: <message>" on the
// first bad line.
bool ParamDefParseText(const std::string& text, const std::string& origin, std::vector<ParamDefLine>* lines,
                       std::string* error);
// The most bytes a parameter file may hold: a few hundred settings fill a
// few kilobytes, and a device read by mistake (/dev/urandom) is refused
// here rather than read until memory runs out.
constexpr std::size_t kParamFileMaxSize = std::size_t(1) << 20;

// The whole content of a parameter file. False with "<path>: <message>"
// for a file that cannot be opened or read (a folder included): such a file
// is never taken for an empty one; for one larger than kParamFileMaxSize;
// and with "<path>:<line>: <message>" for one that holds a NUL byte, which
// no text holds: a file is read no further than the piece that holds the
// first one (an endless /dev/zero is refused at once).
bool ParamDefReadFile(const std::string& path, std::string* text, std::string* error);

// Reads "name = value" lines; '#' starts a comment, blank lines are skipped,
// a value may be written in double quotes to keep blanks or '#'. Names are
// letters, digits and '_', in parts joined by single '.'. Every line is checked before any parameter is
// set: on a bad line nothing is set, false is returned and `error` (when
// given) reads "<path>:<line>: <message>".
bool ParamDefLoadFile(const std::string& path, std::string* error);
// The same over text already read; `origin` names it in errors.
bool ParamDefLoadText(const std::string& text, const std::string& origin, std::string* error);

// Sets a parameter for the lifetime of the object and then puts back what
// was there before, unset included.
class ScopedParam {
public:
    ScopedParam(const char* name, int value);
    ScopedParam(const char* name, const char* value);
    ~ScopedParam();
    ScopedParam(const ScopedParam&) = delete;
    ScopedParam& operator=(const ScopedParam&) = delete;

private:
    void Remember();

    std::string name_;
    bool wasSet_ = false;
    std::string previous_;
};

#endif  // VYK_UTIL_VYKPARAM_H
