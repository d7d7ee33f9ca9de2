// The catalogue of the memory port rules: each netlist in memport_fixtures/
// names the rules it runs, in order, on every memory (FULL_RANGE signal) of
// its top block, and what must come out, in comment lines:
//   # rule: slice                    slice | sameaddress | readmux | bytewrite
//                                    | reduceaddress | muxaddress | variable
//   # count: ClockedMemoryWrite=1    operators of the top block afterwards
//   # unchanged                      the netlist is written back as it was
//   # property: mem NAME=VALUE       a signal property afterwards
//   # no-property: mem NAME          a property the signal must not carry
// Every fixture's result, in memory, read back and through the rest of the
// flow, computes what the fixture computes (support/vykrewritecheck.h).

#ifdef EXAMPLES_DIR

#include "simpliffixturechecks.h"
#include "simplifrunner.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykedge.h"
#include "netlist/vykproperty.h"
#include "memory/vykmemoryvariablelogicbuilder.h"
#include "simplif/vykcompactmemreadmuxoutput.h"
#include "simplif/vykcompactmemwritesaddr.h"
#include "simplif/vykcompactmemwritesslice.h"
#include "simplif/vykcompactmultiplexedreadaddress.h"
#include "simplif/vykmovebytewriteenabletodata.h"
#include "simplif/vykreduceaddresswidth.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturefiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace simpliftest;

struct MemoryExpectations {
    std::vector<std::string> rules;
    CommonExpectations common;
};

bool IsMemoryRule(const std::string& rule) {
    for (const char* name : {"slice", "sameaddress", "readmux", "bytewrite", "reduceaddress", "muxaddress", "variable"})
        if (rule == name) return true;
    return false;
}

MemoryExpectations ParseExpectations(const std::string& text, const std::string& file) {
    MemoryExpectations e;
    std::istringstream in(text);
    std::string line, rest;
    while (std::getline(in, line)) {
        if (Vyk_FixtureDirective(line, "rule", rest)) {
            EXPECT_TRUE(IsMemoryRule(Vyk_FixtureTrim(rest))) << file << ": unknown rule " << rest;
            e.rules.push_back(Vyk_FixtureTrim(rest));
        } else {
            e.common.Take(line);
        }
    }
    EXPECT_FALSE(e.rules.empty()) << file << ": no rule";
    return e;
}

// The memories of the block, taken before any rule runs.
std::vector<Vyk_Edge*> Memories(Vyk_HierBlock* block) {
    std::vector<Vyk_Edge*> memories;
    for (auto it = block->GetEdgeItr(); it.More();) {
        Vyk_Edge* edge = it.GetAndIncrement();
        if (edge->GetProperty("FULL_RANGE", 1)) memories.push_back(edge);
    }
    return memories;
}

void RunRule(const std::string& rule, Vyk_Edge* memory, Vyk_HierBlock* block) {
    if (rule == "readmux") return CompactMemoryReadMuxOutput(memory, block);
    if (rule == "variable") {
        Vyk_MemoryVariableLogicBuilder builder(memory);
        return builder.Run();
    }
    std::unique_ptr<Vyk_CompactMemoryPorts> object;
    if (rule == "slice") object.reset(new Vyk_CompactWriteBySlice(0x104F));
    if (rule == "sameaddress") object.reset(new Vyk_CompactWriteToSameAddress());
    if (rule == "bytewrite") object.reset(new Vyk_MoveByteWriteEnableToData(0x1A));
    if (rule == "reduceaddress") object.reset(new Vyk_ReduceAddressWidth(0x2100));
    if (rule == "muxaddress") object.reset(new Vyk_CompactMultiplexedReadAddress(0x2C08));
    object->RunPasses(memory, block);
}

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles(
        (fs::path(EXAMPLES_DIR).parent_path() / "tests" / "src" / "simplif" / "memport_fixtures").string());
}

class MemoryPortFixture : public testing::TestWithParam<std::string> {};

TEST_P(MemoryPortFixture, RewritesAsExpectedAndKeepsTheFunction) {
    const std::string file = GetParam();
    const std::string text = Vyk_ReadFixtureText(file);
    const MemoryExpectations e = ParseExpectations(text, file);
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text, file);
    ASSERT_TRUE(graph);
    const std::unique_ptr<Vyk_Graph> reference = CleanedReference(text, file);

    Vyk_HierBlock* top = graph->GetTopNode();
    for (Vyk_Edge* memory : Memories(top))
        for (const std::string& rule : e.rules) RunRule(rule, memory, top);
    Vyk_CleaningVisitor cleaner(1, 1, 0, 0, 4, 1, 1001, false);
    graph->Accept(&cleaner);

    ExpectCommon(*graph, *reference, e.common, file);
    if (HasFatalFailure()) return;
    Vyk_ExpectRewriteHolds(file, [&]() { return ReadNetlist(text, file); }, *graph);
}

std::string FixtureName(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Catalogue, MemoryPortFixture, testing::ValuesIn(FixtureFiles()), FixtureName);

}  // namespace

#endif
