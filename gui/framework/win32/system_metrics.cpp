// SPDX-License-Identifier: MIT
// The system metrics, as the platform gives them.
#include "afxtypes.h"
#include "win32/native.h"

int GetSystemMetrics(int index) { return carrier::system_metric(index); }
