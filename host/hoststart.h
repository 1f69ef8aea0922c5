#pragma once
// The start of a session as the user interface shows it: the configuration
// read with its progress, what it found, and the test list.

class HostCallback;
class HostConsole;
class QoPekLogic;

// Starts the configuration read and waits for its end; the read's result.
long readConfiguration(QoPekLogic& logic, HostConsole& console, HostCallback& callback);

// The test list with the pages of the types offered, texts resolved.
void printTestList(QoPekLogic& logic, HostConsole& console);
