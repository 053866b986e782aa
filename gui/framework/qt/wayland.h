// SPDX-License-Identifier: MIT
// What the carrier does differently on Qt's Wayland platform.
#pragma once

namespace carrier {

// Whether the program runs on Qt's Wayland platform.
bool on_wayland();

// Ends the process with `status` now, its output flushed, without tearing Qt
// down: Qt 6.4's Wayland platform can hang for good in its teardown (its
// display waits for its event thread, which waits in wl_display_read_events
// for a read that never comes; seen on a loaded machine). The compositor
// lets go of what the closed connection held.
[[noreturn]] void end_without_teardown(int status);

}  // namespace carrier
