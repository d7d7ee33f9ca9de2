// Core generator requests of the bus-to-bit conversion.
#ifndef VYK_MACRO_MACROGEN_H
#define VYK_MACRO_MACROGEN_H

#include <string>
#include <vector>

class Vyk_Node;

// A design may name a core generator for an instance ("generator_default",
// "generator_for_vyk") and an output file. Neither may choose a program for
// this library to start: a request is recorded, and no outside program is
// ever run. The caller of the library reads the requests and decides.
class Vyk_MacroGen {
public:
    struct Request {
        std::string definition;
        std::string generator;
        std::string directory;
    };

    // Records the request (issued as an info message); runs nothing.
    static void CallingPartforge(const Vyk_Node* definition, const std::string& generator,
                                 const std::string& directory);
    static const std::vector<Request>& GetRequests();
    static void ClearRequests();
};

#endif
