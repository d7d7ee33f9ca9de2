#ifndef VYK_NETLISTTEXT_TEXTLEXER_H
#define VYK_NETLISTTEXT_TEXTLEXER_H

#include "netlisttext/vyktexterror.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// One token of the netlist text. Names and strings carry their decoded text;
// numbers carry the text as written (the parser converts it, checking the
// range where it knows which range applies).
struct Vyk_TextToken {
    enum Kind {
        END_OF_INPUT,
        NAME,     // a bare name: letters, digits, '_', '$', '.', not starting with a digit
        STRING,   // a double-quoted text; also a name when a name is expected
        INTEGER,  // [-]digits, optionally followed by 'u' (unsigned)
        REAL,     // [-]digits '.' digits [e[-]digits]
        PUNCT     // one of ( ) [ ] { } , = : @ and the arrow ->
    };

    Kind kind = END_OF_INPUT;
    std::string text;
    Vyk_TextLocation loc;

    bool IsPunct(const char* p) const { return kind == PUNCT && text == p; }
    bool IsWord(const char* w) const { return kind == NAME && text == w; }
    // How the token appears in messages: 'x', "x", or "end of input".
    std::string Describe() const;
};

// Splits the whole text into tokens up front. Comments ('#' to the end of
// the line), blank space and line ends separate tokens and are dropped: the
// statements of the format are not line-bound.
class Vyk_TextLexer {
public:
    // Throws Vyk_TextFailure at the first character that starts no token.
    static std::vector<Vyk_TextToken> Tokenize(const std::string& text);

    static bool IsNameStart(char c);
    static bool IsNameChar(char c);
    // Whether the text can be written as a bare name.
    static bool IsBareName(const std::string& text);
    // The text as a double-quoted string with escapes for '"', '\\' and
    // bytes that are not printable ASCII.
    static std::string Quote(const std::string& text);
    // The texts quoted as above, as one bracketed list: ["a", "b"].
    static std::string QuoteList(const std::vector<std::string>& texts);

private:
    static void AppendQuoted(std::string& out, const std::string& text);
};

// The tokens of a text, scanned as the parser asks for them: a netlist of
// millions of tokens never holds them all at once. A token stays where it
// is until Release, so a reference the parser keeps while it reads on stays
// good; the end of input repeats once reached.
class Vyk_TextTokenStream {
public:
    // The text must outlive the stream.
    explicit Vyk_TextTokenStream(const std::string& text);
    explicit Vyk_TextTokenStream(std::string&& text) = delete;
    ~Vyk_TextTokenStream();
    Vyk_TextTokenStream(const Vyk_TextTokenStream&) = delete;
    Vyk_TextTokenStream& operator=(const Vyk_TextTokenStream&) = delete;

    // Throws Vyk_TextFailure when the token asked for does not scan.
    const Vyk_TextToken& Peek(size_t ahead = 0);
    const Vyk_TextToken& Next();
    // Lets go of the tokens read so far: references to them end here.
    void Release();

private:
    class Scanner;
    std::unique_ptr<Scanner> m_scanner;
    std::deque<Vyk_TextToken> m_window;
    size_t m_pos = 0;
};

#endif
