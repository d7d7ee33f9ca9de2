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
// local) and the source file that defines them: one anonymous-namespace
// name can stand for statics of several files, and each is named apart.
struct ProcessWide {
    const char* name;
    const char* file;
    const char* reason;
};
const std::vector<ProcessWide> kProcessWide = {
    // Tables and texts built once from constants.
    {"Vyk_SimplifRules()::rules", "vyksimplifrules.cpp", "a table of rules"},
    {"Vyk_MemoryPortRules()::rules", "vykmemoryportrules.cpp", "a table of rules"},
    {"(anonymous namespace)::FoldedNames()::folded", "vykworkingmarks.cpp", "a table of names"},
    {"(anonymous namespace)::PerBitList()::list", "vykconvadapt.cpp", "a table of names"},
    {"Vyk_WorkingMarks::Names()::names", "vykworkingmarks.cpp", "a table of names"},
    {"Vyk_PropertyDecl::All()::all", "vykproperties.cpp", "the list of declared properties"},
    {"Vyk_ParamDecl::All()::all", "vykparams.cpp", "the list of declared parameters and switches"},
    {"(anonymous namespace)::kAllProperties", "vykffloopbackutil.cpp", "constant names, read from another file"},
    {"(anonymous namespace)::Status", "vykasymetricramchecker.cpp", "a constant message writer"},
    {"(anonymous namespace)::Status", "vykcompactmemreadmuxoutput.cpp", "a constant message writer"},
    {"(anonymous namespace)::Status", "vykcompactmemwritesaddr.cpp", "a constant message writer"},
    {"(anonymous namespace)::Status", "vykcompactmemwritesslice.cpp", "a constant message writer"},
    {"(anonymous namespace)::Status", "vykconstregsimplif.cpp", "a constant message writer"},
    {"(anonymous namespace)::Status", "vykencoderrange.cpp", "a constant message writer"},
    {"(anonymous namespace)::Status", "vykmovebytewriteenabletodata.cpp", "a constant message writer"},
    {"(anonymous namespace)::Table()::table", "vykparam.cpp", "a table of names"},
    {"(anonymous namespace)::g_wiringClock", "vykhierblock.cpp",
     "the clock of the blocks' wiring stamps: a stamp never repeats, in this run or the next"},
    {"Port::Crc32(void const*, unsigned long)::table", "vykstring.cpp", "a constant table"},
    {"Port::IsInternalError(Port::MsgRecord const&)::kPrefix", "vykmsg.cpp", "a constant text"},
    {"(anonymous namespace)::NoPort()::none", "vykmacroram.cpp", "an empty value handed out by reference"},
    {"Vyk_HdlInfo::GetDefaultValue() const::none", "vykhdlinfo.cpp", "an empty value handed out by reference"},
    {"Vyk_PropertyHolder::Properties() const::none", "vykproperty.cpp", "an empty value handed out by reference"},
    {"Vyk_Node::GetCeName() const::none", "vyknode.cpp", "an empty value handed out by reference"},
    // The working marks, each declared once beside the code that sets it:
    // a name, built when the library loads.
    {"kHashFactMark", "vyknodehash.cpp", "a declared working mark"},
    {"(anonymous namespace)::kRecordProperty", "vykresourcesharing.cpp", "a declared working mark"},
    {"(anonymous namespace)::kReportedProperty", "vykfsmpatternexpander.cpp", "a declared working mark"},
    {"(anonymous namespace)::kCeMuxMarked", "vykmuxbasic.cpp", "a declared working mark"},
    {"(anonymous namespace)::kBoundarySignal", "vykmuxbasiccontext.cpp", "a declared working mark"},
    {"(anonymous namespace)::kBoundarySup", "vykmuxbasiccontext.cpp", "a declared working mark"},
    {"(anonymous namespace)::kBoundaryInf", "vykmuxbasiccontext.cpp", "a declared working mark"},
    {"(anonymous namespace)::kMessageMarks", "vykramutil_messages.cpp",
     "the declared working marks of the RAM messages"},
    {"(anonymous namespace)::Declared()::names", "vykworkingmark.cpp", "the list of declared working marks"},
    {"Vyk_RAMUtil::COVERED_MARK", "vykramutil.cpp", "a declared working mark"},
    {"Vyk_CeTree::FF_LOOP_BACK", "", "a declared working mark"},
    {"Vyk_CeTree::MAX_DEPTH", "", "a declared working mark"},
    {"Vyk_CeTree::NB_LOOP_BACK", "", "a declared working mark"},
    {"Vyk_CeTree::NB_TREE_INPUTS", "", "a declared working mark"},
    {"Vyk_CeTree::NB_EXPANDED_TREE_INPUTS", "", "a declared working mark"},
    // What the caller sets around the runs.
    {"Port::(anonymous namespace)::g_debugGate", "vykmsg.cpp",
     "the parameter library's answer to 'debug', set when it loads"},
    {"(anonymous namespace)::kDebugGateInstaller", "vykparam.cpp",
     "sets the debug gate when the parameter library loads"},
    {"(anonymous namespace)::DebugSwitches()::table", "vykcstrmgr.cpp", "the caller's switches"},
    {"(anonymous namespace)::CmdLineSwitches()::table", "vykcstrmgr.cpp", "the caller's switches"},
    {"Vyk_Device::MutableKeys()::keys", "vykdevice.cpp", "the caller's device keys"},
    {"(anonymous namespace)::TargetName()::name", "vykdevice.cpp", "the caller's device"},
    {"Port::(anonymous namespace)::g_dumpDirectory", "vykfile.cpp", "the caller's dump folder"},
    {"Port::(anonymous namespace)::g_keptFiles", "vykfile.cpp", "the files the caller reads, which no dump writes"},
    {"Port::(anonymous namespace)::g_installedSink", "vykmsg.cpp", "the caller's message sink"},
    {"Port::(anonymous namespace)::g_screenEnabled", "vykmsg.cpp", "the caller's choice of screen output"},
    {"Port::(anonymous namespace)::DefaultSink()::sink", "vykmsg.cpp", "the message sink of a caller who sets none"},
    {"(anonymous namespace)::Requests()::requests", "vykmacrogen.cpp",
     "generator requests, which the caller reads and clears"},
    // Set by every run when it starts.
    {"(anonymous namespace)::g_leftDelim", "vykbusinfo.cpp",
     "the bus delimiters, which every run sets from its switch"},
    {"(anonymous namespace)::g_rightDelim", "vykbusinfo.cpp",
     "the bus delimiters, which every run sets from its switch"},
    // Objects that serve one run at a time and keep no result between runs.
    {"(anonymous namespace)::g_instance", "vykalgmin.cpp", "the object in use, which clears it when it ends"},
    {"(anonymous namespace)::g_instance", "vykbddbuilder.cpp", "the object in use, which clears it when it ends"},
    {"(anonymous namespace)::g_instance", "vykmacroprint.cpp", "the object in use, which clears it when it ends"},
    {"(anonymous namespace)::Minimiser()::own", "vykconstregsimplif.cpp",
     "a minimiser, which keeps nothing between calls"},
    {"(anonymous namespace)::Minimiser()::own", "vyklatch.cpp", "a minimiser, which keeps nothing between calls"},
    {"(anonymous namespace)::Minimiser()::own", "vykmacrofsm.cpp", "a minimiser, which keeps nothing between calls"},
    {"(anonymous namespace)::BddBuilder()::own", "vykmemoryvariablelogicbuilder.cpp",
     "a builder, which keeps nothing between calls"},
    {"Vyk_RegMergerHelper::Slots()::slots", "vykmergerhelpers.h", "cleared by every merge before and after"},
    {"bfun::(anonymous namespace)::g_maxNodes", "vykbdd.cpp", "the size of the shared decision diagram package"},
    {"bfun::(anonymous namespace)::g_collections", "vykbdd.cpp", "a statistic of the shared decision diagram package"},
    {"bfun::(anonymous namespace)::g_lastError", "vykbdd.cpp", "the decision diagram package's last error"},
    {"bfun::(anonymous namespace)::g_error", "vykbdd.cpp", "the decision diagram package's last error"},
    {"bfun::(anonymous namespace)::g_failed", "vykbdd.cpp", "the decision diagram package's state"},
    {"bfun::(anonymous namespace)::g_running", "vykbdd.cpp", "the decision diagram package's state"},
    {"bfun::(anonymous namespace)::g_pendingClear", "vykbdd.cpp", "the decision diagram package's state"},
    // The list of run values itself.
    {"(anonymous namespace)::g_last", "vykrunvalue.cpp", "the list of run values"},
};

struct MutableStatic {
    std::string name;
    // The source file of a static local to its file; empty for a global
    // one, which the symbol table does not place but whose name is unique.
    std::string file;
    const void* address;
};

bool IsProcessWide(const MutableStatic& value) {
    for (const ProcessWide& entry : kProcessWide)
        if (value.name == entry.name && (value.file.empty() || value.file == entry.file)) return true;
    return false;
}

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
    // A file symbol ("l    df *ABS* ... name.cpp") opens the local symbols
    // of that file; the one with no name closes them before the globals.
    static const std::regex kFile("^[0-9a-f]+ l\\s+df \\*ABS\\*\\s+[0-9a-f]+\\s*(\\S*)$");
    std::string line, file;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        std::smatch match;
        if (std::regex_match(line, match, kFile)) {
            file = match[1];
        } else if (std::regex_match(line, match, kLine)) {
            const std::string name = Demangled(match[4]);
            if (!IsCompilers(name))
                statics.push_back({name, match[2] == "l" ? file : std::string(),
                                   Address(match[2], match[4], base, std::stoull(match[1], nullptr, 16))});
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
            else if (!IsProcessWide(value)) strays << "  " << value.name << " (" << value.file << ")\n";
        }
    }
    // An empty symbol table (objdump missing, a stripped library) would
    // pass every check below.
    ASSERT_GT(seen, kProcessWide.size() / 2) << "objdump read too few statics";
    EXPECT_EQ(runValues.size(), registered) << "a run value lies outside the libraries' data";
    EXPECT_EQ("", strays.str()) << "these statics are neither run values nor process-wide on purpose: declare each "
                                   "as a Vyk_RunValue, or name it and its file in kProcessWide with the reason";
}

}  // namespace
