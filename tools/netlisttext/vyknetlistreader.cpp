#include "netlisttext/vyknetlistreader.h"

#include "netlist/vykgraph.h"
#include "netlisttext/vyktextbuilder.h"
#include "netlisttext/vyktextparser.h"
#include "port/vyksessionend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <istream>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The text of an open file: a folder is said for what it is (it opens like a
// file and fails only at the first read), a regular file too large is
// refused by its size before a byte is read, and a stream without end (a
// FIFO fed forever) stops at the bound as it is read.
std::unique_ptr<Vyk_Graph> ReadOpenFile(int fd, const std::string& path, Vyk_NetlistTextError* error) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return Refuse(error, path, 0, 0, "cannot read the text");
    if (S_ISDIR(info.st_mode)) return Refuse(error, path, 0, 0, "is a folder, not a netlist file");
    if (Vyk_NetlistTextReader::HoldsMoreThanTheBound(fd)) return Refuse(error, path, 1, 1, TooLarge());
    std::string text;
    if (S_ISREG(info.st_mode) && info.st_size > 0) text.reserve(static_cast<size_t>(info.st_size) + 1);
    char buffer[Vyk_NetlistTextReader::kPieceSize];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A file that fails part way has no place in the text to point at.
        if (n < 0) return Refuse(error, path, 0, 0, "cannot read the text");
        if (n == 0) break;
        Vyk_NetlistTextReader::AppendPiece(&text, buffer, static_cast<size_t>(n));
        if (text.size() > Vyk_NetlistTextReader::kMaxTextSize) return Refuse(error, path, 1, 1, TooLarge());
        if (Vyk_NetlistTextReader::HoldsNulByte(buffer, static_cast<size_t>(n))) break;
    }
    return ParseAndBuild(text, &text, path, error);
}

}  // namespace

bool Vyk_NetlistTextReader::HoldsNulByte(const char* bytes, size_t size) { return std::memchr(bytes, 0, size); }

std::unique_ptr<Vyk_Graph> Vyk_NetlistTextReader::ReadText(const std::string& text, const std::string& fileName,
                                                           Vyk_NetlistTextError* error) {
    return ParseAndBuild(text, nullptr, fileName, error);
}

void Vyk_NetlistTextReader::AppendPiece(std::string* text, const char* bytes, size_t size) {
    const size_t needed = text->size() + size;
    if (needed > text->capacity()) {
        // A stream that reaches the bound stops one piece on: the room
        // doubles while the next doubling stays within that, then goes
        // straight to it. (Growing by less than double from above half of
        // it, the library would double anyway, to twice the room needed.)
        const size_t most = kMaxTextSize + kPieceSize;
        const size_t doubled = 2 * text->capacity();
        text->reserve(std::max(needed, 2 * doubled > most ? most : doubled));
    }
    text->append(bytes, size);
}

bool Vyk_NetlistTextReader::HoldsMoreThanTheBound(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const off_t left = info.st_size - (at > 0 ? at : 0);
    return left > 0 && static_cast<unsigned long long>(left) > kMaxTextSize;
}

std::unique_ptr<Vyk_Graph> Vyk_NetlistTextReader::ReadFile(const std::string& path, Vyk_NetlistTextError* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refuse(error, path, 0, 0, std::string("cannot open the file: ") + std::strerror(errno));
    std::unique_ptr<Vyk_Graph> graph = ReadOpenFile(fd, path, error);
    ::close(fd);
    return graph;
}
