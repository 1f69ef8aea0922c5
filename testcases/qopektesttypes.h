#pragma once
// The test cases of the shipped test types: each class in a file of its own
// over the common base QoPekTcCommon.

class QoPekTcSectionLayouts;
class QoPekTest;
class QoPekTestBase;

// A new test case for the test's type; null for a type this library does not
// know. With layouts its sections are copies of the layout's.
QoPekTestBase* qopekCreateTestCase(QoPekTest* pTest, QoPekTcSectionLayouts* pLayouts = nullptr);
