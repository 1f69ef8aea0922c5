/*
 * Keeps the overview values of a test as texts under a data id and moves them to and from the XML
 * sections of sessions and templates. The table m_ovwDataProp ties each id to its element names,
 * and the section classes build their elements from it. Reading goes from a section's
 * updateDataFromXml to setData; writing goes from getData to the section's updateXmlFromData.
 * While no template is active, getData answers axis counts and the safe-logic flag from the
 * machine's values, so readConfData has to run first. Each section points back at the
 * QoPekPageOverviewData that owns it, which is why copies need sections of their own.
 */
#include "qopekpageoverviewdata.h"

#include "../foundation/qopektrace_p.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"

#include <QDate>
#include <QLocale>

#include <functional>

namespace {

// These texts are stored and written as values and are also compared with, so a change affects
// reading existing data as well as writing it.
const QString s_szTrue = QStringLiteral("True");
const QString s_szFalse = QStringLiteral("False");
const QString s_szYes = QStringLiteral("SESS_ELEM_TYPE_YES");
const QString s_szNo = QStringLiteral("SESS_ELEM_TYPE_NO");

// The numbers appear in the section columns of m_ovwDataProp. A 0 there matches no section, which
// keeps a row out of the sessions or out of the templates.
enum Section : int {
    SECTION_OVERVIEW_INFO = 1,
    SECTION_TEMPLATE_INFO = 2,
    SECTION_MACHINE_INFORMATION = 3,
    SECTION_MODIFICATION_INFORMATION = 4,
    SECTION_GENERAL_INFORMATION = 5,
};

// The last column of m_ovwDataProp. The two last kinds have a default in getData when their value
// is empty; for the first two, empty stays empty.
enum ValueKind : int {
    KIND_DERIVED = 0,
    KIND_TEXT = 1,
    KIND_TRUE_FALSE = 2,
    KIND_YES_NO_TEXT_ID = 3,
};

// Without a logic object no template counts as active.
bool isTemplateActive()
{
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    return pLogic && pLogic->isTemplateActive();
}

// Relies on the ids of the four axis counts following one another, as do the loops in readConfData
// and getConfDataMatchFileData.
bool isAxisCountId(int iId)
{
    return iId >= QoPekPageOverviewData::m_IDX_AXES_NCGL && iId <= QoPekPageOverviewData::m_IDX_OTHER_AXES;
}

// The machine's own axis count of a count row.
int axisCount(QoPekConfigData* pConfigData, int iId)
{
    // Any other id ends in the default branch, so callers first make sure that the id is an axis
    // count. The pointer must not be null, as it is not checked here.
    switch (iId) {
    case QoPekPageOverviewData::m_IDX_AXES_NCGL:
        return pConfigData->getCountElectronicNCAxesNcGL();
    case QoPekPageOverviewData::m_IDX_AXES_DBGL:
        return pConfigData->getCountElectronicNCAxesDbGL();
    case QoPekPageOverviewData::m_IDX_PLC_DRIVES_DBGL:
        return pConfigData->getCountPlcDrivesDbGL();
    default:
        return pConfigData->getCountOtherAxes();
    }
}

// One XML element of a section: its name, its attribute text and the data id under which its value
// is kept.
struct SectionRow
{
    QString szName;
    QString szAttributeSpec;
    int iDataId;
};

// The table rows of a section in row order; session sections name their
// elements by the session column, template sections by the template column.
QVector<SectionRow> sectionRows(int iSection)
{
    // The same id can have two names. Row 2 is "SerialNumber" in section 1 of a template and
    // "MachineSerialNumber" in section 3 of a session, and both lead to the same value.
    const bool bTemplate = iSection == SECTION_OVERVIEW_INFO || iSection == SECTION_TEMPLATE_INFO;
    QVector<SectionRow> rows;
    for (int i = 0; i < QoPekPageOverviewData::m_iDataPropSize; ++i) {
        const QoPekOverview_DataId& prop = QoPekPageOverviewData::m_ovwDataProp[i];
        if ((bTemplate ? prop.m_iTemplSection : prop.m_iSessSection) != iSection)
            continue;
        // The row's index is its data id, and it becomes the element's type, by which
        // forEachDataElement finds it again.
        SectionRow row{bTemplate ? prop.m_szTemplElement : prop.m_szSessElement, QString(), i};
        // The certificate generator resolves these values as text ids.
        if (iSection == SECTION_MACHINE_INFORMATION &&
            (prop.m_iValueKind == KIND_YES_NO_TEXT_ID || row.szName == QLatin1String("MachineUsesSafeProgLogicText")))
            row.szAttributeSpec = QStringLiteral("-textid True");
        rows.append(row);
    }
    return rows;
}

// Elements whose type is a data id, with their position in the list.
void forEachDataElement(QoPekXmlFileBase& section, const std::function<void(const QString&, int, int)>& action)
{
    QVector<QoPekXmlTplElement*> elements;
    section.getXmlElements(elements);
    for (int i = 0; i < elements.size(); ++i) {
        const QoPekXmlTplElement* pElement = elements.at(i);
        // The elements that the section constructors add with type -1 have no value of their own
        // and are passed over. The position still counts them.
        if (pElement && pElement->m_iType >= 0)
            action(pElement->m_szName, pElement->m_iType, i);
    }
}

// Fills the section's elements from getData, so machine values and defaults are written too, not
// just what setData stored.
void writeOverviewValues(QoPekXmlFileBase& section, QoPekPageOverviewData* pData, bool bYesNoAsTrueFalse)
{
    if (!pData)
        return;
    forEachDataElement(section, [&](const QString& szName, int iId, int) {
        QString szValue = pData->getData(iId);
        // With the flag set, the two text ids are written as plain words: SESS_ELEM_TYPE_YES
        // becomes "True" and SESS_ELEM_TYPE_NO becomes "False". Other texts pass unchanged.
        if (bYesNoAsTrueFalse) {
            if (szValue == s_szNo)
                szValue = s_szFalse;
            else if (szValue == s_szYes)
                szValue = s_szTrue;
        }
        section.setXmlValue(szName, szValue);
    });
}

// take: whether the value (which it may change) is stored for the id.
void readOverviewValues(QoPekXmlFileBase& section, QoPekPageOverviewData* pData,
                        const std::function<bool(int, int, QString&)>& take)
{
    if (!pData)
        return;
    forEachDataElement(section, [&](const QString& szName, int iId, int iPosition) {
        QString szValue = section.getXmlValue(szName);
        // An empty function means that every value is stored. It has to be tested first, since
        // calling an empty std::function throws. Because the text is passed by reference, a
        // replacement made in take is what setData receives.
        if (!take || take(iId, iPosition, szValue))
            pData->setData(iId, szValue);
    });
}

} // namespace

// ---------------------------------------------------------------- data-id record

QoPekOverview_DataId::QoPekOverview_DataId()
    : m_iTemplSection(0), m_iSessSection(0), m_iGroup(0), m_iOverviewIdx(-1), m_iValueKind(KIND_DERIVED)
{
}

QoPekOverview_DataId::QoPekOverview_DataId(int iTemplSection, const QString& szTemplElement, int iSessSection,
                                           const QString& szSessElement, const QString& szLabelTextId, int iGroup,
                                           int iOverviewIdx, int iValueKind)
    : m_iTemplSection(iTemplSection)
    , m_szTemplElement(szTemplElement)
    , m_iSessSection(iSessSection)
    , m_szSessElement(szSessElement)
    , m_szLabelTextId(szLabelTextId)
    , m_iGroup(iGroup)
    , m_iOverviewIdx(iOverviewIdx)
    , m_iValueKind(iValueKind)
{
}

QoPekOverview_DataId::QoPekOverview_DataId(const QoPekOverview_DataId& other) = default;
QoPekOverview_DataId::QoPekOverview_DataId(QoPekOverview_DataId&& other) noexcept = default;
QoPekOverview_DataId& QoPekOverview_DataId::operator=(const QoPekOverview_DataId& other) = default;
QoPekOverview_DataId& QoPekOverview_DataId::operator=(QoPekOverview_DataId&& other) noexcept = default;

// QStringLiteral accepts only a literal, so the wrapping is done by a macro and not by a function.
#define OVW_ROW(ts, te, ss, se, label, group, idx, kind)                                                               \
    QoPekOverview_DataId(ts, QStringLiteral(te), ss, QStringLiteral(se), QStringLiteral(label), group, idx, kind)

// The position of a row is its data id, counted from 0. The m_IDX_ constants, the literal ids 10
// (TestDate) and 14 (ModificationPresent) used below and the keys of m_mapData all depend on it,
// so inserting or moving a row shifts them. The section constructors read this table, so it must
// be initialised before the first QoPekPageOverviewData is built.
const QoPekOverview_DataId QoPekPageOverviewData::m_ovwDataProp[QoPekPageOverviewData::m_iDataPropSize] = {
    OVW_ROW(1, "MachineDesignation", 3, "MachineDesignation", "OVW_MACHINEDESIGNATION", 6, 0, 1),
    OVW_ROW(1, "MachineType", 3, "MachineType", "OVW_MACHINETYPE", 6, 1, 1),
    OVW_ROW(1, "SerialNumber", 3, "MachineSerialNumber", "OVW_SERIALNUMBER", 6, 2, 1),
    OVW_ROW(1, "NumberOfElectronicNCAxesNcGL", 3, "MachineNumberOfElectronicNCAxesNcGL", "", 0, -1, 0),
    OVW_ROW(1, "NumberOfElectronicNCAxesDbGL", 3, "MachineNumberOfElectronicNCAxesDbGL", "", 0, -1, 0),
    OVW_ROW(1, "NumberOfElectronicPLCDrivesDbGL", 3, "MachineNumberOfElectronicPLCDrivesDbGL", "", 0, -1, 0),
    OVW_ROW(1, "NumberOfOtherAxes", 3, "MachineNumberOfOtherAxes", "", 0, -1, 0),
    OVW_ROW(1, "Manufacturer", 3, "MachineManufacturer", "OVW_MANUFACTURER", 6, 3, 1),
    OVW_ROW(1, "PLCManufacturer", 3, "MachinePLCManufacturer", "OVW_PLC_MANUFACT", 6, 4, 1),
    OVW_ROW(1, "UltimateCustomer", 3, "MachineUltimateCustomer", "OVW_CUSTOMER", 6, 5, 1),
    OVW_ROW(0, "", 5, "TestDate", "", 0, -1, 0),
    OVW_ROW(0, "", 5, "TestNameOfTester", "OVW_TEST_NAME_OF_TESTER", 6, 6, 1),
    OVW_ROW(1, "SeriesMachineStartup", 3, "MachineSeriesMachineStartup", "OVW_SERIES_STARTUP", 6, 7, 3),
    OVW_ROW(1, "UsesSafeProgrammableLogic", 3, "MachineUsesSafeProgrammableLogic", "OVW_USES_SPL", 6, 8, 2),
    OVW_ROW(0, "", 4, "ModificationPresent", "OVW_MOD_PRESENT", 6, 9, 2),
    OVW_ROW(0, "", 3, "MachineUsesSafeProgLogicText", "", 0, -1, 0),
    OVW_ROW(0, "", 3, "MachineTestDateTime", "", 0, -1, 0),
    OVW_ROW(0, "", 4, "ModificationDocument", "OVW_MOD_DOC", 7, 11, 1),
    OVW_ROW(0, "", 4, "ModificationDescription", "OVW_MOD_DESCR", 7, 12, 1),
    OVW_ROW(0, "", 4, "ModificationReason", "OVW_MOD_REASON", 7, 13, 1),
    OVW_ROW(0, "", 4, "ModificationVerifyTests", "OVW_MOD_VERIF_TEST", 7, 14, 1),
    OVW_ROW(0, "", 4, "ModificationMfrCompliance", "OVW_MOD_MFR_COMPL", 7, 15, 1),
    OVW_ROW(0, "", 4, "ModificationResponsiblePerson", "OVW_MOD_PERSON", 7, 16, 1),
    OVW_ROW(0, "", 4, "ModificationAdditionalComments", "OVW_MOD_COMMENTS", 0, -1, 0),
    OVW_ROW(2, "TemplateName", 0, "", "OVW_TEMPLATENAME", 8, 18, 1),
    OVW_ROW(2, "ApplicationName", 0, "", "OVW_APPLNAME", 8, 19, 1),
    OVW_ROW(2, "Description", 0, "", "OVW_DESCR", 8, 20, 1),
    OVW_ROW(2, "AuthorName", 0, "", "OVW_AUTHORNAME", 8, 21, 1),
    OVW_ROW(2, "CreateDateTime", 0, "", "OVW_CREATEDATE", 8, 22, 1),
    OVW_ROW(2, "ModifyDateTime", 0, "", "OVW_MODIFYDATE", 8, 23, 1),
};

#undef OVW_ROW

// ---------------------------------------------------------------- sections

#define QOPEK_OVERVIEW_SECTION_CTOR(Class, szElement, iSection)                                                        \
    Class::Class(QoPekPageOverviewData* pOverviewData) : QoPekXmlFileBase(nullptr), m_pOverviewData(pOverviewData)     \
    {                                                                                                                  \
        addXmlElement(QString(), QString(), QString(), -1);                                                            \
        addXmlElement(QStringLiteral(szElement), QString(), QString(), -1);                                            \
        for (const SectionRow& row : sectionRows(iSection))                                                            \
            addXmlElement(row.szName, QString(), row.szAttributeSpec, row.iDataId);                                    \
    }                                                                                                                  \
    Class::~Class() = default;

// Each line defines a constructor and a destructor. The constructor adds two elements of type -1,
// an unnamed one and the section's own, and then one element for each table row of that section,
// in table order.
QOPEK_OVERVIEW_SECTION_CTOR(QoPekSession_MachineInformation, "MachineInformation", SECTION_MACHINE_INFORMATION)
QOPEK_OVERVIEW_SECTION_CTOR(QoPekSession_ModificationInfo, "ModificationInformation", SECTION_MODIFICATION_INFORMATION)
QOPEK_OVERVIEW_SECTION_CTOR(QoPekSession_GeneralInformation, "GeneralInformation", SECTION_GENERAL_INFORMATION)
QOPEK_OVERVIEW_SECTION_CTOR(QoPekTemplate_OverviewInfo, "OverviewInfo", SECTION_OVERVIEW_INFO)
QOPEK_OVERVIEW_SECTION_CTOR(QoPekTemplate_TemplateInfo, "TemplateInfo", SECTION_TEMPLATE_INFO)

#undef QOPEK_OVERVIEW_SECTION_CTOR

long QoPekSession_MachineInformation::updateDataFromXml()
{
    // Asked once before the loop, so that one pass treats all its elements alike.
    const bool bTemplateActive = isTemplateActive();
    readOverviewValues(*this, m_pOverviewData, [bTemplateActive](int iId, int iPosition, QString&) {
        // A template decides whether the machine uses safe logic, not the session.
        if (bTemplateActive && iId == QoPekPageOverviewData::m_IDX_SPL_VALUE) {
            PEK_TRC1("QoPekSession_MachineInformation::updateDataFromXml data ID=%d ignored", iPosition);
            return false;
        }
        return true;
    });
    return 0;
}

// Yes/no values stay text ids here, in line with the "-textid True" attribute that sectionRows
// gives such elements in this section.
long QoPekSession_MachineInformation::updateXmlFromData()
{
    writeOverviewValues(*this, m_pOverviewData, false);
    return 0;
}

// Passing no function stores each value exactly as read.
long QoPekSession_ModificationInfo::updateDataFromXml()
{
    readOverviewValues(*this, m_pOverviewData, nullptr);
    return 0;
}

long QoPekSession_ModificationInfo::updateXmlFromData()
{
    writeOverviewValues(*this, m_pOverviewData, false);
    return 0;
}

long QoPekSession_GeneralInformation::updateDataFromXml()
{
    readOverviewValues(*this, m_pOverviewData, nullptr);
    return 0;
}

long QoPekSession_GeneralInformation::updateXmlFromData()
{
    writeOverviewValues(*this, m_pOverviewData, false);
    return 0;
}

// Stores today's date under id 10, the TestDate row, in the short format of the system locale, so
// the text differs between systems. Only the data changes here; the XML element follows with the
// next updateXmlFromData.
void QoPekSession_GeneralInformation::updateCertificateGenerationDate()
{
    if (m_pOverviewData)
        m_pOverviewData->setData(10, QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
}

// Replaces the axis counts of the template by those of the machine while reading: if the template
// says 6 and the machine has 4, "4" is stored. Without configuration data the template's own
// numbers are kept.
long QoPekTemplate_OverviewInfo::updateDataFromXml()
{
    QoPekConfigData* pConfigData = g_pekLogicBasics.getConfigurationPtr();
    readOverviewValues(*this, m_pOverviewData, [pConfigData](int iId, int, QString& szValue) {
        // The template's own counts are compared with the machine before it is applied.
        if (pConfigData && isAxisCountId(iId))
            szValue = QString::number(axisCount(pConfigData, iId));
        return true;
    });
    return 0;
}

// The only section that is written with "True" and "False" in place of the yes/no text ids.
long QoPekTemplate_OverviewInfo::updateXmlFromData()
{
    writeOverviewValues(*this, m_pOverviewData, true);
    return 0;
}

long QoPekTemplate_TemplateInfo::updateDataFromXml()
{
    readOverviewValues(*this, m_pOverviewData, nullptr);
    return 0;
}

long QoPekTemplate_TemplateInfo::updateXmlFromData()
{
    writeOverviewValues(*this, m_pOverviewData, false);
    return 0;
}

// ---------------------------------------------------------------- overview data

QoPekPageOverviewData::QoPekPageOverviewData()
    : m_pTemplOverviewInfo(nullptr)
    , m_pTemplTemplateInfo(nullptr)
    , m_pSessMachineInfo(nullptr)
    , m_pSessModificationInfo(nullptr)
    , m_pSessGeneralInfo(nullptr)
{
    // The sections merely keep the pointer to this object while they are built, so they can be
    // created before its constructor has finished.
    createSections();
}

QoPekPageOverviewData::QoPekPageOverviewData(const QoPekPageOverviewData& other)
    : m_pTemplOverviewInfo(nullptr)
    , m_pTemplTemplateInfo(nullptr)
    , m_pSessMachineInfo(nullptr)
    , m_pSessModificationInfo(nullptr)
    , m_pSessGeneralInfo(nullptr)
    , m_mapData(other.m_mapData)
    , m_mapConfData(other.m_mapConfData)
{
    // The section pointers are null up to here, so creating new sections loses nothing.
    copySectionsFrom(other);
}

// The self-check is essential: deleting the own sections first would otherwise destroy the source
// of the copy.
QoPekPageOverviewData& QoPekPageOverviewData::operator=(const QoPekPageOverviewData& other)
{
    if (this == &other)
        return *this;
    deleteSections();
    copySectionsFrom(other);
    m_mapData = other.m_mapData;
    m_mapConfData = other.m_mapConfData;
    return *this;
}

QoPekPageOverviewData::~QoPekPageOverviewData()
{
    deleteSections();
}

// Overwrites the five pointers without deleting what they held, so they must be null or already
// deleted when this is called.
void QoPekPageOverviewData::createSections()
{
    m_pTemplOverviewInfo = new QoPekTemplate_OverviewInfo(this);
    m_pTemplTemplateInfo = new QoPekTemplate_TemplateInfo(this);
    m_pSessMachineInfo = new QoPekSession_MachineInformation(this);
    m_pSessModificationInfo = new QoPekSession_ModificationInfo(this);
    m_pSessGeneralInfo = new QoPekSession_GeneralInformation(this);
}

// Setting each pointer to null makes a second call harmless, since deleting null does nothing.
void QoPekPageOverviewData::deleteSections()
{
    delete m_pTemplOverviewInfo;
    m_pTemplOverviewInfo = nullptr;
    delete m_pTemplTemplateInfo;
    m_pTemplTemplateInfo = nullptr;
    delete m_pSessMachineInfo;
    m_pSessMachineInfo = nullptr;
    delete m_pSessModificationInfo;
    m_pSessModificationInfo = nullptr;
    delete m_pSessGeneralInfo;
    m_pSessGeneralInfo = nullptr;
}

// Sections of its own that point back at this object, with the working
// values of the source's sections.
void QoPekPageOverviewData::copySectionsFrom(const QoPekPageOverviewData& other)
{
    createSections();
    // The cast limits the assignment to the base part. Assigning the whole section would also copy
    // m_pOverviewData, and this object's section would then read from and write to the other one.
    static_cast<QoPekXmlFileBase&>(*m_pTemplOverviewInfo) = *other.m_pTemplOverviewInfo;
    static_cast<QoPekXmlFileBase&>(*m_pTemplTemplateInfo) = *other.m_pTemplTemplateInfo;
    static_cast<QoPekXmlFileBase&>(*m_pSessMachineInfo) = *other.m_pSessMachineInfo;
    static_cast<QoPekXmlFileBase&>(*m_pSessModificationInfo) = *other.m_pSessModificationInfo;
    static_cast<QoPekXmlFileBase&>(*m_pSessGeneralInfo) = *other.m_pSessGeneralInfo;
}

// Chooses the source by id and template state. With 5 axes on the machine and "6" stored by
// setData, the result is "5" without an active template and "6" with one. The safe-logic text has
// no value of its own: it asks this method for the flag and turns it into a yes or no text id.
// Without a logic object the result is empty, even for kinds that have a default.
QString QoPekPageOverviewData::getData(int iId)
{
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    if (!pLogic)
        return QString();
    const bool bTemplateActive = pLogic->isTemplateActive();
    QString szResult;
    if (!bTemplateActive && isAxisCountId(iId))
        szResult = QString::number(m_mapConfData.value(iId).toInt());
    else if (!bTemplateActive && iId == m_IDX_SPL_VALUE)
        szResult = m_mapConfData.value(iId).toBool() ? s_szTrue : s_szFalse;
    else if (iId == m_IDX_SPL_TEXT)
        szResult = getData(m_IDX_SPL_VALUE).compare(s_szTrue, Qt::CaseInsensitive) == 0 ? s_szYes : s_szNo;
    else
        szResult = m_mapData.value(iId);

    // The range check protects the table access, as any id may be asked for. The default is only
    // returned, not stored, so m_mapData still shows that nothing was set.
    if (szResult.isEmpty() && iId >= 0 && iId < m_iDataPropSize) {
        const QoPekOverview_DataId& prop = m_ovwDataProp[iId];
        if (prop.m_iValueKind == KIND_TRUE_FALSE) {
            PEK_TRC2("QoPekPageOverviewData::getData %s default False", PEK_CZ(prop.m_szSessElement));
            szResult = s_szFalse;
        } else if (prop.m_iValueKind == KIND_YES_NO_TEXT_ID) {
            PEK_TRC2("QoPekPageOverviewData::getData %s default SESS_ELEM_TYPE_NO", PEK_CZ(prop.m_szSessElement));
            szResult = s_szNo;
        }
    }
    return szResult;
}

void QoPekPageOverviewData::setData(int iId, QString szValue)
{
    // Always derived from the safe-logic flag.
    if (iId == m_IDX_SPL_TEXT)
        return;
    // Replaces an earlier value of the same id. For axis counts and the safe-logic flag, getData
    // returns what is stored here only while a template is active.
    m_mapData.insert(iId, szValue);
}

// Empties the stored values and rebuilds the sections, which drops their working values as well.
// The machine's values in m_mapConfData stay. Pointers to the old sections are no longer valid
// afterwards.
void QoPekPageOverviewData::clearData()
{
    PEK_TRC1("->QoPekPageOverviewData::clearData");
    m_mapData.clear();
    delete m_pTemplOverviewInfo;
    m_pTemplOverviewInfo = new QoPekTemplate_OverviewInfo(this);
    delete m_pTemplTemplateInfo;
    m_pTemplTemplateInfo = new QoPekTemplate_TemplateInfo(this);
    delete m_pSessMachineInfo;
    m_pSessMachineInfo = new QoPekSession_MachineInformation(this);
    delete m_pSessModificationInfo;
    m_pSessModificationInfo = new QoPekSession_ModificationInfo(this);
    delete m_pSessGeneralInfo;
    m_pSessGeneralInfo = new QoPekSession_GeneralInformation(this);
    PEK_TRC1("<-QoPekPageOverviewData::clearData");
}

// Takes a snapshot of the machine's values; later changes to the configuration show only after
// another call. Without configuration data the map stays empty, and the counts then read as 0 and
// the safe-logic flag as false.
void QoPekPageOverviewData::readConfData()
{
    PEK_TRC1("->QoPekPageOverviewData::readConfData");
    m_mapConfData.clear();
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    QoPekConfigData* pConfigData = pLogic ? pLogic->getConfigData() : nullptr;
    if (pConfigData) {
        for (int iId = m_IDX_AXES_NCGL; iId <= m_IDX_OTHER_AXES; ++iId)
            m_mapConfData.insert(iId, axisCount(pConfigData, iId));
        m_mapConfData.insert(m_IDX_SPL_VALUE, pConfigData->usesSafeProgrammableLogic());
    }
    PEK_TRC1("<-QoPekPageOverviewData::readConfData, values=%d", m_mapConfData.size());
}

// Compares the snapshot from readConfData with the stored values and stops at the first
// difference. Both maps are read directly, because getData would return the machine's own counts
// when no template is active.
bool QoPekPageOverviewData::getConfDataMatchFileData()
{
    // Indexed by the distance from the first count id, so it needs one name for each id in the
    // loop, in the same order.
    static const char* const s_countNames[] = {"m_IDX_AXES_NCGL", "m_IDX_AXES_DBGL", "m_IDX_PLC_DRIVES_DBGL",
                                               "m_IDX_OTHER_AXES"};
    for (int iId = m_IDX_AXES_NCGL; iId <= m_IDX_OTHER_AXES; ++iId) {
        const int iMachine = m_mapConfData.value(iId).toInt();
        // A missing or non-numeric text converts to 0 and so matches a machine count of 0.
        const int iFile = m_mapData.value(iId).toInt(nullptr, 10);
        PEK_TRC1("   %s MD=%d XML=%d", s_countNames[iId - m_IDX_AXES_NCGL], iMachine, iFile);
        if (iMachine != iFile)
            return false;
    }
    // Case is ignored, so "true" counts as set. Any other text, including a missing one, counts as
    // not set.
    const QString szFileSpl = m_mapData.value(m_IDX_SPL_VALUE);
    const bool bFileSpl = szFileSpl.compare(s_szTrue, Qt::CaseInsensitive) == 0;
    const bool bMachineSpl = m_mapConfData.value(m_IDX_SPL_VALUE).toBool();
    PEK_TRC1("   m_IDX_SPL_VALUE MD=%d XML=%s =%d", bMachineSpl, PEK_CZ(szFileSpl), bFileSpl);
    return bFileSpl == bMachineSpl;
}

// Looks at id 14, the ModificationPresent row, and expects "True" in exactly this spelling. An id
// that was never set gives false. The map is read directly, so no default from getData plays a
// part.
bool QoPekPageOverviewData::isModificationDocument() const
{
    const auto it = m_mapData.constFind(14);
    return it != m_mapData.constEnd() && it.value() == s_szTrue;
}
