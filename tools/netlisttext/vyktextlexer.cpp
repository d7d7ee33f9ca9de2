/*
 * Turns netlist text into tokens, and strings back into quoted text. A scanner walks the input
 * once and yields one token per call; the token stream holds scanned tokens in a window, so a
 * parser can look ahead with Peek, step with Next and drop what it has used with Release. Tokenize
 * drives the same stream to the end of input. The quoting functions write only escapes that the
 * scanner reads back, and bad input is thrown as a Vyk_TextFailure with its location.
 */
#include "netlisttext/vyktextlexer.h"

#include <cstddef>
#include <cstdio>

std::string Vyk_NetlistTextError::ToString() const {
    // A line of zero or less means the error has no position, so only the file is named.
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes from 0x7f up are not printable here, so UTF-8 text is escaped byte by byte.
bool IsPrintable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

// A single quote would be confusing inside single quotes, so it is shown as a byte, \x27.
std::string ShowChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (IsPrintable(u) && c != '\'') return std::string("'") + c + "'";
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
    return std::string("byte ") + buffer;
}

// Gives -1 for anything else, including the '\0' that Peek returns past the end.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Walks the text once, keeping line and column.
class Vyk_TextTokenStream::Scanner {
public:
    // Holds a reference: the text must outlive the scanner and the stream that owns it.
    explicit Scanner(const std::string& text) : m_text(text) {}

    // The next token; the end of input once the text is read.
    Vyk_TextToken Scan() {
        SkipBlanksAndComments();
        Vyk_TextToken token;
        // Taken after the blanks, so the location is that of the token's first character.
        token.loc = m_loc;
        if (!AtEnd()) ScanToken(token);
        return token;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Past the end this gives '\0', which is no digit, name character or punctuation, so lookahead
    // needs no bounds check. The end itself is decided by position, not by this value.
    char Peek(size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }

    // Must not be called at the end. Consuming characters only through here keeps line and column
    // right; a column is one byte, tabs included.
    char Advance() {
        const char c = m_text[m_pos++];
        if (c == '\n') {
            ++m_loc.line;
            m_loc.column = 1;
        } else {
            ++m_loc.column;
        }
        return c;
    }

    [[noreturn]] void Fail(const Vyk_TextLocation& loc, const std::string& message) const {
        throw Vyk_TextFailure(loc, message);
    }

    void SkipBlanksAndComments() {
        // A comment stops before its newline, which the next round takes as a blank and counts.
        // '#' opens a comment only between tokens; inside a string it is plain text.
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                Advance();
            } else if (c == '#') {
                while (!AtEnd() && Peek() != '\n') Advance();
            } else {
                return;
            }
        }
    }

    // The order of tests matters: '.' starts a name, so ".5" is a NAME, and '-' is a number before
    // a digit, an arrow before '>' and an error otherwise.
    void ScanToken(Vyk_TextToken& token) {
        const char c = Peek();
        if (Vyk_TextLexer::IsNameStart(c)) return ScanName(token);
        if (IsDigit(c) || (c == '-' && IsDigit(Peek(1)))) return ScanNumber(token);
        if (c == '"') return ScanString(token);
        if (c == '-' && Peek(1) == '>') {
            Advance();
            Advance();
            token.kind = Vyk_TextToken::PUNCT;
            token.text = "->";
            return;
        }
        static const std::string punct = "()[]{},=:@";
        if (punct.find(c) != std::string::npos) {
            token.kind = Vyk_TextToken::PUNCT;
            token.text = std::string(1, Advance());
            return;
        }
        Fail(m_loc, "unexpected character " + ShowChar(c));
    }

    void ScanName(Vyk_TextToken& token) {
        token.kind = Vyk_TextToken::NAME;
        while (!AtEnd() && Vyk_TextLexer::IsNameChar(Peek())) token.text += Advance();
    }

    void ScanDigits(Vyk_TextToken& token) {
        while (!AtEnd() && IsDigit(Peek())) token.text += Advance();
    }

    // Only the spelling is kept, with no conversion or range check: "-12" and "8u" are INTEGER,
    // "1.5" and "2e-3" are REAL.
    void ScanNumber(Vyk_TextToken& token) {
        token.kind = Vyk_TextToken::INTEGER;
        if (Peek() == '-') token.text += Advance();
        ScanDigits(token);
        if (Peek() == '.' && IsDigit(Peek(1))) {
            token.kind = Vyk_TextToken::REAL;
            token.text += Advance();
            ScanDigits(token);
        }
        // Looks past the 'e' for a sign and a digit, so nothing is consumed unless the exponent is
        // complete.
        const bool signedExponent = (Peek(1) == '-' || Peek(1) == '+') && IsDigit(Peek(2));
        if ((Peek() == 'e' || Peek() == 'E') && (IsDigit(Peek(1)) || signedExponent)) {
            token.kind = Vyk_TextToken::REAL;
            token.text += Advance();
            if (signedExponent) token.text += Advance();
            ScanDigits(token);
        } else if (Peek() == 'u' && token.kind == Vyk_TextToken::INTEGER) {
            token.text += Advance();
        }
        // Refuses "12ab" instead of splitting it in two. Since '.' is a name character, "1." and
        // "1.2.3" end here as well.
        if (Vyk_TextLexer::IsNameChar(Peek()))
            Fail(token.loc, "a number cannot run into a name ('" + token.text + Peek() + "...')");
    }

    // The token text is the decoded content without its quotes. An unterminated string is reported
    // at its opening quote, and a bad escape at its backslash.
    void ScanString(Vyk_TextToken& token) {
        token.kind = Vyk_TextToken::STRING;
        Advance();
        for (;;) {
            if (AtEnd() || Peek() == '\n') Fail(token.loc, "unterminated string");
            const Vyk_TextLocation escapeAt = m_loc;
            const char c = Advance();
            if (c == '"') return;
            if (c != '\\') {
                token.text += c;
                continue;
            }
            ScanEscape(token, escapeAt);
        }
    }

    void ScanEscape(Vyk_TextToken& token, const Vyk_TextLocation& at) {
        if (AtEnd()) Fail(token.loc, "unterminated string");
        const char e = Advance();
        switch (e) {
        case '"':
        case '\\': token.text += e; return;
        case 'n': token.text += '\n'; return;
        case 't': token.text += '\t'; return;
        case 'r': token.text += '\r'; return;
        case 'x': {
            const int high = HexValue(Peek());
            const int low = HexValue(Peek(1));
            // Both digits are checked before either is consumed; "\x41" gives 4 * 16 + 1 = 65, the
            // letter A.
            if (high < 0 || low < 0) Fail(at, "expected two hexadecimal digits after '\\x'");
            Advance();
            Advance();
            token.text += static_cast<char>(high * 16 + low);
            return;
        }
        default: Fail(at, "unknown escape '\\" + std::string(1, e) + "' (known: \\\" \\\\ \\n \\t \\r \\xHH)");
        }
    }

    const std::string& m_text;
    size_t m_pos = 0;
    Vyk_TextLocation m_loc;
};

Vyk_TextTokenStream::Vyk_TextTokenStream(const std::string& text) : m_scanner(new Scanner(text)) {}

// Defined here because destroying the scanner needs its complete type.
Vyk_TextTokenStream::~Vyk_TextTokenStream() = default;

// Scans just far enough: with m_pos 1 and ahead 2 the window grows to four tokens. Once the end of
// input is in the window nothing more is scanned, and looking beyond it gives that same token.
const Vyk_TextToken& Vyk_TextTokenStream::Peek(size_t ahead) {
    while (m_window.size() <= m_pos + ahead) {
        if (!m_window.empty() && m_window.back().kind == Vyk_TextToken::END_OF_INPUT) return m_window.back();
        m_window.push_back(m_scanner->Scan());
    }
    return m_window[m_pos + ahead];
}

// The token stays in the window after the step, and the end of input is never stepped over, so
// further calls return it again.
const Vyk_TextToken& Vyk_TextTokenStream::Next() {
    const Vyk_TextToken& token = Peek();
    if (token.kind != Vyk_TextToken::END_OF_INPUT) ++m_pos;
    return token;
}

// Destroys the tokens already stepped over, so references to them must not be used afterwards. The
// first unread token moves to index 0.
void Vyk_TextTokenStream::Release() {
    m_window.erase(m_window.begin(), m_window.begin() + static_cast<std::ptrdiff_t>(m_pos));
    m_pos = 0;
}

std::string Vyk_TextToken::Describe() const {
    switch (kind) {
    case END_OF_INPUT: return "end of input";
    case STRING: return Vyk_TextLexer::Quote(text);
    default: return "'" + text + "'";
    }
}

// Each token is copied before Release drops it, so the window does not grow with the text.
std::vector<Vyk_TextToken> Vyk_TextLexer::Tokenize(const std::string& text) {
    Vyk_TextTokenStream stream(text);
    std::vector<Vyk_TextToken> tokens;
    for (;;) {
        tokens.push_back(stream.Next());
        if (tokens.back().kind == Vyk_TextToken::END_OF_INPUT) return tokens;
        stream.Release();
    }
}

// Netlists converted from other tools are full of names such as "$auto$12"
// or ".n3": they stay bare.
bool Vyk_TextLexer::IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c == '.';
}

bool Vyk_TextLexer::IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// True when the text would scan as a single NAME token; an empty text does not qualify.
bool Vyk_TextLexer::IsBareName(const std::string& text) {
    if (text.empty() || !IsNameStart(text[0])) return false;
    for (char c : text)
        if (!IsNameChar(c)) return false;
    return true;
}

std::string Vyk_TextLexer::Quote(const std::string& text) {
    std::string out;
    AppendQuoted(out, text);
    return out;
}

// A RAM's initial words make lists of thousands of texts: they are quoted
// into one string, not joined from a copy each.
std::string Vyk_TextLexer::QuoteList(const std::vector<std::string>& texts) {
    // Two for the brackets, and four per item for its quotes and separator. Escapes can exceed
    // this, which costs a reallocation but not correctness.
    size_t size = 2;
    for (const std::string& text : texts) size += text.size() + 4;
    std::string out;
    out.reserve(size);
    out += '[';
    for (const std::string& text : texts) {
        // A size of 1 means only the '[' is there; even an empty item adds two quotes.
        if (out.size() > 1) out += ", ";
        AppendQuoted(out, text);
    }
    out += ']';
    return out;
}

// Printable runs go in whole; only the bytes that need an escape are
// written one at a time.
void Vyk_TextLexer::AppendQuoted(std::string& out, const std::string& text) {
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    // Start of the run not yet copied. For a"b, the quote at index 1 flushes "a" and moves plain
    // to 2, and the final append adds "b".
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char u = static_cast<unsigned char>(text[i]);
        if (IsPrintable(u) && u != '"' && u != '\\') continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        // The only printable bytes that get here are the quote and the backslash. Others take the
        // hexadecimal form, so a newline is written \x0A.
        if (IsPrintable(u)) {
            out += '\\';
            out += text[i];
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
            out += buffer;
        }
    }
    // If the text ended in an escape, plain equals its size and this appends nothing.
    out.append(text, plain, std::string::npos);
    out += '"';
}
