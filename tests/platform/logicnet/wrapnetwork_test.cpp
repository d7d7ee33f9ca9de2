/*
 * Exercises the wrapper's constancy check: a test builds a cone of gates over named inputs, drives
 * a named output with it, replaces inputs by name and asks whether the output is now constant.
 * Read turns the two constancy queries into one answer that the tests compare. SubstituteInputs
 * takes nodes of the same network, so constants and replacement logic are made on the network they
 * are used in. Further tests nest Save and Restore, run with a tiny step limit, and check which
 * command strings Execute accepts and what its dot dump holds.
 */
#include "logicnet/vykcomponents.h"
#include "logicnet/vykwrapnetwork.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "support/vyktempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using AbcI::IVykWrap;
using AbcI::Node;

// Neither means only that no constant was shown; under a step limit it may also stand for a
// constant that was not found.
enum Expect { Zero, One, Neither };

Expect Read(IVykWrap& wrap, const std::string& output) {
    AbcI::Output o = wrap.FindOutput(output);
    bool zero = wrap.IsConstZero(o);
    bool one = wrap.IsConstOne(o);
    // Without this check an output reported constant both ways would pass as Zero, because zero is
    // tested first below.
    EXPECT_FALSE(zero && one);
    return zero ? Zero : one ? One : Neither;
}

struct ConstancyCase {
    const char* what;
    std::function<Node(IVykWrap&)> build;  // builds the cone of output "o"
    // An empty map still goes through SubstituteInputs, so the cases without fixed inputs cover
    // that call too.
    std::map<std::string, int> fixed;      // input -> 0/1
    Expect expect;
};

TEST(LogicNetWrap, ConstancyAfterSubstitutionIsExact) {
    // Asking again for an existing name gives the same node. The x xor x case depends on this: its
    // two calls with "a" must yield one node, or the result would not be 0.
    auto in = [](IVykWrap& w, const char* n) { return w.CreateInput(n); };
    const std::vector<ConstancyCase> cases = {
        {"and, one input 0", [&](IVykWrap& w) { return w.And(in(w, "a"), in(w, "b")); }, {{"b", 0}}, Zero},
        {"and, one input 1", [&](IVykWrap& w) { return w.And(in(w, "a"), in(w, "b")); }, {{"b", 1}}, Neither},
        {"and, nothing fixed", [&](IVykWrap& w) { return w.And(in(w, "a"), in(w, "b")); }, {}, Neither},
        {"or, one input 1", [&](IVykWrap& w) { return w.Or(in(w, "a"), in(w, "b")); }, {{"a", 1}}, One},
        {"x xor x is 0 without any constant", [&](IVykWrap& w) { return w.Xor(in(w, "a"), in(w, "a")); }, {}, Zero},
        {"a*b + a*!b with a = 1 (needs more than propagation)",
         [&](IVykWrap& w) {
             // With a = 1 the two products become b and !b. No constant reaches the or gate, so
             // the 1 is found only by seeing that b + !b holds for both values of b.
             Node a = in(w, "a"), b = in(w, "b");
             return w.Or(w.And(a, b), w.And(a, w.Not(b)));
         },
         {{"a", 1}},
         One},
        {"mux select 0 takes a",
         [&](IVykWrap& w) { return w.Mux(in(w, "s"), in(w, "a"), in(w, "b")); },
         {{"s", 0}, {"a", 1}},
         One},
        {"mux select 1 takes b",
         [&](IVykWrap& w) { return w.Mux(in(w, "s"), in(w, "a"), in(w, "b")); },
         {{"s", 1}, {"a", 1}},
         Neither},
        {"mux select 1, b = 0",
         [&](IVykWrap& w) { return w.Mux(in(w, "s"), in(w, "a"), in(w, "b")); },
         {{"s", 1}, {"b", 0}},
         Zero},
        {"not of a constant", [&](IVykWrap& w) { return w.Not(w.ConstZero()); }, {}, One},
        {"unknown name in the map changes nothing", [&](IVykWrap& w) { return in(w, "a"); }, {{"zz", 0}}, Neither},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new network for each case keeps the inputs and substitutions of one case out of the
        // next.
        LogicNet::WrapNetwork wrap;
        Node root = c.build(wrap);
        wrap.SetDriver(root, wrap.CreateOutput("o"));
        std::map<std::string, Node> byName;
        for (const auto& f : c.fixed) byName[f.first] = f.second ? wrap.ConstOne() : wrap.ConstZero();
        wrap.SubstituteInputs(byName);
        ASSERT_TRUE(wrap.Execute("fraig"));
        EXPECT_EQ(Read(wrap, "o"), c.expect);
    }
}

TEST(LogicNetWrap, SubstitutionByAnotherNode) {
    LogicNet::WrapNetwork wrap;
    Node a = wrap.CreateInput("a"), b = wrap.CreateInput("b");
    wrap.SetDriver(wrap.Xor(a, b), wrap.CreateOutput("o"));
    // With a replaced by !b the output is !b xor b, which is 1 whether b is 0 or 1.
    wrap.SubstituteInputs({{"a", wrap.Not(b)}});
    wrap.Execute("fraig");
    EXPECT_EQ(Read(wrap, "o"), One);
    // An input replaced by logic over itself stays free: never a wrong constant.
    LogicNet::WrapNetwork loop;
    Node x = loop.CreateInput("x");
    loop.SetDriver(x, loop.CreateOutput("o"));
    // x and 1 is just x, so the output still follows x. The replacement reads the very input it
    // replaces, so applying it again to its own result would never end.
    loop.SubstituteInputs({{"x", loop.And(x, loop.ConstOne())}});
    loop.Execute("fraig");
    EXPECT_EQ(Read(loop, "o"), Neither);
}

TEST(LogicNetWrap, SaveRestoreNest) {
    LogicNet::WrapNetwork wrap;
    Node a = wrap.CreateInput("a"), b = wrap.CreateInput("b");
    wrap.SetDriver(wrap.And(a, b), wrap.CreateOutput("and"));
    wrap.SetDriver(wrap.Or(a, b), wrap.CreateOutput("or"));
    const int nodes = wrap.NodeCount();

    wrap.Save();
    // With a = 1 the or gate is 1 whatever b is, while the and gate reduces to b and stays open.
    wrap.SubstituteInputs({{"a", wrap.ConstOne()}});
    wrap.Execute("fraig");
    EXPECT_EQ(Read(wrap, "or"), One);
    EXPECT_EQ(Read(wrap, "and"), Neither);

    wrap.Save();
    // This adds to a = 1 from the level below, so the and gate becomes 1 and 0, which is 0.
    wrap.SubstituteInputs({{"b", wrap.ConstZero()}});
    AbcI::Output extra = wrap.CreateOutput("extra");
    // The gate is made after b was replaced, yet must read 1: the substitution also holds for
    // logic built later from the old handle of b.
    wrap.SetDriver(wrap.Not(b), extra);
    wrap.Execute("fraig");
    EXPECT_EQ(Read(wrap, "and"), Zero);
    EXPECT_EQ(Read(wrap, "extra"), One);
    EXPECT_EQ(wrap.SaveDepth(), 2);

    wrap.Restore();  // back to a = 1 only
    // The output was made after the second Save, so undoing that level removes its name from the
    // lookup as well.
    EXPECT_EQ(wrap.FindOutput("extra"), AbcI::kNone);
    EXPECT_EQ(Read(wrap, "or"), One);
    EXPECT_EQ(Read(wrap, "and"), Neither);

    wrap.Restore();  // back to the network as built
    EXPECT_EQ(wrap.NodeCount(), nodes);
    EXPECT_EQ(Read(wrap, "or"), Neither);
    wrap.Restore();  // unmatched: nothing to undo
    EXPECT_EQ(wrap.NodeCount(), nodes);
    EXPECT_EQ(wrap.CreateInput("a"), a);  // names stay and are looked up
}

// A limit too small for any diagram: outputs read "not constant", never
// the other constant.
TEST(LogicNetWrap, StepLimitNeverGivesAWrongConstant) {
    LogicNet::WrapNetwork wrap(1);
    Node acc = wrap.ConstZero(), acc2 = wrap.ConstZero();
    for (int i = 0; i < 64; ++i) {
        Node x = wrap.CreateInput("x" + std::to_string(i));
        // acc collects the exclusive-or of 64 products, x0 with y63 up to x63 with y0; acc2 is the
        // or of all 64 x inputs.
        acc = wrap.Xor(acc, wrap.And(x, wrap.CreateInput("y" + std::to_string(63 - i))));
        acc2 = wrap.Or(acc2, x);
    }
    wrap.SetDriver(wrap.Xor(acc, acc), wrap.CreateOutput("zero"));
    wrap.SetDriver(acc2, wrap.CreateOutput("free"));
    wrap.Execute("fraig");
    // The true value is 0, but giving up within the limit is allowed, so both Zero and Neither
    // pass.
    EXPECT_NE(Read(wrap, "zero"), One);
    EXPECT_EQ(Read(wrap, "free"), Neither);
    LogicNet::WrapNetwork roomy;
    Node x = roomy.CreateInput("x");
    roomy.SetDriver(roomy.Xor(x, x), roomy.CreateOutput("zero"));
    // No Execute comes before this read: the query itself finds x xor x constant under the default
    // limit.
    EXPECT_EQ(Read(roomy, "zero"), Zero);
}

TEST(LogicNetWrap, CommandsAndDotDump) {
    // Locals are destroyed in reverse order, so the message redirection ends before its sink goes,
    // and the dump redirection before the temporary directory.
    const Vyk_ScopedTempDir dir("vyk_logicnet_");
    ASSERT_TRUE(dir.Made());
    Port::ScopedDumpDirectory dump(dir.Path());
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    auto wrap = LogicNet::CreateWrap(LogicNet::kWrapComponent);
    ASSERT_TRUE(wrap);
    EXPECT_FALSE(LogicNet::CreateWrap("/tmp/libsomething.so"));
    // The quote in the input name is there for the dump check below, where it must appear escaped
    // inside a quoted dot string.
    wrap->SetDriver(wrap->Mux(wrap->CreateInput("s\"q"), wrap->CreateInput("a"), wrap->ConstOne()),
                    wrap->CreateOutput("o"));
    EXPECT_TRUE(wrap->Execute("write_dot ../ctrlclass_0.dot"));
    std::ifstream file(Port::File::DumpPath("../ctrlclass_0.dot"));
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("digraph"), std::string::npos);
    EXPECT_NE(text.str().find("MUX"), std::string::npos);
    EXPECT_NE(text.str().find("s\\\"q"), std::string::npos);
    EXPECT_TRUE(sink.Text().empty());
    // A known command with a wrong option or without its file name is refused with the same
    // message as an unknown one.
    for (const char* bad : {"source evil.scr", "fraig -x", "write_dot", "write_blif out", "strash"}) {
        sink.Clear();
        EXPECT_FALSE(wrap->Execute(bad)) << bad;
        EXPECT_NE(sink.Text().find("is not known"), std::string::npos) << bad;
    }
}

}  // namespace
