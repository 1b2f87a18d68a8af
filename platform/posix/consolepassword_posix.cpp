/*
 * Turns terminal echo off around one std::getline and then restores the saved settings, so a
 * password typed at a console is not shown.
 */
#include "platform/consolepassword.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace platform {

bool readConsolePassword(std::string *line)
{
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool read = static_cast<bool>(std::getline(std::cin, *line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The typed Enter was not echoed, so a line break keeps later output off the prompt line.
        std::cerr << std::endl;
    }
    if (read && !line->empty() && line->back() == '\r')
        line->pop_back();
    return read;
}

} // namespace platform
