#pragma once

#include <QString>

// For tests that show the program's own windows in their process on a private X server: private_x_main.cpp
// holds their main(), which starts the server and points Qt at it before the tests run.

// Why the private X server is not there, if it is not; empty while it runs.
extern QString xError;
