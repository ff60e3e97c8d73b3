// The same drawing through the system's Cairo: the firmware's checksum must match this one.

#include <cstdio>

#include "tests/firmware/hello/hello_cairo.h"

int main() { std::printf("%08x\n", HelloDrawingChecksum()); }
