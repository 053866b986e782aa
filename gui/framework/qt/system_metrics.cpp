// SPDX-License-Identifier: MIT
// The system metrics that the program asks for, as Qt draws them.
#include "afxtypes.h"

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXICON:
    case SM_CYICON: return 32;
    default: return 0;
    }
}
