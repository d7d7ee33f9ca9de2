/*
 * Runs each graph checker over small netlists built by hand and compares the texts of the nodes it
 * rejects with an expected list. A typical test drives signals from input ports of the top block,
 * creates the operator under test, renames it through Driver and reads its result with an output
 * port. Failures then walks the graph with a new analysis object, so a checker can be used again
 * without earlier results showing up. The names given to operators end up in texts such as "top/eq
 * of type Equal", so renaming one means changing the expectation too. NewGraph destroys the
 * previous graph, so raw node and port pointers taken before it must not be used after it.
 */
#include "checkers/vykblockoutportschecker.h"
#include "checkers/vykcenameschecker.h"
#include "checkers/vykcomparatorsignchecker.h"
#include "checkers/vykconvnodeschecker.h"
#include "checkers/vykencoderchecker.h"
#include "checkers/vykforbiddennodeschecker.h"
#include "checkers/vykmemorynodeschecker.h"
#include "checkers/vykmultipleindexchecker.h"
#include "checkers/vyknodeinputschecker.h"
#include "checkers/vyksliceboundschecker.h"

#include "checkergraph.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

namespace Op = Vyk_HdlOperator;
using Vyk_HdlOperator::Const;

// The rule texts are compared whole, so rewording one in a checker means changing it here as well.
TEST(GraphCheckerMessages, EachCheckerCarriesItsRuleText) {
    const std::pair<std::shared_ptr<Vyk_GraphChecker>, const char*> cases[] = {
        {std::make_shared<Vyk_BlockOutPortsChecker>(), "Out ports of blocks must have source edge."},
        {std::make_shared<Vyk_CeNamesChecker>(), "UGates must have a valid CeName to be synthesized correctly."},
        {std::make_shared<Vyk_ComparatorSignChecker>(), "The comparator input ports does not have sign information."},
        {std::make_shared<Vyk_ConvNodesChecker>(),
         "Conv Buffer nodes must have same input and output size to be valid at RTL level."},
        {std::make_shared<Vyk_EncoderChecker>(),
         "Encoder nodes must have same number of inputs and selectors to be valid at RTL level. Furthermore, the "
         "selector type has to be boolean or bit. And the input type must be compatible with the output type."},
        {std::make_shared<Vyk_ForbiddenNodesChecker>(),
         "This kind of node is not supposed to exist after the analysis."},
        {std::make_shared<Vyk_MemoryNodesChecker>(), "A Memory node is not valid !"},
        {std::make_shared<Vyk_MultipleIndexChecker>(),
         "Multiple indexes with the same index are taken on a signal (Generates a wrong MS)."},
        {std::make_shared<Vyk_NodeInputsChecker>(),
         "A node has a badly connected input (No edge or no source port for the connected edge or tpye between edge "
         "and port is not compatible)"},
        {std::make_shared<Vyk_SliceBoundsChecker>(),
         "The bounds of the slice are not compatible with the base signal type."},
    };
    for (const auto& c : cases) {
        // The text must be the same whether it is read from the field or through the getter.
        EXPECT_EQ(c.second, c.first->m_message.str());
        EXPECT_EQ(c.second, c.first->GetMessage().str());
    }
}

// --- Block output ports -----------------------------------------------------------

class BlockOutPortsTest : public CheckerGraph {};

// Port z starts without a signal while y has one, so a single open output is enough to make the
// direct visit fail.
TEST_F(BlockOutPortsTest, BlockWithAnOpenOutputPortFailsOnlyWhenItsBlockVisitIsMade) {
    Vyk_HierBlock* def = graph->CreateBlockDef("def");
    Vyk_Port* in = def->CreatePort("a", Vyk_Port::DIR_IN);
    Vyk_Port* y = def->CreatePort("y", Vyk_Port::DIR_OUT);
    def->CreatePort("z", Vyk_Port::DIR_OUT);
    Vyk_Edge_Ptr a = def->CreateEdge("a", Bits(1));
    a->ConnectToPort(in);
    a->ConnectToPort(y);
    Vyk_BlockOutPortsChecker checker;

    // The direct call only returns the verdict. The walk in Failures stays empty for the same
    // block because the analysis records what it is led to visit.
    EXPECT_EQ(Vyk_CheckResult::INVALID, checker.VisitBlock(def));
    // The graph walk never makes a block visit.
    EXPECT_EQ(TextList{}, Failures(checker));
    // A caller that makes it directly gets the block recorded by its name.
    Vyk_AnalysisGraphChecker analysis;
    // The checker has to be registered before the visit, since the analysis can only consult
    // checkers it already holds.
    analysis.AddChecker(&checker);
    analysis.VisitBlock(def);
    EXPECT_EQ(TextList{"def"}, Texts(analysis, &checker));

    // Nothing drives the new signal, yet the block now passes: the checker asks for a signal on
    // the port, not for a driver behind it.
    Vyk_Edge_Ptr z = def->CreateEdge("z", Bits(1));
    z->ConnectToPort(def->GetPortByName("z"));
    EXPECT_EQ(Vyk_CheckResult::VALID, checker.VisitBlock(def));
    // A block without output ports has nothing to violate the rule and passes.
    EXPECT_EQ(Vyk_CheckResult::VALID, checker.VisitBlock(graph->CreateBlockDef("no_outputs")));
}

// --- Cell names ----------------------------------------------------------------------

class CeNamesTest : public CheckerGraph {};

// Four instances differ only in what they instantiate. The plain block and the macro get no cell
// name here and still pass, so only the gate without a name is reported, by its instance path and
// without a type suffix.
TEST_F(CeNamesTest, OnlyInstancesOfUntypedGatesNeedACellName) {
    Vyk_Node* bare = graph->CreateBlockDefUGate("LUT_BARE");
    Vyk_Node* named = graph->CreateBlockDefUGate("LUT_NAMED");
    named->SetCeName("LUT4");
    top->CreateBlockInst("u_bare", bare);
    top->CreateBlockInst("u_named", named);
    top->CreateBlockInst("u_block", graph->CreateBlockDef("sub"));
    top->CreateBlockInst("u_macro", graph->CreateBlockMacro("MComparator"));
    Vyk_CeNamesChecker checker;

    EXPECT_EQ(TextList{"top/u_bare"}, Failures(checker));
    // The name is set on the gate definition after the instance exists, and the instance then
    // passes. The checker therefore reads the name from the definition at the time of the check.
    bare->SetCeName("LUT2");
    EXPECT_EQ(TextList{}, Failures(checker));
}

// --- Comparator sign ------------------------------------------------------------------

class ComparatorSignTest : public CheckerGraph {
protected:
    // An Equal and a Sup over two 4-bit inputs whose ports carry the signs.
    void MakeComparators(Vyk_HdlType::Sign leftSign, Vyk_HdlType::Sign rightSign) {
        // Input creates a port and a signal under the name it gets, so the operator name goes in
        // front (eq_a, sup_a) to keep the two comparators apart in one block.
        for (const char* name : {"eq", "sup"}) {
            Vyk_Edge_Ptr a = Input(std::string(name) + "_a", Bits(4));
            Vyk_Edge_Ptr b = Input(std::string(name) + "_b", Bits(4));
            Vyk_Edge_Ptr out = std::string(name) == "eq" ? Op::Equal::Create(a, b, src) : Op::Sup::Create(a, b, src);
            // Binary is the common base through which both comparator kinds give access to their
            // left and right ports.
            auto* op = Driver<Op::Binary>(out, name);
            // The signals keep the unsigned-neutral type of Bits(4), which is NO_SIGN, and only
            // the ports are given a sign. A passing case thus shows that the ports decide.
            op->GetLeftPort()->SetHdlType(Bits(4, leftSign));
            op->GetRightPort()->SetHdlType(Bits(4, rightSign));
            Output(std::string(name) + "_y", out);
        }
    }
};

// The two signs need not agree: UNSIGNED against SIGNED passes. One side without a sign is enough
// to fail, whichever side it is, and the last row shows that a sign value other than the two
// accepted ones fails too.
TEST_F(ComparatorSignTest, BothInputPortsMustBeSignedOrUnsigned) {
    const struct {
        Vyk_HdlType::Sign left, right;
        bool fails;
    } cases[] = {
        {Vyk_HdlType::UNSIGNED, Vyk_HdlType::SIGNED, false},
        {Vyk_HdlType::SIGNED, Vyk_HdlType::SIGNED, false},
        {Vyk_HdlType::SIGNED, Vyk_HdlType::NO_SIGN, true},
        {Vyk_HdlType::NO_SIGN, Vyk_HdlType::UNSIGNED, true},
        {Vyk_HdlType::UNSIGNED, static_cast<Vyk_HdlType::Sign>(7), true},
    };
    for (const auto& c : cases) {
        NewGraph();
        MakeComparators(c.left, c.right);
        Vyk_ComparatorSignChecker checker;
        // Both operators are built with the same signs, so they fail or pass together. The list is
        // compared in order, and eq is created before sup.
        const TextList expected = c.fails ? TextList{"top/eq of type Equal", "top/sup of type Sup"} : TextList{};
        EXPECT_EQ(expected, Failures(checker))
            << "signs " << static_cast<int>(c.left) << ", " << static_cast<int>(c.right);
    }
}

TEST_F(ComparatorSignTest, PortWithoutTypeFails) {
    MakeComparators(Vyk_HdlType::UNSIGNED, Vyk_HdlType::UNSIGNED);
    // Removing the type object from one port of sup leaves eq untouched, which shows that only the
    // operator with the untyped port is reported.
    dynamic_cast<Op::Binary*>(top->GetNodeByName("sup"))->GetRightPort()->RemoveObj(Vyk_HdlInfo::OBJ_ID);
    Vyk_ComparatorSignChecker checker;
    EXPECT_EQ(TextList{"top/sup of type Sup"}, Failures(checker));
}

// --- Conversion buffers -----------------------------------------------------------------

class ConvNodesTest : public CheckerGraph {};

// Both buffers read the same 4-bit signal. Going to 4 signed bits keeps the width and passes
// although the sign changes, while going to 8 bits is reported.
TEST_F(ConvNodesTest, ConversionMustKeepTheWidth) {
    Vyk_Edge_Ptr a = Input("a", Bits(4));
    Vyk_Edge_Ptr same = Op::Conv_Buffer::Create(a, Bits(4, Vyk_HdlType::SIGNED), src, false);
    Driver(same, "same");
    Vyk_Edge_Ptr wider = Op::Conv_Buffer::Create(a, Bits(8), src, false);
    Driver(wider, "wider");
    Output("y1", same);
    Output("y2", wider);
    Vyk_ConvNodesChecker checker;
    EXPECT_EQ(TextList{"top/wider of type Conv_Buffer"}, Failures(checker));
}

// --- Encoders ------------------------------------------------------------------------------

class EncoderTest : public CheckerGraph {
protected:
    // An encoder of n 4-bit inputs and n one-bit selectors of the type.
    Op::Encoder* MakeEncoder(int n, const Vyk_HdlType& selectorType = Vyk_HdlType::Bit()) {
        // Input i is named d0, d1 and so on, and its selector s0, s1, so that tests can fetch one
        // signal by name and spoil it. Create takes the selectors before the inputs.
        std::vector<Vyk_Edge_Ptr> inputs, selectors;
        for (int i = 0; i < n; ++i) {
            inputs.push_back(Input("d" + std::to_string(i), Bits(4)));
            selectors.push_back(Input("s" + std::to_string(i), selectorType));
        }
        Vyk_Edge_Ptr out = Op::Encoder::Create(selectors, inputs, false, src);
        Output("y", out);
        return Driver<Op::Encoder>(out, "enc");
    }
};

// Bit and Boolean are the two selector types that the rule accepts, so each gets its own encoder.
TEST_F(EncoderTest, EncoderWithOneBitSelectorPerInputOfTheOutputWidthPasses) {
    MakeEncoder(3);
    Vyk_EncoderChecker checker;
    EXPECT_EQ(TextList{}, Failures(checker));
    NewGraph();
    MakeEncoder(2, Vyk_HdlType::Boolean());
    EXPECT_EQ(TextList{}, Failures(checker));
}

// Selector ports count from zero, so removing sel2 from an encoder of three leaves two selectors
// against three inputs.
TEST_F(EncoderTest, EncoderWithFewerSelectorsThanInputsFails) {
    Op::Encoder* enc = MakeEncoder(3);
    ASSERT_TRUE(enc->DeletePortFromNode(enc->GetInPortByName("sel2")));
    // Without this check, a port that was not really removed would leave a valid encoder, and the
    // failure below would be hard to explain.
    ASSERT_EQ(2, enc->GetNbSelectors());
    Vyk_EncoderChecker checker;
    EXPECT_EQ(TextList{"top/enc of type Encoder"}, Failures(checker));
}

// Each half builds a valid encoder of two and then changes the type of one signal. The other input
// and selector stay correct, so a single bad one must be enough.
TEST_F(EncoderTest, SelectorOfAnotherKindOrInputOfAnotherWidthFails) {
    MakeEncoder(2);
    top->GetEdgeByName("s1")->GetHdlInfo()->SetType(Vyk_HdlType::Integer(1));
    Vyk_EncoderChecker checker;
    EXPECT_EQ(TextList{"top/enc of type Encoder"}, Failures(checker));

    NewGraph();
    MakeEncoder(2);
    // Input d1 becomes 8 bits wide while d0 and the output stay at 4.
    top->GetEdgeByName("d1")->GetHdlInfo()->SetType(Bits(8));
    EXPECT_EQ(TextList{"top/enc of type Encoder"}, Failures(checker));
}

// --- Forbidden nodes --------------------------------------------------------------------------

class ForbiddenNodesTest : public CheckerGraph {};

// The Buffer and the memory read are there as nodes that must not be reported, next to the two
// kinds that must.
TEST_F(ForbiddenNodesTest, KindThirteenAndEveryMemoryWriteFail) {
    Vyk_Edge_Ptr a = Input("a", Bits(4));
    Output("y", Op::Buffer::Create(a, src, false));
    Vyk_Edge_Ptr k13 = Op::OperatorKind13::Create(top, {a}, Bits(4), src);
    Driver(k13, "k13");
    Output("y13", k13);
    // A well-formed write, read by a memory read, still fails.
    Vyk_Edge_Ptr mem = Undriven("mem", Bits(32));
    // The memory is a plain 32-bit signal, which a 2-bit address divides into four words of 8
    // bits.
    Driver(
        Op::MemoryWrite::Create(Input("wa", Bits(2)), Input("we", Vyk_HdlType::Bit()), Input("wd", Bits(8)), mem, src),
        "wr");
    Output("q", Op::MemoryRead::Create(mem, Input("ra", Bits(5)), Input("re", Vyk_HdlType::Bit()), src));
    Vyk_ForbiddenNodesChecker checker;
    // The outer parentheses are needed because the preprocessor does not treat braces as grouping.
    // Without them the comma in the list would split it into two macro arguments.
    EXPECT_EQ((TextList{"top/k13 of type OperatorKind13", "top/wr of type MemoryWrite"}), Failures(checker));
}

// --- Memory nodes -------------------------------------------------------------------------------

class MemoryNodesTest : public CheckerGraph {
protected:
    // A memory of four 8-bit words.
    static Vyk_HdlType MemoryType() {
        // The range 3 downto 0 over 8-bit elements gives 4 * 8 = 32 bits in total. The 32
        // characters of the constant and the 32-bit gate inputs below depend on that product.
        return Vyk_HdlType(Vyk_HdlType::DESCENDING, 3, 0, Vyk_HdlType::NO_SIGN, Vyk_HdlType::BitVector(8));
    }
    Vyk_Edge_Ptr Bit(const std::string& name) { return Input(name, Vyk_HdlType::Bit()); }

    // Driver renames the node on the last source port of the signal, so it has to run straight
    // after creation, before another writer joins the same memory. The input names start with the
    // writer's name, which lets several writers share a block.
    void Write(const Vyk_Edge_Ptr& mem, const std::string& name) {
        Driver(Op::MemoryWrite::Create(Input(name + "_a", Bits(2)), Bit(name + "_e"), Input(name + "_d", Bits(8)), mem,
                                       src),
               name);
    }
    // The clock comes from the caller, so that a test can pass one that nothing drives.
    void ClockedWrite(const Vyk_Edge_Ptr& mem, const std::string& name, const Vyk_Edge_Ptr& clock) {
        Driver(Op::ClockedMemoryWrite::Create(Input(name + "_a", Bits(2)), Bit(name + "_e"),
                                              Input(name + "_d", Bits(8)), clock, mem, src),
               name);
    }
    // The result goes to an output port named after the read, which leaves the read's own output
    // in use in each case.
    void Read(const Vyk_Edge_Ptr& mem, const std::string& name) {
        Vyk_Edge_Ptr q = Op::MemoryRead::Create(mem, Input(name + "_a", Bits(2)), Bit(name + "_e"), src);
        Driver(q, name);
        Output(name + "_q", q);
    }
    Vyk_Edge_Ptr ConstMemory() { return Const::Create(Vyk_HdlConst(std::string(32, '0'), MemoryType()), src, top); }
    // Builds a memory signal whose only source is neither a memory write nor a constant.
    Vyk_Edge_Ptr AndMemory() {
        Vyk_Edge_Ptr mem = Undriven("mem", MemoryType());
        Vyk_Edge_Ptr gate = Op::AndN::Create({Input("x", Bits(32)), Input("z", Bits(32))}, src);
        // This is an EXPECT because a gtest ASSERT returns without a value, which does not compile
        // in a function that returns a signal.
        EXPECT_TRUE(Vyk_Edge_Utility::ConnectEdgeToEdge(mem, gate));
        return mem;
    }
};

// The verdict depends on what drives the memory signal. Writes pass, clocked or not and also
// together, a lone constant passes, and so does a signal without sources. Another operator, or a
// constant mixed with a write, fails.
TEST_F(MemoryNodesTest, MemoryReadMustReadMemoryWritesOrOneConstant) {
    const struct {
        const char* name;
        // The memory is described by a function, not built in the table, because the table exists
        // before the loop and each pass starts with a new graph. A signal made earlier would
        // belong to a graph that is gone.
        std::function<Vyk_Edge_Ptr()> memory;
        bool fails;
    } cases[] = {
        {"one write",
         [this] {
             Vyk_Edge_Ptr m = Undriven("mem", MemoryType());
             Write(m, "wr");
             return m;
         },
         false},
        {"a write and a clocked write",
         [this] {
             Vyk_Edge_Ptr m = Undriven("mem", MemoryType());
             Write(m, "wr");
             ClockedWrite(m, "cwr", Bit("clk"));
             return m;
         },
         false},
        {"one AndN", [this] { return AndMemory(); }, true},
        {"one constant", [this] { return ConstMemory(); }, false},
        {"a constant then a write",
         [this] {
             // Here the constant is the first source and the write the second. The case with the
             // opposite order follows, so a check that looked at the first source alone would not
             // satisfy both.
             Vyk_Edge_Ptr m = ConstMemory();
             Write(m, "wr");
             return m;
         },
         true},
        {"a write then a constant",
         [this] {
             Vyk_Edge_Ptr m = Undriven("mem", MemoryType());
             Write(m, "wr");
             EXPECT_TRUE(Vyk_Edge_Utility::ConnectEdgeToEdge(m, ConstMemory()));
             return m;
         },
         true},
        {"nothing", [this] { return Undriven("mem", MemoryType()); }, false},
    };
    for (const auto& c : cases) {
        NewGraph();
        // NewGraph must come first, since calling the function creates the memory in the current
        // top block.
        Read(c.memory(), "rd");
        Vyk_MemoryNodesChecker checker;
        // Only the read is expected, even where a write shares the signal with a constant, because
        // that write still feeds nothing but a memory read.
        EXPECT_EQ(c.fails ? TextList{"top/rd of type MemoryRead"} : TextList{}, Failures(checker)) << c.name;
    }
}

// This is the rule from the writer's side: the readers of the memory signal decide. A write
// without readers passes.
TEST_F(MemoryNodesTest, MemoryWriteMayOnlyFeedMemoryReads) {
    Vyk_MemoryNodesChecker checker;
    Vyk_Edge_Ptr mem = Undriven("mem", MemoryType());
    Write(mem, "wr");
    EXPECT_EQ(TextList{}, Failures(checker)) << "a write that feeds nothing";

    NewGraph();
    mem = Undriven("mem", MemoryType());
    Write(mem, "wr");
    Read(mem, "rd");
    EXPECT_EQ(TextList{}, Failures(checker)) << "a write read by a memory read";

    NewGraph();
    mem = Undriven("mem", MemoryType());
    Write(mem, "wr");
    Read(mem, "rd");
    Output("y", Op::Buffer::Create(mem, src, false));
    // One reader of another kind is enough to fail the write, although a proper read is attached
    // too. The read itself is not reported, as its only source is a write.
    EXPECT_EQ(TextList{"top/wr of type MemoryWrite"}, Failures(checker)) << "a write that also feeds a Buffer";

    NewGraph();
    mem = Undriven("mem", MemoryType());
    Write(mem, "wr");
    // An output port of the block counts as a reader that is not a memory read.
    Output("mem_out", mem);
    EXPECT_EQ(TextList{"top/wr of type MemoryWrite"}, Failures(checker)) << "a write that feeds a block port";
}

// A clocked write follows the same reader rule and also needs a source on its clock signal.
TEST_F(MemoryNodesTest, ClockedMemoryWriteNeedsMemoryReadersAndADrivenClock) {
    Vyk_MemoryNodesChecker checker;
    Vyk_Edge_Ptr mem = Undriven("mem", MemoryType());
    ClockedWrite(mem, "cwr", Bit("clk"));
    Read(mem, "rd");
    EXPECT_EQ(TextList{}, Failures(checker));

    NewGraph();
    mem = Undriven("mem", MemoryType());
    // The clock signal exists and is connected but has no source. The reader is correct here, so
    // the clock alone causes the failure.
    ClockedWrite(mem, "cwr", Undriven("clk", Vyk_HdlType::Bit()));
    Read(mem, "rd");
    EXPECT_EQ(TextList{"top/cwr of type ClockedMemoryWrite"}, Failures(checker)) << "undriven clock";

    NewGraph();
    mem = Undriven("mem", MemoryType());
    ClockedWrite(mem, "cwr", Bit("clk"));
    Output("y", Op::Buffer::Create(mem, src, false));
    EXPECT_EQ(TextList{"top/cwr of type ClockedMemoryWrite"}, Failures(checker)) << "read by a Buffer";
}

// --- Multiple indexes ------------------------------------------------------------------------------

class MultipleIndexTest : public CheckerGraph {
protected:
    // Two Index operators driving one signal.
    void MakeJoinedIndexes(const Vyk_Edge_Ptr& base1, long index1, const Vyk_Edge_Ptr& base2, long index2) {
        // Both operators are renamed before their outputs are joined. Driver only reaches the last
        // source of a signal, so after the join one of the two could no longer be found through
        // it.
        Vyk_Edge_Ptr first = Op::Index::Create(base1, index1, src, false, false);
        Vyk_Edge_Ptr second = Op::Index::Create(base2, index2, src, false, false);
        Driver(first, "i1");
        Driver(second, "i2");
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // would go on without the output port.
        ASSERT_TRUE(Vyk_Edge_Utility::ConnectEdgeToEdge(first, second));
        Output("y", first);
    }
};

// A failure needs the same base signal, the same index and a shared output, and then both
// operators are listed. The later graphs change one condition each: index 4 instead of 3, a second
// base, and no second operator.
TEST_F(MultipleIndexTest, TwoIndexesOfTheSameElementOnOneSignalFail) {
    Vyk_MultipleIndexChecker checker;
    Vyk_Edge_Ptr base = Input("base", Bits(8));
    MakeJoinedIndexes(base, 3, base, 3);
    EXPECT_EQ((TextList{"top/i1 of type Index", "top/i2 of type Index"}), Failures(checker));

    NewGraph();
    base = Input("base", Bits(8));
    MakeJoinedIndexes(base, 3, base, 4);
    EXPECT_EQ(TextList{}, Failures(checker)) << "different indexes";

    NewGraph();
    MakeJoinedIndexes(Input("b1", Bits(8)), 3, Input("b2", Bits(8)), 3);
    EXPECT_EQ(TextList{}, Failures(checker)) << "different bases";

    NewGraph();
    Output("y", Op::Index::Create(Input("base", Bits(8)), 3, src, false, false));
    EXPECT_EQ(TextList{}, Failures(checker)) << "a single index";
}

// --- Node inputs -------------------------------------------------------------------------------------

class NodeInputsTest : public CheckerGraph {
protected:
    // A concatenation of a driven and an undriven nibble.
    Vyk_Edge_Ptr HalfDrivenAggregate(Vyk_HierBlock* block) {
        // The driven half is a constant because Input can only build in the top block, while this
        // helper must also work in a sub-block. The two 4-bit parts make up the 8-bit result.
        Vyk_Edge_Ptr driven = Op::Const::Create(Vyk_HdlConst("0000", Bits(4)), src, block);
        Vyk_Edge_Ptr open = block->CreateEdge("open", Bits(4));
        Vyk_Edge_Ptr out = Op::Aggregate::Create({driven, open}, Bits(8), src);
        Driver(out, "agg");
        return out;
    }
};

// The exception for a half-driven aggregate is narrow. It applies when the first reader is an
// output of the top block, and the last two graphs break one part of that each.
TEST_F(NodeInputsTest, UndrivenInputFailsExceptOnAnAggregateFeedingTheTopBlockOutput) {
    Vyk_NodeInputsChecker checker;
    Vyk_Edge_Ptr y = Op::AndN::Create({Input("a", Bits(4)), Undriven("b", Bits(4))}, src);
    Driver(y, "and");
    Output("y", y);
    EXPECT_EQ(TextList{"top/and of type AndN"}, Failures(checker));

    NewGraph();
    Output("y", HalfDrivenAggregate(top));
    EXPECT_EQ(TextList{}, Failures(checker)) << "aggregate on the top block's output";

    NewGraph();
    Vyk_Edge_Ptr agg = HalfDrivenAggregate(top);
    // The order matters: the Buffer connects before the output port and so becomes the first
    // reader. The aggregate is reported even though it also reaches an output of the top block.
    Output("y1", Op::Buffer::Create(agg, src, false));
    Output("y2", agg);
    EXPECT_EQ(TextList{"top/agg of type Aggregate"}, Failures(checker)) << "first reader is a Buffer";

    NewGraph();
    Vyk_HierBlock* sub = graph->CreateBlockDef("sub");
    Vyk_Edge_Ptr subAgg = HalfDrivenAggregate(sub);
    // The aggregate feeds an output port directly, as in the passing case, but the port belongs to
    // a sub-block, so the exception does not apply.
    subAgg->ConnectToPort(sub->CreatePort("y", Vyk_Port::DIR_OUT));
    EXPECT_EQ(TextList{"sub/agg of type Aggregate"}, Failures(checker)) << "aggregate on a sub-block's output";
}

TEST_F(NodeInputsTest, InputWhosePortTypeDoesNotFitItsSignalFails) {
    Vyk_NodeInputsChecker checker;
    Vyk_Edge_Ptr y = Op::Buffer::Create(Input("a", Bits(4)), src, false);
    Output("y", y);
    auto* buffer = Driver(y, "buf");
    EXPECT_EQ(TextList{}, Failures(checker));
    // Only the port is retyped, and the signal stays 3 downto 0. The range 0 to 3 also has four
    // elements, so it fits, whereas the 8-bit type below does not.
    buffer->GetInputPort(0)->SetHdlType(Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 3));
    EXPECT_EQ(TextList{}, Failures(checker)) << "same width, other direction";
    buffer->GetInputPort(0)->SetHdlType(Bits(8));
    EXPECT_EQ(TextList{"top/buf of type Buffer"}, Failures(checker));

    // A signal without a type cannot be shown to fit.
    NewGraph();
    // The port and signal are made by hand because Input always gives both a type. The signal has
    // a source, so the missing type is the only reason left for the failure.
    Vyk_Port* in = top->CreatePort("raw", Vyk_Port::DIR_IN);
    Vyk_Edge_Ptr raw = top->CreateEdge("raw");
    raw->ConnectToPort(in);
    Vyk_Edge_Ptr inverted = Op::Not::Create(raw, src);
    Driver(inverted, "inv");
    Output("y", inverted);
    EXPECT_EQ(TextList{"top/inv of type Not"}, Failures(checker));
}

// Every input of these four operators is left without a real driver, which would get an operator
// of another kind reported.
TEST_F(NodeInputsTest, TristatesAndMemoryOperatorsAreNotTested) {
    Vyk_Edge_Ptr open = Undriven("open", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr openWord = Undriven("open_word", Bits(8));
    Vyk_Edge_Ptr tri = Op::Tri::Create(openWord, open, src);
    // Output reads the type through the signal, so a creation that returned null has to stop the
    // test here.
    ASSERT_TRUE(tri);
    Output("t", tri);
    Vyk_Edge_Ptr mem = Undriven("mem", Bits(32));
    Vyk_Edge_Ptr openAddress = Undriven("open_addr", Bits(2));
    ASSERT_TRUE(Op::MemoryWrite::Create(openAddress, open, openWord, mem, src));
    ASSERT_TRUE(Op::ClockedMemoryWrite::Create(openAddress, open, openWord, open, mem, src));
    Vyk_Edge_Ptr q = Op::MemoryRead::Create(mem, openAddress, open, Bits(8), src);
    ASSERT_TRUE(q);
    Output("q", q);
    // The tristate, the two writes and the read make four nodes. The count guards against an empty
    // result that only means that nothing was there to check.
    ASSERT_EQ(4u, top->GetNbNodes());
    Vyk_NodeInputsChecker checker;
    EXPECT_EQ(TextList{}, Failures(checker));
}

// --- Slice bounds -------------------------------------------------------------------------------------

class SliceBoundsTest : public CheckerGraph {
protected:
    // The slice is returned so that the caller can change its base port after creation.
    Op::Slice* MakeSlice(const Vyk_HdlType& baseType, long left, long right) {
        Vyk_Edge_Ptr out = Op::Slice::Create(Input("base", baseType), left, right, src, false);
        Output("y", out);
        return Driver<Op::Slice>(out, "sl");
    }
};

// Each slice is created on a base that it fits, then the type of the base port is replaced. For
// example, 5 downto 2 fails on 3 downto 0 because 5 is above 3, and on 7 downto 3 because 2 is
// below 3. Ascending slices mirror this: 2 to 5 fails on 0 to 4 and on 3 to 7.
TEST_F(SliceBoundsTest, SliceMustLieInsideTheBaseArrayInItsDirection) {
    const Vyk_HdlType down = Bits(8);                                          // 7 downto 0
    const Vyk_HdlType up(Vyk_HdlType::ASCENDING, 0, 7, Vyk_HdlType::NO_SIGN);  // 0 to 7
    const struct {
        const char* name;
        Vyk_HdlType created;
        long left, right;
        // Keeping this apart from the type used at creation lets the table cover bounds that do
        // not fit. A range kind that is neither ascending nor descending passes without a
        // comparison of bounds, while a type that is no array fails.
        Vyk_HdlType seen;  // the base port's type the checker sees
        bool fails;
    } cases[] = {
        {"descending inside", down, 5, 2, down, false},
        {"descending whole", down, 7, 0, down, false},
        {"ascending inside", up, 2, 5, up, false},
        {"descending past the left bound", down, 5, 2, Bits(4), true},
        {"descending past the right bound", down, 5, 2, Vyk_HdlType(Vyk_HdlType::DESCENDING, 7, 3), true},
        {"ascending past the right bound", up, 2, 5, Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 4), true},
        {"ascending past the left bound", up, 2, 5, Vyk_HdlType(Vyk_HdlType::ASCENDING, 3, 7), true},
        {"another range kind", down, 5, 2,
         Vyk_HdlType(static_cast<Vyk_HdlType::RangeType>(5), 0, 1, Vyk_HdlType::NO_SIGN), false},
        {"not an array", down, 5, 2, Vyk_HdlType::Integer(8), true},
    };
    for (const auto& c : cases) {
        NewGraph();
        MakeSlice(c.created, c.left, c.right)->GetBasePort()->SetHdlType(c.seen);
        Vyk_SliceBoundsChecker checker;
        EXPECT_EQ(c.fails ? TextList{"top/sl of type Slice"} : TextList{}, Failures(checker)) << c.name;
    }
}

TEST_F(SliceBoundsTest, BasePortWithoutTypeFails) {
    // The bounds are valid for the 8-bit base, so the missing type on the port is what makes the
    // slice fail.
    MakeSlice(Bits(8), 5, 2)->GetBasePort()->RemoveObj(Vyk_HdlInfo::OBJ_ID);
    Vyk_SliceBoundsChecker checker;
    EXPECT_EQ(TextList{"top/sl of type Slice"}, Failures(checker));
}

}  // namespace
