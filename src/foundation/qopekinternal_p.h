#pragma once
// QOPEKLOGIC_INTERNAL marks a class of a private header that the tests use
// beyond the exported interface. It is visible in the library's objects, so
// the library the tests link carries it; src/qopeklogic.map keeps it out of
// the installed library, whose headers do not declare it.

#define QOPEKLOGIC_INTERNAL __attribute__((visibility("default")))
