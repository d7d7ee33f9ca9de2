// The message service: every user-visible text of the inference stage goes
// through it.
//
// A message is one Port::Message object created with the component name
// ("Vyk"), the path of the issuing source file, the source line and the
// file's revision text, then issued at one level. Each issue becomes one
// MsgRecord handed to the current sink. The default sink prints to standard
// output; tests install a CapturingSink (with ScopedMsgSink) to assert on the
// exact texts a block printed.
//
// A fatal issue emits its record and then throws Vyk_SessionEnd with the
// code and the text (see port/vyksessionend.h): it ends the synthesis
// session.
//
// Every record reaches its sink with its text shown as
// port/vykmsgtext.h says: a byte outside printable ASCII in a name or a
// value, from whatever message, never reaches the terminal raw.
//
// The service is not thread-safe: the inference stage runs on one thread.
#ifndef VYK_PORT_VYKMSG_H
#define VYK_PORT_VYKMSG_H

#include <string>
#include <vector>

#include "port/vyksessionend.h"

namespace Port {

enum class MsgLevel { Status, Info, Warning, Error, Fatal };

// "STATUS", "INFO", "WARNING", "ERROR", "FATAL".
const char* MsgLevelName(MsgLevel level);

struct MsgRecord;
// An error that reports a fault of the inference stage itself rather than
// of the design (its text starts with "Internal error"): the work went on,
// but its result cannot be trusted.
bool IsInternalError(const MsgRecord& record);

struct MsgRecord {
    std::string component;
    std::string source;
    std::string revision;
    int line = 0;
    MsgLevel level = MsgLevel::Status;
    int code = 0;  // the fatal code; 0 for the other levels
    std::string text;
};

class MsgSink {
public:
    virtual ~MsgSink() = default;
    virtual void Emit(const MsgRecord& record) = 0;
};

// Prints to std::cout while the screen is enabled (Vyk_Msg), flushing after
// each record. Status texts are printed as they are; the other levels get a
// prefix made of the level and the component: "INFO:Vyk - ",
// "WARNING:Vyk - ", "ERROR:Vyk - ", "FATAL_ERROR:Vyk - ".
class StdoutSink : public MsgSink {
public:
    void Emit(const MsgRecord& record) override;
    // The text as printed, prefix included.
    static std::string Render(const MsgRecord& record);
};

// Keeps every record, for tests and for the driver's own display.
class CapturingSink : public MsgSink {
public:
    void Emit(const MsgRecord& record) override { records_.push_back(record); }

    const std::vector<MsgRecord>& records() const { return records_; }
    // All texts in issue order, concatenated.
    std::string Text() const;
    // The texts issued at one level, in issue order.
    std::vector<std::string> TextsAt(MsgLevel level) const;
    void Clear() { records_.clear(); }

private:
    std::vector<MsgRecord> records_;
};

class MsgService {
public:
    // The sink records go to: the installed one, else the default stdout sink.
    static MsgSink& Sink();
    // Installs a sink (not owned); null restores the default stdout sink.
    // Returns the previously installed sink (null for the default).
    static MsgSink* SetSink(MsgSink* sink);
    // Hands the record to the sink, its text shown (ShownMessageText).
    static void Emit(const MsgRecord& record);
};

// Installs a sink for the lifetime of the object, then puts back the sink
// that was installed before.
class ScopedMsgSink {
public:
    explicit ScopedMsgSink(MsgSink& sink) : previous_(MsgService::SetSink(&sink)) {}
    ~ScopedMsgSink() { MsgService::SetSink(previous_); }
    ScopedMsgSink(const ScopedMsgSink&) = delete;
    ScopedMsgSink& operator=(const ScopedMsgSink&) = delete;

private:
    MsgSink* previous_;
};

// One message object: who issues (component, source path, line, revision),
// then one or more issues at a level. The printf-style members format their
// text, each %s and %c argument shown as one line (Port::FormatShownV): the
// format lays the message out, a name it echoes cannot break a line. The
// *Text members take the text as it is (no '%' interpretation): a caller
// that puts a name into it shows the name with Port::ShownLine.
class Message {
public:
    Message(const char* component, const char* source, int line, const char* revision);

    void Status(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void Info(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void Warning(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void Error(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Issues the fatal record, then throws Vyk_SessionEnd(code, text).
    [[noreturn]] void Fatal(int code, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

    void StatusText(const std::string& text) { Issue(MsgLevel::Status, 0, text); }
    void InfoText(const std::string& text) { Issue(MsgLevel::Info, 0, text); }
    void WarningText(const std::string& text) { Issue(MsgLevel::Warning, 0, text); }
    void ErrorText(const std::string& text) { Issue(MsgLevel::Error, 0, text); }
    [[noreturn]] void FatalText(int code, const std::string& text);

    // Issues at any level; MsgLevel::Fatal ends the session as FatalText does.
    void Issue(MsgLevel level, int code, const std::string& text);

private:
    MsgRecord MakeRecord(MsgLevel level, int code, const std::string& text) const;

    std::string component_;
    std::string source_;
    std::string revision_;
    int line_;
};

}  // namespace Port

// The screen switch of the default sink. The screen is enabled at start.
struct Vyk_Msg {
    static void QuietEnableScreen();
    static void DisableScreen();
    static bool IsScreenEnabled();
};

// Entry points used by code that has no message object of its own.
struct Port_MsgManData {
    // A developer trace: issued as a status record (component "Vyk", source
    // "debugStub") only when the debug gate is open; dropped otherwise. The
    // parameter library, which lies above this one, installs the gate when
    // it is loaded: open while the integer parameter "debug" is 1.
    static void debugStub(const char* text);
    // The question debugStub asks before it issues a trace; with none
    // installed every trace is dropped.
    using DebugGate = bool (*)();
    static void SetDebugGate(DebugGate gate);
    // A warning from `source` at `line` (component "Vyk", no revision text).
    static void issueWarning(const char* source, int line, const char* text);
};

#endif  // VYK_PORT_VYKMSG_H
