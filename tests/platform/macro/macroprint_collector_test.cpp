// The block's message collector, the print object base, the keyed printer
// adaptor and the merged-register report.
#include "macro/vykeqdffrsprint.h"
#include "macro/vykkeyedprinter.h"
#include "macro/vykmacroprint.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include <memory>
#include <string>
#include <vector>

using Port::CapturingSink;
using Port::MsgLevel;
using Port::ScopedMsgSink;

namespace {

// A print object that reports what happens to it.
class ProbeObj : public Vyk_MacroPrintObj {
public:
    // The log is only borrowed and has to outlive the object, because the destructor still writes
    // to it.
    ProbeObj(const std::string& text, std::vector<std::string>* log, TYPE type = TYPE_INFERENCE)
        : Vyk_MacroPrintObj(type, "blk", true), m_text(text), m_log(log) {}
    // Leaves a mark on deletion, so the tests can see when an object is freed, and in which order,
    // as well as when it is printed.
    ~ProbeObj() override { m_log->push_back("~" + m_text); }
    // Writes to the log and to the message sink: the log places prints among deletions, and the
    // sink holds what a user would get to read.
    void Print() override {
        m_log->push_back(m_text);
        Port::Message("Vyk", "test", 1, "").StatusText(m_text + "\n");
    }

private:
    std::string m_text;
    std::vector<std::string>* m_log;
};

// Adds another object while it prints.
class ChainObj : public Vyk_MacroPrintObj {
public:
    ChainObj(Vyk_MacroPrint* collector, std::vector<std::string>* log)
        : Vyk_MacroPrintObj(TYPE_INFERENCE, "blk", true), m_collector(collector), m_log(log) {}
    void Print() override {
        m_log->push_back("chain");
        // This happens while the collector is walking through its objects, so its Print has to
        // cope with a list that grows underneath it.
        m_collector->Add(new ProbeObj("late", m_log));
    }

private:
    Vyk_MacroPrint* m_collector;
    std::vector<std::string>* m_log;
};

TEST(MacroPrintCollector, OneInstanceAtATimeFromConstructionToDeletion) {
    EXPECT_EQ(nullptr, Vyk_MacroPrint::GetInstance());
    Vyk_Graph graph;
    // Construction alone makes the collector the current instance; nothing has to be registered.
    auto* first = new Vyk_MacroPrint(&graph, 0);
    EXPECT_EQ(first, Vyk_MacroPrint::GetInstance());
    EXPECT_EQ(&graph, first->GetGraph());
    EXPECT_EQ(0, first->GetSection());

    // A newer collector takes over; deleting the older one leaves it alone.
    auto* second = new Vyk_MacroPrint(&graph, 1);
    EXPECT_EQ(second, Vyk_MacroPrint::GetInstance());
    // By now first is no longer current, so its destructor must not reset the instance pointer.
    // Only the end of the current collector does that, as the deletion of second shows.
    delete first;
    EXPECT_EQ(second, Vyk_MacroPrint::GetInstance());
    delete second;
    EXPECT_EQ(nullptr, Vyk_MacroPrint::GetInstance());
}

TEST(MacroPrintCollector, PrintsInAddOrderOnceAndFreesEveryObject) {
    CapturingSink sink;
    ScopedMsgSink scope(sink);
    std::vector<std::string> log;
    {
        Vyk_MacroPrint collector(nullptr, 0);
        collector.Add(new ProbeObj("b", &log));
        collector.Add(new ProbeObj("a", &log));
        // A null object is dropped without a trace, which is why the count below is 4 after five
        // calls.
        collector.Add(nullptr);
        collector.Add(new ChainObj(&collector, &log));
        collector.Add(new ProbeObj("c", &log));
        EXPECT_EQ(4u, collector.GetNbObjects());

        collector.Print();
        // The four objects are all printed before any is freed. The one added meanwhile then gets
        // a round of its own, printed and freed after "~c". ChainObj logs nothing when it is
        // deleted, so there is no "~chain".
        EXPECT_EQ((std::vector<std::string>{"b", "a", "chain", "c", "~b", "~a", "~c", "late", "~late"}), log);
        EXPECT_EQ("b\na\nc\nlate\n", sink.Text());
        // Print hands back an empty collector, including the object that arrived during printing,
        // so a second call has nothing left to print or free.
        EXPECT_EQ(0u, collector.GetNbObjects());

        log.clear();
        collector.Print();  // nothing twice
        EXPECT_TRUE(log.empty());

        collector.Add(new ProbeObj("unprinted", &log));
    }
    // The collector's end frees what it never printed.
    EXPECT_EQ(std::vector<std::string>{"~unprinted"}, log);
    EXPECT_EQ("b\na\nc\nlate\n", sink.Text());
}

TEST(MacroPrintCollector, WithdrawnObjectsGoUnprintedAndTheRestKeepsItsOrder) {
    CapturingSink sink;
    ScopedMsgSink scope(sink);
    std::vector<std::string> log;
    Vyk_MacroPrint collector(nullptr, 0);
    collector.Add(new ProbeObj("a", &log));
    collector.Add(new ProbeObj("b", &log, Vyk_MacroPrintObj::TYPE_ADVICE));
    collector.Add(new ProbeObj("c", &log));
    collector.Add(new ProbeObj("d", &log, Vyk_MacroPrintObj::TYPE_ADVICE));
    // Selects by type, which lets a caller take back one sort of message without keeping pointers
    // to objects that the collector owns.
    const auto advice = [](const Vyk_MacroPrintObj& obj) { return obj.GetType() == Vyk_MacroPrintObj::TYPE_ADVICE; };
    EXPECT_EQ(2u, collector.Withdraw(advice));
    // Withdrawn objects are deleted at once and not at the next Print; both marks are in the log
    // before anything is printed.
    EXPECT_EQ((std::vector<std::string>{"~b", "~d"}), log);
    // Nothing matches any more, so the count is zero and the remaining objects stay untouched.
    EXPECT_EQ(0u, collector.Withdraw(advice));
    collector.Print();
    EXPECT_EQ("a\nc\n", sink.Text());
}

TEST(MacroPrintObjBase, KeepsItsFieldsAndPrintsIndentAndPrefix) {
    CapturingSink sink;
    ScopedMsgSink scope(sink);
    std::vector<std::string> log;
    ProbeObj obj("x", &log, Vyk_MacroPrintObj::TYPE_ADVICE);
    EXPECT_EQ(Vyk_MacroPrintObj::TYPE_ADVICE, obj.GetType());
    EXPECT_EQ("blk", obj.GetBlockName());
    EXPECT_TRUE(obj.GetFlag());
    EXPECT_EQ("", obj.GetPrefix());

    // An empty prefix and a false indent must send no message at all; an empty message would show
    // up as a record in the sink.
    obj.PrintPrefix();  // empty: nothing
    obj.PrintIndent(false);
    EXPECT_TRUE(sink.records().empty());

    obj.SetPrefix("== block blk ==\n");
    obj.PrintPrefix();
    // The indent is four blanks and goes out between prefix and text. The three parts are separate
    // calls, so whoever prints an object decides their order.
    obj.PrintIndent(true);
    obj.Print();
    EXPECT_EQ("== block blk ==\n    x\n", sink.Text());
    for (const Port::MsgRecord& record : sink.records()) EXPECT_EQ(MsgLevel::Status, record.level);
}

TEST(KeyedPrinterAdaptor, PrintsTheBlocksTextsOnceInTheCollectorsOrder) {
    CapturingSink sink;
    ScopedMsgSink scope(sink);
    auto printer = boost::make_shared<Vyk::Utility::KeyedPrinter>();
    printer->Add("top", "top line 1\n");
    printer->Add("sub", "sub line\n");
    printer->Add("top", "top line 2\n");
    std::vector<std::string> log;
    {
        Vyk_MacroPrint collector(nullptr, 0);
        collector.Add(new ProbeObj("before", &log));
        // The adaptor shares ownership of the printer, which makes the count below 2: one share
        // here and one in the adaptor.
        collector.Add(new Vyk::AdaptorMacroPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "top", printer));
        collector.Add(new ProbeObj("after", &log));
        EXPECT_EQ(2, printer.use_count());
        collector.Print();
    }
    EXPECT_EQ(1, printer.use_count());  // the adaptor's share went with it
    // Both texts of "top" appear at the adaptor's place between its neighbours, although they were
    // added to the printer before the collector existed and with a "sub" text between them.
    EXPECT_EQ("before\ntop line 1\ntop line 2\nafter\n", sink.Text());
    // Printing takes the texts of its own key out of the printer, so they cannot appear twice; the
    // texts of other keys wait for their own adaptor.
    EXPECT_TRUE(printer->GetTexts("top").empty());
    EXPECT_EQ(std::vector<std::string>{"sub line\n"}, printer->GetTexts("sub"));

    // Without a printer the adaptor prints nothing.
    sink.Clear();
    Vyk::AdaptorMacroPrintObj empty(Vyk_MacroPrintObj::TYPE_INFERENCE, "top",
                                    boost::shared_ptr<Vyk::Utility::KeyedPrinter>());
    empty.Print();
    EXPECT_TRUE(sink.records().empty());
}

// Registers as the factorization reports them: nodes that drive signals.
class EqRegisterTest : public ::testing::Test {
protected:
    // An empty signal name leaves Q open, which gives a register that drives nothing.
    Vyk_Node* Register(const std::string& name, const std::string& signal) {
        Vyk_Inst* reg = top->CreateBlockInst(name, def);
        if (!signal.empty()) top->CreateEdge(signal)->ConnectToPort(reg->GetPortByName("Q"));
        return reg;
    }
    // The port has to be on the definition before Register makes instances of it, because Register
    // looks up Q on each instance it connects.
    void SetUp() override { def->CreatePort("Q", Vyk_Port::DIR_OUT); }

    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    Vyk_HierBlock* def = graph.CreateBlockDef("reg");
    CapturingSink sink;
};

TEST_F(EqRegisterTest, QueuesOneInfoPerMergedRegisterOnTheCollector) {
    ScopedMsgSink scope(sink);
    // The first entry is the one that stays. The last drives no signal, so its message has to fall
    // back on the node name r2.
    std::vector<Vyk_Node*> group = {Register("r0", "q0"), Register("r1", "q1"), Register("r2", "")};
    Vyk_EqDFFRSPrintMessage printer;
    // The printer is never told about this collector; its mere existence at the time of
    // PrintMessage makes the messages queue up instead of going out.
    Vyk_MacroPrint collector(&graph, 0);
    printer.PrintMessage(group);
    EXPECT_TRUE(sink.records().empty());
    // Three registers merge into one, so there are two removals and two messages.
    ASSERT_EQ(2u, collector.GetNbObjects());

    collector.Print();
    EXPECT_EQ((std::vector<std::string>{"Register <q1> equivalent to <q0> has been removed\n",
                                        "Register <r2> equivalent to <q0> has been removed\n"}),
              sink.TextsAt(MsgLevel::Info));
}

TEST_F(EqRegisterTest, IssuesAtOnceWithoutCollectorAndIgnoresSingletons) {
    ScopedMsgSink scope(sink);
    Vyk_EqDFFRSPrintMessage printer;
    // A group needs at least two members before anything has been removed; an empty one must also
    // not be asked for its first entry.
    printer.PrintMessage({});
    printer.PrintMessage({Register("alone", "qa")});
    EXPECT_TRUE(sink.records().empty());

    // No collector is alive in this test, so the message reaches the sink within the call.
    printer.PrintMessage({Register("r0", "q0"), Register("r1", "q1")});
    EXPECT_EQ(std::vector<std::string>{"Register <q1> equivalent to <q0> has been removed\n"},
              sink.TextsAt(MsgLevel::Info));
}

}  // namespace
