// Vyk_SessionEnd: how the synthesis session ends early.
//
// The inference stage reports problems by return values; the one exception
// that travels (besides a failed allocation) is Vyk_SessionEnd. It is thrown
//   - by Port::Message::Fatal, after the fatal message has been issued, with
//     the fatal code and the message text, and
//   - by ExitToSession(code) (util/vykutil.h), with that code and no text.
// The flow never catches it: it unwinds the whole synthesis run up to the
// driver, which catches it, prints the messages collected so far, and exits
// with a non-zero status. Code that holds resources across a call that may
// end the session must therefore release them through RAII.
#ifndef VYK_PORT_VYKSESSIONEND_H
#define VYK_PORT_VYKSESSIONEND_H

#include <exception>
#include <string>
#include <utility>

class Vyk_SessionEnd : public std::exception {
public:
    Vyk_SessionEnd(int code, std::string text) : code_(code), text_(std::move(text)) {}

    // The code given to the fatal message or to ExitToSession.
    int Code() const noexcept { return code_; }
    // The fatal message's text; empty when the session was ended by
    // ExitToSession.
    const std::string& Text() const noexcept { return text_; }

    const char* what() const noexcept override { return text_.empty() ? "synthesis session ended" : text_.c_str(); }

private:
    int code_;
    std::string text_;
};

#endif  // VYK_PORT_VYKSESSIONEND_H
