// SPDX-License-Identifier: MIT
#include "qt/wayland.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace carrier {

// Tells whether Qt runs on Wayland, and ends the process without running destructors or exit
// handlers.
bool on_wayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void end_without_teardown(int status)
{
    // _Exit need not write out stdio buffers, so this comes first.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace carrier
