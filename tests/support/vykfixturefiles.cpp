#include "support/vykfixturefiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string> Vyk_FixtureFiles(const std::string& folder, const std::string& prefix, bool prefixWanted) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        if (it->path().extension() != ".vnl") continue;
        const bool hasPrefix = it->path().filename().string().rfind(prefix, 0) == 0;
        if (prefix.empty() || hasPrefix == prefixWanted) files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Vyk_FixtureTestName(const std::string& path) {
    std::string name = fs::path(path).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<std::string> Vyk_StatusLines(const Port::CapturingSink& sink) {
    std::string all;
    for (const Port::MsgRecord& record : sink.records())
        if (record.level == Port::MsgLevel::Status) all += record.text;
    std::vector<std::string> lines;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
