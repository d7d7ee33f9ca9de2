// A scratch folder for one test: made fresh under /tmp, removed with
// whatever the test (or a program it ran) wrote into it.
#ifndef VYK_TESTS_SUPPORT_VYKTEMPDIR_H
#define VYK_TESTS_SUPPORT_VYKTEMPDIR_H

#include <string>
#include <vector>

class Vyk_ScopedTempDir {
public:
    // Makes "/tmp/<prefix>XXXXXX" with a unique tail, so that runs of the
    // suite at the same moment never share a folder. The path is empty when
    // the folder could not be made.
    explicit Vyk_ScopedTempDir(const std::string& prefix);
    // Removes the folder and all it holds.
    ~Vyk_ScopedTempDir();
    Vyk_ScopedTempDir(const Vyk_ScopedTempDir&) = delete;
    Vyk_ScopedTempDir& operator=(const Vyk_ScopedTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    bool Made() const { return !m_path.empty(); }
    // "<path>/<name>".
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Whether the folder holds a file of that name that can be read.
    bool Has(const std::string& name) const;
    // The whole text of a file of the folder; empty when it cannot be read.
    std::string Read(const std::string& name) const;
    // The names of the entries of the folder (not "." nor ".."), sorted.
    std::vector<std::string> Names() const;
    // Removes the folder and all it holds now; true when nothing is left.
    // The object then holds no folder.
    bool Remove();

private:
    std::string m_path;
};

// The whole text of a file, bytes as they are; empty when it cannot be read.
std::string Vyk_ReadWholeFile(const std::string& path);
// Writes the text as the whole file, bytes as they are.
void Vyk_WriteWholeFile(const std::string& path, const std::string& text);

#endif  // VYK_TESTS_SUPPORT_VYKTEMPDIR_H
