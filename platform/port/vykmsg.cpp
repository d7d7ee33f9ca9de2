/*
 * Carries each message from the code that issues it to one output sink. A Message holds who is
 * speaking; its printf-style members format the text, a record is built from both, and
 * MsgService::Emit escapes the text and passes the record to the installed sink or, with none, to
 * standard output. A fatal issue takes the same path and then throws, so control does not return
 * to the caller. The installed sink, the screen switch and the debug gate are process-wide
 * variables without locking, and a change to one affects the messages issued after it.
 */
#include "port/vykmsg.h"

#include <cstdarg>
#include <iostream>

#include "port/vykmsgtext.h"
#include "port/vykstring.h"

namespace Port {

namespace {

// Not owned: whoever installs a sink must keep it alive until another is set, as Sink()
// dereferences it for each message.
MsgSink* g_installedSink = nullptr;
bool g_screenEnabled = true;
Port_MsgManData::DebugGate g_debugGate = nullptr;

// Built on first use, so a message issued during the static initialisation of another source still
// finds a working sink.
StdoutSink& DefaultSink() {
    static StdoutSink sink;
    return sink;
}

// Differs from MsgLevelName in the fatal level, printed as FATAL_ERROR; Status has no prefix, and
// Render returns before asking for one.
const char* PrefixLevelName(MsgLevel level) {
    switch (level) {
    case MsgLevel::Info: return "INFO";
    case MsgLevel::Warning: return "WARNING";
    case MsgLevel::Error: return "ERROR";
    case MsgLevel::Fatal: return "FATAL_ERROR";
    case MsgLevel::Status: break;
    }
    return "";
}

}  // namespace

const char* MsgLevelName(MsgLevel level) {
    switch (level) {
    case MsgLevel::Status: return "STATUS";
    case MsgLevel::Info: return "INFO";
    case MsgLevel::Warning: return "WARNING";
    case MsgLevel::Error: return "ERROR";
    case MsgLevel::Fatal: return "FATAL";
    }
    return "";
}

bool IsInternalError(const MsgRecord& record) {
    static const std::string kPrefix = "Internal error";
    // compare() clamps the length to the text, so a text shorter than the prefix is simply unequal
    // and not out of range.
    return record.level == MsgLevel::Error && record.text.compare(0, kPrefix.size(), kPrefix) == 0;
}

std::string StdoutSink::Render(const MsgRecord& record) {
    if (record.level == MsgLevel::Status) return record.text;
    return std::string(PrefixLevelName(record.level)) + ":" + record.component + " - " + record.text;
}

void StdoutSink::Emit(const MsgRecord& record) {
    if (!Vyk_Msg::IsScreenEnabled()) return;
    std::cout << Render(record) << std::flush;
}

std::string CapturingSink::Text() const {
    std::string all;
    for (const MsgRecord& r : records_) all += r.text;
    return all;
}

std::vector<std::string> CapturingSink::TextsAt(MsgLevel level) const {
    std::vector<std::string> texts;
    for (const MsgRecord& r : records_) {
        if (r.level == level) texts.push_back(r.text);
    }
    return texts;
}

MsgSink& MsgService::Sink() { return g_installedSink ? *g_installedSink : DefaultSink(); }

// The one place every message passes: escaped here, it is escaped for
// every sink, the driver's console and a listener alike.
void MsgService::Emit(const MsgRecord& record) {
    if (!NeedsShowing(record.text)) {
        Sink().Emit(record);
        return;
    }
    MsgRecord shown = record;
    shown.text = ShownMessageText(record.text);
    Sink().Emit(shown);
}

MsgSink* MsgService::SetSink(MsgSink* sink) {
    MsgSink* previous = g_installedSink;
    g_installedSink = sink;
    return previous;
}

Message::Message(const char* component, const char* source, int line, const char* revision)
    : component_(component ? component : ""),
      source_(source ? source : ""),
      revision_(revision ? revision : ""),
      line_(line) {}

MsgRecord Message::MakeRecord(MsgLevel level, int code, const std::string& text) const {
    MsgRecord r;
    r.component = component_;
    r.source = source_;
    r.revision = revision_;
    r.line = line_;
    r.level = level;
    r.code = code;
    r.text = text;
    return r;
}

void Message::Issue(MsgLevel level, int code, const std::string& text) {
    // FatalText emits the record itself and throws, so the Emit below serves the non-fatal levels
    // and a fatal record goes out once.
    if (level == MsgLevel::Fatal) FatalText(code, text);
    MsgService::Emit(MakeRecord(level, code, text));
}

void Message::FatalText(int code, const std::string& text) {
    // Emitted before the throw, so the sink already has the record while the stack unwinds.
    MsgService::Emit(MakeRecord(MsgLevel::Fatal, code, text));
    throw Vyk_SessionEnd(code, text);
}

void Message::Status(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = FormatShownV(fmt, args);
    va_end(args);
    Issue(MsgLevel::Status, 0, text);
}

void Message::Info(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = FormatShownV(fmt, args);
    va_end(args);
    Issue(MsgLevel::Info, 0, text);
}

void Message::Warning(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = FormatShownV(fmt, args);
    va_end(args);
    Issue(MsgLevel::Warning, 0, text);
}

void Message::Error(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = FormatShownV(fmt, args);
    va_end(args);
    Issue(MsgLevel::Error, 0, text);
}

void Message::Fatal(int code, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = FormatShownV(fmt, args);
    // The list has to be closed here, because FatalText leaves by an exception and nothing after
    // it runs.
    va_end(args);
    FatalText(code, text);
}

}  // namespace Port

void Vyk_Msg::QuietEnableScreen() { Port::g_screenEnabled = true; }
void Vyk_Msg::DisableScreen() { Port::g_screenEnabled = false; }
bool Vyk_Msg::IsScreenEnabled() { return Port::g_screenEnabled; }

void Port_MsgManData::SetDebugGate(DebugGate gate) { Port::g_debugGate = gate; }

void Port_MsgManData::debugStub(const char* text) {
    if (!Port::g_debugGate || !Port::g_debugGate()) return;
    // StatusText takes the text literally, so a '%' in a trace is not read as a conversion; null
    // is issued as an empty text.
    Port::Message("Vyk", "debugStub", 0, "").StatusText(text ? text : "");
}

void Port_MsgManData::issueWarning(const char* source, int line, const char* text) {
    Port::Message("Vyk", source, line, "").WarningText(text ? text : "");
}
