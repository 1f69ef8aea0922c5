/*
 * Carries out file operations on the local file system for service paths. Each operation first
 * asks injected for a prepared error, then maps its paths through localPath, checks what exists,
 * and only then changes the disk. Copies, and moves across file systems, share copyReplacing. The
 * card folder is the only state kept between calls and has its own mutex.
 */
#include "qofilesvc.h"

#include <qohmifileaccessqt.h>
#include <qosimcontrol.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

namespace {

QMutex s_cardMutex;
QString s_cardFolder;

const QString s_cardPrefix = QStringLiteral("//NC/CF_CARD");

// Logs before asking for the fault, so calls that are made to fail appear in the log too. On true
// the callers return the code without touching the disk.
bool injected(const char* call, const QString& detail, long* code)
{
    QoSim::control().logCall(QString::fromLatin1(call), detail);
    return QoSim::control().takeFault(QString::fromLatin1(call), code);
}

// Whether `target` may receive a copy or move; 0 when it may. The target is
// left in place: it is replaced only once the new content is complete.
long checkTarget(const QString& target, bool overwrite)
{
    if (!QFileInfo::exists(target))
        return 0;
    // Comes before the folder test: a folder as target gives SIM_ERR_EXISTS without overwrite and
    // SIM_ERR_IO with it.
    if (!overwrite)
        return QoSim::SIM_ERR_EXISTS;
    if (QFileInfo(target).isDir())
        return QoSim::SIM_ERR_IO;
    return 0;
}

// Copies into a temporary file beside the target and renames it over the
// target, so that a failed copy leaves the target as it was. The simulated
// control's fault "QoFileSvc::copyData" makes the copy fail half way.
long copyReplacing(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QoSim::SIM_ERR_IO;
    // Destroyed without commit(), QSaveFile discards its temporary file, so the early returns
    // below need no cleanup.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return QoSim::SIM_ERR_IO;
    char buffer[64 * 1024];
    for (;;) {
        // Negative means a read error, 0 the end. A file of 150000 bytes arrives as 65536, 65536
        // and 18928.
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0)
            return QoSim::SIM_ERR_IO;
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return QoSim::SIM_ERR_IO;
        // Asked after each block written, so copying an empty file never meets this fault.
        long code = 0;
        if (QoSim::control().takeFault(QStringLiteral("QoFileSvc::copyData"), &code))
            return code;
    }
    // Set before commit(), so the file already has the source's permissions when it appears under
    // the target name.
    out.setPermissions(source.permissions());
    return out.commit() ? 0 : QoSim::SIM_ERR_IO;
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
    // Setting an empty folder returns to the default, which is worked out on each call.
    return s_cardFolder.isEmpty() ? QoHmiFileAccessQt::hmiRoot() + QStringLiteral("/nc_cf_card") : s_cardFolder;
}

QString QoFileSvc::localPath(const QString& path)
{
    // With the card folder /tmp/card, "//nc/cf_card/a.txt" becomes /tmp/card/a.txt; the slash
    // after the prefix is kept. Other paths pass unchanged.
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
    // An existing folder counts as success, so the call can be repeated; a file of that name is an
    // error.
    if (info.exists())
        return info.isDir() ? 0 : QoSim::SIM_ERR_EXISTS;
    // mkpath would create missing parents regardless, so the flag is enforced here. For /a/b/c,
    // /a/b must already be a folder.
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
    // exists() follows links, so a link whose target is gone reads as missing; the second test
    // lets it be removed.
    if (!info.exists() && !info.isSymLink())
        return QoSim::SIM_ERR_NOT_FOUND;
    // A link to a folder passes, and only the link is deleted.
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
    // A folder as source also ends here as not found.
    if (!QFileInfo(from).isFile())
        return QoSim::SIM_ERR_NOT_FOUND;
    if (const long lError = checkTarget(to, overwrite))
        return lError;
    return copyReplacing(from, to);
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
    // Settled beforehand, because a rename replaces an existing file without asking.
    if (const long lError = checkTarget(to, overwrite))
        return lError;
    // rename() replaces the target in one step; across file systems: copy, then remove the source.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return 0;
    // Only a move between file systems can be rescued by copying; other failures end here.
    if (errno != EXDEV)
        return QoSim::SIM_ERR_IO;
    if (const long lError = copyReplacing(from, to))
        return lError;
    // The source goes only after the copy is complete. If removing it fails, both files exist and
    // the caller gets an error.
    return QFile::remove(from) ? 0 : QoSim::SIM_ERR_IO;
}
