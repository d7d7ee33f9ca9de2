// A library runs many designs in one process, so whatever a run keeps in a
// static must start over with the next run. The libraries' own symbol
// tables say which statics can change: each of them is either a run value
// (util/vykrunvalue.h), which the flow forgets when a run starts, or named
// below as process-wide on purpose, with the reason.
#include "util/vykrunvalue.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The statics that outlive a run on purpose, by the name the symbol table
// gives them (demangled, without the function's signature for a static
// local).
const std::map<std::string, const char*> kProcessWide = {
    // Tables and texts built once from constants.
    {"Vyk_SimplifRules()::rules", "a table of rules"},
    {"Vyk_MemoryPortRules()::rules", "a table of rules"},
    {"(anonymous namespace)::FoldedNames()::folded", "a table of names"},
    {"(anonymous namespace)::PerBitList()::list", "a table of names"},
    {"Vyk_WorkingMarks::Names()::names", "a table of names"},
    {"Vyk_PropertyDecl::All()::all", "the list of declared properties"},
    {"(anonymous namespace)::kAllProperties", "constant names, read from another file"},
    {"(anonymous namespace)::Status", "a constant message writer"},
    {"(anonymous namespace)::Table()::table", "a table of names"},
    {"Port::Crc32(void const*, unsigned long)::table", "a constant table"},
    {"Port::IsInternalError(Port::MsgRecord const&)::kPrefix", "a constant text"},
    {"(anonymous namespace)::NoPort()::none", "an empty value handed out by reference"},
    {"Vyk_HdlInfo::GetDefaultValue() const::none", "an empty value handed out by reference"},
    {"Vyk_PropertyHolder::Properties() const::none", "an empty value handed out by reference"},
    {"Vyk_Node::GetCeName() const::none", "an empty value handed out by reference"},
    // The working marks, each declared once beside the code that sets it:
    // a name, built when the library loads.
    {"kHashFactMark", "a declared working mark"},
    {"(anonymous namespace)::kRecordProperty", "a declared working mark"},
    {"(anonymous namespace)::kReportedProperty", "a declared working mark"},
    {"(anonymous namespace)::kCeMuxMarked", "a declared working mark"},
    {"(anonymous namespace)::kBoundarySignal", "a declared working mark"},
    {"(anonymous namespace)::kBoundarySup", "a declared working mark"},
    {"(anonymous namespace)::kBoundaryInf", "a declared working mark"},
    {"(anonymous namespace)::kMessageMarks", "the declared working marks of the RAM messages"},
    {"(anonymous namespace)::Declared()::names", "the list of declared working marks"},
    {"Vyk_RAMUtil::COVERED_MARK", "a declared working mark"},
    {"Vyk_CeTree::FF_LOOP_BACK", "a declared working mark"},
    {"Vyk_CeTree::MAX_DEPTH", "a declared working mark"},
    {"Vyk_CeTree::NB_LOOP_BACK", "a declared working mark"},
    {"Vyk_CeTree::NB_TREE_INPUTS", "a declared working mark"},
    {"Vyk_CeTree::NB_EXPANDED_TREE_INPUTS", "a declared working mark"},
    // What the caller sets around the runs.
    {"Port::(anonymous namespace)::g_debugGate", "the parameter library's answer to 'debug', set when it loads"},
    {"(anonymous namespace)::kDebugGateInstaller", "sets the debug gate when the parameter library loads"},
    {"(anonymous namespace)::DebugSwitches()::table", "the caller's switches"},
    {"(anonymous namespace)::CmdLineSwitches()::table", "the caller's switches"},
    {"Vyk_Device::MutableKeys()::keys", "the caller's device keys"},
    {"(anonymous namespace)::TargetName()::name", "the caller's device"},
    {"Port::(anonymous namespace)::g_dumpDirectory", "the caller's dump folder"},
    {"Port::(anonymous namespace)::g_installedSink", "the caller's message sink"},
    {"Port::(anonymous namespace)::g_screenEnabled", "the caller's choice of screen output"},
    {"Port::(anonymous namespace)::DefaultSink()::sink", "the message sink of a caller who sets none"},
    {"(anonymous namespace)::Requests()::requests", "generator requests, which the caller reads and clears"},
    // Set by every run when it starts.
    {"(anonymous namespace)::g_leftDelim", "the bus delimiters, which every run sets from its switch"},
    {"(anonymous namespace)::g_rightDelim", "the bus delimiters, which every run sets from its switch"},
    // Objects that serve one run at a time and keep no result between runs.
    {"(anonymous namespace)::g_instance", "the object in use, which clears it when it ends"},
    {"(anonymous namespace)::Minimiser()::own", "a minimiser, which keeps nothing between calls"},
    {"(anonymous namespace)::BddBuilder()::own", "a builder, which keeps nothing between calls"},
    {"Vyk_RegMergerHelper<0>::Slots()::slots", "cleared by every merge before and after"},
    {"bfun::(anonymous namespace)::g_maxNodes", "the size of the shared decision diagram package"},
    {"bfun::(anonymous namespace)::g_collections", "a statistic of the shared decision diagram package"},
    {"bfun::(anonymous namespace)::g_lastError", "the decision diagram package's last error"},
    {"bfun::(anonymous namespace)::g_error", "the decision diagram package's last error"},
    {"bfun::(anonymous namespace)::g_failed", "the decision diagram package's state"},
    {"bfun::(anonymous namespace)::g_running", "the decision diagram package's state"},
    {"bfun::(anonymous namespace)::g_pendingClear", "the decision diagram package's state"},
    // The list of run values itself.
    {"(anonymous namespace)::g_last", "the list of run values"},
};

struct MutableStatic {
    std::string name;
    const void* address;
};

// The inference's libraries loaded in this process and where they start.
std::vector<std::pair<std::string, ElfW(Addr)>> LoadedLibraries() {
    std::vector<std::pair<std::string, ElfW(Addr)>> libraries;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            static const std::regex kLibrary(".*/libvyk(platform)?\\.so");
            if (std::regex_match(path, kLibrary))
                static_cast<std::vector<std::pair<std::string, ElfW(Addr)>>*>(data)->emplace_back(path,
                                                                                                  info->dlpi_addr);
            return 0;
        },
        &libraries);
    return libraries;
}

// Whether the name is the compiler's or the standard library's own.
bool IsCompilers(const std::string& name) {
    static const std::regex kCompilers(
        "^([._]|vtable for |typeinfo |guard variable |DW\\.ref|completed\\.|std::|boost::|mpl_::).*");
    return std::regex_match(name, kCompilers);
}

std::string Demangled(const std::string& name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string demangled = status == 0 && text ? text : name;
    std::free(text);
    // Compilers differ in the ABI tags they print: the name is the same.
    static const std::string kTag = "[abi:cxx11]";
    for (size_t at; (at = demangled.find(kTag)) != std::string::npos;) demangled.erase(at, kTag.size());
    return demangled;
}

// Where the process keeps the object: a global one the executable reads
// directly lives in the executable's copy, not the library's.
const void* Address(const std::string& bind, const std::string& name, ElfW(Addr) base, ElfW(Addr) value) {
    if (bind == "g")
        if (const void* global = dlsym(RTLD_DEFAULT, name.c_str())) return global;
    return reinterpret_cast<const void*>(base + value);
}

// The data objects of the library's writable sections (objdump -t lines
// such as "0000000000123450 l     O .bss  0000000000000004 name").
std::vector<MutableStatic> MutableStatics(const std::string& path, ElfW(Addr) base) {
    std::vector<MutableStatic> statics;
    FILE* pipe = popen(("objdump -t '" + path + "'").c_str(), "r");
    if (!pipe) return statics;
    static const std::regex kLine("^([0-9a-f]+) (.).{5}O \\.(data|bss)\\s+[0-9a-f]+\\s+(.*)$");
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        std::smatch match;
        if (std::regex_match(line, match, kLine)) {
            const std::string name = Demangled(match[4]);
            if (!IsCompilers(name))
                statics.push_back({name, Address(match[2], match[4], base, std::stoull(match[1], nullptr, 16))});
        }
        line.clear();
    }
    pclose(pipe);
    return statics;
}

TEST(RunStateTest, EveryMutableStaticIsARunValueOrProcessWideOnPurpose) {
    const std::vector<std::pair<std::string, ElfW(Addr)>> libraries = LoadedLibraries();
    ASSERT_EQ(2u, libraries.size()) << "the test reads the symbol tables of the two shared libraries";
    std::set<const void*> runValues;
    for (const Vyk_RunValues::Entry& entry : Vyk_RunValues::Registered()) runValues.insert(entry.address);

    size_t seen = 0, registered = 0;
    std::ostringstream strays;
    for (const auto& library : libraries) {
        const std::vector<MutableStatic> statics = MutableStatics(library.first, library.second);
        seen += statics.size();
        for (const MutableStatic& value : statics) {
            if (runValues.count(value.address)) ++registered;
            else if (!kProcessWide.count(value.name)) strays << "  " << value.name << "\n";
        }
    }
    // An empty symbol table (objdump missing, a stripped library) would
    // pass every check below.
    ASSERT_GT(seen, kProcessWide.size() / 2) << "objdump read too few statics";
    EXPECT_EQ(runValues.size(), registered) << "a run value lies outside the libraries' data";
    EXPECT_EQ("", strays.str()) << "these statics are neither run values nor process-wide on purpose: declare each "
                                   "as a Vyk_RunValue, or name it in kProcessWide with the reason";
}

}  // namespace
