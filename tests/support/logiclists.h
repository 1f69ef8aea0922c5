#pragma once
// Test lists of the entry object written and read as short texts:
// "O" Overview root, "F" Finished root, "SBH" a type root, "sbh" an instance
// of that type; ":<n>" a state other than the default, "/h" hidden.
// Example: "O SBH sbh sbh:0 SG/h sg:6/h F".

#include <QByteArray>
#include <QString>
#include <QStringList>

class QoPekLogic;
class QoPekLogicPriv;

// A test-type catalogue with one minimal type per key.
QByteArray catalogueXml(const QStringList& typKeys);
// Replaces the logic's list by the one the description gives (no test cases) and renumbers it.
void buildTestList(QoPekLogicPriv* d, const QString& szList);
// The logic's list in the description form.
QString testListText(QoPekLogic& logic);
// Starts the logic and reads the simulated control's configuration; false with the reason.
bool initAndReadConfiguration(QoPekLogic& logic, QString* pError);
