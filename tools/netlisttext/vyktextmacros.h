#ifndef VYK_NETLISTTEXT_TEXTMACROS_H
#define VYK_NETLISTTEXT_TEXTMACROS_H

#include "netlisttext/vyktextsyntax.h"

#include <string>

class Vyk_Macro;
class Vyk_MacroBas;

// The macro descriptions as the text format writes them:
//     description CLASS(name=value, ...)
// with the class name of the description (Vyk_MacroCompare...) and the
// arguments that rebuild it.
class Vyk_TextMacros {
public:
    // Builds the description and hands it to the macro block. Throws
    // Vyk_TextFailure for an unknown class or a bad argument.
    static void Attach(const Vyk_TextDescription& description, Vyk_Macro* macroBlock);
    // The "CLASS(arguments)" text of a description; false (with the reason)
    // for a class the format cannot write.
    static bool Describe(const Vyk_MacroBas& macro, std::string* text, std::string* reason);
};

#endif
