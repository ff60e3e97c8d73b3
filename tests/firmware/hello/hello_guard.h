// Checks on the machine that the library guard raises the task priority and switches %fs, keeps both while the heap
// grows inside it, nests, and restores both at the end.
#pragma once

#include <string>

// One line for the log: "guard: ok" or what went wrong.
std::string HelloGuardReport();
