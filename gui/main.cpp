// SPDX-License-Identifier: MIT
#include "cwinapp.h"

// Leaves everything to AfxWinMain, whose result becomes the exit code.
int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
