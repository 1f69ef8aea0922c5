#pragma once
// QOPEKLOGIC_INTERNAL marks what a private header gives the tests beyond the
// exported interface: a class ("class QOPEKLOGIC_INTERNAL Name"), or a
// function or variable at global scope, marked at the start of the line that
// declares it. It is visible in the library's objects, so the library the
// tests link carries it; the installed library, whose headers do not declare
// it, leaves it out of its symbol table (cmake/QopekInternalSymbols.cmake).

#define QOPEKLOGIC_INTERNAL __attribute__((visibility("default")))
