/*
 * Feeds argument lists to ParseOptions and checks the outcome, the messages and the values read.
 * Parse builds the argc and argv that a main function would get, and Messages flattens the result
 * into strings a table can hold, so one comparison covers the text, the order and the stream of
 * the messages.
 */
#include "driver/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Options Parse(std::vector<std::string> arguments)
{
    // The program name takes place 0, as in main. It goes in before the pointers are collected,
    // because an insertion moves the strings and would leave argv pointing at the wrong ones.
    arguments.insert(arguments.begin(), "texforge");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// The messages, standard error ones marked with "! ".
std::vector<std::string> Messages(const Options& options)
{
    std::vector<std::string> messages;
    for (const Options::Message& message : options.messages)
        messages.push_back((message.toError ? "! " : "") + message.text);
    return messages;
}

TEST(Options, OutcomesAndTheirMessages)
{
    using Outcome = Options::Outcome;
    // Help ends the reading, so a mistake after it is not reported, while one before it decides
    // the outcome: compare the two cases with -bogus. With -combine, four names and six are both
    // mistakes. A size that is no number only warns, and the run goes on.
    const struct {
        std::vector<std::string> arguments;
        Outcome outcome;
        std::vector<std::string> messages;
    } cases[] = {
        {{"a.tga"}, Outcome::Run, {}},
        {{}, Outcome::Mistake, {}},
        {{"-mask=m.tga", "--HELP", "-bogus"}, Outcome::Help, {"Bank m.tga\n"}},
        {{"-mask=m.tga", "-bogus", "--help"},
         Outcome::Mistake,
         {"Bank m.tga\n", "! texforge: unknown option -bogus\n"}},
        {{"--version"}, Outcome::Version, {}},
        {{"a", "b", "c"}, Outcome::Mistake, {}},
        {{"-combine", "a", "b", "c", "d"}, Outcome::Mistake, {}},
        {{"-combine", "a", "b", "c", "d", "e", "f"}, Outcome::Mistake, {}},
        {{"-out=", "art"}, Outcome::Mistake, {"! texforge: -out=: the option needs a folder\n"}},
        {{"-format=dds", "art"}, Outcome::Mistake, {"! texforge: -format=dds: the format is pac or paa\n"}},
        {{"-size=abc", "a.tga"},
         Outcome::Run,
         {"! texforge: warning: -size=abc: the value is not a number; it counts as 0\n"}},
        {{"-plan", "-combine", "a", "b", "c", "d", "e"},
         Outcome::Mistake,
         {"! texforge: -plan prints the conversions of a file, folder or pattern; it cannot be used with -combine\n"}},
    };
    for (const auto& c : cases) {
        const Options options = Parse(c.arguments);
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(options.outcome, c.outcome) << shown;
        EXPECT_EQ(Messages(options), c.messages) << shown;
    }
}

TEST(Options, ValuesAndNames)
{
    // A slash serves as well as a dash, and the case of the letters does not matter. PAA is kept
    // as .paa, in lower case and with its dot.
    const Options options = Parse({"/SIZE=256", "-Best", "-force", "-format=PAA", "-out=built", "art"});
    EXPECT_EQ(options.outcome, Options::Outcome::Run);
    EXPECT_EQ(options.settings.sizeLimit, 256);
    EXPECT_TRUE(options.settings.best);
    EXPECT_TRUE(options.settings.force);
    EXPECT_EQ(options.format, ".paa");
    EXPECT_EQ(options.outFolder, "built");
    EXPECT_EQ(options.positional, (std::vector<std::string>{"art"}));

    const Options combine = Parse({"-combine", "-xborder=0.25", "-water=w.tga", "a", "b", "c", "d", "e"});
    EXPECT_EQ(combine.outcome, Options::Outcome::Run);
    EXPECT_FLOAT_EQ(combine.settings.xBorder, 0.25f);
    EXPECT_EQ(combine.settings.waterName, "w.tga");
    EXPECT_EQ(combine.positional.size(), 5u);
}

} // namespace
