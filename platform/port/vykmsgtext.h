// How a message shows a text it takes from outside: a signal name of the
// netlist, a file name, a setting's value.
//
// Such a text may hold any byte, and a message reaches a terminal: an
// escape sequence in a signal name would clear or retitle the user's
// screen, a carriage return hide the line before it. The message service
// shows every byte outside printable ASCII as \xHH (two upper-case hex
// digits), as the netlist writer writes it inside a quoted name, before
// any sink sees the text; only the line feed and the tab that lay a
// message out stay as they are. A name or value the message echoes is
// shown as one line before it goes into the text (FormatShownV for the
// printf-style messages, ShownLine where a caller puts a text together),
// so that only the message's own layout breaks its lines.
#ifndef VYK_PORT_VYKMSGTEXT_H
#define VYK_PORT_VYKMSGTEXT_H

#include <cstdarg>
#include <cstddef>
#include <string>

namespace Port {

// The text with every byte outside printable ASCII but the line feed and
// the tab shown as \xHH. A text that needs no escape comes back as it is.
std::string ShownMessageText(const std::string& text);

// True when ShownMessageText would change the text.
bool NeedsShowing(const std::string& text);

// One line of a message: its line feeds are shown as \x0A too, so that a
// name cannot start a line that reads as another message.
std::string ShownLine(const std::string& text);

// A line its caller made with the names it echoes already in it (a
// developer's trace): shown as ShownLine shows it, but for the line feeds
// that end it, which are the line's own.
std::string ShownEndedLine(const std::string& text);

// A message made by printf from its format, which lays the message out,
// and the names and values it echoes: each %s and %c argument is shown as
// one line (ShownLine), so that only the format breaks the message's lines
// and a name holding a line feed cannot start a line that reads as another
// message. Every printf-style member of Port::Message formats this way;
// a text made elsewhere (the debug stub's) is made with FormatShown.
std::string FormatShownV(const char* fmt, va_list args);
std::string FormatShown(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A name or value echoed in a message, bounded: one longer than
// kMaxEchoedBytes keeps its first kKeptEchoedBytes bytes, followed by
// "... (N bytes)", N its whole size.
constexpr std::size_t kMaxEchoedBytes = 80;
constexpr std::size_t kKeptEchoedBytes = 64;
std::string Abbreviated(const std::string& text);

}  // namespace Port

#endif  // VYK_PORT_VYKMSGTEXT_H
