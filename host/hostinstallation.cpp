/*
 * Makes sure the trace client has a password and hands it to the trace service. An entry found in
 * the installation settings is used as it is; otherwise a random one is generated and written to
 * the ini file below the HMI root. Storing comes before the handover, so when the file cannot be
 * written the function reports it and the service is not given a password that would be lost.
 */
#include "hostinstallation.h"

#include <qohmisettingsqt.h>
#include <qosimtrace.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

namespace {

const char* const kClient = "ClientPek";
const char* const kGroup = "installation";
const char* const kEntry = "TraceClientPassword";

QString randomPassword()
{
    // Characters that are easily confused (I, O, l, 0, 1) are left out. The size minus one
    // excludes the terminating zero, and bounded() excludes its upper limit, so the index runs
    // from 0 to 56.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString text;
    for (int i = 0; i < 24; ++i)
        text += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return text;
}

// Sets the entry in the [installation] group of an ini file, keeping every
// other line as it is; the file is replaced atomically and readable by its owner only.
bool storeInIni(const QString& path, const QString& value, QString& error)
{
    QStringList lines;
    QFile in(path);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            error = in.errorString();
            return false;
        }
        lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
        // A final line break leaves an empty last element; dropping it keeps each save from adding
        // a blank line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    const QString header = QLatin1Char('[') + QLatin1String(kGroup) + QLatin1Char(']');
    const QString entry = QLatin1String(kEntry) + QLatin1Char('=') + value;
    // -1 means outside the group, an index of 0 or more means inside it, and -2 means the entry
    // was replaced.
    int group = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
            group = trimmed.section(QLatin1Char(';'), 0, 0).trimmed() == header ? i : -1;
        else if (group >= 0 && trimmed.section(QLatin1Char('='), 0, 0).trimmed() == QLatin1String(kEntry)) {
            lines[i] = entry;
            group = -2;
            break;
        }
    }
    if (group != -2) {
        int at = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).trimmed().section(QLatin1Char(';'), 0, 0).trimmed() == header)
                at = i;
        if (at < 0) {
            lines << header << entry;
        } else {
            // With several headers of this name, at holds the last one, and the entry goes
            // directly below it. A missing file or group gets header and entry at the end.
            lines.insert(at + 1, entry);
        }
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("cannot create the folder of ") + path;
        return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = out.errorString();
        return false;
    }
    // The permissions are narrowed before the password is written.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // commit() also fails when an earlier write failed, so the result of write() needs no check of
    // its own. The old file stays in place then.
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

bool commissionTraceClient(const QString& hmiRoot, QTextStream& err)
{
    QoHmiSettingsQt settings;
    QVariant value;
    const QString key = QStringLiteral("qopek/") + QLatin1String(kGroup);
    settings.readInstallationEntry(key, QLatin1String(kEntry), value);
    QString password = value.toString().trimmed();
    if (password.isEmpty()) {
        password = randomPassword();
        QString error;
        const QString path = QDir(hmiRoot).filePath(QStringLiteral("oem/cfg/qopek.ini"));
        if (!storeInIni(path, password, error)) {
            err << "qopek-host: cannot store the trace client's password in " << path << ": " << error << Qt::endl;
            return false;
        }
    }
    QoSim::trace().setClientPassword(QLatin1String(kClient), password);
    return true;
}
