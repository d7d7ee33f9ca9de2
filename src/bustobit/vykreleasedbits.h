// Driving a copy of a bit that may be released ('Z') onto a signal with
// drivers of its own.
#ifndef VYK_BUSTOBIT_VYKRELEASEDBITS_H
#define VYK_BUSTOBIT_VYKRELEASEDBITS_H

#include <map>
#include <string>
#include <utility>
#include <vector>

class Vyk_Edge;
class Vyk_Graph;
class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_Macro;
class Vyk_Node;
class Vyk_Port;

// A bit that wires pass onto a signal with other drivers, while something
// else reads it too, needs a driver of its own there. A buffer equation is
// exact for a bit that always holds a value, but it reads a released bit as
// unknown and would drive that against the other drivers, where the bus
// level passes the 'Z' on and the other drivers win. So a bit that may be
// released is driven there as its own signal is driven:
//
// - nothing drives it (a released constant bit, an undriven signal): it
//   drives nothing there either;
// - tristate and multiplexer macros drive it: each gets a one-bit copy that
//   reads, for that bit, the signals the macro reads;
// - what cannot be copied so drives it (a port of a block other than the
//   top, a child block's instance, a black box, another macro that moves
//   data on: a priority encoder, a shifter): a multiplexer of one data
//   input and no selector, which passes its input on as it is, 'Z'
//   included.
class Vyk_ReleasedBitCopies {
public:
    explicit Vyk_ReleasedBitCopies(Vyk_Graph* destination) : m_destination(destination) {}
    Vyk_ReleasedBitCopies(const Vyk_ReleasedBitCopies&) = delete;
    Vyk_ReleasedBitCopies& operator=(const Vyk_ReleasedBitCopies&) = delete;

    // Drives copy as source is driven when source may be released; true
    // when it did (nothing to drive counts). False leaves copy as it was:
    // source always holds a value, and a buffer of it is exact.
    bool DriveAsSource(Vyk_HierBlock* block, Vyk_Edge* source, Vyk_Edge* copy);

private:
    enum class Release { NEVER, COPYABLE, OPAQUE };
    // Whether the driver port may leave its signal released (a multiplexer
    // may, whatever its data), and whether a copy of its driver can stand
    // for it.
    static Release DriverRelease(const Vyk_HierBlock* block, const Vyk_Port* driver);
    // The same, a multiplexer looked at the data of the driver's bit.
    static Release ReleaseOf(const Vyk_HierBlock* block, const Vyk_Port* driver);
    // No driver of the signal always holds a value.
    static bool MayBeReleased(const Vyk_HierBlock* block, const Vyk_Edge* signal);
    // A bit of a data input of the multiplexer instance that may be
    // released at the position of the output bit port.
    static bool PassesReleasedData(const Vyk_HierBlock* block, const Vyk_Inst* mux, const Vyk_Port* output);
    // A one-bit copy of a macro instance's output bit: the one-bit macro
    // block, its output pin, and each input pin with the instance's port
    // it reads through.
    struct Copy {
        Vyk_Inst* instance = nullptr;
        Vyk_Macro* definition = nullptr;
        Vyk_Port* output = nullptr;
        std::vector<std::pair<Vyk_Port*, Vyk_Port*>> inputs;
    };
    // False when the macro's pins do not map bit for bit.
    bool PlanCopy(Vyk_Inst* instance, const Vyk_Port* driver, Copy* plan);
    // The copy reads the signals the instance reads (an open pin of the
    // instance gets a signal, so that both read one value) and drives the
    // copied bit's signal.
    static void MakeCopy(Vyk_HierBlock* block, const Copy& plan, Vyk_Edge* copy);
    // The one-input multiplexer from source to copy.
    void PassOn(Vyk_HierBlock* block, Vyk_Edge* source, Vyk_Edge* copy);
    // The one-bit macro block of the same function as the definition, made
    // once per definition; null for a class without one.
    Vyk_Macro* OneBitDefinition(Vyk_Node* definition);
    std::string FreeDefinitionName(const std::string& base) const;

    Vyk_Graph* m_destination;
    std::map<const Vyk_Node*, Vyk_Macro*> m_oneBit;
    Vyk_Macro* m_pass = nullptr;
};

#endif
