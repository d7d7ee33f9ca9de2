/*
 * Checks the table and the dot dump that Vyk_FsmPrintObj produces for a finite state machine. Two
 * routes lead to the table: Print(data) formats a hand-filled Vyk_FsmReportData, so a test can
 * vary one field at a time, while Print() without arguments reports what the object took from a
 * Vyk_MacroFsm. On both routes the signal, clock, reset and enable names come from the
 * constructor. A capturing sink has to be in scope before Print runs, and dumps land in a
 * temporary directory when the dot_fsm switch is 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "macro/vykmacrofsm.h"
#include "macromsg/vykfsmprintobj.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "support/vyktempdir.h"
#include "util/vykcstrmgr.h"

namespace {

// Stands both above the first row and below the last. Whole tables are compared as one string, so
// its indent and length are part of what is checked.
const char* const kSeparator = "    -----------------------------------------------------------------------\n";

// Baseline data that the tests copy and then change. Reset, power-up and recovery point at three
// different states (0, 2 and 1), so a row that read the wrong id would show the wrong name.
Vyk_FsmReportData ThreeStateMachine() {
    Vyk_FsmReportData data;
    data.hierName = "top/FSM_0";
    // A state is its id, its name and its code. The report rows look up the name by id; the dump
    // shows name and code together.
    data.states = {{0, "IDLE", "a"}, {1, "RUN", "b"}, {2, "DONE", "c"}};
    // The report only counts these ids, giving 2 inputs, while the dump uses the ids themselves in
    // its node names.
    data.inputIds = {10, 11};
    data.nbOutputs = 4;
    data.nbTransitions = 7;
    data.clockPol = Vyk_MacroBas::POL_HIGH;
    data.clockEnablePol = Vyk_MacroBas::POL_LOW;
    data.resetPol = Vyk_MacroBas::POL_HIGH;
    data.resetSynchronous = true;
    data.resetStateId = 0;
    data.powerUpStateId = 2;
    data.recoveryStateId = 1;
    data.codingMethodName = "one-hot";
    data.style = Vyk_MacroFsm::STYLE_AUTO;
    return data;
}

// Prints the data through a fresh object and returns all captured text. An empty clock, reset or
// enable name means that the machine has no such control. The default prefix is empty, so the
// report then begins with its heading.
std::string Report(const Vyk_FsmReportData& data, const char* clock, const char* reset, const char* enable,
                   const std::string& prefix = "") {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    // The macro is null here: with Print(data) everything but the names given to the constructor
    // comes from the data.
    Vyk_FsmPrintObj obj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", "state_reg", nullptr, clock, reset, enable);
    obj.SetPrefix(prefix);
    obj.Print(data);
    // Text() joins the messages without their levels, so the level is checked here for all tests
    // that go through this helper.
    for (const Port::MsgRecord& r : sink.records()) EXPECT_EQ(Port::MsgLevel::Status, r.level) << r.text;
    return sink.Text();
}

// Pins the order of the rows as well as their text. Ids become names on the way: reset state 0
// prints as IDLE, power-up state 2 as DONE and recovery state 1 as RUN.
TEST(FsmPrintObjTest, FullReportShowsEveryRow) {
    EXPECT_EQ(std::string("Found finite state machine <top/FSM_0> for signal <state_reg>.\n") + kSeparator +
                  "    | States             | 3                                              |\n"
                  "    | Transitions        | 7                                              |\n"
                  "    | Inputs             | 2                                              |\n"
                  "    | Outputs            | 4                                              |\n"
                  "    | Clock              | clk (rising_edge)                              |\n"
                  "    | Clock enable       | en (negative)                                  |\n"
                  "    | Reset              | rst (positive)                                 |\n"
                  "    | Reset type         | synchronous                                    |\n"
                  "    | Reset State        | IDLE                                           |\n"
                  "    | Power Up State     | DONE                                           |\n"
                  "    | Recovery State     | RUN                                            |\n"
                  "    | Encoding           | one-hot                                        |\n"
                  "    | Implementation     | automatic                                      |\n" +
                  kSeparator,
              Report(ThreeStateMachine(), "clk", "rst", "en"));
}

// The data still holds polarities and resetStateId 0, yet the clock, enable and reset rows vanish
// because the names are empty. The Reset State row goes with the reset name, not with its id.
TEST(FsmPrintObjTest, EmptyControlNamesLeaveTheirRowsOut) {
    Vyk_FsmReportData data = ThreeStateMachine();
    // An id of -1 means no such state and drops the row; 0 could not serve for that, as it is the
    // id of IDLE.
    data.powerUpStateId = -1;
    data.recoveryStateId = -1;
    EXPECT_EQ(std::string("Found finite state machine <top/FSM_0> for signal <state_reg>.\n") + kSeparator +
                  "    | States             | 3                                              |\n"
                  "    | Transitions        | 7                                              |\n"
                  "    | Inputs             | 2                                              |\n"
                  "    | Outputs            | 4                                              |\n"
                  "    | Encoding           | one-hot                                        |\n"
                  "    | Implementation     | automatic                                      |\n" +
                  kSeparator,
              Report(data, "", "", ""));

    // Power-up and recovery rows depend on their ids alone.
    data.powerUpStateId = 1;
    const std::string report = Report(data, "", "", "");
    EXPECT_NE(std::string::npos,
              report.find("    | Power Up State     | RUN                                            |\n"));
    // Only the power-up id was set again, so the recovery row has to stay out while its id is
    // still -1.
    EXPECT_EQ(std::string::npos, report.find("Recovery State"));
}

// Clock polarity selects an edge word, whereas enable and reset polarity select positive or
// negative. The reset type row follows resetSynchronous and not a polarity.
TEST(FsmPrintObjTest, ControlRowsFollowPolarities) {
    struct RowCase {
        Vyk_Polarity clockPol;
        // Used for both the clock enable and the reset, so one case covers both rows.
        Vyk_Polarity controlPol;
        bool synchronous;
        const char* clockRow;
        const char* enableRow;
        const char* resetRow;
        const char* resetTypeRow;
    };
    const RowCase cases[] = {
        {Vyk_MacroBas::POL_LOW, Vyk_MacroBas::POL_HIGH, false,
         "    | Clock              | clk (falling_edge)                             |\n",
         "    | Clock enable       | en (positive)                                  |\n",
         "    | Reset              | rst (positive)                                 |\n",
         "    | Reset type         | asynchronous                                   |\n"},
        {Vyk_MacroBas::POL_BOTH, Vyk_MacroBas::POL_LOW, true,
         "    | Clock              | clk (dual_edge)                                |\n",
         "    | Clock enable       | en (negative)                                  |\n",
         "    | Reset              | rst (negative)                                 |\n",
         "    | Reset type         | synchronous                                    |\n"},
        // An unknown clock polarity names the clock alone; any level but
        // POL_HIGH counts as negative.
        {Vyk_MacroBas::POL_NONE, Vyk_MacroBas::POL_NONE, false,
         "    | Clock              | clk                                            |\n",
         "    | Clock enable       | en (negative)                                  |\n",
         "    | Reset              | rst (negative)                                 |\n",
         "    | Reset type         | asynchronous                                   |\n"},
    };
    for (const RowCase& c : cases) {
        // The clock polarity differs from case to case, so its number in the trace tells which
        // case failed.
        SCOPED_TRACE(static_cast<int>(c.clockPol));
        Vyk_FsmReportData data = ThreeStateMachine();
        data.clockPol = c.clockPol;
        data.clockEnablePol = c.controlPol;
        data.resetPol = c.controlPol;
        data.resetSynchronous = c.synchronous;
        const std::string report = Report(data, "clk", "rst", "en");
        // Rows are searched for one by one, because the rest of the table is the same in all cases
        // and is compared in full elsewhere.
        EXPECT_NE(std::string::npos, report.find(c.clockRow)) << report;
        EXPECT_NE(std::string::npos, report.find(c.enableRow)) << report;
        EXPECT_NE(std::string::npos, report.find(c.resetRow)) << report;
        EXPECT_NE(std::string::npos, report.find(c.resetTypeRow)) << report;
    }
}

// Styles are written as plain numbers, which ties each number to its word. Codes 7 and -1 have no
// word of their own and must print as unknown instead of dropping the row.
TEST(FsmPrintObjTest, StyleNamesImplementation) {
    const struct {
        int style;
        const char* row;
    } cases[] = {
        {0, "    | Implementation     | LUT                                            |\n"},
        {1, "    | Implementation     | BRAM                                           |\n"},
        {2, "    | Implementation     | BRAM_L                                         |\n"},
        {3, "    | Implementation     | automatic                                      |\n"},
        {7, "    | Implementation     | unknown                                        |\n"},
        {-1, "    | Implementation     | unknown                                        |\n"},
    };
    for (const auto& c : cases) {
        Vyk_FsmReportData data = ThreeStateMachine();
        data.style = static_cast<Vyk_MacroFsm::FsmStyle>(c.style);
        EXPECT_NE(std::string::npos, Report(data, "", "", "").find(c.row)) << "style " << c.style;
    }
}

// A value too long for its cell is printed whole and pushes the closing bar to the right; it is
// never cut. 65535 still fits, so its bar stays in line with the other rows.
TEST(FsmPrintObjTest, LongNamesAndCountsWidenTheirCells) {
    Vyk_FsmReportData data = ThreeStateMachine();
    data.nbTransitions = 65535;
    data.codingMethodName = "compact_gray";
    const std::string report = Report(data, "a_clock_name_longer_than_forty_characters_x", "", "");
    EXPECT_NE(std::string::npos,
              report.find("    | Transitions        | 65535                                          |\n"));
    // The twelve characters of compact_gray are already too many for this cell, though the same
    // text would fit in the wider clock cell.
    EXPECT_NE(std::string::npos,
              report.find("    | Encoding           | compact_gray                                     |\n"));
    // The name alone has 43 characters, and the edge word still follows it.
    EXPECT_NE(
        std::string::npos,
        report.find("    | Clock              | a_clock_name_longer_than_forty_characters_x (rising_edge)       |\n"));
}

TEST(FsmPrintObjTest, PrefixComesFirst) {
    const std::string report = Report(ThreeStateMachine(), "", "", "", "Summary:\n");
    // Position 0 shows that nothing precedes the prefix. The prefix brings its own line end, and
    // the heading follows it directly.
    EXPECT_EQ(0u, report.find("Summary:\nFound finite state machine <top/FSM_0>"));
}

// No hierarchical name was set on this macro, so the heading falls back to the name it was created
// with.
TEST(FsmPrintObjTest, PrintReadsTheMacro) {
    Vyk_MacroFsm fsm("FSM_3", nullptr);
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    Vyk_FsmPrintObj obj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", "s", &fsm, "", "", "");
    // The report object for a state machine has its flag off, unlike the refusal advice for state
    // machines, which has it on.
    EXPECT_FALSE(obj.GetFlag());
    obj.Print();
    EXPECT_EQ(0u, sink.Text().find("Found finite state machine <FSM_3> for signal <s>.\n"));
}

// The state machine's macro block may go with its last instance before the
// block's messages are printed.
TEST(FsmPrintObjTest, TheMacroIsReadWhenTheReportIsMade) {
    auto fsm = std::make_unique<Vyk_MacroFsm>("FSM_4", nullptr);
    Vyk_FsmPrintObj obj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", "s", fsm.get(), "", "", "");
    // From here on the pointer given to the constructor dangles. Print can still succeed because
    // the object took its data while it was being built; reading the macro lazily would break
    // this.
    fsm.reset();
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    obj.Print();
    EXPECT_EQ(0u, sink.Text().find("Found finite state machine <FSM_4> for signal <s>.\n"));
}

// Returns the lowest dump number present in the directory, or -1 when none of 0 to 999 exists.
// Tests use it because numbering may have begun in an earlier test, so a first dump called
// fsm_0.dot cannot be assumed. The directory must be fresh, or an old dump would be found first.
int FindDumpNumber(const Vyk_ScopedTempDir& dir) {
    for (int n = 0; n < 1000; ++n) {
        if (dir.Has("fsm_" + std::to_string(n) + ".dot")) return n;
    }
    return -1;
}

// The numbering must outlive a single print object and a single block. Otherwise the report of
// block b would write over a dump of block a.
TEST(FsmPrintObjTest, DumpsAreNumberedAcrossBlocks) {
    const Vyk_ScopedTempDir dir("vykfsmdump");
    Port::ScopedDumpDirectory dumps(dir.Path());
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    {
        // A switch value of 2 must not write a dump, so being nonzero is not enough. The inner
        // scope ends this setting before the next one begins.
        ScopedDebugSwitch off("dot_fsm", 2);
        Vyk_FsmPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "a", "s", nullptr, "", "", "").Print(ThreeStateMachine());
        EXPECT_EQ(-1, FindDumpNumber(dir));
    }
    ScopedDebugSwitch on("dot_fsm", 1);
    Vyk_FsmPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "a", "s", nullptr, "", "", "").Print(ThreeStateMachine());
    // Only one dump has been written so far, so the lowest number found is the number of that
    // dump.
    const int first = FindDumpNumber(dir);
    ASSERT_GE(first, 0);
    // A second block's report goes on numbering.
    Vyk_FsmPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "a", "s", nullptr, "", "", "").Print(ThreeStateMachine());
    Vyk_FsmPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "b", "s", nullptr, "", "", "").Print(ThreeStateMachine());
    EXPECT_TRUE(dir.Has("fsm_" + std::to_string(first + 1) + ".dot"));
    EXPECT_TRUE(dir.Has("fsm_" + std::to_string(first + 2) + ".dot"));
    // Three prints with the switch on give three files: if first is 5, then 5, 6 and 7 exist and 8
    // does not. A fourth file would mean that one print wrote twice.
    EXPECT_FALSE(dir.Has("fsm_" + std::to_string(first + 3) + ".dot"));

    const std::string dump = dir.Read("fsm_" + std::to_string(first) + ".dot");
    // The doubled backslash puts a backslash and an n into the file, which dot reads as a line
    // break between name and code.
    EXPECT_NE(std::string::npos, dump.find("state0 [label=\"IDLE\\na\"]")) << dump;
    EXPECT_NE(std::string::npos, dump.find("state2 [label=\"DONE\\nc\"]")) << dump;
    EXPECT_NE(std::string::npos, dump.find("input11")) << dump;
}

// A machine as state machine extraction leaves it: every row of the report
// is read from the macro.
std::unique_ptr<Vyk_MacroFsm> HandshakeMachine() {
    auto fsm = std::make_unique<Vyk_MacroFsm>("state_reg", nullptr);
    fsm->SetHierName("top/state_reg");
    // States are added by their codes and get the ids 0, 1 and 2 in this order, which the dump
    // test relies on. Names are attached by code afterwards, and 01 is left without one.
    const int idle = fsm->AddState("00"), run = fsm->AddState("01"), done = fsm->AddState("10");
    fsm->AddState("11");  // never reached
    fsm->AddStateName("IDLE", "00");
    fsm->AddStateName("DONE", "10");
    const int go = fsm->AddInput("go");
    // The same tree serves two transitions: it is inverted after the first and freed after the
    // second. This relies on AddTransition not holding on to the caller's tree, as the dump test
    // confirms by expecting go on the first arc and !go on the second.
    DomFctTree* cond = FctTreeFromVar(go);
    fsm->AddTransition(idle, run, cond);
    cond->Invert();
    fsm->AddTransition(idle, idle, cond);
    FctTreeFullFree(cond);
    // A null condition makes the transition unconditional; its arc in the dump has no label.
    fsm->AddTransition(run, done, nullptr);
    fsm->AddTransition(done, idle, nullptr);
    fsm->AddOutput("busy", false);
    fsm->AddOutputActivateCond(run, "busy", nullptr);
    // Reset and power-up states are set but no recovery state, so the expected table has no
    // recovery row.
    fsm->SetResetStateId(idle);
    fsm->SetPowerUpStateId(done);
    fsm->SetCodingMethodName("compact");
    fsm->SetStyle(Vyk_MacroFsm::STYLE_LUT);
    Vyk_MacropiperegWithSet pipe;
    // POL_HIGH belongs to the clock enable, which is reported as positive. Clock and reset are
    // both low and appear as falling_edge and negative.
    pipe.SetPipeReg(Vyk_MacroBas::POL_LOW, Vyk_MacroBas::POL_HIGH, Vyk_MacroBas::POL_NONE, Vyk_MacroBas::POL_NONE,
                    Vyk_MacroBas::POL_LOW, true);
    fsm->SetPipeReg(pipe);
    return fsm;
}

TEST(FsmPrintObjTest, AReportReadFromAMachine) {
    std::unique_ptr<Vyk_MacroFsm> fsm = HandshakeMachine();
    Vyk_FsmPrintObj obj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", "state", fsm.get(), "clk", "rst", "en");
    // The full table, too, has to come from what the constructor took, not from the macro.
    fsm.reset();
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    obj.Print();
    // State 11 has no transition into it and is neither the reset nor the power-up state. It has
    // no name, so the message shows its code. The sink was installed after construction, which
    // means that Print issues this message.
    EXPECT_EQ(std::vector<std::string>{"State <11> of finite state machine <top/state_reg> is never reached.\n"},
              sink.TextsAt(Port::MsgLevel::Info));
    const std::vector<std::string> status = sink.TextsAt(Port::MsgLevel::Status);
    std::string table;
    // The table arrives at Status level and is joined again here, so the Info message does not get
    // mixed into it.
    for (const std::string& line : status) table += line;
    // The unreached state still counts, which gives 4 states. The 4 transitions are idle to run,
    // idle to idle, run to done and done to idle.
    EXPECT_EQ(std::string("Found finite state machine <top/state_reg> for signal <state>.\n") + kSeparator +
                  "    | States             | 4                                              |\n"
                  "    | Transitions        | 4                                              |\n"
                  "    | Inputs             | 1                                              |\n"
                  "    | Outputs            | 1                                              |\n"
                  "    | Clock              | clk (falling_edge)                             |\n"
                  "    | Clock enable       | en (positive)                                  |\n"
                  "    | Reset              | rst (negative)                                 |\n"
                  "    | Reset type         | asynchronous                                   |\n"
                  "    | Reset State        | IDLE                                           |\n"
                  "    | Power Up State     | DONE                                           |\n"
                  "    | Encoding           | compact                                        |\n"
                  "    | Implementation     | LUT                                            |\n" +
                  kSeparator,
              table);
}

// The control names are empty because the assertions look only at states, inputs and arcs. Node
// names are built from the ids that the macro handed out, such as state0 and input0.
TEST(FsmPrintObjTest, TheDumpOfAMachineShowsItsTransitions) {
    const Vyk_ScopedTempDir dir("vykfsmdump");
    Port::ScopedDumpDirectory dumps(dir.Path());
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    ScopedDebugSwitch on("dot_fsm", 1);
    std::unique_ptr<Vyk_MacroFsm> fsm = HandshakeMachine();
    Vyk_FsmPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, "blk", "state", fsm.get(), "", "", "").Print();
    const int n = FindDumpNumber(dir);
    ASSERT_GE(n, 0);
    const std::string dump = dir.Read("fsm_" + std::to_string(n) + ".dot");
    EXPECT_NE(std::string::npos, dump.find("state0 [label=\"IDLE\\n00\"]")) << dump;
    EXPECT_NE(std::string::npos, dump.find("input0 [shape=box, label=\"go\"]")) << dump;
    EXPECT_NE(std::string::npos, dump.find("state0 -> state1 [label=\"go\"];")) << dump;
    EXPECT_NE(std::string::npos, dump.find("state0 -> state0 [label=\"!go\"];")) << dump;
    EXPECT_NE(std::string::npos, dump.find("state1 -> state2;")) << dump;
}

}  // namespace
