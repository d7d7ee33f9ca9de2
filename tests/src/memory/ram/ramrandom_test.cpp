// The address analysis on random memories: every read brought to full words
// must leave the design computing what it computed.
#include "core/vykcleaningvisitor.h"
#include "memory/ram/vykramutil.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperty.h"
#include "port/vyksessionend.h"
#include "support/vykexpectrewrite.h"
#include "support/vykrandomnetlist.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

namespace {

std::vector<Vyk_Edge*> MemorySignals(Vyk_HierBlock* block) {
    std::vector<Vyk_Edge*> memories;
    for (Vyk_HierBlock::EdgeItr it = block->GetEdgeItr(); it.More();) {
        Vyk_Edge* edge = it.GetAndIncrement();
        if (edge->GetProperty("FULL_RANGE", Vyk_PropertyHelper::INHERIT_NONE)) memories.push_back(edge);
    }
    return memories;
}

// The steps of the analysis that come before the check's decisions, as the
// check runs them in macro mode; answers the number of reads converted.
int AnalyseMemory(Vyk_Edge* memory) {
    Vyk_RAMUtil util;
    util.SetMemory(memory);
    try {
        util.CollectPortRecords();
    } catch (const Vyk_SessionEnd&) {
        return 0;  // an element no RAM can take: the check would end the session
    }
    Vyk_RAMUtil::UpdatePortWidths(util.GetWritePorts());
    Vyk_RAMUtil::UpdatePortWidths(util.GetReadPorts());
    if (util.ReduceDepth()) {
        Vyk_RAMUtil::UpdatePortWidths(util.GetWritePorts());
        Vyk_RAMUtil::UpdatePortWidths(util.GetReadPorts());
    }
    util.ReportAddressKinds();
    const Vyk_RAMUtil::PortList& shapePorts = util.GetWritePorts().empty() ? util.GetReadPorts() : util.GetWritePorts();
    for (const Vyk_RamPort* port : shapePorts) {
        if (port && !port->IsDone()) {
            util.SetShape(port->dataWidth, port->addressWidth);
            break;
        }
    }
    const size_t readsBefore = memory->GetNbDstPorts();
    std::vector<const Vyk_Node*> nodesBefore;
    for (const Vyk_RamPort* read : util.GetReadPorts()) nodesBefore.push_back(read->node);
    int converted = 0;
    util.ConvertAsymmetricAddresses(converted, true);
    EXPECT_EQ(readsBefore, static_cast<size_t>(memory->GetNbDstPorts())) << "one read for one read";
    int rebuilt = 0;
    for (size_t i = 0; i < nodesBefore.size(); ++i)
        if (util.GetReadPorts()[i]->node != nodesBefore[i]) ++rebuilt;
    util.ReadInitialContents(util.GetWritePorts().empty() ? Vyk_Edge_Ptr() : util.GetWritePorts()[0]->data);
    return rebuilt;
}

// Seeds 1 to 40, in ranges the sharded run can spread.
const uint32_t kSeedsPerRange = 10;

class RamRandom : public testing::TestWithParam<uint32_t> {};

TEST_P(RamRandom, ConvertedReadsKeepWhatTheMemoryReads) {
    int rebuilt = 0;
    const uint32_t first = GetParam();
    for (uint32_t seed = first; seed < first + kSeedsPerRange; ++seed) {
        SCOPED_TRACE(seed);
        Vyk_RandomNetlistOptions options;
        options.seed = seed;
        options.operators = 6;
        options.features = Vyk_RandomFeatures::None()
                               .Set(Vyk_RandomFeature::Memories)
                               .Set(Vyk_RandomFeature::MemoryContents)
                               .Set(Vyk_RandomFeature::RepeatedMemoryWrites);
        const std::string text = Vyk_GenerateRandomNetlist(options);
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
        ASSERT_TRUE(graph);
        Vyk_HierBlock* top = graph->GetTopNode();
        for (Vyk_Edge* memory : MemorySignals(top)) rebuilt += AnalyseMemory(memory);
        Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
        graph->Accept(&cleaning);
        // A random design may have no output a short run makes known.
        Vyk_RewriteCheck::Options check;
        check.requireComparedBits = false;
        check.requireEveryOutputCompared = false;
        Vyk_ExpectRewriteHolds(
            "ramrandom/" + std::to_string(seed), [text] { return Vyk_ReadTestNetlist(text); }, *graph, check);
    }
    EXPECT_GT(rebuilt, 0) << "no random memory had a read to convert";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RamRandom, testing::Range<uint32_t>(1, 41, kSeedsPerRange));

}  // namespace
