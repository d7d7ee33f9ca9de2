#ifndef VYK_NETLISTTEXT_TEXTFSM_H
#define VYK_NETLISTTEXT_TEXTFSM_H

#include "macro/vykmacrobas.h"
#include "macro/vykmacrofsm.h"
#include "netlisttext/vyktextsyntax.h"

#include <string>
#include <utility>
#include <vector>

class Vyk_Macro;

// A state machine description as the text writes it. States, outputs and
// inputs are lists; transitions and activation conditions name states and
// outputs by their position in those lists and read inputs as "#k" (see
// Vyk_TextFsmCondition):
//     description Vyk_MacroFsm(name="st", width=2, states=["00", "01"],
//         inputs=["go"], outputs=["busy"], transitions=["0->1: #0",
//         "0->0: !#0", "1->0: 1"], activations=["0@1: 1"], reset_state=0,
//         clk=11, rst=11)
class Vyk_TextFsm {
public:
    // What the macro table's argument reader found; lists hold the items as
    // written (texts), absent numbers their defaults.
    struct Arguments {
        std::string name;
        std::string hierName;
        std::string signal;
        int width = 0;
        std::vector<const Vyk_TextValue*> states, codes, stateNames, inputs, outputs, mealy, transitions, activations;
        int resetState = -1, powerUpState = -1, recoveryState = -1, resetInput = -1;
        bool safe = false;
        bool hasPipe = false;
        Vyk_Polarity clk = Vyk_Polarity::POL_NONE, ce = Vyk_Polarity::POL_NONE, rst = Vyk_Polarity::POL_NONE;
        Vyk_Polarity pipeClr = Vyk_Polarity::POL_NONE, pipeSet = Vyk_Polarity::POL_NONE;
        bool async = false;
        Vyk_MacroFsm::FsmStyle style = Vyk_MacroFsm::STYLE_AUTO;
        int coding = 0, optLevel = 1;
        std::string ffType = "D", codingName;
        Vyk_TextLocation loc;
    };

    // The argument names, in positional order.
    static const std::vector<std::string>& ArgumentNames();
    // Builds the machine; throws Vyk_TextFailure for a bad item.
    static Vyk_MacroFsm* Build(const Arguments& arguments, Vyk_Macro* macroBlock);
    // The arguments that rebuild the machine; false with the reason when a
    // condition has no text form.
    static bool Describe(const Vyk_MacroFsm& fsm, std::vector<std::pair<std::string, std::string>>& out,
                         std::string* reason);
};

#endif
