// The session file: writing, the tests part, loading with the comparison
// against the machine, and the offline merge.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopekalarmitem.h"
#include "qopekcallbackifc.h"
#include "qopekconfdata.h"
#include "qopekerrors.h"
#include "qopekinifile.h"
#include "qopeklogicbasics.h"
#include "qopeklogicpriv_p.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopekxmlfileresultbase.h"
#include "qopekxmlfiletemplatebase.h"

#include <qofilesvc.h>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

using ElementList = QVector<QoPekXmlTplElement*>;
using SectionList = QVector<QoPekStringBasedMap*>;

// Four places depend on this one name: the start tag and the end tag of the file, the cut mark of
// the offline merge, and the first element isReadableSession asks for. As a reference it takes no
// copy of the global string during static construction.
const QString& s_szRoot = g_szPekSessionRootName;
const QString s_szAlarmInformation = QStringLiteral("AlarmInformation");
const QString s_szListParameterDrv = QStringLiteral("ListParameterDbGLDrv");
const QString s_szListParameter = QStringLiteral("ListParameterDbGL");
// Type arguments for the XML writer. Repeated sections and the root items' skip blocks pass
// s_iTypeIterated, skip elements s_iTypeSkipElement, single sections and plain values s_iTypeNone.
// End tags pass 0.
const int s_iTypeNone = 1;
const int s_iTypeIterated = 3;
const int s_iTypeSkipElement = 6;

// The ten repeated configuration sections in file order; also the kinds the
// loader compares with the machine (with "FctDbGL" in place of the NC kernel's).
using SectionGetter = QVector<QoPekStringBasedMap*> (QoPekConfigData::*)();
// One row ties a section name to the configuration getter that supplies its maps. Writing and
// comparing are separate flags because two rows differ: CommissioningInformationNCK is written but
// not compared, and FctDbGL is compared but written by writeDbGLFunctionBlocks, which groups its
// sections.
struct RepeatedKind
{
    // The loader finds a kind by this name, while the section loop of the writer takes the tag
    // from each map's getSectionName(). The two must agree, or a saved section is not recognised
    // as this kind on load.
    const char* szName;
    SectionGetter getter;
    bool bWritten;  // one of the ten written by the section loop
    bool bCompared; // compared by the loader
};
// The rows with bWritten set give the order of the sections in the file. The loader goes by name,
// so it does not depend on the order of the kinds, but within one kind the n-th section of the
// file is compared with the n-th map of the getter.
const RepeatedKind s_repeatedKinds[] = {
    {"CtrlDrvDev", &QoPekConfigData::getCtrlDrvDevList, true, true},
    {"ConfigurationPlanNcGL", &QoPekConfigData::getConfigurationPlanListNcGL, true, true},
    {"ConfigurationPlanDbGL", &QoPekConfigData::getConfigurationPlanListDbGL, true, true},
    {"FunctionsPerAxisNcGL", &QoPekConfigData::getFunctionsPerAxisNcGL, true, true},
    {"FunctionsPerAxisDbGL", &QoPekConfigData::getFunctionsPerAxisDbGL, true, true},
    {"FunctionsPerAxisKX31", &QoPekConfigData::getFunctionsPerAxisKX31, true, true},
    {"CheckSumDrvDev", &QoPekConfigData::getCheckSumsDrvDev, true, true},
    {"CheckSumsAxisSpecNcGL", &QoPekConfigData::getCheckSumsAxisSpecNcGL, true, true},
    {"CheckSumsAxDrvSpecDbGL", &QoPekConfigData::getCheckSumsAxDrvSpecDbGL, true, true},
    {"CommissioningInformationNCK", &QoPekConfigData::getCommissioningInformationNCK, true, false},
    {"FctDbGL", &QoPekConfigData::getFunctionsPerAxisDBGL, false, true},
};

// When a skip element of the certificate is written.
enum class SkipWhen {
    // These values are evaluated by the switch in saveSessionSkipElements. A value without a case
    // there leaves bWrite false, so its row would write nothing.
    NcGlOutputClear,
    NcGlOutputSet,
    NoNcSafetyAndOutputClear,
    FPlcConfigured,
    NoDriveSafety,
    NoValidNcGlobalChecksum,
    NoValidDbGlobalChecksum,
    NoKX31Functions,
    Always,
};
struct SkipRow
{
    SkipWhen when;
    // Split at single blanks with empty parts kept, so a doubled blank would give an element
    // without a name. Where the list runs over several literals, each but the last must end with a
    // blank, or two names grow together.
    const char* szElements; // blank-separated, in order
};
// Rows are tested independently of one another, so several can apply in one save.
// CheckSumNCKSkipSection stands in two rows because either condition is enough for it.
const SkipRow s_skipRows[] = {
    {SkipWhen::NcGlOutputClear, "RelatedFunctionsTestSkipSection"},
    {SkipWhen::NcGlOutputSet,
     "SafeOperationalStopSkipZelmorGraph SafeSpeedSkipZelmorGraph SafeLimitsSkipZelmorGraph SafeBrakeSkipZelmorGraph"},
    {SkipWhen::NoNcSafetyAndOutputClear,
     "ExternalStopSkipSection SPLInputOutputSkipSection EStopSkipSection SafeOpStopTestSkipSection "
     "SBCTestSkipSection SafeSpeedSkipSection SafeLimitsSkipSection CheckSumNCKSkipSection "
     "CheckSumNCKSPLSkipSection CommissioningInfoSkipSection ConfigurationPlanNcGLSkipSection "
     "FunctionsPerAxisNcGLSkipSection CheckSumsAxSpecNcGLSkipSection"},
    {SkipWhen::FPlcConfigured, "CheckSumNCKSkipSection"},
    {SkipWhen::NoDriveSafety,
     "PosAdjSkipSection SafeDirectionSkipSection SafeLimitedPositionSkipSection SafeLimitedSpeedSkipSection "
     "SafeOperatingStopSkipSection SafeStop2SkipSection SafeSpeedMonSkipSection ConfigurationPlanDbGLSkipSection "
     "CheckSumsAxDrvSpecDbGLSkipSection FunctionsPerAxisDbGLSkipSection FunctionsPerAxisDbGLSkip "
     "FctDbGLDbGLSkipSection ListParameterDbGLDrvSkipSection"},
    {SkipWhen::NoValidNcGlobalChecksum, "GlobalChecksumNcglSkipSection"},
    {SkipWhen::NoValidDbGlobalChecksum, "GlobalChecksumdbglSkipSection"},
    {SkipWhen::NoKX31Functions, "FunctionsPerAxisKX31SkipSection GlobalChecksumdbglKX31Skip"},
    {SkipWhen::Always, "GlobalChecksumdbglFCPUSkip"},
};

// Skip block value and applicability of a type root, first matching row.
struct RootSkip
{
    QString szSkipValue;
    // Written as the type's value in TestApplicableForMachine: "True", "False" or "NotNecessary".
    // loadSession reads that section back and hands it to updateTestVisibility.
    QString szApplicability;
};

bool iniFlag(const char* szSection, const char* szEntry)
{
    // The entry must be a number: "1" is on, while "0", an empty text and a word such as "true"
    // all convert to 0 and count as off.
    return QoPekIniFile::ReadQopekIni(QLatin1String(szSection), QLatin1String(szEntry)).toInt() != 0;
}

const QoPekXmlTplElement* elementAt(const ElementList& elements, int i)
{
    // Null stands both for an index outside the list and for a null entry, so callers need one
    // check and may ask for the position just behind the last element.
    return i >= 0 && i < elements.size() ? elements.at(i) : nullptr;
}

bool hasLevel(const ElementList& elements, int i, int iLevel)
{
    // The level must match exactly. A loop over hasLevel therefore ends at the section's end
    // marker, at a deeper element and at the end of the list alike, and inside such a loop
    // elements.at(i) is not null.
    const QoPekXmlTplElement* p = elementAt(elements, i);
    return p && p->m_iLevel == iLevel;
}

// The element at i closes the container that starts with pStart.
bool isEndMarkerOf(const ElementList& elements, int i, const QoPekXmlTplElement* pStart)
{
    // An end marker carries the same level and name as the start, so it looks just like the start
    // of a following section of that name. The caller has to know whether children were read
    // before it trusts this answer.
    const QoPekXmlTplElement* p = elementAt(elements, i);
    return p && p->m_iLevel == pStart->m_iLevel && p->m_szName == pStart->m_szName;
}

// True when the texts of the section that starts at iStart are the machine
// section's texts one for one, in the order of its names (as a save writes
// them): the map a read of them builds would equal it, so none is built. Any
// other section (or none of the machine) is read and compared as a map.
bool isMachineSectionInOrder(const ElementList& elements, int iStart, const QoPekStringBasedMap* pMachine)
{
    const QoPekXmlTplElement* pStart = elementAt(elements, iStart);
    if (!pStart || !pMachine)
        return false;
    const QMap<QString, QString> machine = pMachine->getData();
    // File and map are walked side by side. With a machine map of A=1, B=2, the texts A=1, B=2
    // give true. B=2, A=1 gives false although the contents are equal: false means "compare as
    // maps", not "different".
    auto it = machine.constBegin();
    for (int i = iStart + 1; hasLevel(elements, i, pStart->m_iLevel + 1); ++i, ++it) {
        const QoPekXmlTplElement* pElement = elements.at(i);
        // The end check has to come first, since a file section with more texts than the map would
        // otherwise read through the end iterator. A repeated name fails here too, as the map has
        // moved on to its next key.
        if (it == machine.constEnd() || pElement->m_szName != it.key() || pElement->m_szValue != it.value())
            return false;
    }
    // Entries left over in the map mean the file section is shorter than the machine's, for
    // example A=1 against A=1, B=2.
    return it == machine.constEnd();
}

// Steps over the texts of the section at riIdx, as reading them does.
void skipSectionTexts(const ElementList& elements, int& riIdx)
{
    const QoPekXmlTplElement* pStart = elementAt(elements, riIdx);
    if (!pStart)
        return;
    // Leaves riIdx on the first element that is no child, the same place
    // loadTestIndepSessionSection leaves it. loadSession relies on that, because its end marker
    // step after the branch does not know which of the two ran.
    for (++riIdx; hasLevel(elements, riIdx, pStart->m_iLevel + 1); ++riIdx) {
    }
}

// The work file of the offline merge: ".xml" of the file name becomes
// "_offline.xml"; a name without it gets "_offline.xml" appended, so the
// work file is never the input itself. The folder stays as it is.
QString offlineWorkFileName(const QString& szFileName)
{
    // The test looks at the file name without its folder, and it is case-sensitive: "session.xml"
    // becomes "session_offline.xml", "SESSION.XML" becomes "SESSION.XML_offline.xml". A folder
    // with ".xml" in its name is left alone.
    const QFileInfo info(szFileName);
    QString szName = info.fileName();
    if (szName.contains(QLatin1String(".xml")))
        szName.replace(QLatin1String(".xml"), QLatin1String("_offline.xml"));
    else
        szName += QLatin1String("_offline.xml");
    // Cutting the old name off the end keeps the folder text and its separator exactly as given,
    // so the work file lies beside the session it will replace.
    return szFileName.left(szFileName.size() - info.fileName().size()) + szName;
}

} // namespace

// ---------------------------------------------------------------- writing

long QoPekLogicPriv::saveOnlineSession(const QString& szFileName)
{
    // The helpers called below write through this same m_XmlUtils object, so the file has to be
    // open before the first of them and is closed after the last. Their order here is the order of
    // the sections in the file.
    QoPekXmlUtils& xml = m_XmlUtils;
    xml.openFile(szFileName, true);
    Q_EMIT m_pLogic->progressChanged(szFileName, 0);
    xml.writeLine(g_szPekXmlDeclaration);
    xml.writeText(g_szPekXmlGeneratorComment);
    xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, s_szRoot, s_iTypeNone, QString(), false);

    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    QVector<SectionList> repeated;
    // The 2 stands for the two steps reported before the repeated sections: the skip elements and
    // the overview sections. It also keeps the divisor above zero when there are no tests. With 10
    // tests and 18 repeated sections iCount is 30, and the first two reports are 3 and 6 percent.
    int iCount = m_Tests.size() + 2;
    for (const RepeatedKind& kind : s_repeatedKinds) {
        if (!kind.bWritten)
            continue;
        repeated.append((pConfigData->*kind.getter)());
        iCount += repeated.last().size();
    }
    PEK_TRC1("QoPekLogic::saveSession iElementCount=%d", iCount);

    saveSessionSkipElements();
    Q_EMIT m_pLogic->progressChanged(szFileName, 100 / iCount);

    // The date has to be set before the general info section is written, because saveXmlSection
    // takes the object's data over into its elements at the moment of the call.
    m_OverviewData.m_pSessGeneralInfo->updateCertificateGenerationDate();
    saveXmlSection(m_OverviewData.m_pSessMachineInfo, nullptr, true, false);
    saveXmlSection(m_OverviewData.m_pSessModificationInfo, nullptr, true, false);
    saveXmlSection(m_OverviewData.m_pSessGeneralInfo, nullptr, true, false);
    // Matches the 2 in iCount. In the example of 10 tests and 18 sections the loop below runs from
    // 3 to 20, that is from 10 to 66 percent, and saveTestsSession goes on from 20.
    int iReady = 2;
    Q_EMIT m_pLogic->progressChanged(szFileName, 200 / iCount);

    saveTestIndepSessionSection(pConfigData->getControlInformation(), QStringLiteral("ControlInformation"), false,
                                QString());
    for (const SectionList& sections : qAsConst(repeated)) {
        for (QoPekStringBasedMap* pMap : sections) {
            const QString szName = pMap ? pMap->getSectionName() : QString();
            saveTestIndepSessionSection(pMap, szName, true, QString());
            ++iReady;
            const int iPercent = iReady * 100 / iCount;
            PEK_TRC2("QoPekLogic::saveSession %s section %d iPercent=%d", PEK_CZ(szName), iReady, iPercent);
            Q_EMIT m_pLogic->progressChanged(szFileName, iPercent);
        }
    }
    // These two stand outside the section loop because they nest: functions in blocks, parameters
    // in a list for each drive. The loader compares both with the machine.
    writeDbGLFunctionBlocks(pConfigData->getFunctionsPerAxisDBGL());
    writeDbGLParameterList(pConfigData->getDbGLParameterList());
    // The loader has no comparison for this section or the two after it; on load they take the
    // general path through loadTest.
    saveTestIndepSessionSection(pConfigData->getCheckSumsGlobal(), QStringLiteral("CheckSumGlobal"), false, QString());
    saveTestIndepSessionSection(pConfigData->getCheckSumsNckSpl(), QStringLiteral("CheckSumNCKSPL"), false, QString());
    saveTestIndepSessionSection(pConfigData->getCommissioningInformationPLC(),
                                QStringLiteral("CommissioningInformationPLC"), false, QString());

    // The tests part must follow the whole configuration part. saveOfflineSession keeps what
    // stands before the first "Procedure" element under the root and writes the rest anew, so a
    // configuration section placed after this call would be lost in an offline save.
    saveTestsSession(szFileName, iReady);

    xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, s_szRoot, 0, QString(), false);
    xml.writeLine(QString());
    // The helpers report no write errors on the way, so success is judged here. On failure the
    // saved folder name stays as it was.
    if (!xml.closeFile())
        return QOPEK_ERR_FILE_NOT_WRITABLE;
    // Offline, the per-control folder is found again through this name. The
    // ini file is rewritten (and synced to disk) only when the name changes:
    // the session is saved after every test.
    const QString szSerialNumber = getSerialNumber();
    if (QoPekIniFile::ReadQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir")) != szSerialNumber)
        QoPekIniFile::WriteQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir"), szSerialNumber);
    return 0;
}

long QoPekLogicPriv::saveSessionSkipElements()
{
    // This switch is tested before anything else, so with it on not even the modification element
    // is written and the call still counts as successful.
    if (iniFlag("debug", "showSkippedSections")) {
        PEK_TRC1("QoPekLogicPriv::saveSessionSkipElements showSkippedSections=true!!");
        return 0;
    }
    // A skip element has no value: its name and type carry the whole message.
    auto writeSkip = [this](const QString& szName) {
        m_XmlUtils.writeElement(QoPekXmlUtils::PEK_XML_LEAF, szName, s_iTypeSkipElement, QString(), false);
    };
    if (!m_OverviewData.isModificationDocument())
        writeSkip(QStringLiteral("ModificationCertificateSkip"));
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance(nullptr);
    if (!pConfigData) {
        PEK_TRC1("saveSessionSkipElements error! pConfigData=0!");
        return -1;
    }

    // Debug mode makes both kinds of safety count as present without asking the configuration.
    // Otherwise NC safety needs the ini switch as well as configured axes: two axes with
    // enableNcGlTests=0 still give false.
    const bool bDebug = g_pekLogicBasics.isUseDebugEnabled();
    const bool bNcGl = bDebug || (iniFlag("debug", "enableNcGlTests") && pConfigData->hasNcGlSafetyAxes());
    const bool bDbGl = bDebug || !pConfigData->getDbGlSafetyDrives().isEmpty();
    const bool bNcGlOutput = m_bNcGlOutput;
    PEK_TRC1("bUseDebugSettings=%d, hasNcGl=%d, hasDbGl=%d, bFromKorvlinkNc=%d", bDebug, bNcGl, bDbGl, bNcGlOutput);
    // May be null. The two checksum rows then write nothing, since without the section it is not
    // known whether a checksum is valid.
    const QoPekCheckSumGlobal* pGlobal = pConfigData->getCheckSumsGlobal();

    for (const SkipRow& row : s_skipRows) {
        bool bWrite = false;
        switch (row.when) {
        // This case and the next are opposites, so exactly one of the first two table rows is
        // written in a save.
        case SkipWhen::NcGlOutputClear:
            bWrite = !bNcGlOutput;
            break;
        case SkipWhen::NcGlOutputSet:
            bWrite = bNcGlOutput;
            break;
        case SkipWhen::NoNcSafetyAndOutputClear:
            // The output flag alone keeps the NC sections in the certificate, even where the
            // configuration shows no NC safety axes.
            bWrite = !bNcGl && !bNcGlOutput;
            break;
        case SkipWhen::FPlcConfigured:
            bWrite = pConfigData->isFPlcConfigured();
            break;
        case SkipWhen::NoDriveSafety:
            bWrite = !bDbGl;
            break;
        case SkipWhen::NoValidNcGlobalChecksum:
            bWrite = pGlobal && !pGlobal->m_bNcGlChecksumValid;
            break;
        case SkipWhen::NoValidDbGlobalChecksum:
            bWrite = pGlobal && !pGlobal->m_bDbGlChecksumValid;
            break;
        case SkipWhen::NoKX31Functions:
            bWrite = pConfigData->getFunctionsPerAxisKX31().isEmpty();
            break;
        case SkipWhen::Always:
            bWrite = true;
            break;
        }
        if (!bWrite)
            continue;
        const QStringList names = QString::fromLatin1(row.szElements).split(QLatin1Char(' '));
        for (const QString& szName : names)
            writeSkip(szName);
    }
    return 0;
}

void QoPekLogicPriv::saveTestIndepSessionSection(QoPekStringBasedMap* pMap, const QString& szSectionName,
                                                 bool bIterated, const QString& szStartTagSuffix)
{
    QoPekXmlUtils& xml = m_XmlUtils;
    // The suffix carries attributes for the start tag alone: FctDbGL with driveId="2" opens as one
    // tag text, while the end tag below takes the bare name. The trim removes the blank that is
    // left when there is no suffix.
    const QString szStartTag = (szSectionName + QLatin1Char(' ') + szStartTagSuffix).trimmed();
    xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, szStartTag, bIterated ? s_iTypeIterated : s_iTypeNone, QString(),
                     false);
    // Without a map the section is still opened and closed, so the tags stay balanced and the
    // section appears with no content.
    if (pMap) {
        // Both maps are in key order: the attributes are walked beside the
        // values instead of looked up for each.
        const QMap<QString, QString> data = pMap->getData();
        const QoPekAttributeMap attributes = pMap->getAllAttributes();
        const QVector<QoPekXmlAttribute> none;
        auto itAttributes = attributes.constBegin();
        for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
            // With values for A, B, C and attributes for B and BB: A finds B waiting and gets
            // none, B matches, and for C the loop passes B and BB and ends. Attributes of a name
            // without a value are passed over in this way. The walk needs both maps sorted by the
            // same key order.
            while (itAttributes != attributes.constEnd() && itAttributes.key() < it.key())
                ++itAttributes;
            const bool bHas = itAttributes != attributes.constEnd() && itAttributes.key() == it.key();
            xml.writeElementWithAttributes(QoPekXmlUtils::PEK_XML_LEAF, it.key(), bHas ? itAttributes.value() : none,
                                           it.value(), false);
        }
    } else {
        PEK_TRC1("QoPekLogicPriv::saveTestIndepSessionSection %s: pPekStringMap=0!", PEK_CZ(szSectionName));
    }
    xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, szSectionName, 0, QString(), false);
}

void QoPekLogicPriv::writeDbGLFunctionBlocks(const QVector<QoPekStringBasedMap*>& sections)
{
    const QString szBlock = QStringLiteral("FctDbGLBlock");
    for (int i = 0; i < sections.size(); ++i) {
        // driveId is the place within the block, 0 to 5, not the number of a drive. Eight sections
        // give one block with 0 to 5 and a second with 0 and 1. On load the FctDbGL sections are
        // counted by name, not by block.
        const int iInBlock = i % 6;
        if (iInBlock == 0)
            m_XmlUtils.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, szBlock, s_iTypeNone, QString(), false);
        saveTestIndepSessionSection(sections.at(i), QStringLiteral("FctDbGL"), false,
                                    QStringLiteral("driveId=\"%1\"").arg(iInBlock));
        // A block closes when it is full or when the list ends. With exactly six sections both
        // hold at i = 5, and the one condition writes a single end tag. An empty list opens no
        // block and so closes none.
        if (iInBlock == 5 || i == sections.size() - 1)
            m_XmlUtils.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, szBlock, 0, QString(), false);
    }
}

void QoPekLogicPriv::writeDbGLParameterList(const QMap<QString, QoPekDbGLParameterList>& lists)
{
    QoPekXmlUtils& xml = m_XmlUtils;
    // Names as QStrings of static data: thousands of parameters are written.
    auto leaf = [&xml](const QString& szName, const QString& szValue) {
        xml.writeElement(QoPekXmlUtils::PEK_XML_LEAF, szName, s_iTypeNone, szValue, false);
    };
    // The lists come out in the order of the map's keys. On load the list to compare with is
    // looked up by the driveIdentifier written here, so the map has to be keyed by that same text.
    for (const QoPekDbGLParameterList& list : lists) {
        xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, s_szListParameterDrv, s_iTypeNone, QString(), false);
        leaf(QStringLiteral("ListParameterDbGLAxisSpindle"), list.axisSpindle);
        leaf(QStringLiteral("ListParameterDbGLCUIdentifier"), list.cuIdentifier);
        leaf(QStringLiteral("ListParameterDbGLDriveIdentifier"), list.driveIdentifier);
        leaf(QStringLiteral("ListParameterMtnFctDriveIdentifier"), list.mtnFctDriveIdentifier);
        for (const QoPekDbGLParameter& parameter : list.parameters) {
            xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, s_szListParameter, s_iTypeNone, QString(), false);
            leaf(QStringLiteral("ListParameterDescription"), parameter.description);
            leaf(QStringLiteral("ListParameterNumber"), parameter.number);
            // The attributes are written with the value but are not read back:
            // isDbGLParameterMismatch takes over the description, number and value texts.
            xml.writeElementWithAttributes(QoPekXmlUtils::PEK_XML_LEAF, QStringLiteral("ListParameterValue"),
                                           parameter.attributes, parameter.value, false);
            xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, s_szListParameter, 0, QString(), false);
        }
        xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, s_szListParameterDrv, 0, QString(), false);
    }
}

void QoPekLogicPriv::saveXmlSection(QoPekXmlFileBase* pSection, QoPekTest* pTest, bool bSession, bool bUseDefault)
{
    if (!pSection)
        return;
    // Brings the section's elements up to date with its data. It has to run before getXmlElements,
    // or the file would get the values of an earlier update.
    pSection->updateXmlFromData();
    ElementList elements;
    pSection->getXmlElements(elements);
    // Element 0 is the section objects' unnamed placeholder; element 1 the section element.
    if (elements.size() < 2 || !elements.at(1))
        return;
    QoPekXmlUtils& xml = m_XmlUtils;
    const QoPekXmlTplElement* pHead = elements.at(1);
    xml.writeElementWithAttributes(QoPekXmlUtils::PEK_XML_START_TAG, pHead->m_szName, pHead->m_attributes, QString(),
                                   false);
    for (int i = 2; i < elements.size(); ++i) {
        const QoPekXmlTplElement* pElement = elements.at(i);
        if (!pElement)
            continue;
        // Declared outside the condition because szValue below is a reference: it points either to
        // this text or to the element's own value, and both outlive the write. With bUseDefault
        // the current value is left out of the file.
        QString szDefault;
        if (bUseDefault)
            szDefault = pSection->getXmlDefaultValue(pElement->m_szName);
        const QString& szValue = bUseDefault ? szDefault : pElement->m_szValue;
        if (pElement->m_attributes.isEmpty())
            xml.writeElement(QoPekXmlUtils::PEK_XML_LEAF, pElement->m_szName, s_iTypeNone, szValue, false);
        else
            xml.writeElementWithAttributes(QoPekXmlUtils::PEK_XML_LEAF, pElement->m_szName, pElement->m_attributes,
                                           szValue, false);
    }
    // The alarms go in before the section's end tag, so that they become children of the test's
    // section. A test without alarm recording gets none, and the overview sections come with pTest
    // null and skip this part.
    if (pTest) {
        if (!pTest->getPageCmdDataPtr().m_bCollectAlarms)
            PEK_TRC2("saveXmlSection: Testfall hat keine Alarmaufzeichnung");
        else if (bSession)
            saveXmlSessionAlarm(pTest);
        else
            saveXmlTemplateAlarm(pTest);
    }
    xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, pHead->m_szName, 0, QString(), false);
}

long QoPekLogicPriv::saveTestsSession(const QString& szFileName, int iElementsReady)
{
    QoPekXmlUtils& xml = m_XmlUtils;
    // The caller says how many steps are behind it. Online these are the elements written so far,
    // offline the kept lines: 900 kept lines and 100 tests make the first test report 90 percent
    // and the last 100.
    const int iTotal = m_Tests.size() + iElementsReady;
    QVector<QPair<QString, QString>> applicability;
    for (int i = 0; i < m_Tests.size(); ++i) {
        const int iPercent = iTotal > 0 ? (iElementsReady + 1 + i) * 100 / iTotal : 100;
        PEK_TRC2("QoPekLogicPriv::saveTestsSession test %d iPercent=%d", i, iPercent);
        if (m_pCallback)
            m_pCallback->setProgress(szFileName, iPercent);
        QoPekTest* pTest = m_Tests.at(i);
        QoPekTestBase* pCase = pTest ? pTest->getTestBasePtr() : nullptr;
        QoPekXmlFileResultBase* pSection = pCase ? pCase->getXmlSessionDataPtr() : nullptr;
        // A test without session data leaves no section and no entry in the list of applicable
        // types.
        if (!pSection)
            continue;
        // An instance carries results and is written in full. A root item stands for its type: it
        // adds an applicability entry and, where the type has nothing to show, a skip block.
        if (!pTest->getIsRootItem()) {
            saveXmlSection(pSection, pTest, true, false);
            continue;
        }
        // Stays like this for a visible type with instances: applicable, and no skip block, since
        // the instances' own sections follow or precede it in the list.
        RootSkip skip{QString(), QStringLiteral("True")};
        if (!m_pLogic->hasInstances(pTest) || pTest->getIsHidden()) {
            // The order of the checks decides the reason. Under a template it is the template's
            // absence whatever the test state. Without one, a type that is both deactivated and
            // hidden is reported as deactivated, not as not configured. A type that was merely not
            // run remains applicable.
            if (m_bTemplateActive)
                skip = {QStringLiteral("TEST_TYPE_NOT_IN_TEMPLATE"), QStringLiteral("False")};
            else if (pTest->getTestState() == QOPEKTEST_NOT_NECESSARY)
                skip = {QStringLiteral("TEST_TYPE_DEACTIVATED"), QStringLiteral("NotNecessary")};
            else if (pTest->getIsHidden())
                skip = {QStringLiteral("TEST_TYPE_NOT_CONFIGURED"), QStringLiteral("False")};
            else
                skip = {QStringLiteral("TEST_NOT_RUN"), QStringLiteral("True")};
            const QString szElement =
                QStringLiteral("Procedure") + pSection->getTestPrefix(QStringLiteral("Procedure"));
            PEK_TRC2("RootItem %s: %s", PEK_CZ(szElement), PEK_CZ(skip.szSkipValue));
            xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, szElement, s_iTypeIterated, QString(), false);
            xml.writeElementWithAttributes(QoPekXmlUtils::PEK_XML_LEAF, szElement + QLatin1String("Skip"),
                                           {QoPekXmlAttribute(QStringLiteral("type"), QStringLiteral("TestNotRun")),
                                            QoPekXmlAttribute(QStringLiteral("textid"), QStringLiteral("True"))},
                                           skip.szSkipValue, false);
            xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, szElement, 0, QString(), false);
        }
        applicability.append({QStringLiteral("Test") + pSection->getTestPrefix(QString()), skip.szApplicability});
    }

    // Written after the loop because its entries are collected there, one for each root item with
    // session data. The section is written even if the list is empty.
    const QString szApplicable = QStringLiteral("TestApplicableForMachine");
    xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, szApplicable, s_iTypeNone, QString(), false);
    for (const auto& entry : qAsConst(applicability))
        xml.writeElement(QoPekXmlUtils::PEK_XML_LEAF, entry.first, s_iTypeNone, entry.second, false);
    xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, szApplicable, 0, QString(), false);
    return 0;
}

void QoPekLogicPriv::saveXmlSessionAlarm(QoPekTest* pTest)
{
    // Asked for without creating anything: a missing test or missing alarm data writes no alarm
    // block at all.
    const QoPekAlarmResultData* pAlarms = pTest ? pTest->getAlarmResultData() : nullptr;
    if (!pAlarms)
        return;
    QVector<QoPekAlarmItem> alarms;
    pAlarms->getAlarmList(alarms);
    QoPekXmlUtils& xml = m_XmlUtils;
    auto leaf = [&xml](const QString& szName, const QString& szValue) {
        xml.writeElement(QoPekXmlUtils::PEK_XML_LEAF, szName, s_iTypeNone, szValue, false);
    };
    // Each alarm becomes a block of its own. loadXmlSessionAlarms recognises start and end by the
    // block's name and the fields by theirs, so a renamed field here has to be renamed there as
    // well.
    for (const QoPekAlarmItem& alarm : qAsConst(alarms)) {
        xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, s_szAlarmInformation, s_iTypeNone, QString(), false);
        leaf(QStringLiteral("Number"), QString::number(alarm.m_lAlarmNumber));
        leaf(QStringLiteral("Text"), alarm.m_szAlarmText);
        leaf(QStringLiteral("Type"), QString::number(alarm.m_iAlarmType));
        leaf(QStringLiteral("Device"), alarm.m_szDevice);
        leaf(QStringLiteral("Enabled"), alarm.m_bEnabled ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, s_szAlarmInformation, 0, QString(), false);
    }
}

// ---------------------------------------------------------------- offline merge

namespace {

// How much deeper the next line stands after this one: start tags open a
// level, end tags and empty elements close one. Values and attributes are
// escaped, so every "<" begins markup.
int elementDepthChange(const QString& szLine)
{
    // Examples: "<A>" gives +1, "</A>" gives -1, "<A>5</A>" and "<A x="1"/>" give 0, and so does
    // the XML declaration. In "</A>" the slash is not counted a second time, because it is
    // followed by the name and not by ">".
    int iChange = 0;
    const int n = szLine.size();
    for (int i = 0; i < n; ++i) {
        if (szLine.at(i) == QLatin1Char('<') && i + 1 < n) {
            const QChar next = szLine.at(i + 1);
            if (next == QLatin1Char('/'))
                --iChange;
            else if (next != QLatin1Char('?') && next != QLatin1Char('!'))
                ++iChange;
        } else if (szLine.at(i) == QLatin1Char('/') && i + 1 < n && szLine.at(i + 1) == QLatin1Char('>')) {
            --iChange;
        }
    }
    return iChange;
}

} // namespace

bool QoPekLogicPriv::isReadableSession(const QString& szFileName)
{
    // A reader of its own leaves m_XmlUtils undisturbed. The elements are used only while this
    // reader exists.
    QoPekXmlUtils reader;
    ElementList elements;
    QString szErrorText;
    if (!reader.readXmlFile(szFileName, elements, szErrorText)) {
        PEK_TRC0("E--isReadableSession: %s", PEK_CZ(szErrorText));
        return false;
    }
    // Well-formed is not enough: an XML file of another kind fails by the name of its first
    // element.
    return !elements.isEmpty() && elements.first() && elements.first()->m_szName == s_szRoot;
}

int QoPekLogicPriv::saveOfflineSession(const QString& szFileName, long& rlError)
{
    PEK_TRC1("->QoPekLogicPriv::saveOfflineSession, %s", PEK_CZ(szFileName));
    rlError = 0;
    const QString szWorkFile = offlineWorkFileName(szFileName);
    QFile input(szFileName);
    // The method returns a number of lines, so failure shows in rlError alone. Here both are 0:
    // without an earlier session nothing is written and that is no error.
    if (!input.exists()) {
        // Nothing saved online yet: there is no configuration part to keep.
        PEK_TRC1("saveOfflineSession: inp file open error: %s", PEK_CZ(szFileName));
        return 0;
    }
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        PEK_TRC1("saveOfflineSession: inp file open error: %s", PEK_CZ(input.errorString()));
        rlError = QOPEK_ERR_FILE_NOT_WRITABLE;
        return 0;
    }
    QFile work(szWorkFile);
    // Opened without text translation, unlike the input: line ends are read in either form and
    // written as a plain "\n".
    if (!work.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        PEK_TRC1("saveOfflineSession: out file open error: %s", PEK_CZ(work.errorString()));
        rlError = QOPEK_ERR_FILE_NOT_WRITABLE;
        return 0;
    }

    // The configuration part ends where the tests part begins: the first
    // element directly inside the root whose name begins "Procedure" (a key
    // of that name deeper inside a section is no cut), or the root's end tag
    // where a file has no tests part. The writer puts one element a line.
    const QString szRootEnd = QStringLiteral("</") + s_szRoot;
    int iKept = 0;
    bool bCopied = true;
    {
        // The streams have a block of their own so that they are gone before the files under them
        // are closed.
        QTextStream in(&input);
        in.setCodec("UTF-8");
        QTextStream out(&work);
        out.setCodec("UTF-8");
        out.setGenerateByteOrderMark(false);
        // Levels as seen before a line is read: 0 for the declaration and the root's start tag, 1
        // for a section's start tag, 2 for its values, and 1 again after its end tag.
        int iDepth = 0;
        while (!in.atEnd()) {
            const QString szLine = in.readLine();
            const QString szTrimmed = szLine.trimmed();
            // Checked before the line changes the depth, so the root's end tag is still seen at
            // depth 1. The stopping line is not copied: the tests part and the root's end tag are
            // written anew below.
            if (iDepth == 1 && (szTrimmed.startsWith(QLatin1String("<Procedure")) || szTrimmed.startsWith(szRootEnd)))
                break;
            iDepth += elementDepthChange(szLine);
            out << szLine << '\n';
            ++iKept;
        }
        // Errors can surface at each layer, so the text stream is flushed and asked first, then
        // the file's buffer, then the file after closing.
        out.flush();
        bCopied = out.status() == QTextStream::Ok && in.status() == QTextStream::Ok;
    }
    input.close();
    // The flush stands on the left so that it runs even when the copy has already failed.
    bCopied = work.flush() && bCopied;
    work.close();
    bCopied = bCopied && work.error() == QFileDevice::NoError;
    PEK_TRC1("saveOfflineSession, iAnzLineKonfigData =%d", iKept);

    if (!bCopied) {
        rlError = QOPEK_ERR_FILE_NOT_WRITABLE;
    } else if (iKept == 0) {
        // An empty file, or one that starts with the tests part, has no
        // configuration part to keep: nothing would be saved.
        PEK_TRC0("E--saveOfflineSession: no configuration part in %s", PEK_CZ(szFileName));
        rlError = QOPEK_ERR_FILE_NOT_WRITABLE;
    } else if (!m_XmlUtils.appendFile(szWorkFile)) {
        rlError = QOPEK_ERR_FILE_NOT_WRITABLE;
    } else {
        // Replaces the old tests part. The cut also dropped the root's end tag, so it has to be
        // written here before the file is closed.
        saveTestsSession(szWorkFile, iKept);
        m_XmlUtils.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, s_szRoot, 0, QString(), false);
        m_XmlUtils.writeLine(QString());
        if (!m_XmlUtils.closeFile())
            rlError = QOPEK_ERR_FILE_NOT_WRITABLE;
    }
    // The session is replaced only by a complete work file that reads as a
    // session: a truncated or foreign previous file gives none.
    if (rlError == 0 && !isReadableSession(szWorkFile)) {
        PEK_TRC0("E--saveOfflineSession: the merge of %s is no session", PEK_CZ(szFileName));
        rlError = QOPEK_ERR_FILE_NOT_WRITABLE;
    }
    if (rlError == 0) {
        const long lMove = QoFileSvc::moveFile(szWorkFile, szFileName, true);
        PEK_TRC1("moveFile: lError=0x%lX", static_cast<unsigned long>(lMove));
        // A failed move keeps its own code, unlike the failures before it, which share one.
        if (lMove != 0)
            rlError = lMove;
    }
    // Whatever step failed, the incomplete work file does not stay behind. After a successful move
    // there is nothing left to remove.
    if (rlError != 0)
        QFile::remove(szWorkFile);
    PEK_TRC1("<-QoPekLogicPriv::saveOfflineSession, iAnzLine=%d", iKept);
    return iKept;
}

// ---------------------------------------------------------------- entry points

long QoPekLogic::saveSession(QString szFileName)
{
    PEK_TRC0("->QoPekLogic::saveSession, %s", PEK_CZ(szFileName));
    QoPekLogicPriv* d = m_pPriv;
    // The caller gets 0 in read-only mode, so a return of 0 does not prove that a file was
    // written.
    if (isReadOnlyModeActive()) {
        PEK_TRC0("<-QoPekLogic::saveSession: file NOT SAVED because of read-only mode");
        return 0;
    }
    if (szFileName.isEmpty())
        szFileName = d->getSessionFile(nullptr);

    long lRet = 0;
    // The merge is chosen offline and also when initialisation ended with offline results. It
    // takes the configuration part from the existing file instead of asking the configuration
    // object, and writes just the tests part anew.
    if (!isOnline() || d->m_eReasonInitBroken == PEK_INIT_RESULTS_OFFLINE) {
        // The returned number of lines is of no use here; the outcome arrives in lRet.
        d->saveOfflineSession(szFileName, lRet);
    } else {
        lRet = d->saveOnlineSession(szFileName);
        Q_EMIT progressChanged(szFileName, 100);
    }
    if (lRet != 0)
        d->showError(d->getText(QStringLiteral("PEK_ERROR")),
                     QStringLiteral("%1:\n%2").arg(d->getText(QStringLiteral("PEK_ERROR")), szFileName));
    PEK_TRC0("<-QoPekLogic::saveSession, lRet=0x%lX", static_cast<unsigned long>(lRet));
    return lRet;
}

// ---------------------------------------------------------------- loading

long QoPekLogicPriv::loadSession(const QString& szFileName)
{
    PEK_TRC0("->QoPekLogicPriv::loadSession, %s", PEK_CZ(szFileName));
    // Reset before anything can fail, so a load that ends early does not leave the position or the
    // flags of a previous one.
    m_iLoadingTestIdx = 0;
    m_bForeignSessionLoaded = false;
    m_bNcGlOutput = false;

    long lError = 0;
    QString szFile = szFileName;
    ElementList elements;
    QString szErrorText;
    bool bRead = false;
    // The existence check applies to the default file. A name passed in goes straight to the
    // reader, whose failure is handled below.
    if (szFile.isEmpty()) {
        bool bExists = false;
        szFile = getSessionFile(&bExists);
        if (!bExists) {
            PEK_TRC1("loadSession: file does not exist");
            lError = QOPEK_ERR_INPUT_FILE_MISSING;
        }
    }
    if (lError == 0)
        bRead = m_XmlUtils.readXmlFile(szFile, elements, szErrorText);

    QoPekStringBasedMap applicability;
    bool bStopped = false;
    if (!bRead) {
        // Reported by code with or without a callback; the box needs one.
        if (m_pCallback) {
            // With a callback a missing default file also ends with the "not readable" code, since
            // it replaces the one set above. Without a callback the "missing" code is kept.
            showError(getText(QStringLiteral("PEK_XML_READ_ERROR")), szErrorText);
            lError = QOPEK_ERR_FILE_NOT_READABLE;
        } else if (lError == 0) {
            lError = QOPEK_ERR_FILE_NOT_READABLE;
        }
    } else {
        if (m_pCallback)
            m_pCallback->setProgress(szFile, 0);
        QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
        // The machine's sections are fetched once, before the loop. A kind without any section
        // still gets an entry, so that the count check at the end covers it.
        QMap<QString, SectionList> machine;
        QMap<QString, int> counts;
        for (const RepeatedKind& kind : s_repeatedKinds)
            if (kind.bCompared)
                machine.insert(QLatin1String(kind.szName), (pConfigData->*kind.getter)());
        // One map for every comparison; loadTestIndepSessionSection empties it before filling it.
        QoPekStringBasedMap scratch;
        QVector<QoPekTest*> loaded;
        QHash<QString, int> rootIdx;
        // While these two are set, loadTest collects new instances in loaded instead of inserting
        // them, and remembers each type's root position. Both point to local variables, so they
        // must be cleared before this block ends.
        m_pLoadedInstances = &loaded;
        m_pLoadedRootIdx = &rootIdx;
        // A mismatch does not end the load: the tests are still read and later configuration
        // sections are stepped over. bStopped marks the one case that breaks off, a different
        // parameter list.
        bool bMismatch = false;
        const int iCount = elements.size();
        // The handlers move i forward themselves, and the step at the end of the body puts it back
        // where the loop's own increment is right.
        for (int i = 0; i < iCount; ++i) {
            const QoPekXmlTplElement* pElement = elements.at(i);
            if (!pElement)
                continue;
            // Multiplied in 64 bits, because i times 100 leaves the range of a 32-bit int from
            // about 21 million elements on.
            const int iPercent = int(qint64(i) * 100 / iCount);
            PEK_TRC3("loadSession loading %s iPercent=%d", PEK_CZ(szFile), iPercent);
            if (m_pCallback)
                m_pCallback->setProgress(szFile, iPercent);
            const int iStart = i;
            const QString& szName = pElement->m_szName;
            if (szName == QLatin1String("ControlInformation")) {
                // A section equal to the machine's, its texts in the order of
                // their names as a save writes them, is only stepped over; so
                // is any after a mismatch.
                if (bMismatch || isMachineSectionInOrder(elements, i, pConfigData->getControlInformation())) {
                    skipSectionTexts(elements, i);
                } else {
                    loadTestIndepSessionSection(elements, i, &scratch);
                    if (!scratch.isEqual(pConfigData->getControlInformation())) {
                        PEK_TRC1("loadSession mismatch: ControlInformation data maps are different");
                        bMismatch = true;
                    }
                }
            } else if (szName == QLatin1String("TestApplicableForMachine")) {
                loadTestIndepSessionSection(elements, i, &applicability);
            } else if (machine.contains(szName)) {
                // Counts from 1. The third CtrlDrvDev section gets k = 3 and is compared with
                // sections.at(2); if the machine has just two, the size check below reports the
                // mismatch before that access.
                const int k = ++counts[szName];
                const SectionList& sections = machine[szName];
                if (bMismatch || (sections.size() >= k && isMachineSectionInOrder(elements, i, sections.at(k - 1)))) {
                    skipSectionTexts(elements, i);
                    PEK_TRC2("loadSession: %s section %d", PEK_CZ(szName), k);
                } else {
                    loadTestIndepSessionSection(elements, i, &scratch);
                    PEK_TRC2("loadSession: %s section %d", PEK_CZ(szName), k);
                    if (sections.size() < k) {
                        PEK_TRC1("loadSession mismatch: %s section %d not in Config Data.", PEK_CZ(szName), k);
                        bMismatch = true;
                    } else if (!scratch.isEqual(sections.at(k - 1))) {
                        PEK_TRC1("loadSession mismatch: %s section %d data maps are different", PEK_CZ(szName), k);
                        bMismatch = true;
                    }
                }
            } else if (szName == s_szListParameterDrv) {
                // Breaking off here leaves the tests unread, since a save writes them after the
                // parameter lists. Instances loaded up to this point are still placed below.
                if (isDbGLParameterMismatch(elements, i)) {
                    bMismatch = true;
                    bStopped = true;
                    break;
                }
            } else {
                lError = loadTest(elements, i, true);
            }
            // Only a section with children has an end marker: after one
            // without, the element that follows starts the next one and is
            // not stepped over.
            const bool bHadChildren = i > iStart + 1;
            if (i > iStart && !(bHadChildren && isEndMarkerOf(elements, i, pElement)))
                --i;
        }
        // Cleared before the instances are placed: the placing changes the list, and the
        // remembered root positions hold for the old one.
        m_pLoadedInstances = nullptr;
        m_pLoadedRootIdx = nullptr;
        // Runs after a mismatch or a break as well, so that the instances created so far enter the
        // list instead of being left without a holder.
        placeLoadedInstances(loaded);
        if (!bStopped && !bMismatch) {
            // Finds what the loop could not: sections of the machine that the file lacks. With
            // three on the machine and two in the file, both compared equal, and only the count
            // tells.
            for (auto it = machine.constBegin(); it != machine.constEnd(); ++it) {
                if (counts.value(it.key()) != it.value().size()) {
                    PEK_TRC1("loadSession mismatch: NumItemsOfSection different");
                    bMismatch = true;
                    break;
                }
            }
        }
        // Left out under a template, and not needed once a mismatch is known.
        if (!m_bTemplateActive && !bMismatch && !m_OverviewData.getConfDataMatchFileData()) {
            PEK_TRC1("loadSession mismatch: overview data");
            bMismatch = true;
        }
        if (bMismatch) {
            // The mismatch code replaces whatever lError held. Just the online case marks the
            // session as foreign; offline the code alone tells the caller.
            if (m_pLogic->isOnline()) {
                lError = QOPEK_ERR_SESSION_MISMATCH_ONLINE;
                m_bForeignSessionLoaded = true;
            } else {
                lError = QOPEK_ERR_SESSION_MISMATCH_OFFLINE;
            }
        }
    }

    // Needed after the placing, which moved the tests to new positions.
    updateModelIndex();
    // A file that could not be read, or whose load stopped before its list
    // of applicable types, leaves the types shown or hidden as they were.
    if (bRead && !bStopped)
        updateTestVisibility(applicability.getData());
    // Covers the whole list, not just the loaded instances, and leaves out tests that have not
    // been completed.
    for (QoPekTest* pTest : qAsConst(m_Tests))
        if (pTest && pTest->isTestExecutionCompleted())
            pTest->updateLimitItemsForSessionLoad();
    if (m_pCallback)
        m_pCallback->setProgress(szFile, 100);
    PEK_TRC0("<-QoPekLogicPriv::loadSession lError=0x%lX", static_cast<unsigned long>(lError));
    return lError;
}

void QoPekLogicPriv::placeLoadedInstances(const QVector<QoPekTest*>& instances)
{
    if (instances.isEmpty())
        return;
    // Grouping by type keeps the file's order within a type, whatever order the types have among
    // each other.
    QMap<QString, QVector<QoPekTest*>> byType;
    for (QoPekTest* pTest : instances)
        byType[pTest->getTypKey()].append(pTest);
    // Each type's new instances go after its last entry.
    QMap<int, QString> afterIndex;
    // Positions refer to the list before the change. A type to place has an entry there, because
    // loadTest creates instances from a root it found in this list.
    for (auto it = byType.constBegin(); it != byType.constEnd(); ++it)
        afterIndex.insert(findLastInstanceIdx(m_Tests, it.key()), it.key());
    // A new list is built because inserting into the old one would shift the positions just found.
    // From A, B, B1 and the loaded B2, A1, B3 it becomes A, A1, B, B1, B2, B3.
    QVector<QoPekTest*> list;
    list.reserve(m_Tests.size() + instances.size());
    for (int i = 0; i < m_Tests.size(); ++i) {
        list.append(m_Tests.at(i));
        const auto it = afterIndex.constFind(i);
        if (it != afterIndex.constEnd())
            list += byType.value(it.value());
    }
    m_Tests = list;
}

void QoPekLogicPriv::loadTestIndepSessionSection(const ElementList& elements, int& riIdx, QoPekStringBasedMap* pMap)
{
    // Without a start element or a map neither riIdx nor the map's old content is touched.
    const QoPekXmlTplElement* pStart = elementAt(elements, riIdx);
    if (!pStart || !pMap)
        return;
    // The caller uses one map for many sections; names from the section before would otherwise
    // make equal sections look different.
    pMap->clearData();
    for (++riIdx; hasLevel(elements, riIdx, pStart->m_iLevel + 1); ++riIdx)
        pMap->setData(elements.at(riIdx)->m_szName, elements.at(riIdx)->m_szValue);
}

bool QoPekLogicPriv::isDbGLParameterMismatch(const ElementList& elements, int& riIdx)
{
    const QoPekXmlTplElement* pStart = elementAt(elements, riIdx);
    if (!pStart)
        return false;
    const int iChildLevel = pStart->m_iLevel + 1;
    QoPekDbGLParameterList loaded;
    // The index moves on before an element is evaluated, so that at a parameter it already stands
    // on the first field.
    ++riIdx;
    while (hasLevel(elements, riIdx, iChildLevel)) {
        const QoPekXmlTplElement* pElement = elements.at(riIdx);
        const QString& szName = pElement->m_szName;
        ++riIdx;
        if (szName == QLatin1String("ListParameterDbGLAxisSpindle")) {
            loaded.axisSpindle = pElement->m_szValue;
        } else if (szName == QLatin1String("ListParameterDbGLCUIdentifier")) {
            loaded.cuIdentifier = pElement->m_szValue;
        } else if (szName == QLatin1String("ListParameterDbGLDriveIdentifier")) {
            loaded.driveIdentifier = pElement->m_szValue;
        } else if (szName == QLatin1String("ListParameterMtnFctDriveIdentifier")) {
            loaded.mtnFctDriveIdentifier = pElement->m_szValue;
        } else if (szName == s_szListParameter) {
            QoPekDbGLParameter parameter;
            // The fields of a parameter lie two levels below the list's start. They are told apart
            // by name, so their order does not matter, and unknown ones are passed over.
            for (; hasLevel(elements, riIdx, iChildLevel + 1); ++riIdx) {
                const QoPekXmlTplElement* pField = elements.at(riIdx);
                if (pField->m_szName == QLatin1String("ListParameterDescription"))
                    parameter.description = pField->m_szValue;
                else if (pField->m_szName == QLatin1String("ListParameterNumber"))
                    parameter.number = pField->m_szValue;
                else if (pField->m_szName == QLatin1String("ListParameterValue"))
                    parameter.value = pField->m_szValue;
            }
            loaded.parameters.append(parameter);
            // The end marker has the name and level of a parameter's start. Without this step the
            // outer loop would take it for one more parameter and append an empty one.
            if (isEndMarkerOf(elements, riIdx, pElement))
                ++riIdx;
        }
    }
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance(nullptr);
    // Without a configuration object there is nothing to compare with, which does not count as a
    // mismatch.
    if (!pConfigData)
        return false;
    // A drive the machine does not know yields a default-constructed list, and the loaded one is
    // compared with that.
    const QoPekDbGLParameterList machine = pConfigData->getDbGLParameterList().value(loaded.driveIdentifier);
    const bool bMismatch = loaded != machine;
    if (bMismatch)
        PEK_TRC1("loadSession mismatch: parameter list of drive %s", PEK_CZ(loaded.driveIdentifier));
    return bMismatch;
}

long QoPekLogicPriv::loadTest(const ElementList& elements, int& riIdx, bool bIsSessionFile)
{
    QoPekXmlTplElement* pElement = elements.value(riIdx, nullptr);
    if (!pElement)
        return 0;
    // Kept because the key lookup gets riIdx by reference and may move it. Where nothing can be
    // filled the index goes back here, and the caller continues with the element after the start.
    const int iStart = riIdx;
    QoPekXmlFileBase* pSection = nullptr;
    const QString szKey = getTypKeyForXmlElem(pElement, riIdx, pSection);
    // The children are the elements one level deeper; a section without any
    // takes nothing of what follows it.
    const int iLevel = pElement->m_iLevel + 1;
    if (szKey.isEmpty()) {
        // Neither a key nor a section object: the element is unknown, and its children are then
        // looked at one by one by the caller. With a section object but no key it is a section
        // that belongs to no test.
        if (!pSection) {
            riIdx = iStart;
            return 0;
        }
        setXmlValues(pSection, elements, riIdx, iLevel, nullptr);
        return 0;
    }

    QoPekTest* pTest = nullptr;
    // Two ways to find the test to fill. A template, or a session without an active template,
    // makes a new instance of the type. A session under a template fills the instances the
    // template has already put into the list.
    if (!bIsSessionFile || !m_bTemplateActive) {
        int iRoot = -1;
        if (m_pLoadedInstances && m_pLoadedRootIdx) {
            const auto it = m_pLoadedRootIdx->constFind(szKey);
            // A type that was not found is remembered too, so that a file with many sections of it
            // does not search the list again for each.
            iRoot = it != m_pLoadedRootIdx->constEnd() ? it.value()
                                                       : *m_pLoadedRootIdx->insert(szKey, findRootIdx(m_Tests, szKey));
        } else {
            iRoot = findRootIdx(m_Tests, szKey);
        }
        // During a session load the instance is just collected, which keeps the remembered root
        // positions valid. A template read has no such collection and inserts into the list at
        // once.
        if (iRoot >= 0 && m_pLoadedInstances) {
            pTest = createInstance(m_Tests.at(iRoot));
            m_pLoadedInstances->append(pTest);
        } else if (iRoot >= 0) {
            pTest = insertNewTest(m_Tests.at(iRoot), false);
        }
    } else {
        // The search goes on behind the instance filled last and passes over roots and null
        // entries. For root A, A1, A2, root B, B1 it gives the positions 1, 2, 4 and then 5, which
        // is out of range. Position alone pairs a section with an instance, so file and list must
        // have the same order.
        int i = m_iLoadingTestIdx + 1;
        while (i < m_Tests.size() && (!m_Tests.at(i) || m_Tests.at(i)->getIsRootItem()))
            ++i;
        m_iLoadingTestIdx = i;
        if (i < m_Tests.size())
            pTest = m_Tests.at(i);
        else
            PEK_TRC1("QoPekLogicPriv::loadTest ERROR: m_iLoadingTestIdx=%d out of range", m_iLoadingTestIdx);
    }
    QoPekTestBase* pCase = pTest ? pTest->getTestBasePtr() : nullptr;
    QoPekXmlFileBase* pData = nullptr;
    // A session fills the test case's result section and a template its template section; the
    // casts give both branches one common type.
    if (pCase)
        pData = bIsSessionFile ? static_cast<QoPekXmlFileBase*>(pCase->getXmlSessionDataPtr())
                               : static_cast<QoPekXmlFileBase*>(pCase->getXmlTemplateDataPtr());
    if (!pData) {
        // No test to fill: the section is passed over element by element.
        riIdx = iStart;
        return 0;
    }
    setXmlValues(pData, elements, riIdx, iLevel, pTest);
    const QoPekXmlTplElement* pStop = elementAt(elements, riIdx);
    if (!bIsSessionFile && pStop && pStop->m_szName == s_szAlarmInformation) {
        // A template's alarm container ended the level.
        --riIdx;
        loadTemplateAlarms(elements, riIdx, pTest->getAlarmTemplateData());
        // Fields of the section may follow the alarm container. They need a second pass, since the
        // first one ended at the container.
        if (hasLevel(elements, riIdx, iLevel)) {
            PEK_TRC1("noch Restelemente nach Alarm, argIndex=%d: %s", riIdx, PEK_CZ(elements.at(riIdx)->m_szName));
            setXmlValues(pData, elements, riIdx, iLevel, pTest);
        }
    }
    return 0;
}

void QoPekLogicPriv::setXmlValues(QoPekXmlFileBase* pSection, const ElementList& elements, int& riIdx,
                                  int iNestingLevel, QoPekTest* pTest)
{
    if (!pSection)
        return;
    QVector<QoPekAlarmItem> alarms;
    bool bAlarms = false;
    int iNext = 0;
    while (hasLevel(elements, riIdx, iNestingLevel)) {
        const QoPekXmlTplElement* pElement = elements.at(riIdx);
        // Only a test's section has alarms. In an overview section an element of this name is
        // handled like any other value.
        if (pTest && pElement->m_szName == s_szAlarmInformation) {
            QVector<QoPekAlarmItem> block;
            // This call empties the list it gets, so each block is read into its own and then
            // appended. It also moves riIdx past at least the start of the block, which is why the
            // loop continues without a step of its own.
            loadXmlSessionAlarms(elements, riIdx, block);
            alarms += block;
            bAlarms = true;
            continue;
        }
        pSection->setReadXmlElement(*pElement, iNext);
        ++riIdx;
    }
    // The list is replaced only when the section had alarm elements; without them the test keeps
    // the alarms it holds. bAlarms is set solely with a test present, so pTest is not null here.
    if (bAlarms && pTest->getAlarmResultData())
        pTest->getAlarmResultData()->setAlarmList(alarms);
    // Comes last, when the section has received its elements: it takes them over into the data,
    // the reverse of updateXmlFromData before a write.
    pSection->updateDataFromXml();
}

int QoPekLogicPriv::loadXmlSessionAlarms(const ElementList& elements, int& riIdx, QVector<QoPekAlarmItem>& alarms)
{
    alarms.clear();
    QoPekAlarmItem current;
    bool bOpen = false;
    // Goes by names, not levels, and stops at the first element that is no part of an alarm. riIdx
    // is left on that element for the caller.
    for (; riIdx < elements.size(); ++riIdx) {
        const QoPekXmlTplElement* pElement = elements.at(riIdx);
        if (!pElement)
            break;
        const QString& szName = pElement->m_szName;
        if (szName == s_szAlarmInformation) {
            // Start and end of a block arrive under the same name, so each meeting switches
            // between open and closed. The first opens, the second appends the finished alarm, the
            // third opens the next. A block that is not closed is not appended.
            if (bOpen) {
                alarms.append(current);
            } else {
                current.m_lAlarmNumber = 0;
                // Holds for a block without a Type element.
                current.m_iAlarmType = QOPEKALARMTYP_OCCURRED;
                current.m_szAlarmText.clear();
                current.m_szDevice.clear();
            }
            bOpen = !bOpen;
        } else if (szName == QLatin1String("Number")) {
            // Decimal, as saveXmlSessionAlarm writes it; a text that is no number gives 0.
            current.m_lAlarmNumber = pElement->m_szValue.toLong(nullptr, 10);
        } else if (szName == QLatin1String("Type")) {
            current.m_iAlarmType = pElement->m_szValue.toInt(nullptr, 10);
        } else if (szName == QLatin1String("Text")) {
            current.m_szAlarmText = pElement->m_szValue;
        } else if (szName == QLatin1String("Device")) {
            current.m_szDevice = pElement->m_szValue;
        } else if (szName == QLatin1String("Enabled")) {
            current.m_bEnabled = pElement->m_szValue.toInt(nullptr, 10) != 0;
        } else {
            break;
        }
    }
    return alarms.size();
}

long QoPekLogic::loadSession(QString szFileName)
{
    const long lError = m_pPriv->loadSession(szFileName);
    // Sent whatever the result, because a load that reports a mismatch may still have added
    // instances to the list.
    Q_EMIT numTestsChanged(0);
    return lError;
}
