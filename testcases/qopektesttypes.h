#pragma once
// The test cases of the shipped test types: each class in a file of its own
// over the common base QoPekTcCommon.

class QoPekTest;
class QoPekTestBase;

// A new test case for the test's type; null for a type this library does not know.
QoPekTestBase* qopekCreateTestCase(QoPekTest* pTest);
