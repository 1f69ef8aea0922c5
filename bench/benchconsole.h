#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

// Colour codes only on a terminal: piped into a file or a script, every
// line begins with its own words (a "ratio" line with "ratio").
inline benchmark::ConsoleReporter::OutputOptions benchConsoleOptions()
{
    return isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                  : benchmark::ConsoleReporter::OO_Tabular;
}
