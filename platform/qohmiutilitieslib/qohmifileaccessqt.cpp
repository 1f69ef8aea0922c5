/*
 * Derives HMI paths from a single root that is worked out anew on each call, so a changed root
 * also takes effect for objects that already exist. The override of that root is the only state,
 * shared by the whole process and guarded by a mutex; the objects themselves hold nothing.
 * searchFile walks the list built by areaFolders, so the order of that list decides which copy of
 * a file wins.
 */
#include "qohmifileaccessqt.h"

#include <qosimcontrol.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex s_rootMutex;
QString s_root;

} // namespace

void QoHmiFileAccessQt::setHmiRoot(const QString& root)
{
    QMutexLocker lock(&s_rootMutex);
    s_root = root;
}

QString QoHmiFileAccessQt::hmiRoot()
{
    QMutexLocker lock(&s_rootMutex);
    // The override comes first, then the environment, then the current folder. The result is
    // absolute and cleaned: "/opt/x/../hmi" becomes "/opt/hmi".
    QString root = s_root.isEmpty() ? QString::fromLocal8Bit(qgetenv("QOPEK_HMI_ROOT")) : s_root;
    if (root.isEmpty())
        root = QDir::currentPath();
    return QDir::cleanPath(QDir(root).absolutePath());
}

QString QoHmiFileAccessQt::productFolder()
{
    return hmiRoot() + QStringLiteral("/orvanta/korvan/hmi");
}

QString QoHmiFileAccessQt::hmiInstallDirectory() const
{
    QoSim::control().logCall(QStringLiteral("QoHmiFileAccessQt::hmiInstallDirectory"));
    return hmiRoot();
}

bool QoHmiFileAccessQt::workingOnDirStruct() const
{
    long code = 0;
    // A test can make the installation look flat.
    return !QoSim::control().takeFault(QStringLiteral("QoHmiFileAccessQt::workingOnDirStruct"), &code);
}

QStringList QoHmiFileAccessQt::areaFolders(const QString& area)
{
    const QString root = hmiRoot();
    // Callers rely on the user folder being first: the settings code writes to the first entry and
    // drops it for installation reads.
    return {root + QStringLiteral("/user/") + area, root + QStringLiteral("/oem/") + area,
            root + QStringLiteral("/addon/") + area, productFolder() + QLatin1Char('/') + area};
}

long QoHmiFileAccessQt::searchFile(const QString& fileName, const QString& area, QString& foundPath) const
{
    QoSim::control().logCall(QStringLiteral("QoHmiFileAccessQt::searchFile"), fileName + QLatin1Char(' ') + area);
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoHmiFileAccessQt::searchFile"), &code))
        return code;
    // Only a bare file name is accepted, as a separator could lead the search out of the area
    // folder. foundPath stays untouched unless a file is found.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return QoSim::SIM_ERR_NOT_FOUND;
    for (const QString& folder : areaFolders(area)) {
        const QFileInfo info(folder + QLatin1Char('/') + fileName);
        if (info.isFile()) {
            foundPath = info.absoluteFilePath();
            return 0;
        }
    }
    return QoSim::SIM_ERR_NOT_FOUND;
}

QString QoHmiFileAccessQt::makeAbsolutePathName(const QString& folder, const QString& name) const
{
    QString path = hmiRoot() + QLatin1Char('/') + folder;
    if (!name.isEmpty())
        path += QLatin1Char('/') + name;
    return path;
}
