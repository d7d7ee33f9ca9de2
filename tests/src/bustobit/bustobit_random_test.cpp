// Random netlists of multiplexers that may pass a 'Z' (over 'Z' constants,
// an encoder over them, a tristate bus, across block ports; mux_extract
// "no" on some), through the flow and then to bit level: nothing is
// refused, and the bits compute what the design read computes.
#include "bustobit/vykbustobit.h"
#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturefiles.h"
#include "support/vykrandomnetlist.h"
#include "support/vykstepchecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<Vyk_Graph> Read(const std::string& text) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "random.vnl", &error);
    if (!graph) ADD_FAILURE() << error.ToString();
    return graph;
}

// The flow, then the conversion; null (with the failure told) when either
// ends the session.
std::unique_ptr<Vyk_Graph> InferredBits(const std::string& text, const std::string& what) {
    std::unique_ptr<Vyk_Graph> graph = Read(text);
    if (!graph) return nullptr;
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    std::unique_ptr<Vyk_Graph> bits(new Vyk_Graph);
    Vyk_BasicFlow flow;
    const Vyk_StepGraphChecks checks(flow, *graph);
    try {
        flow.Run(graph.get());
        EXPECT_EQ("", checks.Report()) << what;
        Vyk_PropertyHelper::CopyProperties(bits.get(), graph.get());
        Vyk_BusToBitConverter(graph.get(), bits.get()).Convert();
    } catch (const Vyk_SessionEnd&) {
        ADD_FAILURE() << what << ": " << Vyk_IndentedLines(messages.TextsAt(Port::MsgLevel::Error));
        return nullptr;
    }
    return bits;
}

TEST(BusToBitRandom, MultiplexersThatMayPassAZConvertAndKeepIt) {
    using F = Vyk_RandomFeature;
    Vyk_RandomNetlistOptions options;
    options.features = Vyk_RandomFeatures::None();
    for (F f : {F::Logic, F::Mux, F::ZMultiplexers, F::Signed, F::Unsigned, F::Ascending, F::OffsetBounds,
                F::NegativeBounds, F::NotSelectors, F::ConstSelector, F::PinNames})
        options.features.Set(f);
    options.operators = 8;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        options.seed = seed;
        const std::string text = Vyk_GenerateRandomNetlist(options);
        const std::string what = "seed " + std::to_string(seed);
        const std::unique_ptr<Vyk_Graph> bits = InferredBits(text, what);
        if (!bits) continue;
        Vyk_RewriteCheck::Options check = Vyk_RewriteCheckWithoutFlow();
        check.requireComparedBits = false;
        // Without initial values a random netlist may keep an output
        // unknown for good; it has no fixture to say why.
        check.requireEveryOutputCompared = false;
        Vyk_ExpectRewriteHolds(
            what, [&text]() { return Read(text); }, *bits, check);
    }
}

}  // namespace
