// Every example netlist and every netlist fixture of the tests, under every
// rewrite of the list below, must compute what it computed before: each
// rewrite added to the list is checked on all of them without new test code.
// The flow runs with the settings of the fixture's own header (# param:,
// # text:, # switch:, # device:), and its result is also converted to bit
// level, as vykinfer --bit-level does, and compared with the original; a
// fixture whose inferred design keeps a node without a bit-level form says
// why in a "# no-bit-level: REASON" line.
// The fixtures under tests/fixtures/flow are built for the rewrites that
// restructure a design (the graph merge, the constant bypass, the cleaning),
// and a table below checks that those rewrites really change them.

#ifdef EXAMPLES_DIR

#include "bustobit/vykbustobit.h"
#include "core/vykcleaningvisitor.h"
#include "core/vykgraphmerge.h"
#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "flow/vykbasicflow.h"
#include "flow/vykbypassconst.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykpropertydecl.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykfixturesettings.h"
#include "support/vykrewritecheck.h"
#include "support/vykstepchecks.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kExamples(EXAMPLES_DIR);
const fs::path kTests(TESTS_DIR);
const fs::path kFlowFixtures = kTests / "fixtures" / "flow";

// An rtl_merge under which every block counts as small.
const int kMergeEverything = 1000000;

// Property names match whatever their letter case.
std::string Folded(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

void AddNames(const Vyk_PropertyHolder& holder, std::set<std::string>& names) {
    for (size_t i = 0; i < holder.GetNbProperties(); ++i) names.insert(Folded(holder.GetPropertyAt(i)->GetName()));
}

// Every property name on the graph, its blocks, operators, pins and signals:
// everything the writer puts in braces.
void AddBlockNames(const Vyk_HierBlock& block, std::set<std::string>& names) {
    AddNames(block, names);
    for (Vyk_SnapshotItr<Vyk_Port*> ports = block.GetPortItr(); ports.More();)
        AddNames(*ports.GetAndIncrement(), names);
    for (Vyk_HierBlock::NodeItr nodes = block.GetNodeItr(); nodes.More();) {
        Vyk_Node* node = nodes.GetAndIncrement();
        AddNames(*node, names);
        for (Vyk_SnapshotItr<Vyk_Port*> ports = node->GetPortItr(); ports.More();)
            AddNames(*ports.GetAndIncrement(), names);
    }
    for (Vyk_HierBlock::EdgeItr edges = block.GetEdgeItr(); edges.More();) AddNames(*edges.GetAndIncrement(), names);
}

// Every property name on the graph, its blocks, operators, pins and signals:
// everything the writer puts in braces.
std::set<std::string> PropertyNames(const Vyk_Graph& graph) {
    std::set<std::string> names;
    AddNames(graph, names);
    if (const Vyk_HierBlock* top = graph.GetTopNode()) AddBlockNames(*top, names);
    for (Vyk_SnapshotItr<Vyk_Node*> defs = graph.GetDefinitionItr(); defs.More();)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(defs.GetAndIncrement())) AddBlockNames(*block, names);
    return names;
}

// A property the flow leaves on what it writes is the input's, one the
// library declares, or the limit a counter's register keeps of the modulo it
// was rewritten from. A step that marks objects under a name of its own and
// forgets to take the mark off fails here.
const std::set<std::string> kWrittenOnPurpose = {"with_modulo"};

void ExpectOnlyKnownPropertiesAdded(const std::set<std::string>& before, const Vyk_Graph& graph) {
    std::set<std::string> known = kWrittenOnPurpose;
    for (const Vyk_PropertyDecl* decl : Vyk_PropertyDecl::All()) {
        known.insert(Folded(decl->Name()));
        if (decl->OtherSpelling()) known.insert(Folded(decl->OtherSpelling()));
    }
    for (const std::string& name : PropertyNames(graph))
        if (!before.count(name) && !known.count(name))
            ADD_FAILURE() << "the flow leaves a property of its own: " << name;
}

// The flow with rtl_merge set as given, then the fixture's own settings,
// the graph checks after every step when no block is merged; its messages
// are kept off the screen.
void RunFlow(Vyk_Graph& graph, int rtlMerge, const Vyk_FixtureDirectives& fixture) {
    ScopedParam merge("rtl_merge", 0);
    ParamDefSetInt("rtl_merge", rtlMerge);
    // As the driver's defaults: turning asynchronous controls into
    // synchronous ones changes when they act, which no equivalence covers.
    ScopedParam keepAsync("async_to_sync", 0);
    const Vyk_FixtureSettings settings(fixture);
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    Vyk_BasicFlow flow;
    // Not under a merge: flattening makes a child's open output an undriven
    // signal of the parent, which the checks would lay on the first step.
    std::unique_ptr<Vyk_StepGraphChecks> checks;
    if (rtlMerge == 0) checks.reset(new Vyk_StepGraphChecks(flow, graph));
    const std::set<std::string> inputProperties = PropertyNames(graph);
    EXPECT_TRUE(flow.Run(&graph));
    ExpectOnlyKnownPropertiesAdded(inputProperties, graph);
    if (checks) {
        EXPECT_EQ("", checks->Report());
    }
}

// The graph merge alone, on every block definition.
int MergeEveryDefinition(Vyk_Graph& graph) {
    for (Vyk_SnapshotItr<Vyk_Node*> it = graph.GetDefinitionItr(); it.More();)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(it.GetAndIncrement())) block->SetMergeMark(true);
    return Vyk_GraphMerge(&graph).Execute();
}

// A rewrite of a design, given the directives of the fixture it came from.
using FixtureRewrite = std::function<void(Vyk_Graph&, const Vyk_FixtureDirectives&)>;

struct NamedRewrite {
    const char* name;
    FixtureRewrite rewrite;
};

// The rewrites every netlist is checked under. A step set or one expander
// joins as one more entry, like the flow's.
const std::vector<NamedRewrite>& Rewrites() {
    using Fixture = const Vyk_FixtureDirectives&;
    static const std::vector<NamedRewrite> rewrites = {
        {"identity", [](Vyk_Graph&, Fixture) {}},
        {"basic_flow", [](Vyk_Graph& graph, Fixture fixture) { RunFlow(graph, 0, fixture); }},
        {"basic_flow_rtl_merge", [](Vyk_Graph& graph, Fixture fixture) { RunFlow(graph, kMergeEverything, fixture); }},
        // Only blocks of one node merge: merged blocks inside kept ones.
        {"basic_flow_rtl_merge_1", [](Vyk_Graph& graph, Fixture fixture) { RunFlow(graph, 1, fixture); }},
        {"constant_bypass",
         [](Vyk_Graph& graph, Fixture) {
             std::vector<Vyk_HierBlock*> walked;
             Vyk_BypassConst().Run(graph.GetTopNode(), walked);
         }},
        {"cleaning",
         [](Vyk_Graph& graph, Fixture) {
             Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
             graph.Accept(&cleaner);
         }},
        {"graph_merge", [](Vyk_Graph& graph, Fixture) { MergeEveryDefinition(graph); }},
    };
    return rewrites;
}

// The designs the flow refuses as a whole (a modulo that no step removes
// ends the session), which their "# ends-session" line says: they are
// checked under the rewrites other than the flow, and the flow must go on
// refusing them.
bool FlowEndsTheSession(const std::string& path) { return Vyk_FixtureDirectives::Peek(path).Has("ends-session"); }

// Faults of the flow the check finds and that are being mended elsewhere,
// by file: the flow must still fail them, so that an entry goes once the
// mend lands.
const std::map<std::string, std::string> kOpenFlowFaults = {};

bool IsFlow(const NamedRewrite& rewrite) { return std::string(rewrite.name).rfind("basic_flow", 0) == 0; }

std::vector<std::string> NetlistFilesUnder(const fs::path& root) {
    std::vector<std::string> found;
    std::error_code error;
    if (!fs::is_directory(root, error)) return found;
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (error) break;
        // The random netlist findings show faults not mended yet; they are kept
        // for the mends, not checked here.
        if (it->is_directory() && it->path().filename() == "randomfindings") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->path().extension() == ".vnl") found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The example netlists, then the netlist fixtures anywhere under tests/.
std::vector<std::string> NetlistFiles() {
    std::vector<std::string> files = NetlistFilesUnder(kExamples);
    const std::vector<std::string> fixtures = NetlistFilesUnder(kTests);
    files.insert(files.end(), fixtures.begin(), fixtures.end());
    return files;
}

Vyk_GraphFactory Reader(const std::string& path) {
    return [path]() -> std::unique_ptr<Vyk_Graph> {
        Vyk_NetlistTextError error;
        std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
        EXPECT_TRUE(graph) << error.ToString();
        return graph;
    };
}

struct Case {
    std::string file;
    size_t rewrite;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const std::string& file : NetlistFiles())
        for (size_t r = 0; r < Rewrites().size(); ++r) cases.push_back(Case{file, r});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name = fs::path(info.param.file).stem().string() + "_" + Rewrites()[info.param.rewrite].name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(info.index);
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.file << " under " << Rewrites()[c.rewrite].name; }

class NetlistEquivalence : public testing::TestWithParam<Case> {};

TEST_P(NetlistEquivalence, RewriteKeepsTheFunction) {
    const Case& c = GetParam();
    const NamedRewrite& rewrite = Rewrites()[c.rewrite];
    const Vyk_FixtureDirectives fixture = Vyk_FixtureDirectives::Peek(c.file);
    if (IsFlow(rewrite) && fixture.Has("ends-session")) {
        std::unique_ptr<Vyk_Graph> graph = Reader(c.file)();
        ASSERT_TRUE(graph);
        EXPECT_THROW(rewrite.rewrite(*graph, fixture), Vyk_SessionEnd) << c.file;
        return;
    }
    const Vyk_EquivalenceResult result =
        Vyk_EquivalenceCheck::CheckRewrite(Reader(c.file), [&](Vyk_Graph& graph) { rewrite.rewrite(graph, fixture); });
    const auto open = kOpenFlowFaults.find(fs::path(c.file).filename().string());
    if (open != kOpenFlowFaults.end() && IsFlow(rewrite)) {
        EXPECT_FALSE(result.equivalent) << c.file << " passes the flow now: take it off the open faults ("
                                        << open->second << ")";
        return;
    }
    EXPECT_TRUE(result.equivalent) << c.file << " under " << rewrite.name << ": " << result.ToString();
    // A design whose outputs only the aligned power-up runs know (a counter without an
    // initial value) is still compared.
    EXPECT_GT(result.comparedBits + result.alignedComparedBits, 0L) << c.file;
    // Which outputs are never compared is the original's affair: once.
    if (c.rewrite != 0) return;
    std::string error;
    const std::vector<std::string> allowed = Vyk_FixtureUncompared(fixture, error);
    EXPECT_EQ(error, "") << c.file;
    for (const std::string& problem : Vyk_RewriteCheck::UncomparedProblems(result, allowed))
        ADD_FAILURE() << c.file << ": " << problem;
}

INSTANTIATE_TEST_SUITE_P(AllNetlists, NetlistEquivalence, testing::ValuesIn(Cases()), CaseName);

// The flow with the fixture's settings, then the bit-level conversion; null
// when the conversion refused the design (its errors in `refusal`).
std::unique_ptr<Vyk_Graph> InferredBits(const std::string& path, const Vyk_FixtureDirectives& fixture,
                                        std::vector<std::string>& refusal) {
    std::unique_ptr<Vyk_Graph> graph = Reader(path)();
    if (!graph) return graph;
    RunFlow(*graph, 0, fixture);
    std::unique_ptr<Vyk_Graph> bits(new Vyk_Graph);
    Vyk_PropertyHelper::CopyProperties(bits.get(), graph.get());
    Port::CapturingSink messages;
    try {
        Port::ScopedMsgSink sink(messages);
        Vyk_BusToBitConverter(graph.get(), bits.get()).Convert();
    } catch (const Vyk_SessionEnd&) {
        refusal = messages.TextsAt(Port::MsgLevel::Error);
        return nullptr;
    }
    return bits;
}

std::string FileName(const testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string() + "_" + std::to_string(info.index);
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class BitLevelEquivalence : public testing::TestWithParam<std::string> {};

// What vykinfer --bit-level writes computes what the fixture computes, and
// reads back. A refusal is right only where the fixture says why.
TEST_P(BitLevelEquivalence, InferredBitsKeepTheFunction) {
    const std::string& file = GetParam();
    if (FlowEndsTheSession(file)) return;
    const Vyk_FixtureDirectives fixture = Vyk_FixtureDirectives::Peek(file);
    const bool refusalExpected = fixture.Has("no-bit-level");
    std::vector<std::string> refusal;
    std::unique_ptr<Vyk_Graph> bits = InferredBits(file, fixture, refusal);
    if (!bits) {
        std::string errors;
        for (const std::string& error : refusal) errors += "\n  " + error;
        EXPECT_TRUE(refusalExpected) << file << ": refused at bit level without a # no-bit-level line:" << errors;
        EXPECT_FALSE(fixture.Value("no-bit-level").empty()) << file << ": # no-bit-level without a reason";
        return;
    }
    EXPECT_FALSE(refusalExpected) << file << ": converts to bit level now; drop its # no-bit-level line";
    // The fixture's allowances are its own, read from its file: the name
    // below only labels the failures.
    Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
    std::string error;
    options.uncompared = Vyk_FixtureUncompared(fixture, error);
    EXPECT_EQ(error, "") << file;
    const auto open = kOpenFlowFaults.find(fs::path(file).filename().string());
    if (open != kOpenFlowFaults.end()) {
        EXPECT_FALSE(Vyk_RewriteCheck::Run(Reader(file), *bits, options).empty())
            << file << " at bit level passes now: take it off the open faults (" << open->second << ")";
        return;
    }
    Vyk_ExpectRewriteHolds(file + " at bit level", Reader(file), *bits, options);
}

INSTANTIATE_TEST_SUITE_P(AllNetlists, BitLevelEquivalence, testing::ValuesIn(NetlistFiles()), FileName);

// Whether the written design holds every "# has:" text of the fixture and
// no "# lacks:" text.
bool MeetsHasAndLacks(const Vyk_Graph& graph, const Vyk_FixtureDirectives& fixture) {
    std::string text, why;
    if (!Vyk_NetlistTextWriter::WriteText(graph, &text, &why)) return false;
    for (const std::string& has : fixture.Values("has"))
        if (text.find(has) == std::string::npos) return false;
    for (const std::string& lacks : fixture.Values("lacks"))
        if (text.find(lacks) != std::string::npos) return false;
    return true;
}

// The flow of the checks above runs with the fixture's header: a switch and
// a parameter each give the result their fixture states, which the flow
// without them does not.
TEST(NetlistEquivalenceSettings, TheFlowRunsWithTheFixturesOwnSettings) {
    for (const char* file : {"src/basicopt/fixtures/switched_off.vnl", "src/basicopt/fixtures/one_operation_off.vnl"}) {
        SCOPED_TRACE(file);
        const std::string path = (kTests / file).string();
        const Vyk_FixtureDirectives fixture = Vyk_FixtureDirectives::Peek(path);
        std::unique_ptr<Vyk_Graph> withSettings = Reader(path)();
        std::unique_ptr<Vyk_Graph> without = Reader(path)();
        ASSERT_TRUE(withSettings && without);
        RunFlow(*withSettings, 0, fixture);
        RunFlow(*without, 0, Vyk_FixtureDirectives());
        EXPECT_TRUE(MeetsHasAndLacks(*withSettings, fixture));
        EXPECT_FALSE(MeetsHasAndLacks(*without, fixture));
    }
}

long CountNodes(const Vyk_HierBlock& block) {
    long count = 0;
    for (Vyk_HierBlock::NodeItr it = block.GetNodeItr(); it.More(); it.GetAndIncrement()) ++count;
    return count;
}

long CountConstants(const Vyk_HierBlock& block) {
    long count = 0;
    for (Vyk_HierBlock::NodeItr it = block.GetNodeItr(); it.More();)
        if (dynamic_cast<const Vyk_HdlOperator::Const*>(it.GetAndIncrement())) ++count;
    return count;
}

// The user block definitions (the macro blocks of inferred macros aside).
size_t CountBlockDefinitions(const Vyk_Graph& graph) {
    size_t count = 0;
    for (Vyk_SnapshotItr<Vyk_Node*> it = graph.GetDefinitionItr(); it.More();)
        if (dynamic_cast<const Vyk_HierBlock*>(it.GetAndIncrement())) ++count;
    return count;
}

template <class Count>
long CountInGraph(const Vyk_Graph& graph, Count count) {
    long total = count(*graph.GetTopNode());
    for (Vyk_SnapshotItr<Vyk_Node*> it = graph.GetDefinitionItr(); it.More();)
        if (const auto* block = dynamic_cast<const Vyk_HierBlock*>(it.GetAndIncrement())) total += count(*block);
    return total;
}

// A fixture that a rewrite leaves as it was proves nothing about that
// rewrite: each one states what the merge, the constant bypass and the
// cleaning do to it, and what hierarchy the flow leaves with rtl_merge.
TEST(FlowFixtures, TheRewritesReallyChangeThem) {
    struct Expected {
        const char* file;
        int instancesFlattened;            // by the graph merge of every definition
        long constantsPushed;              // Const nodes the bypass adds
        long nodesCleaned;                 // nodes the cleaning removes
        size_t definitionsAfterMergeFlow;  // hierarchical blocks left by the flow with rtl_merge
    };
    const Expected fixtures[] = {
        // mid, leaf (brought in by mid's copy), kept, twice twice, guarded;
        // two constants into mid, then the same two into leaf; the flow
        // keeps the KEEP_HIERARCHY block.
        {"constant_ports.vnl", 6, 4, 0, 1},
        // The unread cone of three, the memory write nobody reads.
        {"dead_logic.vnl", 1, 0, 4, 0},
        {"every_kind_copied.vnl", 2, 0, 0, 0},
        // Four instances of three blocks; the constant into the one
        // instantiated with it.
        {"feedthrough_on_bus.vnl", 4, 1, 0, 0},
        // Five instances in the top, and the counter inside outer.
        {"initial_values_across_ports.vnl", 6, 0, 0, 0},
        {"memory_contents_across_ports.vnl", 1, 0, 0, 0},
        {"modulo_copies.vnl", 2, 0, 0, 0},
        // Three stages with two instances each inside, two drivers.
        {"nested_hierarchy.vnl", 11, 0, 0, 0},
        // Two instances of the block; the cells of unknown function and
        // what feeds them stay, read or not.
        {"unread_boxes.vnl", 2, 0, 0, 0},
    };
    std::set<std::string> listed;
    for (const Expected& expected : fixtures) {
        SCOPED_TRACE(expected.file);
        listed.insert(expected.file);
        const Vyk_GraphFactory make = Reader((kFlowFixtures / expected.file).string());

        std::unique_ptr<Vyk_Graph> merged = make();
        ASSERT_TRUE(merged);
        EXPECT_EQ(expected.instancesFlattened, MergeEveryDefinition(*merged));

        std::unique_ptr<Vyk_Graph> bypassed = make();
        const long constantsBefore = CountInGraph(*bypassed, CountConstants);
        std::vector<Vyk_HierBlock*> walked;
        Vyk_BypassConst().Run(bypassed->GetTopNode(), walked);
        EXPECT_EQ(expected.constantsPushed, CountInGraph(*bypassed, CountConstants) - constantsBefore);

        std::unique_ptr<Vyk_Graph> cleaned = make();
        const long nodesBefore = CountInGraph(*cleaned, CountNodes);
        Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
        cleaned->Accept(&cleaner);
        EXPECT_EQ(expected.nodesCleaned, nodesBefore - CountInGraph(*cleaned, CountNodes));

        if (FlowEndsTheSession((kFlowFixtures / expected.file).string())) continue;
        std::unique_ptr<Vyk_Graph> flowed = make();
        RunFlow(*flowed, kMergeEverything, Vyk_FixtureDirectives());
        EXPECT_EQ(expected.definitionsAfterMergeFlow, CountBlockDefinitions(*flowed));
    }
    for (const std::string& file : NetlistFilesUnder(kFlowFixtures))
        EXPECT_TRUE(listed.count(fs::path(file).filename().string())) << file << " has no line in the table";
}

// The check proves something on the examples and the flow fixtures only if
// the evaluator knows every node of them and their outputs take known
// values.
TEST(ExampleNetlists, AreEvaluatedEntirelyWithKnownOutputs) {
    std::vector<std::string> files = NetlistFilesUnder(kExamples);
    ASSERT_GE(files.size(), 12u);
    const std::vector<std::string> fixtures = NetlistFilesUnder(kFlowFixtures);
    files.insert(files.end(), fixtures.begin(), fixtures.end());
    for (const std::string& file : files) {
        std::unique_ptr<Vyk_Graph> graph = Reader(file)();
        ASSERT_TRUE(graph) << file;
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*graph, *graph);
        EXPECT_TRUE(result.equivalent) << file << ": " << result.ToString();
        EXPECT_TRUE(result.notes.empty()) << file << ": " << result.ToString();
        EXPECT_GT(result.comparedBits, 0L) << file;
    }
}

// The evaluator computes what the examples' comments say they compute.
TEST(ExampleNetlists, ComputeWhatTheirCommentsSay) {
    struct Step {
        std::vector<std::pair<const char*, const char*>> inputs;
        int ticks;
        const char* output;
        const char* expected;
    };
    struct Example {
        const char* file;
        std::vector<Step> steps;
    } examples[] = {
        {"adder.vnl", {{{{"a", "11001000"}, {"b", "01100100"}}, 0, "s", "00101100"}}},
        {"comparator.vnl", {{{{"a", "11111111"}, {"b", "00000001"}}, 0, "gt", "0"}}},
        {"counter.vnl",
         {{{{"rst", "1"}, {"en", "1"}}, 1, "q", "0000"},
          {{{"rst", "0"}}, 3, "q", "0011"},
          {{{"en", "0"}}, 2, "q", "0011"}}},
        {"decoder.vnl", {{{{"a", "101"}}, 0, "y", "00100000"}}},
        {"fsm.vnl",
         {{{{"rst", "1"}, {"start", "0"}, {"stop", "0"}}, 1, "busy", "0"},
          {{{"rst", "0"}, {"start", "1"}}, 1, "busy", "1"},
          {{{"start", "0"}, {"stop", "1"}}, 1, "busy", "0"}}},
        {"latch.vnl",
         {{{{"d", "10100101"}, {"g", "1"}}, 0, "q", "10100101"}, {{{"g", "0"}, {"d", "0"}}, 0, "q", "10100101"}}},
        {"multiplexer.vnl",
         {{{{"sel", "10"}, {"d0", "00000000"}, {"d1", "00000001"}, {"d2", "00000010"}, {"d3", "00000011"}},
           0,
           "y",
           "00000010"}}},
        {"multiplier.vnl", {{{{"a", "11001000"}, {"b", "00000011"}}, 0, "p", "0000001001011000"}}},
        {"priority_encoder.vnl", {{{{"req", "0110"}}, 0, "code", "10"}, {{{"req", "0001"}}, 0, "code", "00"}}},
        {"ram.vnl",
         {{{{"we", "1"}, {"addr", "0101"}, {"din", "11110000"}}, 1, "dout", "11110000"},
          {{{"we", "0"}, {"addr", "0110"}}, 0, "dout", "XXXXXXXX"}}},
        {"rom.vnl", {{{{"addr", "011"}}, 0, "data", "1001"}, {{{"addr", "111"}}, 0, "data", "0001"}}},
        {"shifter.vnl", {{{{"d", "0000000000000011"}, {"amount", "0100"}}, 0, "y", "0000000000110000"}}},
        {"tristate.vnl", {{{{"d", "10101010"}, {"oe", "1"}}, 0, "y", "10101010"}, {{{"oe", "0"}}, 0, "y", "ZZZZZZZZ"}}},
        {"xor_tree.vnl", {{{{"d", "10110100"}}, 0, "parity", "0"}, {{{"d", "10110101"}}, 0, "parity", "1"}}},
    };
    for (const Example& example : examples) {
        std::unique_ptr<Vyk_Graph> graph = Reader(std::string(EXAMPLES_DIR) + "/" + example.file)();
        ASSERT_TRUE(graph) << example.file;
        Vyk_NetlistEvaluator evaluator(*graph);
        for (const Step& step : example.steps) {
            for (const auto& input : step.inputs) ASSERT_TRUE(evaluator.SetInput(input.first, input.second));
            evaluator.Settle();
            for (int i = 0; i < step.ticks; ++i) evaluator.Tick();
            EXPECT_EQ(evaluator.GetPortValue(step.output), step.expected) << example.file;
        }
    }
}

// Writing a netlist and reading it back gives the same design.
class TextRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(TextRoundTrip, KeepsTheFunction) {
    const std::string& file = GetParam();
    std::unique_ptr<Vyk_Graph> original = Reader(file)();
    ASSERT_TRUE(original) << file;
    std::string text, why;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*original, &text, &why)) << file << ": " << why;
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> copy = Vyk_NetlistTextReader::ReadText(text, file, &error);
    ASSERT_TRUE(copy) << error.ToString();
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *copy);
    EXPECT_TRUE(result.equivalent) << file << ": " << result.ToString();
}

INSTANTIATE_TEST_SUITE_P(AllNetlists, TextRoundTrip, testing::ValuesIn(NetlistFiles()), FileName);

}  // namespace

#endif
