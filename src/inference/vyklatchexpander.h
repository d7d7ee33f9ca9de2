// Replaces every Latchrs operator by a latch macro instance ("MLatch") and
// reports it with the latch warning. An enable made of a two-input AND
// becomes a gate and a gate enable; an inverter in front of the gate, gate
// enable, reset or set is bypassed and recorded as an active-low pin.
#ifndef VYK_INFERENCE_VYKLATCHEXPANDER_H
#define VYK_INFERENCE_VYKLATCHEXPANDER_H

#include "macro/vykmacrobas.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

#include <string>

class Vyk_Inst;
class Vyk_MacroInstanceGen;
class Vyk_MacroLatch;

class Vyk_LatchExpander : public Vyk_PatternRootExpander {
public:
    Vyk_LatchExpander();
    ~Vyk_LatchExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;
    // An open reset or set, read as a pin that never acts (the macro gets
    // none). An open enable leaves no gate to give the macro: such a latch
    // is not bound.
    bool HandlesOpenControlPin(const Vyk_HdlOperator::Base& op, const std::string& pin) const override;

    // role "gate": the first input of a two-input AND driving the enable
    // alone; "gateen": its second input; otherwise the enable itself.
    static Vyk_Edge_Ptr GetGateSignal(Vyk_HdlOperator::Latchrs* latch, const std::string& role);
    // POL_NONE unused, POL_HIGH active on 1, POL_LOW active on 0. Through an
    // inverter the signal becomes the inverter's input.
    static Vyk_Polarity GetPinPolarity(Vyk_Edge_Ptr& signal);
    // The instance name of an output signal: "q(3)" gives "q_3" with the
    // delimiters ( and ).
    static std::string InstanceName(const std::string& output);

private:
    // The latch's control pins as the macro takes them, each past its
    // inverters with its polarity: an active-low gate enable beside an
    // active-high gate becomes the gate.
    struct Pins {
        Vyk_Edge_Ptr gate;
        Vyk_Edge_Ptr gateEnable;
        Vyk_Edge_Ptr reset;
        Vyk_Edge_Ptr set;
        Vyk_Polarity polGate = Vyk_Polarity::POL_NONE;
        Vyk_Polarity polGateEn = Vyk_Polarity::POL_NONE;
        Vyk_Polarity polReset = Vyk_Polarity::POL_NONE;
        Vyk_Polarity polSet = Vyk_Polarity::POL_NONE;
    };
    static Pins ResolvePins(Vyk_HdlOperator::Latchrs* latch);
    // Each moves the latch's signals onto the instance's pins.
    static void ConnectDataPins(Vyk_MacroInstanceGen& gen, const Vyk_MacroLatch& macro, Vyk_Inst* inst,
                                Vyk_HdlOperator::Latchrs* latch);
    static void ConnectControlPins(Vyk_MacroInstanceGen& gen, const Vyk_MacroLatch& macro, Vyk_Inst* inst,
                                   Vyk_HdlOperator::Latchrs* latch, const Pins& pins);
    static std::string InitialValue(const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& data);
    static void RenameLatch(Vyk_Node* latch);

    Vyk_AnaPatternNode<Vyk_HdlOperator::Latchrs>* m_latch;
};

#endif
