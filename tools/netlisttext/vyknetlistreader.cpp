#include "netlisttext/vyknetlistreader.h"

#include "netlist/vykgraph.h"
#include "netlisttext/vyktextbuilder.h"
#include "netlisttext/vyktextparser.h"
#include "port/vyksessionend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <istream>
#include <new>

#include <sys/stat.h>

const size_t Vyk_NetlistTextReader::kMaxTextSize = Vyk_TextLimits::kMaxTextSize;

namespace {

std::string TooLarge() { return "the text is larger than " + std::to_string(Vyk_TextLimits::kMaxTextSize) + " bytes"; }

std::unique_ptr<Vyk_Graph> Refuse(Vyk_NetlistTextError* error, const std::string& file, int line, int column,
                                  const std::string& message) {
    if (error) {
        error->file = file;
        error->line = line;
        error->column = column;
        error->message = message;
    }
    return nullptr;
}

// Where the first NUL byte is, if there is one: no netlist text holds one,
// and a stream of them (a device read by mistake) has no end.
bool FindNulByte(const std::string& text, Vyk_TextLocation* at) {
    const size_t nul = text.find('\0');
    if (nul == std::string::npos) return false;
    const size_t lineStart = text.rfind('\n', nul);
    at->line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    at->column = static_cast<int>(nul - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1;
    return true;
}

// Parses and builds. When the text is the reader's own (owned), it goes as
// soon as it is parsed: the graph being built needs the room more.
std::unique_ptr<Vyk_Graph> ParseAndBuild(const std::string& text, std::string* owned, const std::string& fileName,
                                         Vyk_NetlistTextError* error) {
    if (text.size() > Vyk_NetlistTextReader::kMaxTextSize) return Refuse(error, fileName, 1, 1, TooLarge());
    Vyk_TextLocation nul;
    if (FindNulByte(text, &nul))
        return Refuse(error, fileName, nul.line, nul.column, "byte \\x00: a netlist is text, without NUL bytes");
    try {
        Vyk_TextNetlist netlist = Vyk_TextParser::Parse(text);
        if (owned) std::string().swap(*owned);
        std::unique_ptr<Vyk_Graph> graph(new Vyk_Graph);
        Vyk_TextGraphBuilder::Build(netlist, *graph);
        return graph;
    } catch (const Vyk_TextFailure& failure) {
        return Refuse(error, fileName, failure.Location().line, failure.Location().column, failure.Message());
    } catch (const Vyk_SessionEnd& end) {
        // The netlist library refused something the reader's checks let
        // through: still a refusal of this input, not a crash.
        return Refuse(error, fileName, 1, 1, std::string("the netlist library refused the input: ") + end.what());
    } catch (const std::bad_alloc&) {
        if (error) error->outOfMemory = true;
        return Refuse(error, fileName, 0, 0, "out of memory while reading");
    } catch (const std::exception& unexpected) {
        return Refuse(error, fileName, 1, 1, std::string("internal error while reading: ") + unexpected.what());
    }
}

}  // namespace

bool Vyk_NetlistTextReader::HoldsNulByte(const char* bytes, size_t size) { return std::memchr(bytes, 0, size); }

std::unique_ptr<Vyk_Graph> Vyk_NetlistTextReader::ReadText(const std::string& text, const std::string& fileName,
                                                           Vyk_NetlistTextError* error) {
    return ParseAndBuild(text, nullptr, fileName, error);
}

std::unique_ptr<Vyk_Graph> Vyk_NetlistTextReader::ReadStream(std::istream& in, const std::string& fileName,
                                                             Vyk_NetlistTextError* error) {
    std::string text;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxTextSize) return Refuse(error, fileName, 1, 1, TooLarge());
        if (HoldsNulByte(buffer, static_cast<size_t>(in.gcount()))) break;
    }
    // A stream that fails part way has no place in the text to point at.
    if (in.bad()) return Refuse(error, fileName, 0, 0, "cannot read the text");
    return ParseAndBuild(text, &text, fileName, error);
}

std::unique_ptr<Vyk_Graph> Vyk_NetlistTextReader::ReadFile(const std::string& path, Vyk_NetlistTextError* error) {
    // A folder opens like a file and fails only at the first read: said
    // for what it is.
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return Refuse(error, path, 0, 0, "is a folder, not a netlist file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse(error, path, 0, 0, std::string("cannot open the file: ") + std::strerror(errno));
    return ReadStream(in, path, error);
}
