// The memories of the random netlists: memory signals of array type with
// their FULL_RANGE shape, clocked or level writes, reads of whole, wider or
// narrower words, and initial contents. Kept apart from the rest of the
// generator, which hands over the few services it needs.
#ifndef VYK_TESTS_SUPPORT_RANDOMMEMORY_H
#define VYK_TESTS_SUPPORT_RANDOMMEMORY_H

#include <functional>
#include <string>

struct Vyk_RandomMemoryHost {
    // A number from 0 to n - 1 of the netlist's random sequence.
    std::function<int(int n)> pick;
    // The same from a stream of its own, for the shapes added late (so that
    // the rest of a seed's netlist stays as it was).
    std::function<int(int n)> pickLate;
    // The same from a stream of the shapes added beside the memories alone
    // (strobed words, contents read at two widths, tables).
    std::function<int(int n)> pickBeside;
    // A signal of the width (an existing one or a new constant), by name.
    std::function<std::string(int width)> signalOfWidth;
    // A new top input of the width (an unsigned vector), by name.
    std::function<std::string(int width)> input;
    // A one-bit signal for an enable.
    std::function<std::string()> oneBit;
    // The clock of a clocked write.
    std::function<std::string()> clock;
    // Declares a signal of the type text with the extra text after it ("
    // multidriven", " init ..."); answers its name.
    std::function<std::string(const std::string& type, const std::string& extra)> declare;
    // The same without a draw of the main stream, for the shapes added late.
    std::function<std::string(const std::string& type, const std::string& extra)> declareLate;
    // A fresh operator name.
    std::function<std::string()> opName;
    // Appends a line of the block's body.
    std::function<void(const std::string& line)> op;
    // Makes the signal a top output.
    std::function<void(const std::string& name, const std::string& type)> output;
    // Adds a block definition (its whole text) beside the top block.
    std::function<void(const std::string& text)> block;
    // The initial contents' bits, now and then with some of them 'Z'; none:
    // the bits as they are.
    std::function<std::string(const std::string& bits)> withZ;

    bool repeatedWrites = false;  // the same write twice around a different one
    bool levelWrites = false;     // MemoryWrite besides ClockedMemoryWrite
    bool contents = false;        // initial contents on the memory signal
    bool ascending = false;       // ascending memory and word ranges
    bool offsetBounds = false;    // memory ranges that do not start at 0
    bool negativeBounds = false;  // memory ranges below 0
    bool signedWords = false;     // signed words
    // Write addresses and enables from any signal, so that they may read
    // unknown at run time; otherwise from top inputs and constants.
    bool unknownWrites = false;
    bool deepMemories = false;  // now and then 16 to 128 words
    bool childReads = false;    // reads inside a child block the memory reaches through a port
    // Writes of the bytes or bits of a word at {word, lane} addresses, each
    // lane's enable now and then "wen[k] ? '1' : '0'" (either way round),
    // the word address now and then a slice of a wider bus that each lane
    // and a read see through a conversion of their own (a flattened design);
    // and words of a memory written several at a time at {word, rank}, each
    // under a strobe of its own, read one word at a time.
    bool byteLanes = false;
    bool twoWritePorts = false;  // writes of two processes
    bool bounds = false;         // negative or offset bounds, FULL_RANGE and ORIG_DEPTH present or not
    bool wideAddresses = false;  // addresses far wider than the memory needs, their high bits zero
    bool enableMux = false;      // write enables through multiplexers
    bool variables = false;      // IS_VARIABLE memories read between their writes
    bool wholeReads = false;     // the memory signal read whole
    bool readOnly = false;       // now and then a memory only its initial contents drive
    bool clearWrites = false;    // a FIFO entry cleared at a constant address beside the pushes
    // Tables of constants on one selector list, with 'X' entries or
    // rom_extract="no" beside plain ones, and with zTables 'Z' entries.
    bool tables = false;
    bool zTables = false;
    // Now and then a write enable as one bit of a 32-bit integer multiplexer of all-'0' and all-'1' words (an
    // enable a front end computes for every data bit).
    bool wideEnables = false;
    // A FIFO cleared at a constant address of another width than its
    // pointer (32 bits, an integer, '0's in front), read through addresses
    // one bit narrower or wider than the words need.
    bool mixedAddressWidths = false;
    // A FIFO with a clear and two pushes, each behind the ones before it
    // (if (clear) ... else if (we1) ... else if (we2) ...), the conditions
    // multiplexers of '0' and '1' or gates.
    bool exclusivePushes = false;
    // FULL_RANGE in the other grammars the netlist library reads.
    bool fullRangeGrammars = false;
};

// Adds one or two memories with their writes and reads.
void Vyk_AddRandomMemories(const Vyk_RandomMemoryHost& host);

#endif
