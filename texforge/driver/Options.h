#pragma once

#include "driver/Settings.h"

#include <string>
#include <vector>

// The command line of one run, parsed: what to do and with which options. The
// parser prints nothing and ends nothing; the caller prints its messages and
// acts on its outcome.
struct Options {
    enum class Outcome {
        Run,     // convert (or combine, or print the plan)
        Help,    // the usage was asked for (--help, -h, /?)
        Version, // --version
        Mistake, // the arguments cannot be used: the usage, as a failed run
    };
    struct Message {
        bool toError; // standard error, else standard output
        std::string text;
    };

    Outcome outcome = Outcome::Run;
    // What parsing has to say, in order: the Bank and Water lines, warnings
    // about values, and the reason for a mistake.
    std::vector<Message> messages;
    bool combine = false;
    bool plan = false;                   // -plan: print the plan instead of converting
    std::string outFolder;               // -out=: where the destinations go instead of beside their sources
    std::string format;                  // -format=: ".pac" or ".paa"; empty: each source's default
    std::string texInfo;                 // -texinfo=: the size table to use; empty: TEXFORGE_TEXINFO or the setting
    std::vector<std::string> positional; // source (and destination), or the combine's five names
    Settings settings;
};

// Options start with '-' or '/' (where '/' starts no absolute path) and
// ignore letter case; values convert like the C library's number parsing.
// Parsing stops at the first mistake.
Options ParseOptions(int argc, char** argv);
