/*
 * Places debug dumps under sanitised names in one dump directory and guards the kept files against
 * being overwritten. The directory and the kept list are process-wide state that open reads on
 * each call, so both must be set before the dumps they should govern. FileGetDirName stands apart
 * and works on the path text alone.
 */
#include "port/vykfile.h"

#include <cstdarg>
#include <utility>

#include <sys/stat.h>

#include "port/vykmsg.h"
#include "port/vykmsgtext.h"
#include "port/vykstring.h"

namespace Port {

namespace {

std::string g_dumpDirectory;
std::vector<File::Kept> g_keptFiles;

// Well below the usual 255-byte limit of one file name.
constexpr std::size_t kMaxNameLength = 200;
constexpr std::size_t kKeptTail = 48;

bool IsKeptChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// Long names keep their start and their end (where the step name and the
// extension are) and a CRC of the whole name so that two long names that
// differ only in the middle stay apart.
std::string Shorten(const std::string& name) {
    const std::string crc = FormatText("%08x", static_cast<unsigned>(Crc32(name.data(), name.size())));
    // The two joining underscores and the eight CRC digits count too: 200 - 48 - 8 - 2 leaves a
    // head of 142, and the result is exactly 200 long.
    const std::size_t head = kMaxNameLength - kKeptTail - crc.size() - 2;
    return name.substr(0, head) + "_" + crc + "_" + name.substr(name.size() - kKeptTail);
}

const char* OpenModeText(File::Mode mode) {
    switch (mode) {
    case File::Read: return "r";
    case File::Write: return "w";
    case File::Append: return "a";
    default: return nullptr;
    }
}

// The kept file that `path` names, if any: a file that does not exist yet
// is none of them.
const File::Kept* KeptFileAt(const std::string& path) {
    if (g_keptFiles.empty()) return nullptr;
    struct stat info;
    // stat follows symbolic links, so a link to a kept file is recognised by the target's device
    // and inode.
    if (::stat(path.c_str(), &info) != 0) return nullptr;
    for (const File::Kept& kept : g_keptFiles)
        if (kept.device == info.st_dev && kept.inode == info.st_ino) return &kept;
    return nullptr;
}

void WarnKept(const std::string& path, const File::Kept& kept) {
    Message("Vyk", "port/vykfile", __LINE__, "")
        .WarningText("The debug dump '" + ShownLine(path) + "' was not written: it is " + ShownLine(kept.what) + ".\n");
}

}  // namespace

std::string File::SanitizeName(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 1);
    for (char c : name) out += IsKeptChar(c) ? c : '_';
    // This covers "." and ".." as well: ".." becomes "_..". It comes before the length test
    // because it may add a character.
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    if (out.size() > kMaxNameLength) out = Shorten(out);
    return out;
}

void File::SetDumpDirectory(const std::string& directory) { g_dumpDirectory = directory; }

const std::string& File::GetDumpDirectory() { return g_dumpDirectory; }

void File::SetKeptFiles(std::vector<Kept> files) { g_keptFiles = std::move(files); }

const std::vector<File::Kept>& File::GetKeptFiles() { return g_keptFiles; }

std::string File::DumpPath(const std::string& name) {
    const std::string file = SanitizeName(name);
    if (g_dumpDirectory.empty()) return file;
    if (g_dumpDirectory.back() == '/') return g_dumpDirectory + file;
    return g_dumpDirectory + "/" + file;
}

bool File::open(const char* name, Mode mode) {
    // The previous file is closed even when the new open is then refused.
    close();
    const char* how = OpenModeText(mode);
    if (!how) return false;
    path_ = DumpPath(name ? name : "");
    // Reading a kept file is allowed; append is refused like write, since it changes the file too.
    if (mode != Read) {
        if (const Kept* kept = KeptFileAt(path_)) {
            WarnKept(path_, *kept);
            return false;
        }
    }
    handle_ = std::fopen(path_.c_str(), how);
    return handle_ != nullptr;
}

bool File::write(const char* text) {
    if (!handle_ || !text) return false;
    return std::fputs(text, handle_) >= 0;
}

bool File::printf(const char* fmt, ...) {
    if (!handle_) return false;
    va_list args;
    va_start(args, fmt);
    const std::string text = FormatV(fmt, args);
    va_end(args);
    return write(text.c_str());
}

bool File::readLine(std::string& line) {
    line.clear();
    if (!handle_) return false;
    // An int, so that EOF stays distinct from a byte of value 255.
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(handle_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An empty line still answers true, as does a last line without a newline; only a call that
    // reads nothing answers false.
    return any;
}

void File::close() {
    if (handle_) std::fclose(handle_);
    handle_ = nullptr;
}

}  // namespace Port

std::string FileGetDirName(const std::string& path) {
    std::size_t end = path.size();
    auto isSep = [](char c) { return c == '/' || c == '\\'; };
    while (end > 1 && isSep(path[end - 1])) --end;  // "a/b/" names directory b
    std::size_t sep = end;
    while (sep > 0 && !isSep(path[sep - 1])) --sep;
    // No separator is left: "c.txt" and "a/" both end here.
    if (sep == 0) return ".";
    // Drops the separator before the last name and any run of them: "a//b" goes from 2 to 1 and
    // gives "a".
    std::size_t dirEnd = sep - 1;
    while (dirEnd > 0 && isSep(path[dirEnd - 1])) --dirEnd;
    // Only leading separators came before the name, so the root is returned as it was written, '/'
    // or '\\'.
    if (dirEnd == 0) return path.substr(0, 1);
    return path.substr(0, dirEnd);
}
