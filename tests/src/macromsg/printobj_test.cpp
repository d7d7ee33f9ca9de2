/*
 * Checks the messages that the macro print objects issue, mostly through a table with one row per
 * kind or variant. A row builds its object on demand, and one loop compares type, flag and the
 * single captured message with the row. The remaining tests cover what a table row cannot show:
 * texts and macros that change or vanish between creation and Print, null texts, unknown codes,
 * and the order in which a collector prints. State machine reports span several messages and so
 * have no row here; only the refusal advice does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "asynctosyncadvice.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacroprint.h"
#include "macromsg/vykasynctosyncprintobj.h"
#include "macromsg/vykbasicadderprintobj.h"
#include "macromsg/vykbustriprintobj.h"
#include "macromsg/vykcomparatorprintobj.h"
#include "macromsg/vykconstregprintobj.h"
#include "macromsg/vykdecoderprintobj.h"
#include "macromsg/vykffprintobj.h"
#include "macromsg/vykfsmprintobj.h"
#include "macromsg/vyklatchprintobj.h"
#include "macromsg/vykmoduloprintobj.h"
#include "macromsg/vykmultprintobj.h"
#include "macromsg/vykmuxprintobj.h"
#include "macromsg/vykpriorityencoderprintobj.h"
#include "macromsg/vykramprintobj.h"
#include "macromsg/vykshifterprintobj.h"
#include "macromsg/vyksrcprintobj.h"
#include "macromsg/vykxorprintobj.h"
#include "port/vykmsg.h"

namespace {

using Port::MsgLevel;

// One print object, what it must pass to its base, and the one message its
// Print must issue.
struct PrintCase {
    const char* what;
    // Creates the object with new; the caller takes ownership. A factory keeps the rows copyable
    // and delays construction until the row is tested.
    std::function<Vyk_MacroPrintObj*()> make;
    // Written as a number in the rows: 0 for inference, 1 for constant, 2 for advice and 3 for
    // error. This pins the values of the type constants as well as the value handed to the base.
    int type;
    // What GetFlag must return. It is not tied to the level: both the latch and the async to sync
    // advice are warnings, yet only the latch has it off.
    bool flag;
    MsgLevel level;
    // Source name recorded with the message, a path without a file ending.
    const char* source;
    std::string text;
};

// Texts are compared exactly, including details that differ between kinds: the adder message ends
// in a full stop, while the tristate and comparator messages do not.
std::vector<PrintCase> AllCases() {
    // Static because the factories run after this function has returned, and a local object would
    // be gone by then. It also lets the lambda use the comparator without capturing it.
    static Vyk_MacroCompare comparator(8, 8, 1, false, Vyk_MacroCompare::CMP_SUP, Vyk_MacroCompare::REP_UNSIGNED,
                                       Vyk_MacroStyle::STYLE_DEFAULT, nullptr);
    // The comparator row takes its expected words from the comparator itself, so it checks only
    // the text around the description. With a null comparator the description is empty and two
    // blanks meet after Found. In the decoder rows the last argument selects the wording: 20 gives
    // one-hot and 19 gives one-cold.
    return {
        {"async to sync advice", [] { return new Vyk_AsyncToSyncPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk"); },
         0, true, MsgLevel::Warning, "macromsg/vykasynctosyncprintobj", expected::kAsyncToSyncAdvice},
        {"adder",
         [] { return new Vyk_BasicInfAdderPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 12, true, "sum", 8); }, 0,
         true, MsgLevel::Status, "macromsg/vykbasicadderprintobj",
         "Found 8-bit adder for signal <sum> created at line 12.\n"},
        {"subtractor",
         [] { return new Vyk_BasicInfAdderPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 13, false, "diff", 4); },
         0, true, MsgLevel::Status, "macromsg/vykbasicadderprintobj",
         "Found 4-bit subtractor for signal <diff> created at line 13.\n"},
        {"tristate", [] { return new Vyk_TrstPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 40, "bus", 16); }, 0,
         true, MsgLevel::Status, "macromsg/vykbustriprintobj",
         "Found 16-bit tristate buffer for signal <bus> created at line 40\n"},
        {"comparator",
         [] { return new Vyk_ComparatorPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 7, "gt", &comparator); }, 0,
         true, MsgLevel::Status, "macromsg/vykcomparatorprintobj",
         "Found " + comparator.GetDescription() + " for signal <gt> created at line 7\n"},
        {"comparator without description",
         [] { return new Vyk_ComparatorPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 7, "gt", nullptr); }, 0, true,
         MsgLevel::Status, "macromsg/vykcomparatorprintobj", "Found  for signal <gt> created at line 7\n"},
        {"constant register",
         [] { return new Vyk_ConstRegPrintObj(Vyk_MacroPrintObj::TYPE_CONSTANT, "unit", "r", '1'); }, 1, false,
         MsgLevel::Info, "macromsg/vykconstregprintobj",
         "Register <r> in unit <unit> has a constant value of 1 during circuit operation. The register is replaced "
         "by logic.\n"},
        {"constant register bits without init",
         [] { return new Vyk_ConstRegPrintObjNoInit(Vyk_MacroPrintObj::TYPE_CONSTANT, "unit", "cnt", 7, 4, '0'); }, 1,
         true, MsgLevel::Warning, "macromsg/vykconstregprintobj",
         " FFs/Latches <cnt<7:4>> (without init value) have a constant value of 0 in block <unit>.\n"},
        {"one-hot decoder",
         [] { return new Vyk_DecoderPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 21, "dec", 3, 8, 20); }, 0, true,
         MsgLevel::Status, "macromsg/vykdecoderprintobj",
         "Found 3 bit to 8 bit decoder compact to one-hot for signal <dec> created at line 21\n"},
        {"one-cold decoder",
         [] { return new Vyk_DecoderPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 21, "dec", 2, 4, 19); }, 0, true,
         MsgLevel::Status, "macromsg/vykdecoderprintobj",
         "Found 2 bit to 4 bit decoder compact to one-cold for signal <dec> created at line 21\n"},
        {"register", [] { return new Vyk_FFPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", "q", 32); }, 0, true,
         MsgLevel::Status, "macromsg/vykffprintobj", "Found 32-bit register for signal <q>.\n"},
        {"state machine refusal advice",
         [] { return new Vyk_FsmRejectPrintObj(Vyk_MacroPrintObj::TYPE_ADVICE, "blk", "state"); }, 2, true,
         MsgLevel::Status, "macromsg/vykfsmprintobj",
         "HDL ADVISOR - Describing an operational reset or an explicit power-up state for register <state> would "
         "allow inference of a finite state machine and as consequence better performance and smaller area.\n"},
        {"latch", [] { return new Vyk_LatchPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", "l", 2); }, 0, false,
         MsgLevel::Warning, "macromsg/vyklatchprintobj",
         "Found 2-bit latch for signal <l>. Latches may be generated from incomplete case or if statements. We do "
         "not recommend the use of latches in FPGA/CPLD designs, as they may lead to timing problems.\n"},
        {"modulo error", [] { return new Vyk_ModuloPrintObj(Vyk_MacroPrintObj::TYPE_ERROR, "blk", "top.vhd", 99); }, 3,
         true, MsgLevel::Error, "macromsg/vykmoduloprintobj",
         "\"top.vhd\" line 99: Operator <MODULO> is only supported when the second operand is a power of 2\n"},
        {"multiplier",
         [] { return new Vyk_BasicInfMultPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 5, "p", 8, 6); }, 0, true,
         MsgLevel::Status, "macromsg/vykmultprintobj", "Found 8x6-bit multiplier for signal <p> created at line 5.\n"},
        {"multiplexer", [] { return new Vyk_MuxPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 30, "m", 4, 3); }, 0,
         true, MsgLevel::Status, "macromsg/vykmuxprintobj",
         "Found 4-bit 3-to-1 multiplexer for signal <m> created at line 30.\n"},
        {"priority encoder",
         [] { return new Vyk_PriorityEncoderPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 44, "pe", 3, 5); }, 0,
         true, MsgLevel::Status, "macromsg/vykpriorityencoderprintobj",
         "Found 3-bit(width) 5(inputs) priority encoder for signal <pe> created at line 44\n"},
        {"shifter",
         [] {
             // Uses the named constants; the numbers behind the kinds and directions are pinned in
             // a test of their own.
             return new Vyk_ShifterPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 9, "sh", 8,
                                            Vyk_MacroLShifter::KIND_ARITHMETIC, Vyk_MacroLShifter::DIR_RIGHT);
         },
         0, true, MsgLevel::Status, "macromsg/vykshifterprintobj",
         "Found 8-bit shifter arithmetic right for signal <sh> created at line 9\n"},
        {"source file", [] { return new Vyk_SrcPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", "src/top.v"); }, 0,
         true, MsgLevel::Status, "macromsg/vyksrcprintobj", "Related source file is \"src/top.v\".\n"},
        {"xor", [] { return new Vyk_XorPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 3, "x", 1, 4); }, 0, true,
         MsgLevel::Status, "macromsg/vykxorprintobj", "Found 1-bit xor4 for signal <x> created at line 3\n"},
    };
}

// The trace names the row, since a failure inside the loop would not otherwise tell which object
// it concerns.
TEST(PrintObjTest, EachKindIssuesItsOneMessage) {
    for (const PrintCase& c : AllCases()) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Vyk_MacroPrintObj> obj(c.make());
        // Type and flag are read before Print, so they must already be right after construction.
        EXPECT_EQ(c.type, obj->GetType());
        EXPECT_EQ(c.flag, obj->GetFlag());

        // A new sink for each row keeps the count at one; a shared sink would add up the messages
        // of earlier rows.
        Port::CapturingSink sink;
        Port::ScopedMsgSink scope(sink);
        obj->Print();
        // Has to be an assertion that stops, as the next line takes the first record. If it fails,
        // the rows after it are not run.
        ASSERT_EQ(1u, sink.records().size());
        const Port::MsgRecord& record = sink.records()[0];
        EXPECT_EQ(c.text, record.text);
        EXPECT_EQ(c.level, record.level);
        // Component and revision are the same for all rows, so they are written here and not in
        // the table.
        EXPECT_EQ("Vyk", record.component);
        EXPECT_EQ(c.source, record.source);
        EXPECT_EQ("$Revision: 1.1 $", record.revision);
    }
}

TEST(PrintObjTest, TextsAreCopiedAtCreation) {
    std::string block = "blk";
    std::string signal = "sig";
    std::unique_ptr<Vyk_MacroPrintObj> obj(new Vyk_FFPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, block, signal, 4));
    // Both strings are overwritten while the object is alive. An object that had kept references
    // to them would now report changed as its block and its signal.
    block.assign("changed");
    signal.assign("changed");
    // The block name is not part of the register message, so it needs this check of its own.
    EXPECT_EQ("blk", obj->GetBlockName());

    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    obj->Print();
    EXPECT_EQ("Found 4-bit register for signal <sig>.\n", sink.Text());
}

// The comparator's macro block may go with its last instance before the
// block's messages are printed.
TEST(PrintObjTest, AComparatorIsDescribedAsItWasWhenReported) {
    auto comparator =
        std::make_unique<Vyk_MacroCompare>(3, 5, 1, false, Vyk_MacroCompare::CMP_NOTSUP, Vyk_MacroCompare::REP_SIGNED,
                                           Vyk_MacroStyle::STYLE_DEFAULT, nullptr);
    // The object gets a plain pointer and does not own the comparator, which stays with the test.
    std::unique_ptr<Vyk_MacroPrintObj> obj(
        new Vyk_ComparatorPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 9, "le", comparator.get()));
    // The description must have been taken by now, because the pointer passed above no longer
    // leads to a live object.
    comparator.reset();

    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    obj->Print();
    // Here the words are spelled out instead of asked from the comparator: operand widths 3 and 5
    // are reported as 5-bit, and CMP_NOTSUP reads as lessequal.
    EXPECT_EQ("Found 5-bit signed comparator lessequal for signal <le> created at line 9\n", sink.Text());
}

// A null text must behave like an empty one: the message keeps its quotes or angle brackets with
// nothing between them.
TEST(PrintObjTest, MissingTextsPrintEmpty) {
    const char* none = nullptr;
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    Vyk_SrcPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, none, none).Print();
    // Mixes a null block name with an empty register name, and both print the same way.
    Vyk_ConstRegPrintObj(Vyk_MacroPrintObj::TYPE_CONSTANT, none, "", '0').Print();
    EXPECT_EQ(
        "Related source file is \"\".\n"
        "Register <> in unit <> has a constant value of 0 during circuit operation. The register is replaced by "
        "logic.\n",
        sink.Text());
}

// Kinds and directions are given as plain numbers, so renumbering the constants would show up
// here. Kinds 17 to 19 read logical, arithmetic and rotate; directions 14 to 16 read left, right
// and left/right.
TEST(PrintObjTest, ShifterCodesNameKindAndDirection) {
    struct ShiftCase {
        int kind;
        int direction;
        const char* text;
    };
    const ShiftCase cases[] = {
        {17, 14, "Found 4-bit shifter logical left for signal <s> created at line 1\n"},
        {18, 15, "Found 4-bit shifter arithmetic right for signal <s> created at line 1\n"},
        {19, 16, "Found 4-bit shifter rotate left/right for signal <s> created at line 1\n"},
        // Unknown codes leave their word out, so two blanks meet.
        {20, 14, "Found 4-bit shifter  left for signal <s> created at line 1\n"},
        {17, 13, "Found 4-bit shifter logical  for signal <s> created at line 1\n"},
    };
    for (const ShiftCase& c : cases) {
        // Created anew in each round, so Text() holds the message of this case alone.
        Port::CapturingSink sink;
        Port::ScopedMsgSink scope(sink);
        Vyk_ShifterPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", 1, "s", 4,
                            static_cast<Vyk_MacroLShifter::Kind>(c.kind),
                            static_cast<Vyk_MacroLShifter::Direction>(c.direction))
            .Print();
        EXPECT_EQ(c.text, sink.Text()) << "kind " << c.kind << " direction " << c.direction;
    }
}

// Collects print objects as the flow does and prints them in order.
TEST(PrintObjTest, CollectorPrintsReportsInOrderOfAdding) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    {
        // The collector lives in an inner block, so the text is compared only after it has been
        // destroyed. Anything printed a second time at that point would make the comparison fail.
        Vyk_MacroPrint collector(nullptr, 0);
        // The test hands the new objects over and does not delete them itself.
        collector.Add(new Vyk_SrcPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", "a.v"));
        collector.Add(new Vyk_FFPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", "q", 1));
        // An error placed after two status messages; it must keep its turn and not be moved ahead
        // because of its level.
        collector.Add(new Vyk_ModuloPrintObj(Vyk_MacroPrintObj::TYPE_ERROR, "blk", "a.v", 2));
        collector.Print();
    }
    // Text() joins the messages of all levels in the order of arrival, so this one string checks
    // both completeness and order.
    EXPECT_EQ(
        "Related source file is \"a.v\".\n"
        "Found 1-bit register for signal <q>.\n"
        "\"a.v\" line 2: Operator <MODULO> is only supported when the second operand is a power of 2\n",
        sink.Text());
}

}  // namespace
