/*
 * Reads one line from standard input with console echo off, then restores the saved mode; input
 * that is not a console is read unchanged.
 */
#include "platform/consolepassword.h"

#include <windows.h>

#include <iostream>

namespace platform {

bool readConsolePassword(std::string *line)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    const bool console = input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &saved);
    if (console)
        SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    const bool read = static_cast<bool>(std::getline(std::cin, *line));
    if (console) {
        SetConsoleMode(input, saved);
        // The Enter key was not echoed, so the line break is written here.
        std::cerr << std::endl;
    }
    if (read && !line->empty() && line->back() == '\r')
        line->pop_back();
    return read;
}

} // namespace platform
