/*
 * Keeps one program-wide log of placeholder callbacks, which Record fills only between
 * StartRecording and StopRecording.
 */
#include "pending/vykpendingbase.h"

namespace {

struct Recorder {
    bool on = false;
    std::vector<Vyk_PendingCalls::Call> calls;
};

Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

}  // namespace

Vyk_PendingExpander::~Vyk_PendingExpander() = default;

void Vyk_PendingCalls::Record(const char* callback, const void* object) {
    Recorder& recorder = TheRecorder();
    if (recorder.on) recorder.calls.push_back(Call{callback, object});
}

void Vyk_PendingCalls::StartRecording() {
    // Drops the calls of an earlier recording, so the log starts empty.
    TheRecorder().calls.clear();
    TheRecorder().on = true;
}

// The calls stay readable through GetCalls until the next start.
void Vyk_PendingCalls::StopRecording() { TheRecorder().on = false; }

const std::vector<Vyk_PendingCalls::Call>& Vyk_PendingCalls::GetCalls() { return TheRecorder().calls; }
