// How a message shows a text it takes from outside: a signal name of the
// netlist, a file name, a setting's value.
//
// Such a text may hold any byte, and a message reaches a terminal: an
// escape sequence in a signal name would clear or retitle the user's
// screen, a carriage return hide the line before it. The message service
// shows every byte outside printable ASCII as \xHH (two upper-case hex
// digits), as the netlist writer writes it inside a quoted name, before
// any sink sees the text; only the line feed and the tab that lay a
// message out stay as they are.
#ifndef VYK_PORT_VYKMSGTEXT_H
#define VYK_PORT_VYKMSGTEXT_H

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

// A name or value echoed in a message, bounded: one longer than
// kMaxEchoedBytes keeps its first kKeptEchoedBytes bytes, followed by
// "... (N bytes)", N its whole size.
constexpr std::size_t kMaxEchoedBytes = 80;
constexpr std::size_t kKeptEchoedBytes = 64;
std::string Abbreviated(const std::string& text);

}  // namespace Port

#endif  // VYK_PORT_VYKMSGTEXT_H
