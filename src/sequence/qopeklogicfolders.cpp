// Working folders: the installation's application and language folders, the
// write root with its subfolders, the folder of the connected control.

#include "qopeklogic.h"

#include "../config/qopekconfdata_p.h"
#include "../foundation/qopektrace_p.h"
#include "qopekconfdata.h"
#include "qopekinifile.h"
#include "qopeklogicpriv_p.h"
#include "qopekmachinemodel.h"

#include <qofilesvc.h>
#include <qohmi.h>
#include <qohmifileaccessqt.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The control's folder lies directly below the write root: a name that is
// empty, a path, or "." / ".." would move it (and every removal in it) elsewhere.
bool isPlainFolderName(const QString& szName)
{
    return !szName.isEmpty() && szName != QLatin1String("#") && szName != QLatin1String(".") &&
           szName != QLatin1String("..") && !szName.contains(QLatin1Char('/')) && !szName.contains(QLatin1Char('\\')) &&
           !szName.contains(QChar(0));
}

} // namespace

// ---------------------------------------------------------------- private part

void QoPekLogicPriv::initDirectories()
{
    PEK_TRC1("->QoPekLogicPriv::initDirectories");
    const QoHmiFileAccessQt fileAccess;
    m_szPekDirInstall = fileAccess.hmiInstallDirectory();
    if (fileAccess.workingOnDirStruct()) {
        m_szAccLanguageDir = QStringLiteral("%1/%2").arg(m_szPekDirInstall, QStringLiteral("orvanta/korvan/hmi/lng"));
        m_szPekDirAppl = QStringLiteral("%1/%2").arg(m_szPekDirInstall, QStringLiteral("orvanta/korvan/hmi/appl"));
    } else {
        m_szAccLanguageDir = m_szPekDirInstall;
        m_szPekDirAppl = m_szPekDirInstall;
    }
    const QString szWriteRoot =
        fileAccess.makeAbsolutePathName(QStringLiteral("user"), QString()) + QStringLiteral("/data/safety/pek");
    long lError = createFolder(szWriteRoot, true);
    m_szPekDirWrite = szWriteRoot;
    for (const char* szSub : {"templates", "certificates", "results", "pek_classic"})
        lError = createFolder(QStringLiteral("%1/%2").arg(szWriteRoot, QLatin1String(szSub)), false);
    const QString szOldTrace = szWriteRoot + QStringLiteral("/tracefiles");
    const QString szTrace = szWriteRoot + QStringLiteral("/trace");
    if (QFile::exists(szOldTrace)) {
        const bool bRet = QFile::rename(szOldTrace, szTrace);
        PEK_TRC1("tracefiles exists => renamed, bRet=%d", bRet);
    } else {
        lError = createFolder(szTrace, false);
    }
    PEK_TRC1("<-QoPekLogicPriv::initDirectories, m_szPekDirWrite=%s, lError=%ld", PEK_CZ(m_szPekDirWrite), lError);
}

QString QoPekLogicPriv::getSerialNumber() const
{
    QString szSerialNumber;
    if (QoPekConfigData* pConfigData = QoPekConfigData::getExistingInstance()) {
        // The read on the worker thread deletes and rebuilds the NC object.
        QoPekConfigLock lock;
        if (const QoPekNCK* pNCK = pConfigData->getNCK())
            szSerialNumber = pNCK->getSerialNumber();
    }
    if (isPlainFolderName(szSerialNumber))
        return szSerialNumber;
    if (!szSerialNumber.isEmpty() && szSerialNumber != QLatin1String("#"))
        PEK_TRC0("E--QoPekLogicPriv::getSerialNumber, not a folder name: %s", PEK_CZ(szSerialNumber));
    const QString szLastNcuDir = QoPekIniFile::ReadQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir"));
    if (isPlainFolderName(szLastNcuDir))
        return szLastNcuDir;
    if (!szLastNcuDir.isEmpty())
        PEK_TRC0("E--QoPekLogicPriv::getSerialNumber, LastNcuDir not a folder name: %s", PEK_CZ(szLastNcuDir));
    return QStringLiteral("NCU");
}

QString QoPekLogicPriv::getPekWritePathWithNcu()
{
    // Before the folders are set up a bare "/<name>" would be made at the file system's root.
    if (getPekWritePath().isEmpty())
        return QString();
    const QString szPath = QStringLiteral("%1/%2").arg(getPekWritePath(), getSerialNumber());
    bool bExists = false;
    QoFileSvc::exist(szPath, bExists);
    if (!bExists) {
        const long lError = createFolder(szPath, false);
        PEK_TRC1("getPekWritePathWithNcu:createFolder %s = 0x%lx", PEK_CZ(szPath), static_cast<unsigned long>(lError));
    }
    return szPath;
}

QString QoPekLogicPriv::getSessionFile(bool* pbExists)
{
    const QString szFolder = getPekWritePathWithNcu();
    const QString szFile =
        szFolder.isEmpty() ? QString() : QStringLiteral("%1/%2").arg(szFolder, QStringLiteral("atcert.xml"));
    if (pbExists)
        *pbExists = !szFile.isEmpty() && QFile::exists(szFile);
    return szFile;
}

long QoPekLogicPriv::createFolder(const QString& szPath, bool bCreateParentFolders) const
{
    if (QFile::exists(szPath)) {
        PEK_TRC2("QoPekLogicPriv::createFolder %s: Verzeichnis existiert bereits", PEK_CZ(szPath));
        QoHmi::setOwnerGroup(szPath);
        return 0;
    }
    PEK_TRC2("QoPekLogicPriv::createFolder %s: Verzeichnis wird angelegt", PEK_CZ(szPath));
    return QoFileSvc::createFolder(szPath, bCreateParentFolders);
}

void QoPekLogicPriv::removeFiles(const QString& szDir)
{
    if (szDir.isEmpty())
        return;
    const QFileInfoList files = QDir(szDir).entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo& info : files) {
        if (!info.isWritable())
            continue;
        const long lError = QoFileSvc::remove(info.absoluteFilePath());
        PEK_TRC1("QoPekLogicPriv::removeFiles:  remove: %s, lError=%ld", PEK_CZ(info.absoluteFilePath()), lError);
    }
}

// ---------------------------------------------------------------- entry object

QString QoPekLogic::getApplPath()
{
    return m_pPriv->getApplPath();
}

QString QoPekLogic::getPekWritePath()
{
    return m_pPriv->getPekWritePath();
}

QString QoPekLogic::getPekWritePathWithNcu()
{
    // Before the folders are set up a bare "/<name>" would point at the file system's root.
    if (!m_pPriv || m_pPriv->getPekWritePath().isEmpty())
        return QString();
    return QStringLiteral("%1/%2").arg(m_pPriv->getPekWritePath(), m_pPriv->getSerialNumber());
}

QString QoPekLogic::getSessionFile(bool* pbExists)
{
    return m_pPriv->getSessionFile(pbExists);
}

long QoPekLogic::createFolder(const QString& szPath, bool bCreateParentFolders) const
{
    return m_pPriv->createFolder(szPath, bCreateParentFolders);
}

void QoPekLogic::removeFiles()
{
    m_pPriv->removeFiles(m_pPriv->getPekWritePathWithNcu());
}
