// The folders of platform/ and of src/ stand in layers: a folder includes
// from the folders below it and never, through any chain, from itself. A
// header moved to the wrong folder would tie two libraries into one again;
// this test names the chain that does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder to the folders (of the same root) its files include from, each
// with one file that does, for the message.
typedef std::map<std::string, std::map<std::string, std::string>> FolderGraph;

FolderGraph IncludeGraph(const fs::path& root) {
    FolderGraph graph;
    const std::regex include(R"(^\s*#\s*include\s+"([^"/]+)/)");
    for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
        if (!folder.is_directory()) continue;
        const std::string name = folder.path().filename().string();
        graph[name];
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(folder.path())) {
            const std::string extension = file.path().extension().string();
            if (!file.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            std::ifstream in(file.path());
            std::smatch match;
            for (std::string line; std::getline(in, line);) {
                if (!std::regex_search(line, match, include)) continue;
                const std::string target = match[1];
                if (target != name && fs::is_directory(root / target) && !graph[name].count(target))
                    graph[name][target] = fs::relative(file.path(), root).string();
            }
        }
    }
    return graph;
}

// A chain of includes that comes back to where it started, as text; empty
// when there is none.
std::string FindCycle(const FolderGraph& graph) {
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    std::vector<std::string> path;
    std::string found;
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        for (const auto& edge : graph.at(folder)) {
            if (state[edge.first] == 1) {
                for (size_t i = 0; i < path.size(); ++i)
                    if (path[i] == edge.first || !found.empty())
                        found += path[i] + " (" + graph.at(path[i]).at(i + 1 < path.size() ? path[i + 1] : edge.first) +
                                 ") -> ";
                found += edge.first;
                return true;
            }
            if (state[edge.first] == 0 && visit(edge.first)) return true;
        }
        path.pop_back();
        state[folder] = 2;
        return false;
    };
    for (const auto& entry : graph)
        if (state[entry.first] == 0 && visit(entry.first)) break;
    return found;
}

TEST(FolderLayers, NoFolderOfPlatformOrSrcIncludesFromItselfThroughOthers) {
    for (const char* root : {"platform", "src"}) {
        SCOPED_TRACE(root);
        const FolderGraph graph = IncludeGraph(fs::path(TESTS_DIR) / ".." / root);
        EXPECT_GT(graph.size(), 4u);
        EXPECT_EQ("", FindCycle(graph));
    }
}

TEST(FolderLayers, ACycleIsFoundAndNamed) {
    const FolderGraph graph = {{"port", {{"util", "port/vykmsg.cpp"}}},
                               {"util", {{"port", "util/vykutil.cpp"}}},
                               {"netlist", {{"port", "netlist/vykedge.h"}}}};
    EXPECT_EQ("port (port/vykmsg.cpp) -> util (util/vykutil.cpp) -> port", FindCycle(graph));
    EXPECT_EQ("", FindCycle({{"netlist", {{"port", "netlist/vykedge.h"}}}, {"port", {}}}));
}

}  // namespace
