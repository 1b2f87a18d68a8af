#pragma once

#include <QCoreApplication>

#include <optional>

// The data jobs of the command line, run without a window: "--backup DIR" copies the data into
// a dated folder in DIR, "--restore DIR" puts a copy back after the operator password (read from
// standard input) and only while no copy of the program runs.
class DataCommand
{
    Q_DECLARE_TR_FUNCTIONS(DataCommand)
public:
    enum ExitCode { Done = 0, Failed = 1, Usage = 2 };

    // The exit code when the arguments ask for a data job; nothing when they do not.
    static std::optional<int> run(int argc, char *argv[]);
};
