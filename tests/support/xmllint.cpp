/*
 * Runs the xmllint program on a file and accepts it on a normal end with exit code 0.
 */
#include "xmllint.h"

#include <QProcess>

bool xmllintAccepts(const QString& szFile, QString* pOutput)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), szFile});
    // Waits without a time limit.
    if (!lint.waitForFinished(-1)) {
        *pOutput = QStringLiteral("xmllint did not run");
        return false;
    }
    *pOutput = QString::fromLocal8Bit(lint.readAllStandardError());
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}
