// Stand-ins for the objects that the step sets create of the parts of
// inference not built yet (from the pattern infrastructure to resource
// sharing). Every class in src/pending/ is a placeholder: it has the name,
// the constructor and the construction-time reads of the object it stands
// for, and it leaves the graph unchanged. The issue that builds one of these
// parts replaces its file here by the real classes (and deletes the
// placeholder file).
//
// What a placeholder does:
//   - a visitor (on Vyk_RTLVisitor) keeps the base visits: every node visit
//     does nothing and succeeds;
//   - a pattern expander (on Vyk_PendingExpander below) offers no pattern,
//     so the pattern engine never binds, checks or generates with it;
//   - a simplification callback answers Vyk_Visitor::FAILURE ("did
//     nothing").
//
// Vyk_PendingCalls records the placeholder callbacks that ran (class and
// method, and the object they ran on) while a test has switched recording
// on, so that tests can see which callbacks a step set connected, in which
// order, and whether each is bound to the step set's object or to a copy.
#ifndef VYK_PENDING_VYKPENDINGBASE_H
#define VYK_PENDING_VYKPENDINGBASE_H

#include "macro/vykpatternexpander.h"
#include "utility/graph/vykrtlvisitor.h"

#include <string>
#include <vector>

class Vyk_PendingExpander : public Vyk_PatternExpander {
public:
    ~Vyk_PendingExpander() override;

    Vyk_PatternTreeAbst* GetPattern() override { return nullptr; }
    Vyk_PatternTreeAbst* InitPatternExpander(Vyk_Node*) override { return nullptr; }
    Vyk_PatternErrorCode IsOk() override { return Vyk_PatternErrorCode(false, "not built yet"); }
    bool Generate() override { return false; }

protected:
    explicit Vyk_PendingExpander(const Port::StringBase<char>& name) : Vyk_PatternExpander(name) {}
};

class Vyk_PendingCalls {
public:
    struct Call {
        std::string callback;  // "Class::Method"
        const void* object;    // the object the callback ran on
    };

    // Records nothing unless recording is on.
    static void Record(const char* callback, const void* object);

    static void StartRecording();
    static void StopRecording();
    static const std::vector<Call>& GetCalls();
};

// Switches recording on for the lifetime of the object (tests).
class Vyk_ScopedPendingRecording {
public:
    Vyk_ScopedPendingRecording() { Vyk_PendingCalls::StartRecording(); }
    ~Vyk_ScopedPendingRecording() { Vyk_PendingCalls::StopRecording(); }
    Vyk_ScopedPendingRecording(const Vyk_ScopedPendingRecording&) = delete;
    Vyk_ScopedPendingRecording& operator=(const Vyk_ScopedPendingRecording&) = delete;
};

// The answer of every placeholder callback: recorded, nothing done.
inline Vyk_Visitor::Status Vyk_PendingNothingDone(const char* callback, const void* object) {
    Vyk_PendingCalls::Record(callback, object);
    return Vyk_Visitor::FAILURE;
}

#endif
