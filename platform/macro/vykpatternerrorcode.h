#ifndef VYK_MACRO_PATTERNERRORCODE_H
#define VYK_MACRO_PATTERNERRORCODE_H

#include <string>

// The answer of a pattern check: a success flag and, for a refusal, the
// reason. The text only ever reaches debug traces, so it may be empty; a
// success carries an empty text by convention.
class Vyk_PatternErrorCode {
public:
    Vyk_PatternErrorCode() = default;
    Vyk_PatternErrorCode(bool success, const std::string& text) : m_success(success), m_text(text) {}
    explicit Vyk_PatternErrorCode(bool success) : m_success(success) {}

    bool IsOk() const { return m_success; }
    bool GetFlag() const { return m_success; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetMessage() const { return m_text; }
    explicit operator bool() const { return m_success; }

private:
    bool m_success = true;
    std::string m_text;
};

#endif
