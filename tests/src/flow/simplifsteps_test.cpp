#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "flow/vyksimplifsteps.h"
#include "flowfixture.h"
#include "macro/vykmacroprint.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"

namespace {

using namespace flowtest;

// Every parameter the simplification step set reads.
const char* const kParameters[] = {"simplif_fact",
                                   "simplif_dffrs",
                                   "simplif_muxcompact_context",
                                   "equivalent_DC_muxes",
                                   "simplif_muxcompact_recode",
                                   "simplif_convbuffer",
                                   "simplif_unary_to_slice",
                                   "simplif_plus2",
                                   "simplif_mux_const_slice",
                                   "simplif_encoder",
                                   "simplif_addsub",
                                   "simplif_comparators",
                                   "simplif_tri",
                                   "simplif_multsign",
                                   "simplif_ram",
                                   "basicmux_split2bitmux",
                                   "if2compact_simplification",
                                   "mux_reorder_simplif"};

// Every parameter at 0 except the ones a test sets afterwards.
void AllZero(ScopedParams& params) {
    for (const char* name : kParameters) params.Set(name, 0);
}

// For each "<visitor>.<signal>" of the clean visitors 2 to 4, the
// callbacks its slots run, in call order.
typedef std::map<std::string, std::vector<std::string>> Connections;

const char* const kRuleSignals[] = {
    "Dffrs", "MuxCompact", "Latchrs", "Conv_Buffer",        "Buffer", "Minus1", "Plus2", "Minus2", "Encoder",
    "Equal", "Tri",        "Mult2",   "ClockedMemoryWrite", "Index",  "Slice"};

size_t SlotCount(const Vyk_RTLCleanVisitor& clean, const std::string& signal) {
    if (signal == "Dffrs") return clean.sigDffrs.num_slots();
    if (signal == "MuxCompact") return clean.sigMuxCompact.num_slots();
    if (signal == "Latchrs") return clean.sigLatchrs.num_slots();
    if (signal == "Conv_Buffer") return clean.sigConv_Buffer.num_slots();
    if (signal == "Buffer") return clean.sigBuffer.num_slots();
    if (signal == "Minus1") return clean.sigMinus1.num_slots();
    if (signal == "Plus2") return clean.sigPlus2.num_slots();
    if (signal == "Minus2") return clean.sigMinus2.num_slots();
    if (signal == "Encoder") return clean.sigEncoder.num_slots();
    if (signal == "Equal") return clean.sigEqual.num_slots();
    if (signal == "Tri") return clean.sigTri.num_slots();
    if (signal == "Mult2") return clean.sigMult2.num_slots();
    if (signal == "ClockedMemoryWrite") return clean.sigClockedMemoryWrite.num_slots();
    // Besides the rules, the built-in reduction.
    if (signal == "Index") return clean.sigIndex.num_slots() - 1;
    if (signal == "Slice") return clean.sigSlice.num_slots() - 1;
    ADD_FAILURE() << "no such signal " << signal;
    return 0;
}

std::string Key(int cleanVisitor, const std::string& signal) { return std::to_string(cleanVisitor) + "." + signal; }

// The callbacks of every signal in connection order, which is the order
// the signal calls them in. Every slot the clean visitors hold must be one
// the step set recorded, and the other way round.
Connections ConnectionsOf(const Vyk_SimplifSteps& steps) {
    Connections connections;
    for (const Vyk_SimplifSteps::Connection& connection : steps.GetConnections())
        connections[Key(connection.cleanVisitor, connection.signal)].push_back(connection.callback);
    for (int number = 2; number <= 4; ++number) {
        for (const char* signal : kRuleSignals) {
            const auto row = connections.find(Key(number, signal));
            EXPECT_EQ(row == connections.end() ? 0u : row->second.size(),
                      SlotCount(*steps.GetCleanVisitor(number), signal))
                << Key(number, signal);
        }
    }
    return connections;
}

// The rows of the connection table each parameter brings.
struct GateCase {
    const char* parameter;
    Connections rows;
};

const std::vector<GateCase>& ConnectionGates() {
    static const std::vector<GateCase> gates = {
        {"simplif_dffrs", {{"2.Dffrs", {"Vyk_ConstRegSimplif::SimplifyDffrs"}}}},
        {"simplif_muxcompact_context", {{"2.MuxCompact", {"Vyk_MuxBasic::SimplifyContext"}}}},
        {"equivalent_DC_muxes",
         {{"2.Latchrs", {"Vyk_EquivCompactMux::ShareEquivalentMux", "Vyk_Latch::SimplifyLatchrs"}}}},
        {"simplif_muxcompact_recode",
         {{"2.MuxCompact", {"Vyk_MuxBasic::SimplifyRecode"}},
          {"4.MuxCompact", {"Vyk_MuxBasic::SimplifyDistinctInputs"}}}},
        {"simplif_convbuffer",
         {{"2.Conv_Buffer", {"Vyk_ConvBufferSimplif::SimplifyConvBuffer"}},
          {"4.Conv_Buffer", {"Vyk_ConvBufferSimplif::SimplifyConvBuffer"}},
          {"2.Buffer", {"Vyk_ConvBufferSimplif::SimplifyBuffer"}},
          {"4.Buffer", {"Vyk_ConvBufferSimplif::SimplifyBuffer"}}}},
        {"simplif_unary_to_slice", {{"2.Minus1", {"Vyk_UnaryToSliceSimplif::SimplifyMinus1"}}}},
        {"simplif_plus2", {{"2.Plus2", {"Vyk_Plus2Simplif::SimplifyPlus2"}}}},
        {"simplif_mux_const_slice",
         {{"2.Index", {"Vyk_MuxConstSliceSimplif::SimplifyIndex"}},
          {"2.Slice", {"Vyk_MuxConstSliceSimplif::SimplifySlice"}}}},
        {"simplif_encoder", {{"3.Encoder", {"Vyk_EncodeRange::SimplifyEncoder", "Vyk_Encoder::SimplifyEncoder"}}}},
        {"simplif_addsub", {{"3.Plus2", {"Vyk_AddSub::SimplifyAddSub"}}, {"3.Minus2", {"Vyk_AddSub::SimplifyAddSub"}}}},
        {"simplif_comparators", {{"2.Equal", {"Vyk_Comparators::SimplifyEqual"}}}},
        {"simplif_tri", {{"2.Tri", {"Vyk_TriStates::SimplifyTri"}}}},
        {"simplif_multsign", {{"3.Mult2", {"Vyk_MultSignSimplifier::SimplifyMult2"}}}},
        {"simplif_ram", {{"2.ClockedMemoryWrite", {"Vyk_RamSimplif::SimplifyClockedMemoryWrite"}}}},
    };
    return gates;
}

// simplif_multsign needs a value above 0; every other gate counts unset as
// set.
bool Connects(const std::string& parameter, int value) {
    if (parameter == "simplif_multsign") return value != kUnset && value > 0;
    return value != 0;
}

class SimplifStepsTest : public ::testing::Test {
protected:
    KeptValuesGuard kept;
};

TEST_F(SimplifStepsTest, EachConnectionGateWithItsParameterUnsetZeroAndOne) {
    for (const GateCase& gate : ConnectionGates()) {
        for (int value : {kUnset, 0, 1}) {
            SCOPED_TRACE(std::string(gate.parameter) + " = " + ValueText(value));
            ScopedParams params;
            AllZero(params);
            params.Set(gate.parameter, value);
            Vyk_SimplifSteps steps;
            EXPECT_EQ(Connects(gate.parameter, value) ? gate.rows : Connections(), ConnectionsOf(steps));
        }
    }
}

TEST_F(SimplifStepsTest, EveryParameterUnsetConnectsAllRowsButTheMultiplierSign) {
    ScopedParams params;
    for (const char* name : kParameters) params.Set(name, kUnset);
    Vyk_SimplifSteps steps;
    Connections expected;
    for (const GateCase& gate : ConnectionGates()) {
        if (std::string(gate.parameter) == "simplif_multsign") continue;
        for (const auto& row : gate.rows) {
            std::vector<std::string>& calls = expected[row.first];
            calls.insert(calls.end(), row.second.begin(), row.second.end());
        }
    }
    EXPECT_EQ(expected, ConnectionsOf(steps));
    // The clean visitors keep only their built-in rules on the kinds no
    // table row touches.
    EXPECT_EQ(0u, steps.GetCleanVisitor(2)->sigInst.num_slots());
    EXPECT_EQ(0u, steps.GetCleanVisitor(1)->sigMuxCompact.num_slots());
}

// The whole connection order with every gate set: callbacks that share a
// signal run in this order (the equivalent-multiplexer rule before the
// latch rule, the range rule before the encoder rule, the context rule
// before the recoding rule), and the fourth visitor's buffer rules are
// connected before the second's.
TEST_F(SimplifStepsTest, EveryGateSetConnectsTheCallbacksInOrder) {
    ScopedParams params;
    for (const char* name : kParameters) params.Set(name, 1);
    Vyk_SimplifSteps steps;
    typedef Vyk_SimplifSteps::Connection C;
    const std::vector<C> expected = {
        {2, "Dffrs", "Vyk_ConstRegSimplif::SimplifyDffrs"},
        {2, "MuxCompact", "Vyk_MuxBasic::SimplifyContext"},
        {2, "Latchrs", "Vyk_EquivCompactMux::ShareEquivalentMux"},
        {2, "Latchrs", "Vyk_Latch::SimplifyLatchrs"},
        {2, "MuxCompact", "Vyk_MuxBasic::SimplifyRecode"},
        {4, "MuxCompact", "Vyk_MuxBasic::SimplifyDistinctInputs"},
        {4, "Conv_Buffer", "Vyk_ConvBufferSimplif::SimplifyConvBuffer"},
        {2, "Conv_Buffer", "Vyk_ConvBufferSimplif::SimplifyConvBuffer"},
        {4, "Buffer", "Vyk_ConvBufferSimplif::SimplifyBuffer"},
        {2, "Buffer", "Vyk_ConvBufferSimplif::SimplifyBuffer"},
        {2, "Minus1", "Vyk_UnaryToSliceSimplif::SimplifyMinus1"},
        {2, "Plus2", "Vyk_Plus2Simplif::SimplifyPlus2"},
        {2, "Index", "Vyk_MuxConstSliceSimplif::SimplifyIndex"},
        {2, "Slice", "Vyk_MuxConstSliceSimplif::SimplifySlice"},
        {3, "Encoder", "Vyk_EncodeRange::SimplifyEncoder"},
        {3, "Encoder", "Vyk_Encoder::SimplifyEncoder"},
        {3, "Plus2", "Vyk_AddSub::SimplifyAddSub"},
        {3, "Minus2", "Vyk_AddSub::SimplifyAddSub"},
        {2, "Equal", "Vyk_Comparators::SimplifyEqual"},
        {2, "Tri", "Vyk_TriStates::SimplifyTri"},
        {3, "Mult2", "Vyk_MultSignSimplifier::SimplifyMult2"},
        {2, "ClockedMemoryWrite", "Vyk_RamSimplif::SimplifyClockedMemoryWrite"},
    };
    ASSERT_EQ(expected.size(), steps.GetConnections().size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const C& got = steps.GetConnections()[i];
        EXPECT_EQ(expected[i], got) << "connection " << i + 1 << ": " << got.cleanVisitor << "." << got.signal << " "
                                    << got.callback;
    }
    ConnectionsOf(steps);
}

TEST_F(SimplifStepsTest, ValueBoundCallbacksHoldTheirOwnCopiesPointerBoundOnesTheStepSetObjects) {
    ScopedParams params;
    for (const char* name : kParameters) params.Set(name, 1);
    Vyk_SimplifSteps steps;

    // The encoder callbacks are bound to the step set's objects: the range
    // rule keeps there the records of the encoder it looked at last.
    Vyk_RTLCleanVisitor& third = *steps.GetCleanVisitor(3);
    EXPECT_EQ(2u, third.sigEncoder.num_slots());
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(
        "top block t\n  port in x : array(1 downto 0)\n  port in a : bit\n  port in b : bit\n"
        "  port out y : bit\n  op k Const[\"01\"] -> k\n  op e Equal (x, k) -> e\n  op n Not (e) -> n\n"
        "  op enc Encoder (a, b, sel0=e, sel1=n) -> y\nend\n",
        "encoder.vnl", &error);
    ASSERT_TRUE(graph) << error.ToString();
    auto* encoder = dynamic_cast<Vyk_HdlOperator::Encoder*>(graph->GetTopNode()->GetNodeByName("enc"));
    ASSERT_TRUE(encoder);
    third.sigEncoder(encoder, &third);
    EXPECT_EQ(2u, steps.GetEncodeRange().GetConfigs().size());
    // The multiplier sign rule, bound to the step set's object (which has
    // no state to tell it from a copy): one slot.
    EXPECT_TRUE(steps.GetMultSignSimplifier());
    EXPECT_EQ(1u, steps.GetCleanVisitor(3)->sigMult2.num_slots());

    // The multiplexer callbacks are bound to copies of a model that never
    // regroups shared selectors.
    EXPECT_EQ(2u, steps.GetCleanVisitor(2)->sigMuxCompact.num_slots());
    EXPECT_EQ(1u, steps.GetCleanVisitor(4)->sigMuxCompact.num_slots());
    EXPECT_EQ(0, steps.GetMuxBasicModel().GetRegroupSharedSelectors());

    // Adder and subtractor rules: one slot each (the holder has no state,
    // so its copies cannot be told apart).
    EXPECT_EQ(1u, steps.GetCleanVisitor(3)->sigPlus2.num_slots());
    EXPECT_EQ(1u, steps.GetCleanVisitor(3)->sigMinus2.num_slots());
}

// The accessors give the objects the steps run. Which steps there are, their
// order, loop counts and gates are docs/flow.md's, held against the code by
// flowpage_test; here the objects are found by their class.
TEST_F(SimplifStepsTest, TheAccessorsGiveTheObjectsTheStepsRun) {
    ScopedParams params;
    AllZero(params);
    Vyk_SimplifSteps steps;
    EXPECT_EQ(ObjectsOf<Vyk_DoNotInferMarker>(steps), std::vector<Vyk_DoNotInferMarker*>{steps.GetDoNotInferMarker()});
    EXPECT_EQ(ObjectsOf<Vyk_RTLCleanVisitor>(steps),
              (std::vector<Vyk_RTLCleanVisitor*>{steps.GetCleanVisitor(1), steps.GetCleanVisitor(2),
                                                 steps.GetCleanVisitor(3), steps.GetCleanVisitor(4)}));
    EXPECT_EQ(ObjectsOf<Vyk_SimplifMemory>(steps), std::vector<Vyk_SimplifMemory*>{steps.GetSimplifMemory()});
    EXPECT_EQ(ObjectsOf<Vyk_SimplifSteps::TriMerger>(steps),
              std::vector<Vyk_SimplifSteps::TriMerger*>{steps.GetTriMerger()});
    EXPECT_EQ(ObjectsOf<Vyk_SimplifSteps::LatchMerger>(steps),
              std::vector<Vyk_SimplifSteps::LatchMerger*>{steps.GetLatchMerger()});
    EXPECT_EQ(ObjectsOf<Vyk_BasicFactorization>(steps), std::vector<Vyk_BasicFactorization*>{steps.GetFactorization()});
    // Built, never run.
    EXPECT_TRUE(ObjectsOf<Vyk_ConsMuxTree>(steps).empty());
    EXPECT_EQ("Const Mux Tree", steps.GetConsMuxTree()->GetName().str());
}

TEST_F(SimplifStepsTest, TheFirstCleanVisitorCarriesTheLogicRuleOnly) {
    ScopedParams params;
    AllZero(params);
    Vyk_SimplifSteps steps;
    EXPECT_EQ(0u, steps.GetCleanVisitor(1)->sigSlice.num_slots());
    EXPECT_EQ(1u, steps.GetCleanVisitor(1)->sigAndN.num_slots());
    for (int number = 2; number <= 4; ++number) EXPECT_EQ(1u, steps.GetCleanVisitor(number)->sigSlice.num_slots());
}

TEST_F(SimplifStepsTest, MergedRegisterGroupsAreReportedOnlyUnderSimplifFact) {
    NetlistFixture net;
    Vyk_Edge_Ptr d = NetlistFixture::Input(net.top, "d", 1);
    Vyk_Edge_Ptr clk = NetlistFixture::Input(net.top, "clk", 1);
    Vyk_Edge_Ptr zero = NetlistFixture::Input(net.top, "zero", 1);
    Vyk_Edge_Ptr q1 = Vyk_HdlOperator::Dffrs::Create(d, zero, zero, clk, Vyk_SourceInfo::Pointer());
    Vyk_Edge_Ptr q2 = Vyk_HdlOperator::Dffrs::Create(d, zero, zero, clk, Vyk_SourceInfo::Pointer());
    const std::vector<Vyk_Node*> group{NetlistFixture::Driver(q1), NetlistFixture::Driver(q2)};

    for (int value : {kUnset, 0, 1}) {
        SCOPED_TRACE("simplif_fact = " + ValueText(value));
        ScopedParams params;
        AllZero(params);
        params.Set("simplif_fact", value);
        Vyk_SimplifSteps steps;
        Port::CapturingSink messages;
        Port::ScopedMsgSink sink(messages);
        steps.GetFactorization()->sigMergedRegisters(group);
        EXPECT_EQ(value != 0, !messages.TextsAt(Port::MsgLevel::Info).empty());
    }
}

}  // namespace
