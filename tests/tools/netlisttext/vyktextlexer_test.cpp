// The token stream the parser reads: scanned on demand, tokens kept until
// released, the same tokens and errors as the whole text split up front.
#include "netlisttext/vyktextlexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextTokenStream, GivesTheTokensOfTheWholeTextInOrderAndRepeatsTheEnd) {
    const std::string text = "top block b # comment\n  op n Not (a) -> y @\"f.vhd\":12\nend\n";
    const std::vector<Vyk_TextToken> whole = Vyk_TextLexer::Tokenize(text);
    Vyk_TextTokenStream stream(text);
    for (size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(i);
        if (i % 3 == 0) stream.Release();
        EXPECT_EQ(whole[i].kind, stream.Peek().kind);
        const Vyk_TextToken& token = stream.Next();
        EXPECT_EQ(whole[i].text, token.text);
        EXPECT_EQ(whole[i].loc.line, token.loc.line);
        EXPECT_EQ(whole[i].loc.column, token.loc.column);
    }
    ASSERT_EQ(Vyk_TextToken::END_OF_INPUT, whole.back().kind);
    EXPECT_EQ(Vyk_TextToken::END_OF_INPUT, stream.Next().kind);
    EXPECT_EQ(Vyk_TextToken::END_OF_INPUT, stream.Peek(5).kind);
}

// The parser keeps a reference to a statement's first token while it reads
// the rest of the statement, however long: scanning on must not move it.
TEST(TextTokenStream, ATokenStaysPutUntilReleased) {
    std::string text = "first";
    for (int i = 0; i < 5000; ++i) text += " n" + std::to_string(i);
    Vyk_TextTokenStream stream(text);
    const Vyk_TextToken& first = stream.Next();
    for (int i = 0; i < 5000; ++i) stream.Next();
    EXPECT_EQ("first", first.text);
    EXPECT_EQ(Vyk_TextToken::END_OF_INPUT, stream.Peek().kind);
    stream.Release();
    EXPECT_EQ(Vyk_TextToken::END_OF_INPUT, stream.Next().kind);
}

// A character that starts no token is refused where it stands, when the
// stream reaches it; the tokens before it are read.
TEST(TextTokenStream, RefusesABadCharacterWhenItIsReached) {
    const std::string text = "a b\n  ! c";
    Vyk_TextTokenStream stream(text);
    EXPECT_EQ("a", stream.Next().text);
    EXPECT_EQ("b", stream.Next().text);
    try {
        stream.Next();
        FAIL() << "no failure";
    } catch (const Vyk_TextFailure& failure) {
        EXPECT_EQ(2, failure.Location().line);
        EXPECT_EQ(3, failure.Location().column);
    }
}

TEST(TextLexer, QuotesEscapingOnlyWhatNeedsIt) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"", "\"\""},
        {"plain text", "\"plain text\""},
        {"\"", "\"\\\"\""},
        {"a\\b\"c", "\"a\\\\b\\\"c\""},
        {std::string("\x01mid\x7f", 5), "\"\\x01mid\\x7F\""},
        {"end\n", "\"end\\x0A\""},
        {"\xe9t\xe9", "\"\\xE9t\\xE9\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Vyk_TextLexer::Quote(c.text), c.quoted) << c.quoted;
}

TEST(TextLexer, QuotesAListIntoOneBracketedText) {
    EXPECT_EQ(Vyk_TextLexer::QuoteList({}), "[]");
    EXPECT_EQ(Vyk_TextLexer::QuoteList({""}), "[\"\"]");
    EXPECT_EQ(Vyk_TextLexer::QuoteList({"", "a\"", "b"}), "[\"\", \"a\\\"\", \"b\"]");
}

}  // namespace
