// Customizing templates, the custom template of the control, the certificate
// generator and the results archive.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopeklogicpriv_p.h"

#include "qopekconfdata.h"
#include "qopekerrors.h"
#include "qopekinifile.h"
#include "qopektest.h"

#include <qofilesvc.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// ---------------------------------------------------------------- private part

QString QoPekLogicPriv::getCustomTemplateFile()
{
    const QString szFolder = getPekWritePathWithNcu();
    return szFolder.isEmpty() ? QString() : QStringLiteral("%1/%2").arg(szFolder, QStringLiteral("customtemplate.xml"));
}

long QoPekLogicPriv::loadCustomTemplate()
{
    return 0;
}

void QoPekLogicPriv::unloadTemplate(bool bClearOverviewData)
{
    Q_UNUSED(bClearOverviewData)
}

int QoPekLogicPriv::loadTemplateAlarms(const QVector<QoPekXmlTplElement*>& elements, int& riIdx,
                                       QoPekAlarmTemplateData* pData)
{
    Q_UNUSED(elements)
    Q_UNUSED(riIdx)
    Q_UNUSED(pData)
    return 0;
}

// ---------------------------------------------------------------- entry object

long QoPekLogic::loadTemplate(const QString& szFileName)
{
    PEK_TRC1("QoPekLogic::loadTemplate, %s: not available yet", PEK_CZ(szFileName));
    return 0;
}

long QoPekLogic::saveTemplate(const QString& szFileName, bool bCreateFromRootTags)
{
    PEK_TRC1("QoPekLogic::saveTemplate, %s, %d: not available yet", PEK_CZ(szFileName), bCreateFromRootTags);
    return 0;
}

long QoPekLogic::checkNumberOfAxesInTemplate(const QString& szFileName, bool& rbEqual)
{
    Q_UNUSED(szFileName)
    rbEqual = true;
    return 0;
}

void QoPekLogic::continueLoading()
{
    m_pPriv->m_bForeignSessionLoaded = false;
}

void QoPekLogic::unloadTemplate(bool bClearOverviewData)
{
    Q_UNUSED(bClearOverviewData)
}

// ---------------------------------------------------------------- certificate and results archive

namespace {

// Folder trees searched for a certificate template, in this order.
const char* const kCertificateTrees[] = {"/user/", "/oem/", "/addon/", "/orvanta/"};

// Message of a job's end code: the text id per job kind (certificate, load,
// save); empty: no message. FILE_NOT_FOUND adds the detail.
struct JobEndMessage
{
    unsigned long maskedCode;
    const char* textIds[3];
};

const JobEndMessage kJobEndMessages[] = {
    {0x8000000aul, {"PEK_FILE_NOT_FOUND_ERROR", "PEK_FILE_NOT_FOUND_ERROR", "PEK_FILE_NOT_FOUND_ERROR"}},
    {0x80000101ul, {"PEK_RESULT_SYNTAX_ERROR", "PEK_RESULT_SYNTAX_ERROR", "PEK_RESULT_SYNTAX_ERROR"}},
    {0x80000104ul, {"PEK_RESULT_VERSION_ERROR", "PEK_RESULT_VERSION_ERROR", "PEK_UNKNOWN_ERROR"}},
    {0x80000108ul, {"", "PEK_UNKNOWN_ERROR", "PEK_UNKNOWN_ERROR"}},
    {0x80000103ul, {"", "", ""}},
};

unsigned long masked32(long lCode)
{
    return static_cast<unsigned long>(static_cast<uint32_t>(qopekMaskedCode(lCode)));
}

} // namespace

QString QoPekLogicPriv::findInCertificateTrees(const QString& szCandidate) const
{
    for (const char* tree : kCertificateTrees) {
        QString szPath = szCandidate;
        szPath.replace(QLatin1String("/orvanta/"), QLatin1String(tree));
        if (QFile::exists(szPath)) {
            PEK_TRC1("Datei %s gefunden", PEK_CZ(szPath));
            return szPath;
        }
        PEK_TRC2("Datei %s nicht gefunden", PEK_CZ(szPath));
    }
    return QString();
}

QString QoPekLogicPriv::getAtcertTemplateFile(const QString& szLanguage, bool bIsSafePLC) const
{
    QString szName = QoPekIniFile::ReadQopekIni(QStringLiteral("General"), QStringLiteral("CertifcateTemplateName"));
    if (szName.isEmpty())
        szName = bIsSafePLC ? QStringLiteral("atcerttpl_fplc") : QStringLiteral("atcerttpl");
    QString szFound =
        findInCertificateTrees(QStringLiteral("%1/%2_%3.rtf").arg(m_szAccLanguageDir, szName, szLanguage));
    if (!szFound.isEmpty())
        return szFound;
    PEK_TRC1("Datei nirgends gefunden, suche atcerttpl_deu");
    const QString szFallback = QStringLiteral("%1/atcerttpl_deu.rtf").arg(m_szAccLanguageDir);
    szFound = findInCertificateTrees(szFallback);
    return szFound.isEmpty() ? szFallback : szFound;
}

QStringList QoPekLogicPriv::getPekInputFileList()
{
    QStringList files{getSessionFile(nullptr)};
    const QString szFolder = getPekWritePathWithNcu();
    auto appendExisting = [&files](const QString& szPath) {
        if (QFile::exists(szPath))
            files << szPath;
        else
            PEK_TRC1("QoPekLogicPriv::getPekInputFileList ERROR: file does not exist %s", PEK_CZ(szPath));
    };
    for (QoPekTest* pTest : qAsConst(m_Tests)) {
        if (!pTest || pTest->getTraceGraphFile().isEmpty())
            continue;
        QString szPath = QStringLiteral("%1/%2").arg(szFolder, pTest->getTraceGraphFile());
        appendExisting(szPath);
        szPath.replace(QLatin1String(".png"), QLatin1String(".xml"), Qt::CaseInsensitive);
        appendExisting(szPath);
    }
    if (m_bTemplateActive)
        files << getCustomTemplateFile();
    return files;
}

void QoPekLogicPriv::showJobEnd(int iKind, long lError, const QString& szDetail) const
{
    if (lError == 0 || !m_pCallback)
        return;
    QString szTextId = QStringLiteral("PEK_UNKNOWN_ERROR");
    const unsigned long ulMasked = masked32(lError);
    for (const JobEndMessage& row : kJobEndMessages) {
        if (row.maskedCode == ulMasked) {
            szTextId = QLatin1String(row.textIds[iKind]);
            break;
        }
    }
    if (szTextId.isEmpty())
        return;
    QString szText = getText(szTextId);
    if (ulMasked == 0x8000000aul)
        szText = QStringLiteral("%1:\n%2").arg(szText, szDetail);
    showError(getText(QStringLiteral("PEK_ERROR")), szText);
}

void QoPekLogicPriv::dropResultsUnpackFolder()
{
    m_pResultsUnpackDir.reset();
}

bool QoPekLogicPriv::takeUnpackedResults()
{
    if (!m_pResultsUnpackDir)
        return true;
    const QString szFolder = getPekWritePathWithNcu();
    removeFiles(szFolder);
    bool bOk = true;
    const QFileInfoList files = QDir(m_pResultsUnpackDir->path()).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        const long lError =
            QoFileSvc::moveFile(info.absoluteFilePath(), QStringLiteral("%1/%2").arg(szFolder, info.fileName()), true);
        if (lError) {
            PEK_TRC0("E--QoPekLogicPriv::takeUnpackedResults, %s: lError=0x%lX", PEK_CZ(info.fileName()),
                     static_cast<unsigned long>(lError));
            bOk = false;
        }
    }
    dropResultsUnpackFolder();
    return bOk;
}

long QoPekLogic::generateCertificate(const QString& szFileName, const QString& szLanguage, const QString& szFurther)
{
    PEK_TRC1("->QoPekLogic::generateCertificate, %s, %s", PEK_CZ(szFileName), PEK_CZ(szLanguage));
    if (isWorkInProgress())
        return QOPEK_ERR_GENERATOR_BUSY;
    setWorkInProgress(true);
    const QString szTitle = m_pPriv->getText(QStringLiteral("PEK_ERROR"));
    bool bSessionExists = false;
    const QString szSession = m_pPriv->getSessionFile(&bSessionExists);
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    const bool bIsSafePLC = pConfig && pConfig->isFPlcConfigured();
    const QString szTemplate = m_pPriv->getAtcertTemplateFile(szLanguage, bIsSafePLC);
    const QString szNotFound = m_pPriv->getText(QStringLiteral("PEK_FILE_NOT_FOUND_ERROR"));

    long lRet = 0;
    if (!bSessionExists) {
        m_pPriv->showError(szTitle, m_pPriv->getText(QStringLiteral("PEK_CERTIFICATE_NO_DATA")));
        lRet = QOPEK_ERR_INPUT_FILE_MISSING;
    } else if (!QFile::exists(szTemplate)) {
        m_pPriv->showError(szTitle, QStringLiteral("%1:\n%2").arg(szNotFound, szTemplate));
        lRet = QOPEK_ERR_INPUT_FILE_MISSING;
    } else if (!szFurther.isEmpty() && !QFile::exists(szFurther)) {
        m_pPriv->showError(szTitle, QStringLiteral("%1:\n%2").arg(szNotFound, szFurther));
        lRet = QOPEK_ERR_INPUT_FILE_MISSING;
    } else {
        lRet =
            m_pPriv->m_AtcGen.generateCertificate(szFileName, szSession, szTemplate, szFurther, m_pPriv->m_pCallback);
        if (lRet)
            m_pPriv->showError(szTitle, m_pPriv->getText(QStringLiteral("PEK_CERTIFICATE_GEN_FAILED")));
    }
    if (lRet)
        setWorkInProgress(false);
    PEK_TRC1("<-QoPekLogic::generateCertificate, lRet=0x%lX", static_cast<unsigned long>(lRet));
    return lRet;
}

long QoPekLogic::generateCertificateReady(long lError, const QString& szErrorArg)
{
    m_pPriv->showJobEnd(QoPekAtcGen::Certificate, lError, szErrorArg);
    return lError;
}

long QoPekLogic::saveResults(const QString& szFileName)
{
    PEK_TRC1("->QoPekLogic::saveResults, %s", PEK_CZ(szFileName));
    // A refused start is told apart from a started job, as the certificate does.
    if (isWorkInProgress())
        return QOPEK_ERR_GENERATOR_BUSY;
    setWorkInProgress(true);
    long lRet = saveSession(QString());
    if (lRet == 0)
        lRet = m_pPriv->m_AtcGen.saveResultsFile(m_pPriv->getPekInputFileList(), szFileName, m_pPriv->m_pCallback);
    if (lRet)
        setWorkInProgress(false);
    PEK_TRC1("<-QoPekLogic::saveResults, lRet=0x%lX", static_cast<unsigned long>(lRet));
    return lRet;
}

long QoPekLogic::loadResults(const QString& szFileName)
{
    PEK_TRC1("->QoPekLogic::loadResults, %s", PEK_CZ(szFileName));
    if (isWorkInProgress())
        return -1;
    setWorkInProgress(true);
    // The archive is unpacked beside the control's folder; the control's files
    // are replaced only once the whole archive has been unpacked.
    long lRet = QOPEK_ERR_INPUT_FILE_MISSING;
    const QString szFolder = m_pPriv->getPekWritePathWithNcu();
    if (!szFolder.isEmpty()) {
        m_pPriv->m_pResultsUnpackDir.reset(new QTemporaryDir(szFolder + QStringLiteral(".unpack-XXXXXX")));
        if (m_pPriv->m_pResultsUnpackDir->isValid())
            lRet = m_pPriv->m_AtcGen.loadResultsFile(szFileName, m_pPriv->m_pResultsUnpackDir->path(),
                                                     m_pPriv->m_pCallback);
    }
    if (lRet) {
        m_pPriv->dropResultsUnpackFolder();
        setWorkInProgress(false);
    }
    PEK_TRC1("<-QoPekLogic::loadResults, lRet=0x%lX", static_cast<unsigned long>(lRet));
    return lRet;
}

long QoPekLogic::saveResultsReady(long lError, const QString& szErrorArg)
{
    m_pPriv->showJobEnd(QoPekAtcGen::SaveResults, lError, szErrorArg);
    return lError;
}

long QoPekLogic::loadResultsReady(long lError, const QString& szErrorArg)
{
    if (lError) {
        m_pPriv->dropResultsUnpackFolder();
        m_pPriv->showJobEnd(QoPekAtcGen::LoadResults, lError, szErrorArg);
        return lError;
    }
    m_pPriv->initTests();
    m_pPriv->takeUnpackedResults();
    m_pPriv->loadCustomTemplate();
    // The public load: the session's own load, then numTestsChanged(0).
    return loadSession(QString());
}

void QoPekLogic::onAtcProcessReady(int iProcessType, long lError)
{
    PEK_TRC1("->QoPekLogic::onAtcProcessReady, iProcessType=%d, lError=0x%lX", iProcessType,
             static_cast<unsigned long>(lError));
    const QString szDetail = lError < 0 ? m_pPriv->m_AtcGen.getLastErrorArg(iProcessType) : QString();
    switch (iProcessType) {
    case QoPekAtcGen::Certificate:
        generateCertificateReady(lError, szDetail);
        break;
    case QoPekAtcGen::LoadResults:
        loadResultsReady(lError, szDetail);
        break;
    case QoPekAtcGen::SaveResults:
        saveResultsReady(lError, szDetail);
        break;
    default:
        break;
    }
    setWorkInProgress(false);
}
