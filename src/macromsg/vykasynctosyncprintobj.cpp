/*
 * Prints one fixed block of advice about treating asynchronous sets and resets as synchronous. The
 * constructor only hands the type and block name to the base class, and Print sends the advice as
 * a warning. Nothing about the design enters the text, so it reads the same for each block.
 */
#include "macromsg/vykasynctosyncprintobj.h"

#include "port/vykmsg.h"

namespace {
const char* const kSource = "macromsg/vykasynctosyncprintobj";
const char* const kRevision = "$Revision: 1.1 $";

// Adjacent literals are joined into one string, so each piece has to end in a space or a newline,
// or two words would run together. The newlines also set the six numbered points apart.
const char* const kAdvice =
    "You have instructed VYK to treat asynchronous set and reset signals as if they are synchronous. Please "
    "carefully review the following points to understand if any implications exist for your particular design:\n"
    "      1) This automatic transformation allows you ensure a more optimal implementation of flip-flops and "
    "latches on Cavrin devices, and to better leverage essential device resources, such as DSP blocks and Block "
    "RAMs. You will therefore be able to assess the full potential of the Cavrin solution that you are "
    "evaluating, in terms of device usage and circuit performance, without having to rewrite the description of "
    "sequential elements in your design description.\n"
    "      2) The post-synthesis netlist is theoretically not functionally equivalent to your pre-synthesis HDL "
    "description.\n"
    "      3) However, if not actually using the asynchronous sets and resets that you have described, or if they "
    "are derived from synchronous sources, the post-synthesis solution will be functionally equivalent.\n"
    "      4) If successfully achieving your design goals through this transformation, please carefully review "
    "whether your HDL description should be changed to enforce synchronous sets and resets, in order to ensure "
    "the expected circuit behavior, or to ease your design validation process.\n"
    "      5) Cavrin generally recommends to use synchronous set and reset signals.\n"
    "      6) In any case, a timing simulation is highly recommended for you to understand any ramification for "
    "your particular design situation.\n";
}  // namespace

Vyk_AsyncToSyncPrintObj::Vyk_AsyncToSyncPrintObj(Vyk_MacroPrintObj::TYPE type, const Port::String& blockName)
    : Vyk_MacroPrintObj(type, blockName.str(), true) {}

Vyk_AsyncToSyncPrintObj::~Vyk_AsyncToSyncPrintObj() = default;

// WarningText gets the advice as finished text, with no arguments to format. __LINE__ gives the
// message a place in this source, not in the user's design.
void Vyk_AsyncToSyncPrintObj::Print() { Port::Message("Vyk", kSource, __LINE__, kRevision).WarningText(kAdvice); }
