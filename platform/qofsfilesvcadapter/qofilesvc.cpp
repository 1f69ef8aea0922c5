#include "qofilesvc.h"

#include <qohmifileaccessqt.h>
#include <qosimcontrol.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex s_cardMutex;
QString s_cardFolder;

const QString s_cardPrefix = QStringLiteral("//NC/CF_CARD");

bool injected(const char* call, const QString& detail, long* code)
{
    QoSim::control().logCall(QString::fromLatin1(call), detail);
    return QoSim::control().takeFault(QString::fromLatin1(call), code);
}

// Makes room for a copy or move onto `target`; 0 when the target is free.
long clearTarget(const QString& target, bool overwrite)
{
    if (!QFileInfo::exists(target))
        return 0;
    if (!overwrite)
        return QoSim::SIM_ERR_EXISTS;
    if (QFileInfo(target).isDir() || !QFile::remove(target))
        return QoSim::SIM_ERR_IO;
    return 0;
}

} // namespace

void QoFileSvc::setCardFolder(const QString& folder)
{
    QMutexLocker lock(&s_cardMutex);
    s_cardFolder = folder;
}

QString QoFileSvc::cardFolder()
{
    QMutexLocker lock(&s_cardMutex);
    return s_cardFolder.isEmpty() ? QoHmiFileAccessQt::hmiRoot() + QStringLiteral("/nc_cf_card") : s_cardFolder;
}

QString QoFileSvc::localPath(const QString& path)
{
    if (path.startsWith(s_cardPrefix, Qt::CaseInsensitive))
        return cardFolder() + path.mid(s_cardPrefix.size());
    return path;
}

long QoFileSvc::exist(const QString& path, bool& exists)
{
    long code = 0;
    exists = false;
    if (injected("QoFileSvc::exist", path, &code))
        return code;
    exists = !path.isEmpty() && QFileInfo::exists(localPath(path));
    return 0;
}

long QoFileSvc::createFolder(const QString& path, bool bCreateParentFolders)
{
    long code = 0;
    if (injected("QoFileSvc::createFolder", path, &code))
        return code;
    const QString local = localPath(path);
    if (local.isEmpty())
        return QoSim::SIM_ERR_GENERAL;
    const QFileInfo info(local);
    if (info.exists())
        return info.isDir() ? 0 : QoSim::SIM_ERR_EXISTS;
    if (!bCreateParentFolders && !QFileInfo(info.absolutePath()).isDir())
        return QoSim::SIM_ERR_NOT_FOUND;
    return QDir().mkpath(local) ? 0 : QoSim::SIM_ERR_IO;
}

long QoFileSvc::remove(const QString& path)
{
    long code = 0;
    if (injected("QoFileSvc::remove", path, &code))
        return code;
    const QFileInfo info(localPath(path));
    if (!info.exists() && !info.isSymLink())
        return QoSim::SIM_ERR_NOT_FOUND;
    if (info.isDir() && !info.isSymLink())
        return QoSim::SIM_ERR_GENERAL; // removes files only
    return QFile::remove(info.filePath()) ? 0 : QoSim::SIM_ERR_IO;
}

long QoFileSvc::copyFile(const QString& source, const QString& target, bool overwrite)
{
    long code = 0;
    if (injected("QoFileSvc::copyFile", source + QStringLiteral(" -> ") + target, &code))
        return code;
    const QString from = localPath(source);
    const QString to = localPath(target);
    if (!QFileInfo(from).isFile())
        return QoSim::SIM_ERR_NOT_FOUND;
    if (const long lError = clearTarget(to, overwrite))
        return lError;
    return QFile::copy(from, to) ? 0 : QoSim::SIM_ERR_IO;
}

long QoFileSvc::moveFile(const QString& source, const QString& target, bool overwrite)
{
    long code = 0;
    if (injected("QoFileSvc::moveFile", source + QStringLiteral(" -> ") + target, &code))
        return code;
    const QString from = localPath(source);
    const QString to = localPath(target);
    if (!QFileInfo(from).isFile())
        return QoSim::SIM_ERR_NOT_FOUND;
    if (const long lError = clearTarget(to, overwrite))
        return lError;
    if (QFile::rename(from, to))
        return 0;
    // Across file systems: copy, then remove the source.
    if (!QFile::copy(from, to))
        return QoSim::SIM_ERR_IO;
    return QFile::remove(from) ? 0 : QoSim::SIM_ERR_IO;
}
