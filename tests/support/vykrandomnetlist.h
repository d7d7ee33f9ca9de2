// Random netlists in the text format, for checking that the whole flow keeps
// what a design computes. A seed and a set of features give one netlist; the
// same pair always gives the same text. Every netlist is legal as
// docs/netlist.md and docs/operators.md define it: widths per the operator
// table, one driver per signal unless declared multidriven, one-bit
// selectors, clocks and enables, no combinational loop (registers are the
// only way back), and nothing the flow refuses by design (a modulo divides
// by a positive constant power of two).
#ifndef VYK_TESTS_SUPPORT_RANDOMNETLIST_H
#define VYK_TESTS_SUPPORT_RANDOMNETLIST_H

#include <cstdint>
#include <string>
#include <vector>

// What a netlist may contain; each can be switched off on its own.
enum class Vyk_RandomFeature : int {
    // Combinational operators.
    Logic,             // Not, Buffer, AndN/OrN/XorN, And1/Or1/Xor1
    Arithmetic,        // Plus2, Minus2, Minus1, often with a zero or negated operand
    Multiply,          // Mult2
    Modulo,            // Mod by a positive constant power of two
    Compare,           // Equal, Sup, often against a constant
    MixedCompare,      // a comparison against a constant of another sign or width
    Shift,             // Sll, Srl, Sla, Sra, Rol, Ror
    Mux,               // MuxCompact with one or two selectors
    ConstSelector,     // a multiplexer selector driven by a constant
    RepeatedSelector,  // one signal on two selectors of a multiplexer
    Encoder,           // Encoder, priority or not
    Decoder,           // Decoder
    Concat,            // Aggregate
    ConstInConcat,     // a constant among the inputs of an Aggregate
    SliceIndex,        // Index, Slice
    Conversion,        // Conv_Buffer to another width
    UnknownConstants,  // constants with 'X' and '-' bits
    // Types.
    Signed,          // signed vectors
    Unsigned,        // unsigned vectors
    Integer,         // integer(W) signals, signed or unsigned
    Ascending,       // vectors written "L to R"
    OffsetBounds,    // vectors whose right bound is not 0
    NegativeBounds,  // vectors with negative bounds, -1 among them
    Retype,          // an operator's output declared with another type of its width
    MixedOperands,   // operands of one width but other types on bit-wise, selection and arithmetic operators
    // Signals.
    KeepFlag,      // "flag keep" on some signals
    KeepProperty,  // a KEEP property on some signals
    OpenInputs,    // operator inputs and register controls left open
    InitValues,    // initial values on some register and latch outputs (feedback state always has a reset or one)
    // Storage.
    Registers,             // Dffrs
    AsyncControls,         // register reset and set from inputs, either polarity
    PerBitControls,        // a reset or set as wide as the data
    ClockEnable,           // a register fed back through a multiplexer
    SyncReset,             // a register's data forced to a constant by a multiplexer
    FallingClock,          // a register clocked by an inverted clock
    Counters,              // a register fed back through an adder (and a modulo)
    UnclockedRegisters,    // a register whose clock is left open
    Latches,               // Latchrs with either gate polarity
    LatchControls,         // latch reset and set from inputs
    MultidrivenControls,   // a latch gate or reset driven by a tristate bus
    TristateBuses,         // a signal driven by several Tri
    IntegerStorage,        // registers and tristate buses of integer type
    WordRegisters,         // registers of an array of words
    Memories,              // ClockedMemoryWrite and MemoryRead on an array of words
    RepeatedMemoryWrites,  // the same write twice around a different one
    DeepChain,             // a chain of thousands of operators
    LevelMemoryWrites,     // MemoryWrite (level-sensitive) memories
    MemoryContents,        // initial contents on memory signals
    StateMachines,         // a state register behind a multiplexer chain over state comparisons
    UnresetStateMachines,  // state machines without a reset, powering up in their last state (with InitValues)
    UnknownMemoryWrites,   // memory writes whose address or enable may read unknown at run time
    DeepMemories,          // memories of 16 to 128 words, which RAM inference takes
    // Selection.
    NotSelectors,      // multiplexer selectors and register enables through a Not
    WideMux,           // MuxCompact with three or four selectors
    IntegerSelectors,  // selectors taken from integer signals
    ZConstants,        // 'Z' bits in multiplexer data inputs, in what storage starts with or loads (initial values,
                       // memory contents, a hold branch or a latch loading 'Z'), in state machine output constants
    RomTables,         // a multiplexer of constants (a table) feeding a register, rom_extract on some
    // State machines.
    StateBitNext,        // the next state chosen by the state bits or by a priority encoder with a default
    FsmConditions,       // transitions on a comparison of another register with a constant
    ConstantFsmOutputs,  // a state machine whose every output is one constant
    // Names and bits.
    PinNames,        // signals and ports named like macro pins (Clk, ClkEn, AConst, D, Q, ...)
    BitNames,        // a one-bit port "p<i>" beside a bus port p
    SignExtension,   // a signed value widened into an unsigned one
    SharedOperands,  // two subtractions under a multiplexer sharing an operand in swapped places
    ConstantWidths,  // register load constants of another width than the register
    Hierarchy,       // a block instantiated twice
    // Memories.
    MemoryInstances,   // a memory read inside a child block through its port
    ByteLaneWrites,    // writes of the lanes of a word at {word, lane} addresses, as front ends write them
    TwoWritePorts,     // writes of two processes, on two clocks
    MemoryBounds,      // negative or offset memory bounds, FULL_RANGE and ORIG_DEPTH present or not
    WideAddresses,     // addresses far wider than the memory needs, up to 64 bits
    WriteEnableMux,    // write enables through multiplexers (two selectors, sel ? we : '0', its NOT)
    VariableMemories,  // memories that stand for variables (IS_VARIABLE), read between their writes
    WholeMemoryReads,  // a memory signal read whole besides its word reads (by Index too), contents-only ones among them
    NotStateConditions,      // state machine transitions on a condition through a Not
    IntegerFsmOutputs,       // state machine outputs and conditions of integer type
    ClearAtConstantAddress,  // a FIFO write at a constant address under clear, else at the pointer
    SelfSums,                // a signal (an integer where there is one) added to itself, wrapped by a Mod of 2^k
    ZMultiplexers,           // multiplexers that may pass a 'Z': over two 'Z' constants, an encoder over them,
                             // reading a tristate bus, across block ports; mux_extract "no" on some
    AnyValueSelectors,  // selectors and enables that are any value at times (an index past a multiplexer's input, a released tristate)
    // What the equivalence check drives and compares beside the ports.
    InoutPads,   // inout ports the design drives through tristates and reads back
    BlackBoxes,  // instances of a macro block without a description, fed by the design, read by it
    // Released bits and constants beside other drivers.
    ZSignExtension,          // a widening of a signed bus whose sign bit may be 'Z' (a tristate bus, a constant)
    ConstantBesideTristate,  // a constant (directly, concatenated, zero-extended) on a tristate bus, or two constants
    KeptConstants,           // a kept constant bus with 'Z' bits, read or not
    KeptBitNames,            // a kept one-bit signal named like the bit of a bus ("s3<1>_q")
    ReleasedBitCopies,       // a bit that may be 'Z' widened onto a bus with other drivers and read beside it: a 'Z'
                             // multiplexer, a 'Z' constant's sign, a tristate bus, a child block's port
    // Bits and bit ranges of multiplexer trees of 32-bit integer constants, as front ends compute at an integer's
    // width and cut: write enables, next states of state machines, plain logic.
    ConstantMuxBits,
    // What the user brings that the flow must leave alone, and nets nobody drives.
    UnreadBlackBoxes,     // black boxes (a debug core, a pad cell) whose outputs nothing reads, in the top or a child
    MarkNamedProperties,  // properties named like the flow's working marks, in any letter case, on signals,
                          // operators, instances, ports and the top block
    UndrivenReaders,      // one undriven net read by gates and by a register's clock enable (or a latch's gate)
    UndrivenAddressBits,  // byte lanes of a memory written at a word address with an undriven bit (with Memories
                          // and UnknownMemoryWrites)
    SharedNetJoins,       // a signal others read fed onto a bus through a buffer or an operator answering it
    // Memories as other front ends write them.
    MixedAddressWidths,  // ports of one memory at addresses of other widths (a 32-bit constant, a narrower read)
    ExclusivePushes,     // a FIFO with a clear and two pushes that exclude each other
    FullRangeGrammars,   // FULL_RANGE written "(0 to 15)(7 downto 0)" or "15 downto 0, 7 downto 0"
    // A bus of a released driver (a 'Z' constant, a 'Z' multiplexer) and tristates, first or last, read by a
    // register's asynchronous reset, a state machine's next state, a selector, a clock enable.
    BusReads,
    // Control pins left open now and then: selectors, clocks, enables, resets and sets, memory addresses, shift
    // amounts, decoder inputs (drawn apart, so that the rest of a seed's netlist stays as it is without them).
    OpenControls,
    Count
};

class Vyk_RandomFeatures {
public:
    static Vyk_RandomFeatures All();
    static Vyk_RandomFeatures None() { return Vyk_RandomFeatures(); }

    bool Has(Vyk_RandomFeature f) const {
        const int i = static_cast<int>(f);
        return (m_bits[i / 64] >> (i % 64)) & 1u;
    }
    Vyk_RandomFeatures& Set(Vyk_RandomFeature f, bool on = true);
    // Features 64 * word to 64 * word + 63, one bit each.
    uint64_t Bits(int word) const { return m_bits[word]; }
    static Vyk_RandomFeatures FromBits(uint64_t low, uint64_t high);
    static constexpr int kWords = 2;

    // "Logic,Mux,..." of the features that are on.
    std::string ToString() const;
    // Applies "+Name" / "-Name" / "Name" (on) items separated by commas or
    // blanks, or "all" / "none"; false with the offending item in *error.
    bool Apply(const std::string& text, std::string* error);

private:
    uint64_t m_bits[kWords] = {0, 0};
};

const char* Vyk_RandomFeatureName(Vyk_RandomFeature f);

struct Vyk_RandomNetlistOptions {
    uint32_t seed = 1;
    Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
    int operators = 24;       // combinational operators besides the storage
    int chainLength = 20000;  // operators of the deep chain
};

// The netlist text; the header comment names the seed and the features.
std::string Vyk_GenerateRandomNetlist(const Vyk_RandomNetlistOptions& options);

#endif
