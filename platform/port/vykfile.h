// Debug dump files.
//
// Dump file names are often built from design names (blocks, signals,
// instances), which are outside input. Every name given to Port::File::open
// is therefore sanitised (SanitizeName) and placed in the dump directory:
// whatever the name, the file lands inside that directory. The dump
// directory is the working directory unless the driver sets one.
//
// A dump never replaces a file the run reads (the driver names them, with
// KeptFromDumps): a dump that would land on one, by whatever path, is not
// written, and a warning says which file it spared.
#ifndef VYK_PORT_VYKFILE_H
#define VYK_PORT_VYKFILE_H

#include <cstdio>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Port {

class File {
public:
    // Of type int, so that a code outside the list is still a value open
    // can refuse.
    enum Mode : int { Read = 1, Write = 2, Append = 3 };

    File() = default;
    ~File() { close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // A file no dump may write: its identity (device and inode) and what
    // it is to the run, as a warning names it ("the input netlist 'a.vnl'").
    struct Kept {
        dev_t device;
        ino_t inode;
        std::string what;
    };

    // Opens the sanitised `name` inside the dump directory: Read, Write
    // (truncating) or Append. False when the file
    // cannot be opened or the mode is unknown, and, with a warning, when
    // writing would replace a kept file; an open file is closed first.
    bool open(const char* name, Mode mode);
    bool isOpen() const { return handle_ != nullptr; }
    // The full path of the open (or last opened) file.
    const std::string& path() const { return path_; }

    bool write(const char* text);
    bool write(const std::string& text) { return write(text.c_str()); }
    bool printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Reads one line without its end-of-line; false at end of file.
    bool readLine(std::string& line);
    void close();

    // Keeps letters, digits, '_', '-' and '.'; any other byte (path
    // separators included) becomes '_'. A leading '.' gets a '_' in front and
    // an empty name becomes "_", so the result is always one plain file name.
    // Very long names are shortened, keeping their start and end.
    static std::string SanitizeName(const std::string& name);
    // "" means the working directory.
    static void SetDumpDirectory(const std::string& directory);
    static const std::string& GetDumpDirectory();
    // The dump directory joined with the sanitised name.
    static std::string DumpPath(const std::string& name);
    // The files no dump may write from now on (none at start).
    static void SetKeptFiles(std::vector<Kept> files);
    static const std::vector<Kept>& GetKeptFiles();

private:
    std::FILE* handle_ = nullptr;
    std::string path_;
};

// Sets the dump directory for the lifetime of the object (tests, driver).
class ScopedDumpDirectory {
public:
    explicit ScopedDumpDirectory(const std::string& directory) : previous_(File::GetDumpDirectory()) {
        File::SetDumpDirectory(directory);
    }
    ~ScopedDumpDirectory() { File::SetDumpDirectory(previous_); }
    ScopedDumpDirectory(const ScopedDumpDirectory&) = delete;
    ScopedDumpDirectory& operator=(const ScopedDumpDirectory&) = delete;

private:
    std::string previous_;
};

// Keeps the files from dumps for the lifetime of the object (the driver's
// run), then puts back the files kept before.
class KeptFromDumps {
public:
    explicit KeptFromDumps(std::vector<File::Kept> files) : previous_(File::GetKeptFiles()) {
        File::SetKeptFiles(std::move(files));
    }
    ~KeptFromDumps() { File::SetKeptFiles(std::move(previous_)); }
    KeptFromDumps(const KeptFromDumps&) = delete;
    KeptFromDumps& operator=(const KeptFromDumps&) = delete;

private:
    std::vector<File::Kept> previous_;
};

}  // namespace Port

// The directory part of a path: "a/b/c.txt" gives "a/b", "/c.txt" gives "/",
// and a name without directory ("c.txt", "") gives ".". Both '/' and '\\'
// separate directories, since design files may carry either.
std::string FileGetDirName(const std::string& path);

#endif  // VYK_PORT_VYKFILE_H
