#ifndef VYK_NETLISTTEXT_TEXTOPERATORS_H
#define VYK_NETLISTTEXT_TEXTOPERATORS_H

#include "netlist/vykedge.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vyksourceinfo.h"

#include <string>
#include <utility>
#include <vector>

class Vyk_HierBlock;

// The arguments an operator line can carry, once checked. Which of them a
// kind reads is the kind's business (see ArgumentNames).
struct Vyk_TextOperatorArgs {
    bool hasType = false;
    Vyk_HdlType type;                // result type (memory type for writes)
    std::vector<Vyk_HdlType> types;  // Equal: the operand types of its ports
    std::string value;               // Const: the value text, left bound first
    long index = 0;                  // Index
    long left = 0, right = 0;        // Slice
    int selectors = -1;              // MuxCompact: number of selector inputs (-1: not given)
    bool priority = false;           // Encoder
    bool hasSigned = false;          // Sup
    bool isSigned = false;
    int process = 0, group = 0, order = 0;  // memory reads and writes
    bool flag0 = false, flag1 = false;      // the trailing flags of Create
};

// The operator kinds as the text format sees them: names, ports, arguments,
// and the one place that calls each kind's Create.
class Vyk_TextOperators {
public:
    // The kind of a name ("Plus2", "OperatorKind13"...); false when no kind
    // has that name.
    static bool KindByName(const std::string& name, Vyk_HdlOperator::Kind& kind);
    // The kind name closest to a misspelt one, or "" when none is close.
    static std::string SuggestKind(const std::string& name);

    // The argument names a kind accepts, in the order positional arguments
    // take them.
    static std::vector<std::string> ArgumentNames(Vyk_HdlOperator::Kind kind);
    // Whether a kind's Create takes a result type (given by 'type' or by the
    // declared output signal).
    static bool TakesResultType(Vyk_HdlOperator::Kind kind);
    // Whether the kind's number of inputs is free (n-input gates,
    // concatenations, multiplexers, encoders, the unnamed kinds).
    static bool HasVariableInputs(Vyk_HdlOperator::Kind kind);
    // The input port names a kind's Create makes, in port order, for a line
    // with that many inputs (MuxCompact: selectors of them are selectors).
    // Empty with a reason when the count does not suit the kind.
    static std::vector<std::string> InputPortNames(Vyk_HdlOperator::Kind kind, int nbInputs, int selectors,
                                                   std::string* reason);
    // The input ports of a kind with a fixed set of them (empty otherwise).
    static std::vector<std::string> FixedInputPorts(Vyk_HdlOperator::Kind kind);
    // Whether an input port carries one control bit (selectors, clocks,
    // enables, the tristate control).
    static bool IsControlPort(Vyk_HdlOperator::Kind kind, const std::string& port);
    // Whether the writer names the ports of a kind's connections (kinds with
    // ports of distinct roles) rather than listing them by position.
    static bool WritesPortNames(Vyk_HdlOperator::Kind kind);
    // Whether the output is an existing signal handed to Create (memory
    // writes).
    static bool OutputIsGiven(Vyk_HdlOperator::Kind kind);

    // Calls the kind's Create. inputs are in port order (one signal per
    // input port; memory writes take the memory signal in output). Answers
    // the output signal, or a null handle when Create refused.
    static Vyk_Edge_Ptr Create(Vyk_HdlOperator::Kind kind, Vyk_HierBlock* block,
                               const std::vector<Vyk_Edge_Ptr>& inputs, const Vyk_Edge_Ptr& output,
                               const Vyk_TextOperatorArgs& args, const Vyk_SourceInfo::Pointer& src);

    // The arguments of an existing operator as name and value text, in the
    // order ArgumentNames gives, leaving out those that the text would give
    // back anyway (a result type equal to the output signal's type, false
    // flags...).
    static std::vector<std::pair<std::string, std::string>> DescribeArguments(const Vyk_HdlOperator::Base& op);

    // The type as the text format writes it.
    static std::string TypeText(const Vyk_HdlType& type);
};

#endif
