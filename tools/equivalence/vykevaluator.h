#ifndef VYK_TOOLS_EQUIVALENCE_EVALUATOR_H
#define VYK_TOOLS_EQUIVALENCE_EVALUATOR_H

#include "netlist/vykhdltype.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Vyk_Edge;
class Vyk_Graph;
class Vyk_HierBlock;

// A cycle simulator of a block, for tests that check what a design computes
// rather than how it is built.
//
// The block is flattened through its instances of user blocks; every
// operator kind is evaluated as docs/operators.md defines it, macro
// instances as equivalence/vykevalmacros.h settles. Values are texts of '0',
// '1', 'X' and 'Z', one character per bit, leftmost first. A signal with
// several drivers resolves bit by bit ('Z' gives way, two different values
// give 'X'); a signal nobody drives is 'Z'. What it does not model (a macro
// block without a description, a node of a kind of its own) is a black
// box: no cell, but pins the bench reads and drives as it does the top
// ports (PortInfo::box), unknown until driven.
//
// Settling takes turns: the combinational cells settle to a fixed point,
// with what passes a storage cell along a path no clock or control gates
// (an open latch's data, a read or a write without a clock, a state
// machine's outputs: Cell::Pass), then every storage cell whose inputs
// moved acts at once from those values and keeps what it shows as its
// state, unknown bits too (an asynchronous control that is on forces the
// state; one unknown at that turn may have acted), and again until nothing
// moves. Turns, rounds of edges and rounds of a pad's answers go on while
// the design's state is new; one met again is a ring, whose moves then
// merge (VykEval::RepeatWatch). The first settle
// starts with every register, latch and memory showing its power-up
// state, and lets them act only once the gates settled around it. A loop of
// combinational cells keeps only what every order of its cells gives: the
// cells on it and those that reach it first drive the merge of their
// values, then settle from there; a net that keeps changing within one
// settling of the gates (a combinational loop that does not settle) becomes
// 'X' where it changes. Registers,
// latches and memories keep their state across settles, and never a 'Z':
// one they start with or load reads 'X'. The clocks of a design are found
// bit by bit: the bits of top inputs, inout ports and black box outputs
// that a clock pin (Dffrs, ClockedMemoryWrite, a register, RAM or state
// machine macro's clock) depends on through combinational cells: through
// buffers, a multiplexer's data inputs and the first input of each other
// gate (clk of AndN(clk, run)), even where the design reads it as data
// too; a gate's other inputs (its enable) are data, which changes between
// the edges (see VykEval::FindClockBits). Tick gives
// every clock a rising then a falling edge. At an edge, edge-triggered
// elements decide what they load from the values before it, their
// asynchronous controls included, as hardware whose outputs change only
// after the edge; the gates settle on a step's inputs before any storage
// cell acts, so that the edges come first, and a control that turns on
// after the edge acts at once. The edges an edge makes follow round by
// round, each deciding from what the round before it settled on, until
// none is left; a ring of them that never settles is unknown.
// An unknown clock may make an edge at any settle, also one nothing
// drives (an open pin, an undriven signal): it is any value at every step.
//
// The evaluator reads the graph while it is built and never afterwards;
// the graph may change or go once it exists.
class Vyk_NetlistEvaluator {
public:
    struct PortKey {
        std::string box;  // empty for a top port
        std::string name;
    };
    struct PortInfo {
        std::string name;
        int dir = 0;  // Vyk_Port::DIR_OUT, DIR_IN or DIR_INOUT
        size_t width = 1;
        // Some bit of the port is a clock; clockBits says which (leftmost
        // first, as wide as the port): the others are data.
        bool clock = false;
        std::vector<bool> clockBits;
        // Empty for a top port. For a pin of a black box (a cell the
        // evaluator does not model), the box's instance path ("u1",
        // "u2/u3"); the direction is then the bench's view of the pin: the
        // box's input pins are read as outputs are, its output pins driven
        // as inputs are (a clock when they clock something), its inout pins
        // as inout ports.
        std::string box;
        // The declared type, by which a bit-level design's bit ports are
        // found.
        Vyk_HdlType type;
        // For an input: the constants the design compares it with (see
        // Vyk_EquivalenceStimulus), leftmost bit first.
        std::vector<std::string> compared;
        // Made of one-bit ports by GroupBitPorts: the bit names carry the
        // bounds and direction, and no type of the bus is declared.
        bool grouped = false;

        PortKey Key() const { return PortKey{box, name}; }
        bool IsClockBit(size_t k) const { return k < clockBits.size() && clockBits[k]; }
        // "o" for a top port, "a of black box u1" for a box's pin.
        std::string Label() const { return box.empty() ? name : name + " of black box " + box; }
    };
    // A cell the evaluator does not model: its pins are ports of the bench
    // (PortInfo::box), so that what flows into it can be compared and what
    // comes out of it driven alike in two designs.
    struct BoxInfo {
        std::string path;
        std::string why;  // "macro block Ip has no description"
        // What the cell is, by which two designs' boxes must agree: the
        // class and name of the instance's definition ("macro Ip"),
        // or the kind of the node ("operator Foo").
        std::string what;
        // The box's properties (generics such as INIT or WIDTH), by name in
        // lower case, the value as text: the definition's, overridden by the
        // instance's own.
        std::map<std::string, std::string> settings;
    };

    // A resolved run: each unknown the design starts with or holds fixed
    // takes one concrete value, drawn with the seed. These are the initial
    // state of Dffrs, Latchrs, memory signals and register, latch, RAM and
    // state machine macros (a machine without a power-up state starts in
    // one of its states), the 'X' bits of Const operators, the values a
    // macro rule leaves open for good (a constant load without a value, a
    // machine's reset without a reset state), and the unknown bits of
    // every input it is given (one value each time).
    //
    // What is any value as the design runs takes one value at each step
    // (each settle), drawn with the seed and the step: an index past a
    // multiplexer's inputs (MuxCompact, a multiplexer macro, a path of its
    // tree that names no input), an open input pin, and a 'Z' where a
    // value is needed (a net nobody drives, or whose drivers all let go,
    // read by a gate, a selector, an operand, a control, an address, a
    // clock; one value per net and step, whoever reads it; a pin that only
    // moves it on, a buffer's input or a selected data input, keeps the
    // 'Z'), and a 'Z' that a register, latch, memory or RAM loads (storage
    // holds no high impedance: a value drawn at each load). A net of
    // a combinational loop, and every net, starts each step from a drawn
    // value where it was unknown, so a loop settles where one of its values
    // is consistent.
    //
    // What the cells make unknown as they run stays 'X': a read past a
    // memory's end, two drivers that disagree, a net that does not settle,
    // a machine with no transition to take. The check that looks for
    // what made an unknown asks for the first two to be drawn as well.
    //
    // The unknowns the design starts with or holds are numbered variables
    // (the order is the evaluator's own, the same for the same design);
    // given lists, by number in order, what some of them take: a value, or
    // kept unknown (VykEval::Resolver::kUnknown). The others are drawn.
    struct Resolution {
        Resolution() = default;
        explicit Resolution(uint32_t drawSeed) : seed(drawSeed) {}

        uint32_t seed = 0;
        bool drawShorts = false;
        bool drawReadsPastEnd = false;
        std::vector<std::pair<size_t, int>> given;
        // Power-up values given by the name of the state bit ('0' or '1'),
        // for a register or latch (an operator or a macro; not a memory, not
        // a state machine) whose initial value leaves the bit unknown: the
        // path with '_' for '/', the signal it drives, '#' and the bit's
        // index ("u1_q#3"; a one-bit signal "q<3>" is "q#3" too). With
        // onlyGiven, nothing else is resolved: what is not given stays
        // unknown, and nothing is drawn as the design runs.
        std::map<std::string, char> stateBits;
        bool onlyGiven = false;
    };

    // What may reach a top port in a resolved run: the bits of the
    // variables whose unknowns it may read, those variables (number and
    // count of values, in order) when their bits are few enough to list,
    // and whether a value drawn as the design runs has reached it so far.
    struct Reach {
        size_t bits = 0;
        std::vector<std::pair<size_t, size_t>> variables;
        bool drawsAsItRuns = false;
    };

    // The graph's top block.
    explicit Vyk_NetlistEvaluator(const Vyk_Graph& graph);
    Vyk_NetlistEvaluator(const Vyk_Graph& graph, const Resolution& resolution);
    explicit Vyk_NetlistEvaluator(const Vyk_HierBlock& top);
    ~Vyk_NetlistEvaluator();
    Vyk_NetlistEvaluator(const Vyk_NetlistEvaluator&) = delete;
    Vyk_NetlistEvaluator& operator=(const Vyk_NetlistEvaluator&) = delete;

    // The top block's own ports, in port order, then the pins of the black
    // boxes, box by box.
    const std::vector<PortInfo>& GetPorts() const { return m_ports; }
    const std::vector<BoxInfo>& GetBoxes() const { return m_boxes; }
    // A top port by its name; a top port or black box pin by its key.
    const PortInfo* FindPort(const std::string& name) const;
    const PortInfo* FindPort(const PortKey& key) const;
    // Makes every bit of an input a clock (Tick drives it), or the bits
    // marked true (leftmost first), as when another design's evaluator found
    // them to be clocks; the bits it already clocks stay clocks.
    bool MarkClock(const std::string& name);
    bool MarkClock(const PortKey& key);
    bool MarkClock(const PortKey& key, const std::vector<bool>& bits);
    // Adds the constants another design compares an input with, so that
    // the bench draws the constants of both designs.
    void AddCompared(const PortKey& key, const std::vector<std::string>& constants);

    // Drives a top input (a clock too); the text is fitted to the width on
    // the left with 'X'. Takes effect at the next Settle. An inout port is
    // driven with the text, from then on, only on the bits the design leaves
    // 'Z' at the end of each settle (as a device on the other side of a pad
    // drives it while the design releases it). False for an unknown or
    // output port.
    bool SetInput(const std::string& name, const std::string& value);
    bool SetInput(const PortKey& key, const std::string& value);
    // The same by the port's index in GetPorts(), as PortIndexes gives it.
    bool SetInputAt(size_t port, const std::string& value);
    // Propagates the inputs set since the last settle, with the clock edges
    // they make.
    void Settle();
    // Settles the inputs set since the last settle, then every clock to
    // '1', settle, every clock to '0', settle.
    void Tick();

    // The value of a top port; of an inout port, what the design drives on
    // it (the bench's drive left out).
    std::string GetPortValue(const std::string& name) const;
    std::string GetPortValue(const PortKey& key) const;
    // The same by the port's index in GetPorts(), written into value (empty
    // for no port), whose room serves again: a check reads every output at
    // every step.
    void GetPortValueAt(size_t port, std::string& value) const;
    // Per port of another design's list, the index in GetPorts() of the one
    // its key finds here (GetPorts().size() for none): matched once, so that
    // a walk over the ports at every step looks nothing up.
    std::vector<size_t> PortIndexes(const std::vector<PortInfo>& ports) const;
    // Per bit of an input pin of a black box (leftmost first), whether it is
    // open or on a net nobody drives: any value, shown unknown in every run.
    // Empty for any other port.
    std::vector<bool> AnyValueBits(const PortKey& key) const;
    // The value of a signal of the top block, or of a signal inside an
    // instance by its path ("u1/u2/sig"); empty when there is none.
    std::string GetValue(const Vyk_Edge* topSignal) const;
    std::string GetValue(const std::string& path) const;

    // The cells computed since the evaluator was made: the work its settles
    // did, counted whatever the machine's clock says.
    uint64_t Evaluations() const;

    // What the evaluator could not evaluate exactly: nodes whose outputs it
    // takes as unknown, macros evaluated without their registers, widths
    // that did not match. Empty for a design it knows entirely.
    const std::vector<std::string>& GetNotes() const { return m_notes; }

    // Makes the one-bit top ports of the names (leftmost bit first) one
    // port of the bus's name, so that a bit-level design answers to the
    // ports of its bus-level original. False, nothing changed, when a name
    // is missing, is not one bit wide, or the ports differ in direction.
    bool GroupBitPorts(const std::string& busName, const std::vector<std::string>& bitNames);
    // The same with the pins of one black box (bus.box).
    bool GroupBitPorts(const PortKey& bus, const std::vector<std::string>& bitNames);
    // Gives a black box and its pins another path, as another design knows
    // the same box by; false when there is no box of that path.
    bool RenameBox(const std::string& path, const std::string& newPath);

    // The names (see Resolution::stateBits) of the state bits whose
    // power-up value is unknown, each name the design gives one bit only.
    const std::vector<std::string>& GetUnknownStateBits() const { return m_unknownStateBits; }

    // A resolved run's unknowns that may reach the port, through every cell
    // it reads from, state too (empty for an unknown port, or unresolved);
    // the variables listed when their bits are at most maxListedBits.
    Reach ReachOf(const PortKey& port, size_t maxListedBits) const;

    class Impl;

private:
    void Init(const Vyk_HierBlock& top, const Resolution* resolution);

    std::unique_ptr<Impl> m_impl;
    size_t IndexOf(const PortKey& key) const;
    // After the ports changed.
    void IndexPorts();

    std::vector<PortInfo> m_ports;
    // box -> name -> port: asked at every step for every port, so found by
    // hashing, without a copy of the key.
    std::unordered_map<std::string, std::unordered_map<std::string, size_t>> m_portIndex;
    // Per port: the one its key finds (the first of two of one key). The
    // checks walk the ports in order at every step, so the ports just after
    // the one found last are tried before the index: a large table is slow
    // to reach.
    std::vector<char> m_keyFinds;
    mutable size_t m_lastFound = 0;
    // Per port, what driving or reading it by index asks of it, packed
    // apart from the ports' large entries: a step reaches every port.
    struct PortAccess {
        int dir;
        bool box;
    };
    std::vector<PortAccess> m_portAccess;
    std::vector<BoxInfo> m_boxes;
    std::vector<std::string> m_notes;
    std::vector<std::string> m_unknownStateBits;
};

#endif
