// SPDX-License-Identifier: MIT
// What each carrier (qt/, win32/) gives the framework's shared code, beside
// the platform members of the framework's classes that it defines itself.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "afxtypes.h"

namespace carrier {

// Puts the focus on edit control `control`, its whole text selected.
void focus_and_select(HWND control);
// Lets edit control `control` take no more than `max_chars` characters.
void limit_text(HWND control, int max_chars);
// Whether anything of that name exists, in the file system's encoding.
bool file_exists(const char* name);
// The path that a command-line argument hands over as a file URL, if it is one.
std::optional<std::string> local_path_of_url(const std::string& argument);

// What the platform needs for as long as the program runs (Qt: the
// application and what the framework keeps beside it); made before the
// application object's InitInstance, gone after its message loop.
class Platform {
public:
    virtual ~Platform() = default;
    // The program ends with `status` once this returns it; a carrier may end
    // the process here itself.
    virtual int end(int status) { return status; }
};
// `argc` must outlive the platform.
std::unique_ptr<Platform> start_platform(int& argc, char** argv);
// Runs the message loop until the program ends; returns its status.
int run_message_loop();

}  // namespace carrier
