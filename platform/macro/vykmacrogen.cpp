/*
 * Keeps a program-wide list of core generator requests: each call reports one request as an info
 * message and appends it, and the list grows until it is cleared.
 */
#include "macro/vykmacrogen.h"

#include "netlist/vyknode.h"
#include "port/vykmsg.h"

namespace {

const char* const kSource = "macro/vykmacrogen";
const char* const kRevision = "$Revision: 1.0 $";

// The list is built on first use, so a call made during static initialisation still finds it
// constructed.
std::vector<Vyk_MacroGen::Request>& Requests() {
    static std::vector<Vyk_MacroGen::Request> requests;
    return requests;
}

}  // namespace

void Vyk_MacroGen::CallingPartforge(const Vyk_Node* definition, const std::string& generator,
                                    const std::string& directory) {
    // A null definition is still recorded, under an empty name.
    Request request{definition ? definition->GetName() : std::string(), generator, directory};
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Info("Core generator \"%s\" requested for \"%s\" (directory \"%s\"); it is recorded, not run.\n",
              request.generator.c_str(), request.definition.c_str(), request.directory.c_str());
    Requests().push_back(request);
}

// This is the live list, not a snapshot: later requests show through the reference and may
// invalidate iterators into it.
const std::vector<Vyk_MacroGen::Request>& Vyk_MacroGen::GetRequests() { return Requests(); }

void Vyk_MacroGen::ClearRequests() { Requests().clear(); }
