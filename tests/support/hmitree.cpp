/*
 * Gives a test its own HMI folder tree and a reset simulator, and fills the tree with ini files,
 * shipped data and the test-case plug-in. The constructor points the process-wide HMI root at the
 * tree and the destructor clears it, so two trees alive at once would disturb each other. File
 * content goes through writeFile, while setUpMachine runs the whole preparation in order and stops
 * at the first failure.
 */
#include "hmitree.h"

#include <qohmifileaccessqt.h>
#include <qosimcontrol.h>
#include <qosimmachine.h>
#include <qosimtrace.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

HmiTree::HmiTree()
{
    QDir root(m_dir.path());
    for (const char* folder : {"orvanta/korvan/hmi/appl", "orvanta/korvan/hmi/cfg", "orvanta/korvan/hmi/lng",
                               "user", "oem", "addon"})
        root.mkpath(QString::fromLatin1(folder));
    QoHmiFileAccessQt::setHmiRoot(m_dir.path());
    QoSim::control().reset();
}

HmiTree::~HmiTree()
{
    // Runs before the members are destroyed, so the root stops pointing at m_dir while that still
    // exists.
    QoHmiFileAccessQt::setHmiRoot(QString());
    QoSim::control().reset();
}

QString HmiTree::productFolder() const
{
    return root() + QStringLiteral("/orvanta/korvan/hmi");
}

QString HmiTree::path(const QString& relative) const
{
    return root() + QLatin1Char('/') + relative;
}

bool HmiTree::writeFile(const QString& relative, const QByteArray& content) const
{
    const QString full = path(relative);
    if (!QDir().mkpath(QFileInfo(full).absolutePath()))
        return false;
    QFile file(full);
    // A short write counts as failure too, not just a failed open.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

bool HmiTree::writeIni(const QString& area, const QByteArray& content) const
{
    // "oem" gives oem/cfg/qopek.ini, while "orvanta" has its cfg folder deeper, under
    // orvanta/korvan/hmi.
    const QString folder = area == QLatin1String("orvanta") ? QStringLiteral("orvanta/korvan/hmi/cfg")
                                                            : area + QStringLiteral("/cfg");
    return writeFile(folder + QStringLiteral("/qopek.ini"), content);
}

bool HmiTree::installTestCasesPlugin() const
{
#ifdef QOPEK_TESTCASES_PLUGIN
    const QString source = QStringLiteral(QOPEK_TESTCASES_PLUGIN);
#else
    const QString source;
#endif
    const QString target = productFolder() + QStringLiteral("/appl/") + QFileInfo(source).fileName();
    // QFile::copy does not overwrite, so a plug-in left by an earlier call would make the copy
    // fail.
    QFile::remove(target);
    return !source.isEmpty() && QFile::copy(source, target);
}

bool HmiTree::installShippedFiles(const QStringList& relative, QString* pError) const
{
    for (const QString& szFile : relative) {
        QFile file(QStringLiteral(QOPEK_SOURCE_DIR "/data/") + szFile);
        // The relative path serves for source and target alike, so subfolders are kept. Files
        // installed before a failure stay in place.
        if (!file.open(QIODevice::ReadOnly) ||
            !writeFile(QStringLiteral("orvanta/korvan/hmi/") + szFile, file.readAll())) {
            *pError = QStringLiteral("cannot install ") + szFile;
            return false;
        }
    }
    return true;
}

bool HmiTree::setUpMachine(const QString& szMachine, const QStringList& shippedFiles, const QString& szPassword,
                           QString* pError) const
{
    if (!QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/") + szMachine, pError))
        return false;
    // The test types' own machine data are read only with the test-case library.
    if (!installTestCasesPlugin()) {
        *pError = QStringLiteral("cannot install the test-case plug-in");
        return false;
    }
    // The simulator and the ini file get the same password; change both together.
    QoSim::trace().setClientPassword(QStringLiteral("ClientPek"), szPassword);
    if (!writeIni(QStringLiteral("oem"), "[installation]\nTraceClientPassword=" + szPassword.toUtf8() + "\n")) {
        *pError = QStringLiteral("cannot write the installation's ini file");
        return false;
    }
    return installShippedFiles(shippedFiles, pError);
}
