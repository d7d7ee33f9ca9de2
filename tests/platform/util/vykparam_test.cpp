/*
 * Covers the store of named parameters, which holds texts and offers an integer view of them,
 * along with its scoped setter and its loaders for text and files. The store outlasts a test, so
 * each test uses its own names and unsets what it set. A load is all or nothing, and its errors
 * begin with the source name and, where one is at fault, the line.
 */
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

TEST(UtilParam, UnsetReadsMinusOneAndEmpty) {
    EXPECT_EQ(ParamDefGetInt("vyk_test_never_set"), -1);
    EXPECT_STREQ(ParamDefGetStr("vyk_test_never_set"), "");
    EXPECT_FALSE(ParamDefIsSet("vyk_test_never_set"));
    // A null name is treated as one that was never set.
    EXPECT_EQ(ParamDefGetInt(nullptr), -1);
    EXPECT_STREQ(ParamDefGetStr(nullptr), "");
}

TEST(UtilParam, TextAndIntegerViews) {
    struct Case {
        const char* text;
        int asInt;
    };
    // The integer view wants the whole text to be a number that fits an int, with blanks around it
    // allowed. Anything else reads as -1: "12abc" is not cut to 12, and 99999999999 is not
    // clamped.
    const Case cases[] = {{"1", 1},      {" 42 ", 42}, {"-7", -7}, {"+3", 3},
                          {"12abc", -1}, {"csd", -1},  {"", -1},   {"99999999999", -1}};
    for (const Case& c : cases) {
        ScopedParam p("vyk_test_p", c.text);
        EXPECT_EQ(ParamDefGetInt("vyk_test_p"), c.asInt) << c.text;
        EXPECT_STREQ(ParamDefGetStr("vyk_test_p"), c.text);
    }
    ScopedParam p("vyk_test_p", 128);
    EXPECT_STREQ(ParamDefGetStr("vyk_test_p"), "128");
}

TEST(UtilParam, ScopedParamRestoresPreviousStateIncludingUnset) {
    {
        ScopedParam outer("vyk_test_scoped", "set fx_gain_min 0;collapse;fx -z");
        {
            // While inner lives its 5 hides the longer text; its destructor must bring back that
            // text, not just unset the name.
            ScopedParam inner("vyk_test_scoped", 5);
            EXPECT_EQ(ParamDefGetInt("vyk_test_scoped"), 5);
        }
        EXPECT_STREQ(ParamDefGetStr("vyk_test_scoped"), "set fx_gain_min 0;collapse;fx -z");
        EXPECT_EQ(ParamDefGetInt("vyk_test_scoped"), -1);
    }
    // Nothing was set before outer, so its end must remove the name rather than leave an empty
    // text, which would still count as set.
    EXPECT_FALSE(ParamDefIsSet("vyk_test_scoped"));

    ParamDefSetInt("vyk_test_plain", 3);
    // The plain setter has no scope to undo it, so the name has to be unset by hand.
    ParamDefUnset("vyk_test_plain");
    EXPECT_EQ(ParamDefGetInt("vyk_test_plain"), -1);
}

TEST(UtilParam, LoadTextSetsAllOrNothing) {
    std::string error;
    // A '#' inside quotes belongs to the value, while one after the closing quote starts a
    // comment. Unquoted values keep their inner blanks, and names may have parts joined by dots.
    ASSERT_TRUE(
        ParamDefLoadText("# defaults\n\n vyk_t_a = 1\nvyk_t_b=\"two words # kept\"  # note\nvyk_t_c = x y\n"
                         "vyk_t_d =\nvyk_t.part = 2\n",
                         "defaults.txt", &error))
        << error;
    EXPECT_EQ(ParamDefGetInt("vyk_t_a"), 1);
    EXPECT_STREQ(ParamDefGetStr("vyk_t_b"), "two words # kept");
    EXPECT_STREQ(ParamDefGetStr("vyk_t_c"), "x y");
    // An empty value still sets the parameter, though both views read as if it were unset.
    EXPECT_TRUE(ParamDefIsSet("vyk_t_d"));
    EXPECT_EQ(ParamDefGetInt("vyk_t.part"), 2);

    // The first row has a valid line before the bad one, so it shows whether values are stored
    // before the whole text is accepted. The dotted names fail because a dot must stand between
    // two non-empty parts.
    const std::pair<const char*, const char*> bad[] = {
        {"vyk_t_e = 1\nno equals sign\n", "defaults.txt:2: "},
        {"= 3\n", "defaults.txt:1: "},
        {"bad name = 3\n", "defaults.txt:1: "},
        {".lead = 3\n", "defaults.txt:1: "},
        {"trail. = 3\n", "defaults.txt:1: "},
        {"two..dots = 3\n", "defaults.txt:1: "},
        {"vyk_t_e = \"open\n", "defaults.txt:1: "},
        {"vyk_t_e = \"x\" y\n", "defaults.txt:1: "},
    };
    for (const auto& b : bad) {
        // Otherwise a message left from the previous row could pass the prefix check.
        error.clear();
        EXPECT_FALSE(ParamDefLoadText(b.first, "defaults.txt", &error)) << b.first;
        EXPECT_EQ(error.rfind(b.second, 0), 0u) << error;
        EXPECT_FALSE(ParamDefIsSet("vyk_t_e")) << "a bad file must set nothing";
    }
    for (const char* n : {"vyk_t_a", "vyk_t_b", "vyk_t_c", "vyk_t_d", "vyk_t.part"}) ParamDefUnset(n);
}

TEST(UtilParam, LoadFileNamesFileInErrors) {
    // mkstemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/vyk_param_test_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique name is needed; the streams below open the file again themselves.
    close(fd);
    {
        // The block closes the stream, so the text is written out before the file is loaded.
        std::ofstream out(path);
        out << "vyk_t_f = 9\n";
    }
    std::string error;
    EXPECT_TRUE(ParamDefLoadFile(path, &error)) << error;
    EXPECT_EQ(ParamDefGetInt("vyk_t_f"), 9);
    ParamDefUnset("vyk_t_f");
    {
        std::ofstream out(path);
        out << "vyk_t_f = 9\n\n!!\n";
    }
    EXPECT_FALSE(ParamDefLoadFile(path, &error));
    EXPECT_EQ(error.rfind(std::string(path) + ":3: ", 0), 0u) << error;
    // A file that cannot be read at all has no line to point at.
    std::remove(path);
    EXPECT_FALSE(ParamDefLoadFile(path, &error));
    EXPECT_EQ(error, std::string(path) + ": cannot open the parameter file: No such file or directory");
    // A folder opens but cannot be read: an error, never an empty file.
    EXPECT_FALSE(ParamDefLoadFile("/tmp", &error));
    EXPECT_EQ(error, "/tmp: cannot read the parameter file: Is a directory");
}
