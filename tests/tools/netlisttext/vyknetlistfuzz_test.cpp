// The reader against hostile input: a few thousand deterministic mutations of
// the examples. Every input either reads, and then writes a text that reads
// back to itself, or fails with an error located inside the input. Under the
// sanitizers of CI, any memory error or undefined behaviour fails the run.
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Loads the full text of each .vnl file in EXAMPLES_DIR, names first and contents afterwards, so
// the texts come back in name order. A folder that cannot be opened gives an empty list, which the
// test refuses before it takes an index modulo the list's size.
std::vector<std::string> ExampleTexts() {
    std::vector<std::string> names;
    if (DIR* d = opendir(EXAMPLES_DIR)) {
        while (dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            // Asking for more than four characters keeps size() - 4 from wrapping round on a short
            // name, and leaves out a file called just ".vnl".
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".vnl") == 0) names.push_back(name);
        }
        closedir(d);
    }
    // readdir returns entries in no promised order. Unsorted, the same round of the test could
    // mutate a different example from one file system to the next.
    std::sort(names.begin(), names.end());
    std::vector<std::string> texts;
    for (const std::string& name : names) {
        std::ifstream in(std::string(EXAMPLES_DIR) + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
    }
    return texts;
}

// Mutations that reach deep into the reader: tokens that start other
// constructs, numbers at and past every limit, names of every kind.
class Mutator {
public:
    // One generator serves all calls of Mutate, so an input depends on the draws made for those
    // before it: a new token, another case or one more Pick changes the inputs that follow.
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    // Takes the text by value, so the example it came from stays intact. One to four changes are
    // applied, each to the result of the one before, so a later change can meet an empty text.
    std::string Mutate(std::string text) {
        const size_t steps = 1 + Pick(4);
        for (size_t i = 0; i < steps; ++i) MutateOnce(text);
        return text;
    }

private:
    // Gives a number from 0 to n - 1, or 0 without a draw when n is 0, where the remainder would
    // divide by zero. The plain remainder ties the result to the engine's numbers, which the
    // standard fixes, while it leaves the results of its distributions to the library.
    size_t Pick(size_t n) { return n ? static_cast<size_t>(m_random() % n) : 0; }

    void MutateOnce(std::string& text) {
        // The extra one lets the position be the very end of the text, which erase, insert and
        // resize all accept. It is drawn for each change, including the kinds that do not use it.
        const size_t at = Pick(text.size() + 1);
        switch (Pick(7)) {
        case 0:  // a random byte, printable or not
            // An empty text has no byte to overwrite: Pick(0) would give index 0, the terminator's
            // place.
            if (!text.empty()) text[Pick(text.size())] = static_cast<char>(Pick(256));
            break;
        case 1:  // cut a range
            // The length is 0 to 23, and erase stops at the end of the text: with 15 bytes,
            // position 10 and length 20, the last five go.
            text.erase(at, Pick(24));
            break;
        case 2:  // insert a token
            text.insert(at, Tokens()[Pick(Tokens().size())]);
            break;
        case 3: {  // copy a range elsewhere
            // The piece, up to 79 bytes, is a copy of its own, so the insertion cannot shift it.
            // substr cuts it short at the end of the text.
            const std::string piece = text.substr(Pick(text.size() + 1), Pick(80));
            text.insert(Pick(text.size() + 1), piece);
            break;
        }
        case 4:  // truncate
            // The position is at most the current size, so resize only shortens and never pads the
            // text with zero bytes.
            text.resize(at);
            break;
        case 5:  // replace a number
            ReplaceNumber(text, at);
            break;
        default:  // swap two lines
            SwapLines(text);
            break;
        }
    }

    static const std::vector<std::string>& Tokens() {
        // Built at the first call and then shared. Bare punctuation can land inside a word or join
        // its neighbours, while the spaces around the longer entries keep them apart. Several sit
        // on an edge: array(0 to 16777215) of bit is exactly the 16777216 bits a type may have,
        // and 9223372036854775808 is one past the largest signed 64-bit number.
        static const std::vector<std::string> tokens = {" ",
                                                        "\n",
                                                        "#",
                                                        "\"",
                                                        "\\",
                                                        "\\x4",
                                                        "(",
                                                        ")",
                                                        "[",
                                                        "]",
                                                        "{",
                                                        "}",
                                                        ",",
                                                        "=",
                                                        ":",
                                                        "@",
                                                        "->",
                                                        "-",
                                                        " block ",
                                                        " top ",
                                                        " end ",
                                                        " port ",
                                                        " in ",
                                                        " out ",
                                                        " inout ",
                                                        " on ",
                                                        " open ",
                                                        " signal ",
                                                        " op ",
                                                        " inst ",
                                                        " gnd ",
                                                        " vcc ",
                                                        " macro ",
                                                        " type ",
                                                        " description ",
                                                        " set ",
                                                        " version 1 ",
                                                        " kind named ",
                                                        " init \"01\" ",
                                                        " multidriven ",
                                                        " flag keep ",
                                                        " of ",
                                                        " to ",
                                                        " downto ",
                                                        " bit ",
                                                        " boolean ",
                                                        " integer(64) ",
                                                        " array(0 to 3) ",
                                                        " signed(7 downto 0) ",
                                                        " array(0 to 16777215) of bit ",
                                                        " array(0 to 2147483647) ",
                                                        " unsigned(-2147483647 downto 0) ",
                                                        " Plus2 ",
                                                        " Const[\"01\"] ",
                                                        " MuxCompact[selectors=30] ",
                                                        " Decoder ",
                                                        " Aggregate ",
                                                        " Index[-1] ",
                                                        " Slice[2147483647, -2147483647] ",
                                                        " Encoder ",
                                                        " MemoryRead ",
                                                        " ClockedMemoryWrite ",
                                                        " Dffrs ",
                                                        " OperatorKind13[type=bit] ",
                                                        " {KEEP=true} ",
                                                        " {n=-2147483648} ",
                                                        " {u=4294967295u} ",
                                                        " {r=1e308} ",
                                                        " @\"f\":2147483647 ",
                                                        " [[[[[[[[[ ",
                                                        " 9223372036854775808 ",
                                                        " -9223372036854775809 ",
                                                        " 1e99999 ",
                                                        " \"open\" ",
                                                        " x ",
                                                        " a ",
                                                        " q ",
                                                        " clk ",
                                                        " zero ",
                                                        " one "};
        return tokens;
    }

    // Replaces a single digit, the first at or after the position, not the whole number: in "16"
    // the 1 exchanged for 65 gives "656". Digits within names and strings count as well. With none
    // left before the end, the text stays as it is.
    void ReplaceNumber(std::string& text, size_t from) {
        const size_t digit = text.find_first_of("0123456789", from);
        if (digit == std::string::npos) return;
        static const char* const numbers[] = {
            "0", "1", "-1", "31", "32", "64", "65", "2147483647", "2147483648", "4294967296", "99999999999999999999"};
        text.replace(digit, 1, numbers[Pick(sizeof numbers / sizeof numbers[0])]);
    }

    void SwapLines(std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (lines.size() < 2) return;
        // Both picks may hit the same line, which swaps it with itself. The rebuilt text can still
        // differ, as each line gets a newline and the last may have had none.
        std::swap(lines[Pick(lines.size())], lines[Pick(lines.size())]);
        text.clear();
        for (const std::string& line : lines) text += line + "\n";
    }

    std::mt19937 m_random;  // its sequence is fixed by the standard: the same inputs everywhere
};

// A final newline opens one more, empty line, where an error at the end of input is reported:
// "a\nb\n" gives 3.
int LineCount(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(NetlistReaderFuzz, MutatedExamplesNeverCrashTheReader) {
    const std::vector<std::string> examples = ExampleTexts();
    ASSERT_FALSE(examples.empty());
    Mutator mutator(20240607u);
    int accepted = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
        // Goes round the examples in turn, so the 3000 rounds are spread over them, and mutates a
        // fresh copy: changes do not pile up across rounds.
        const std::string input = mutator.Mutate(examples[static_cast<size_t>(i) % examples.size()]);
        // New in each round, so that a place left from an earlier refusal cannot satisfy the
        // checks below.
        Vyk_NetlistTextError error;
        std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(input, "fuzz.vnl", &error);
        if (!graph) {
            ++refused;
            // Every refusal is located inside the input and says something.
            ASSERT_EQ(error.file, "fuzz.vnl");
            ASSERT_GE(error.line, 1) << input;
            ASSERT_LE(error.line, LineCount(input)) << input;
            ASSERT_GE(error.column, 1) << input;
            ASSERT_FALSE(error.message.empty()) << input;
            continue;
        }
        ++accepted;
        std::string first, second, reason;
        // The round trip is judged on the writer's own text, not on the input, whose layout may
        // differ from what the writer produces.
        ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &first, &reason)) << reason << "\n" << input;
        std::unique_ptr<Vyk_Graph> again = Vyk_NetlistTextReader::ReadText(first, "written.vnl", &error);
        ASSERT_TRUE(again) << error.ToString() << "\n" << first;
        ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*again, &second, &reason)) << reason;
        ASSERT_EQ(first, second) << input;
    }
    RecordProperty("accepted", accepted);
    RecordProperty("refused", refused);
    // Both outcomes are exercised, or the mutations are too mild or too wild.
    EXPECT_GT(accepted, 100);
    // Together the two bounds leave room for 101 to 1999 accepted inputs out of 3000.
    EXPECT_GT(refused, 1000);
}

}  // namespace
