/*
 * Makes a unique folder under /tmp, gives access to the files in it and deletes it at the end. The
 * path is the only state: it is empty when no folder is held, and the destructor goes through the
 * same Remove a test may call earlier.
 */
#include "support/vyktempdir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <stdlib.h>

namespace fs = std::filesystem;

Vyk_ScopedTempDir::Vyk_ScopedTempDir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable buffer.
    if (mkdtemp(&pattern[0])) m_path = pattern;
}

Vyk_ScopedTempDir::~Vyk_ScopedTempDir() { Remove(); }

bool Vyk_ScopedTempDir::Has(const std::string& name) const { return static_cast<bool>(std::ifstream(File(name))); }

std::string Vyk_ScopedTempDir::Read(const std::string& name) const { return Vyk_ReadWholeFile(File(name)); }

std::string Vyk_ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Vyk_WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Vyk_ScopedTempDir::Names() const {
    std::vector<std::string> names;
    std::error_code error;
    if (m_path.empty()) return names;
    // With the error code, a folder that cannot be opened ends the loop instead of throwing.
    for (fs::directory_iterator entry(m_path, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Vyk_ScopedTempDir::Remove() {
    if (m_path.empty()) return true;
    std::error_code error;
    fs::remove_all(m_path, error);
    const bool removed = !error && !fs::exists(m_path, error);
    // Cleared even when removal failed, so the destructor does not try again.
    m_path.clear();
    return removed;
}
