// Customizing templates, the custom template of the control, the certificate
// generator and the results archive.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopeklogicpriv_p.h"

#include "qopekalarmitem.h"
#include "qopekcallbackifc.h"
#include "qopekconfdata.h"
#include "qopekerrors.h"
#include "qopekinifile.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopekxmlfiletemplatebase.h"
#include "qopekxmltemplatehandler.h"

#include <qofilesvc.h>
#include <qohmi.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// ---------------------------------------------------------------- private part

namespace {

using ElementList = QVector<QoPekXmlTplElement*>;

const char* const s_szAlarmInformation = "AlarmInformation";
// The position of a name is its meaning: loadTemplateAlarms() pairs this array with its own array
// of target lists by index, and saveXmlTemplateAlarm() picks the names by fixed index 0, 1 and 2.
// Reordering it would mix up the three lists in saved and loaded templates.
const char* const s_szAlarmLists[] = {"MustOccurAlarms", "CannotOccurAlarms", "FilteredAlarms"};

// Returns nullptr for an index outside the list, so the readers below can step past the last
// element and test the result instead of checking the size first. An entry that is itself null
// looks the same to them.
const QoPekXmlTplElement* elementAt(const ElementList& elements, int i)
{
    return i >= 0 && i < elements.size() ? elements.at(i) : nullptr;
}

// Gives an empty name past the end of the list. Comparing it with a tag name then fails, which is
// what ends the reading loops on a file that stops early.
QString elementName(const ElementList& elements, int i)
{
    const QoPekXmlTplElement* p = elementAt(elements, i);
    return p ? p->m_szName : QString();
}

// The template's overview elements compared with the machine's counts, and their rows.
struct AxisCountRow
{
    const char* szElement;
    // Row number passed to getData() of the overview data to fetch the machine's value.
    int iRow;
};
// Two element names lead to the same row m_IDX_AXES_NCGL, so a template written with either name
// is compared with the same machine value.
const AxisCountRow s_axisCountRows[] = {
    {"NumberOfElectronicNCAxesNcGL", QoPekPageOverviewData::m_IDX_AXES_NCGL},
    {"NumberOfElectronicNCAxesDbGL", QoPekPageOverviewData::m_IDX_AXES_DBGL},
    {"NumberOfElectronicPLCDrivesDbGL", QoPekPageOverviewData::m_IDX_PLC_DRIVES_DBGL},
    {"NumberOfOtherAxes", QoPekPageOverviewData::m_IDX_OTHER_AXES},
    {"NumberOfElectronicAxes", QoPekPageOverviewData::m_IDX_AXES_NCGL}, // the older name
};

// Null entries are skipped without a line, but the index printed is the position in the list, so
// gaps in the numbers show where they are.
void traceTestList(const QVector<QoPekTest*>& tests, const char* szHeading)
{
    PEK_TRC3("%s", szHeading);
    for (int i = 0; i < tests.size(); ++i) {
        const QoPekTest* pTest = tests.at(i);
        if (!pTest)
            continue;
        PEK_TRC3("m_Tests: i=%d typ=\"%s\" name=\"%s\" root=%d state=\"%s\"", i, PEK_CZ(pTest->getTypKey()),
                 PEK_CZ(pTest->getTestNameText()), pTest->getIsRootItem(),
                 PEK_CZ(QoPekTest::getTestStateText(pTest->getTestState())));
    }
    PEK_TRC3("------------------------------------------------------------");
}

} // namespace

// Shows its own error message for a file that cannot be read and for one that fails validation, so
// callers only pass the code on. Both callers keep the reader in the same scope as the element
// pointers it filled in. Nothing of the logic's state is changed here.
long QoPekLogicPriv::readTemplate(QoPekXmlUtils& reader, const QString& szTemplateFile, ElementList& elements)
{
    QString szErrorText;
    if (!reader.readXmlFile(szTemplateFile, elements, szErrorText)) {
        showError(getText(QStringLiteral("PEK_XML_READ_ERROR")), szErrorText);
        return QOPEK_ERR_FILE_NOT_READABLE;
    }
    const long lError = validateTemplate(elements);
    if (lError < 0) {
        // The masked code decides between two texts: 0x80000106 gives the version text, any other
        // negative code the syntax text.
        const bool bVersion = qopekMaskedCode(lError) == qopekErrorCode(0x80000106u);
        showError(getText(QStringLiteral("PEK_XML_READ_ERROR")),
                  getText(bVersion ? QStringLiteral("PEK_TPL_VERSION_ERROR") : QStringLiteral("PEK_TPL_SYNTAX_ERROR")));
    }
    return lError;
}

// Checks only that the first element carries the template's root name. An empty list or a null
// first entry is refused too. It shows no message, which lets checkNumberOfAxesInTemplate() call
// it silently.
long QoPekLogicPriv::validateTemplate(const ElementList& elements)
{
    const QoPekXmlTplElement* pRoot = elementAt(elements, 0);
    return pRoot && pRoot->m_szName == g_szPekTemplateRootName ? 0 : QOPEK_ERR_NOT_A_TEMPLATE;
}

// Expects elements that readTemplate() has already accepted. szCopyOfTemplate is empty or names a
// copy of the template outside the control's folder; when it is given, the custom template is made
// from it and not from szTemplateFile.
void QoPekLogicPriv::applyTemplate(const QString& szTemplateFile, const ElementList& elements,
                                   const QString& szCopyOfTemplate)
{
    m_bTemplateActive = true;
    const int iCount = elements.size();
    for (int i = 0; i < iCount; ++i) {
        // The product is formed in 64 bits so that a long element list cannot overflow it. Element
        // 50 of 200 reports 25 percent.
        if (m_pCallback)
            m_pCallback->setProgress(szTemplateFile, int(qint64(i) * 100 / iCount));
        const QoPekXmlTplElement* pStart = elements.at(i);
        const int iStart = i;
        // The call moves i forward over whatever it reads; the code below compares i with iStart
        // to find out how far it came.
        loadTest(elements, i, false);
        // The reader stops on a section's end marker, or on the first element
        // after a section without children: step over only the end marker.
        const QoPekXmlTplElement* pStop = elementAt(elements, i);
        // Example: a section at 5 with children at 6 and 7 stops at its end marker at 8. 8 is
        // greater than 6 and level and name match, so it is an end marker. A section without
        // children stops at 6, which is not greater than 6, so a following section of the same
        // name is not mistaken for an end marker.
        const bool bEndMarker = i > iStart + 1 && pStop && pStart && pStop->m_iLevel == pStart->m_iLevel &&
                                pStop->m_szName == pStart->m_szName;
        // Makes up for the ++i of the loop: with i at 6 on an unread element, it goes back to 5
        // and the loop returns to 6. When the reader did not move at all, i stays and the loop
        // steps on, so the walk cannot hang.
        if (i > iStart && !bEndMarker)
            --i;
    }
    const QString szCustom = getCustomTemplateFile();
    // When the custom template itself is being loaded and no copy is given, it must not be
    // recreated: createCustomTemplate() deletes the target first and would delete its own source.
    if (!szCopyOfTemplate.isEmpty() ||
        QFileInfo(szTemplateFile).absoluteFilePath() != QFileInfo(szCustom).absoluteFilePath()) {
        // A failed copy is only traced. The tests are loaded by then and the load goes on.
        const long lError = createCustomTemplate(szCopyOfTemplate.isEmpty() ? szTemplateFile : szCopyOfTemplate);
        if (lError)
            PEK_TRC0("E--QoPekLogicPriv::loadTemplate, copy to the custom template: lError=0x%lX",
                     static_cast<unsigned long>(lError));
    }
    if (m_pCallback)
        m_pCallback->setProgress(szTemplateFile, 100);
}

// Loads on top of the present list: unlike the public load, it neither resets the tests nor
// removes files. loadCustomTemplate() uses it after the caller has prepared the list. On an error
// the template counts as not active, yet finishTemplateLoad() still runs.
long QoPekLogicPriv::loadTemplate(const QString& szTemplateFile)
{
    PEK_TRC1("->QoPekLogicPriv::loadTemplate, %s", PEK_CZ(szTemplateFile));
    QoPekXmlUtils reader;
    ElementList elements;
    long lError = readTemplate(reader, szTemplateFile, elements);
    if (lError)
        m_bTemplateActive = false;
    else
        applyTemplate(szTemplateFile, elements);
    finishTemplateLoad();
    PEK_TRC1("<-QoPekLogicPriv::loadTemplate, lError=0x%lX", static_cast<unsigned long>(lError));
    return lError;
}

// Must follow applyTemplate(), since it works on the loaded tests. The index is updated even when
// the load failed; hiding test types and checking trace settings only make sense with an active
// template.
void QoPekLogicPriv::finishTemplateLoad()
{
    updateModelIndex();
    if (m_bTemplateActive) {
        hideUnusedTestTypes();
        checkAllTraceSettingsFiles();
    }
}

// Reads up to three alarm lists starting at riIdx and leaves riIdx behind what was read. Returns
// the number of alarms in the three lists together, or 0 with riIdx untouched when there is no
// target data.
int QoPekLogicPriv::loadTemplateAlarms(const ElementList& elements, int& riIdx, QoPekAlarmTemplateData* pData)
{
    if (!pData)
        return 0;
    // Same order as s_szAlarmLists, because the index k below selects both the name and the
    // target.
    QVector<QoPekAlarmInfoItem>* lists[] = {&pData->m_mustOccurAlarms, &pData->m_cannotOccurAlarms,
                                            &pData->m_filteredAlarms};
    // Each round takes at most one list, so the three may stand in any order in the file and some
    // may be absent. A round that meets another element does nothing.
    for (int round = 0; round < 3; ++round) {
        const QString szName = elementName(elements, riIdx);
        for (int k = 0; k < 3; ++k) {
            if (szName.contains(QLatin1String(s_szAlarmLists[k]))) {
                loadAlarmSection(elements, riIdx, *lists[k]);
                break;
            }
        }
    }
    for (const auto* pList : lists)
        for (const QoPekAlarmInfoItem& item : *pList)
            item.dumpAlarmItem();
    return pData->m_mustOccurAlarms.size() + pData->m_cannotOccurAlarms.size() + pData->m_filteredAlarms.size();
}

// Replaces the content of list, so reading a section twice does not double its alarms. If riIdx is
// not on one of the three list names, the list ends up empty and riIdx stays where it is.
int QoPekLogicPriv::loadAlarmSection(const ElementList& elements, int& riIdx, QVector<QoPekAlarmInfoItem>& list)
{
    list.clear();
    const QString szName = elementName(elements, riIdx);
    bool bList = false;
    for (const char* szList : s_szAlarmLists)
        bList = bList || szName == QLatin1String(szList);
    if (!bList)
        return list.size();
    ++riIdx;
    while (elementName(elements, riIdx) == QLatin1String(s_szAlarmInformation)) {
        // The loop ends as soon as a call leaves the index unmoved, so it cannot run forever on
        // one element.
        const int iBefore = riIdx;
        loadAlarmInformation(elements, riIdx, list);
        if (riIdx == iBefore)
            break;
    }
    // Start and end of a list carry the same name. A file position on any other name is left alone
    // for the next round of the caller.
    if (elementName(elements, riIdx) == szName)
        ++riIdx; // the list's end marker
    return list.size();
}

// Reads one alarm: the elements deeper than the head belong to it, and the first one at the head's
// level or above ends it. Example: head at 10, values at 11 to 13, end marker at 14. The call
// stops at 14; loadAlarmSection() sees the same name and calls again with 14 as head, which has no
// deeper elements, so no field is set and riIdx moves to 15.
int QoPekLogicPriv::loadAlarmInformation(const ElementList& elements, int& riIdx, QVector<QoPekAlarmInfoItem>& list)
{
    const QoPekXmlTplElement* pHead = elementAt(elements, riIdx);
    if (!pHead || pHead->m_szName != QLatin1String(s_szAlarmInformation)) {
        PEK_TRC2("keine Alarminfo");
        return list.size();
    }
    const int iLevel = pHead->m_iLevel;
    QoPekAlarmInfoItem item;
    while (true) {
        ++riIdx;
        const QoPekXmlTplElement* p = elementAt(elements, riIdx);
        // A null pointer here also means the end of the list, so a truncated section ends cleanly
        // with the values read so far.
        if (!p || p->m_iLevel <= iLevel)
            break;
        if (p->m_szName == QLatin1String("Number"))
            item.m_szNumber = p->m_szValue;
        else if (p->m_szName == QLatin1String("Channel"))
            item.m_szChannel = p->m_szValue;
        else if (p->m_szName == QLatin1String("Axis"))
            item.m_szAxis = p->m_szValue;
        else
            PEK_TRC2("loadAlarmInformation: unknown Tag:%s", PEK_CZ(p->m_szName));
    }
    // This test is what keeps the pass over an end marker, where no value was read, from adding an
    // alarm.
    if (item.isChanged())
        list.append(item);
    return list.size();
}

// Writes the three alarm lists of a test and adds to the first one the alarms recorded while the
// test ran, so that a template saved from a finished test expects them next time. Needs m_XmlUtils
// to have a file open. A test without alarm template data writes nothing.
void QoPekLogicPriv::saveXmlTemplateAlarm(QoPekTest* pTest)
{
    const QoPekAlarmTemplateData* pData = pTest ? pTest->getAlarmTemplateData() : nullptr;
    if (!pData)
        return;
    // A copy is extended, so saving a template leaves the alarm data of the test itself unchanged.
    QVector<QoPekAlarmInfoItem> mustOccur = pData->m_mustOccurAlarms;
    QVector<QoPekAlarmItem> recorded;
    if (pTest->getAlarmResultData())
        pTest->getAlarmResultData()->getAlarmList(recorded);
    for (const QoPekAlarmItem& alarm : qAsConst(recorded)) {
        // Alarms of type 3 and alarms that are not enabled never become expected alarms.
        if (alarm.m_iAlarmType == 3 || !alarm.m_bEnabled)
            continue;
        // A stored item holds the axis, or the device where there was none; a
        // recorded alarm read back from a session knows only its device, so
        // an item's axis also counts by the device of that axis.
        const QString szAxis = alarm.m_szAxis.isEmpty() ? alarm.m_szDevice : alarm.m_szAxis;
        const bool bKnown = std::any_of(mustOccur.cbegin(), mustOccur.cend(), [&](const QoPekAlarmInfoItem& item) {
            bool bOk = false;
            // Numbers are compared as values, not as text: a stored "0300" matches alarm 300. A
            // stored number that cannot be converted matches no alarm.
            const long lNumber = item.m_szNumber.toLong(&bOk, 10);
            if (!bOk || lNumber != alarm.m_lAlarmNumber)
                return false;
            return item.m_szAxis == szAxis || item.m_szAxis == alarm.m_szDevice ||
                   (alarm.m_szAxis.isEmpty() && m_Alarm.convertDeviceName(item.m_szAxis) == alarm.m_szDevice);
        });
        if (bKnown)
            continue;
        QoPekAlarmInfoItem item;
        item.m_szNumber = QString::number(alarm.m_lAlarmNumber);
        item.m_szAxis = szAxis;
        // The search above runs over this same growing list, so an alarm recorded several times
        // for one axis is added once.
        mustOccur.append(item);
    }
    saveXmlTemplateAlarmSection(QLatin1String(s_szAlarmLists[0]), mustOccur);
    saveXmlTemplateAlarmSection(QLatin1String(s_szAlarmLists[1]), pData->m_cannotOccurAlarms);
    saveXmlTemplateAlarmSection(QLatin1String(s_szAlarmLists[2]), pData->m_filteredAlarms);
}

// Writes the structure that loadAlarmSection() reads back: the list name around one
// AlarmInformation block per alarm. An empty list still gets its start and end tag, and empty
// channel or axis values are written as leaves too.
void QoPekLogicPriv::saveXmlTemplateAlarmSection(const QString& szAlarmTyp, const QVector<QoPekAlarmInfoItem>& list)
{
    QoPekXmlUtils& xml = m_XmlUtils;
    xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, szAlarmTyp, 1, QString(), false);
    for (const QoPekAlarmInfoItem& item : list) {
        xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, QLatin1String(s_szAlarmInformation), 1, QString(), false);
        xml.writeElement(QoPekXmlUtils::PEK_XML_LEAF, QStringLiteral("Number"), 1, item.m_szNumber, false);
        xml.writeElement(QoPekXmlUtils::PEK_XML_LEAF, QStringLiteral("Channel"), 1, item.m_szChannel, false);
        xml.writeElement(QoPekXmlUtils::PEK_XML_LEAF, QStringLiteral("Axis"), 1, item.m_szAxis, false);
        xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, QLatin1String(s_szAlarmInformation), 0, QString(), false);
    }
    xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, szAlarmTyp, 0, QString(), false);
}

// Belongs directly inside the root element; saveTemplate() calls it before the other sections. The
// version is the caller's text and is not checked here.
void QoPekLogicPriv::saveTemplateVersionInfo(const QString& szVersion)
{
    QoPekXmlUtils& xml = m_XmlUtils;
    xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, QStringLiteral("VersionInfo"), 1, QString(), false);
    xml.writeElement(QoPekXmlUtils::PEK_XML_LEAF, QStringLiteral("FormatVersion"), 1, szVersion, false);
    xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, QStringLiteral("VersionInfo"), 0, QString(), false);
}

// Walks the list once and relies on its order: a root item opens a section, and the completed
// tests that follow it are written into that section until a test with another parent appears.
// iElementsReady is the number of progress steps the caller has already used. The return value is
// 0 in every case; write errors come out when saveTemplate() closes the file.
long QoPekLogicPriv::saveTestsTemplate(const QString& szFileName, int iElementsReady, bool bCreateFromRootTags)
{
    QoPekXmlUtils& xml = m_XmlUtils;
    const int iTotal = m_Tests.size() + iElementsReady;
    // Tag of the section still open, empty when none is. It guards the end tags, so that each
    // opened section is closed exactly once.
    QString szOpenType;
    int iRoot = 0;
    for (int i = 0; i < m_Tests.size(); ++i) {
        // Example with 8 tests and 2 steps done: the total is 10, the first test reports 30
        // percent and the last one 100.
        if (m_pCallback)
            m_pCallback->setProgress(szFileName, (iElementsReady + 1 + i) * 100 / iTotal);
        QoPekTest* pTest = m_Tests.at(i);
        if (!pTest)
            continue;
        // Done before the test is looked at further, so the old section is closed even when this
        // test itself writes nothing.
        if (pTest->getParentIndex() != iRoot && !szOpenType.isEmpty()) {
            xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, szOpenType, 0, QString(), false);
            szOpenType.clear();
        }
        QoPekTestBase* pCase = pTest->getTestBasePtr();
        QoPekXmlFileTemplateBase* pSection = pCase ? pCase->getXmlTemplateDataPtr() : nullptr;
        if (!pCase)
            continue;
        if (pTest->getIsRootItem()) {
            iRoot = i;
            // A root without template data gives an empty key: no section is opened and no end tag
            // is written for it.
            szOpenType = pSection ? pSection->getFirstXmlKey() : QString();
            if (!szOpenType.isEmpty()) {
                xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, szOpenType, 1, QString(), false);
                // With this option the root's own section data is written as well. There is no
                // single test behind it, hence the null test pointer.
                if (bCreateFromRootTags)
                    saveXmlSection(pSection, nullptr, false, true);
            }
        } else if (pTest->isTestExecutionCompleted()) {
            // Tests that have not been completed are left out, so the template describes only what
            // was really carried out.
            saveXmlSection(pSection, pTest, false, false);
        }
    }
    // The last section has no following test that would close it.
    if (!szOpenType.isEmpty())
        xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, szOpenType, 0, QString(), false);
    return 0;
}

// Empty when the write folder is not known. Loading, removing and creating the custom template
// treat that as nothing to do and return 0.
QString QoPekLogicPriv::getCustomTemplateFile()
{
    const QString szFolder = getPekWritePathWithNcu();
    return szFolder.isEmpty() ? QString() : QStringLiteral("%1/%2").arg(szFolder, QStringLiteral("customtemplate.xml"));
}

// A missing custom template is the normal case without a template and not an error: it returns 0
// and leaves m_bTemplateActive as it is.
long QoPekLogicPriv::loadCustomTemplate()
{
    const QString szCustom = getCustomTemplateFile();
    if (szCustom.isEmpty() || !QFile::exists(szCustom))
        return 0;
    return loadTemplate(szCustom);
}

// Success also covers the case that there was nothing to delete, so callers may use it without
// asking first.
long QoPekLogicPriv::removeCustomTemplate()
{
    const QString szCustom = getCustomTemplateFile();
    if (szCustom.isEmpty())
        return 0;
    bool bExists = false;
    QoFileSvc::exist(szCustom, bExists);
    const long lError = bExists ? QoFileSvc::remove(szCustom) : 0;
    PEK_TRC1("<-QoPekLogicPriv::removeCustomTemplate, lError=%ld", lError);
    return lError;
}

// The old file is removed before the copy is made. The source must therefore not be the custom
// template itself, and after a failed copy the earlier custom template is not brought back.
long QoPekLogicPriv::createCustomTemplate(const QString& szSource)
{
    const QString szCustom = getCustomTemplateFile();
    if (szCustom.isEmpty())
        return 0;
    removeCustomTemplate();
    const long lError = QoFileSvc::copyFile(szSource, szCustom, true);
    PEK_TRC1("<-QoPekLogicPriv::createCustomTemplate, lError=%ld", lError);
    return lError;
}

void QoPekLogicPriv::deleteTestsForUnloadTemplate()
{
    // Runs from the back so that a removal does not shift entries still to be visited. The first
    // and the last entry are left out: with 6 entries it visits 4, 3, 2 and 1, and with 2 entries
    // none.
    for (int i = m_Tests.size() - 2; i >= 1; --i) {
        if (m_Tests.at(i) && !m_Tests.at(i)->isTestExecutionCompleted())
            removeTest(i, false);
    }
    traceTestList(m_Tests, "----------- deleteTestsForUnloadTemplate ------------------");
}

void QoPekLogicPriv::unloadTemplate(bool bClearOverviewData)
{
    PEK_TRC1("->QoPekLogicPriv::unloadTemplate, bClearOverviewData=%d", bClearOverviewData);
    // The catalogue is read before anything is deleted: when it cannot be
    // read, the list stays as it was instead of losing its type roots.
    QVector<QoPekTest*> catalogue;
    // A trial read into a list of its own, only to see whether the catalogue yields anything. The
    // tests made for it are deleted at once; the real entries come from the second call below.
    addTestTypesFromXML(catalogue);
    const bool bCatalogueRead = !catalogue.isEmpty();
    qDeleteAll(catalogue);
    if (!bCatalogueRead) {
        PEK_TRC0("E--QoPekLogicPriv::unloadTemplate, the catalogue could not be read: the list stays");
        return;
    }
    m_bTemplateActive = false;
    if (bClearOverviewData)
        m_OverviewData.clearData();
    // Must come before the catalogue is added again: the new entries are not completed tests, and
    // this clean-up would remove them. Tests already carried out stay in the list.
    deleteTestsForUnloadTemplate();
    addTestTypesFromXML(m_Tests);
    showAllTestTypAvailable();
    updateModelIndex();
    traceTestList(m_Tests, "----------- unloadTemplate finished ------------------------");
    // Without this the next loadCustomTemplate() would bring the unloaded template back. The early
    // return above skips it, so list and file still belong together.
    removeCustomTemplate();
}

// ---------------------------------------------------------------- entry object: templates

long QoPekLogic::loadTemplate(const QString& szFileName)
{
    PEK_TRC1("->QoPekLogic::loadTemplate, %s", PEK_CZ(szFileName));
    // Read and check the file before anything is cleared: a missing or wrong
    // file must not cost the control its current results.
    QoPekXmlUtils reader;
    QVector<QoPekXmlTplElement*> elements;
    // The user has already seen a message when this returns an error.
    const long lError = m_pPriv->readTemplate(reader, szFileName, elements);
    if (lError) {
        PEK_TRC1("<-QoPekLogic::loadTemplate, lError=0x%lX: nothing changed", static_cast<unsigned long>(lError));
        return lError;
    }
    // A template in the control's own folder (the custom template too) goes
    // with the folder's files: the custom template is made from a copy.
    QTemporaryDir keep;
    // Stays empty for a template outside the control's folder; applyTemplate() then copies from
    // the original file.
    QString szCopy;
    const QString szFolder = m_pPriv->getPekWritePathWithNcu();
    if (!szFolder.isEmpty() && QFileInfo(szFileName).absolutePath() == QFileInfo(szFolder).absoluteFilePath()) {
        // The temporary folder is deleted when this method ends, which is late enough:
        // applyTemplate() has made the custom template from the copy by then.
        szCopy = keep.filePath(QFileInfo(szFileName).fileName());
        // Checked before the first change, since after removeFiles() the original could be gone
        // with no copy to take its place.
        if (!keep.isValid() || !QFile::copy(szFileName, szCopy)) {
            PEK_TRC0("E--QoPekLogic::loadTemplate: no copy of %s: nothing changed", PEK_CZ(szFileName));
            return QOPEK_ERR_FILE_NOT_READABLE;
        }
    }
    // The order matters: the folder is emptied before applyTemplate() writes the new custom
    // template into it. The other way round, the clearing would take the new file along.
    m_pPriv->initTests();
    m_pPriv->removeFiles(szFolder);
    m_pPriv->applyTemplate(szFileName, elements, szCopy);
    m_pPriv->finishTemplateLoad();
    Q_EMIT numTestsChanged(0);
    // Comes last so that the session holds the list as the template has set it up.
    saveSession(QString());
    PEK_TRC1("<-QoPekLogic::loadTemplate, lError=0");
    return 0;
}

// Writes the root element with version, template info, overview and tests, in that order. The
// single write calls are not checked one by one; the result of closing the file decides about
// success. With bCreateFromRootTags the data of the root items is written too.
long QoPekLogic::saveTemplate(const QString& szFileName, bool bCreateFromRootTags)
{
    PEK_TRC1("->QoPekLogic::saveTemplate, %s, %d", PEK_CZ(szFileName), bCreateFromRootTags);
    QoPekLogicPriv* d = m_pPriv;
    QoPekXmlUtils& xml = d->m_XmlUtils;
    // Two steps more than there are tests, for the two sections written first. With 8 tests these
    // report 10 and 20 percent, and saveTestsTemplate() goes on with 30.
    const int n = d->m_Tests.size() + 2;
    bool bOk = xml.openFile(szFileName, true);
    if (bOk) {
        xml.writeLine(g_szPekXmlDeclaration);
        xml.writeText(g_szPekXmlGeneratorComment);
        xml.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, g_szPekTemplateRootName, 1, QString(), false);
        d->saveTemplateVersionInfo(QStringLiteral("2.0"));
        d->saveXmlSection(d->m_OverviewData.m_pTemplTemplateInfo, nullptr, false, false);
        Q_EMIT progressChanged(szFileName, 100 / n);
        d->saveXmlSection(d->m_OverviewData.m_pTemplOverviewInfo, nullptr, false, false);
        Q_EMIT progressChanged(szFileName, 200 / n);
        d->saveTestsTemplate(szFileName, 2, bCreateFromRootTags);
        xml.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, g_szPekTemplateRootName, 0, QString(), false);
        xml.writeLine(QString());
        bOk = xml.closeFile();
    }
    // Sent on failure as well, so a progress display comes to its end either way.
    Q_EMIT progressChanged(szFileName, 100);
    if (!bOk) {
        // The previous file stays: the writer replaces it only on a complete write.
        const QString szTitle = d->getText(QStringLiteral("PEK_ERROR"));
        d->showError(szTitle, QStringLiteral("%1:\n%2").arg(szTitle, szFileName));
        PEK_TRC0("E--QoPekLogic::saveTemplate, %s could not be written", PEK_CZ(szFileName));
        return QOPEK_ERR_FILE_NOT_WRITABLE;
    }
    PEK_TRC1("<-QoPekLogic::saveTemplate, lRet=0");
    return 0;
}

// Compares the counts stored in a template with those of the machine, without loading the
// template. The answer is in rbEqual, and the return value only tells whether the file could be
// read. rbEqual stays true when there is nothing to compare, for instance in a file that is not a
// template.
long QoPekLogic::checkNumberOfAxesInTemplate(const QString& szFileName, bool& rbEqual)
{
    rbEqual = true;
    QoPekXmlUtils reader;
    QVector<QoPekXmlTplElement*> elements;
    QString szErrorText;
    if (!reader.readXmlFile(szFileName, elements, szErrorText)) {
        m_pPriv->showError(m_pPriv->getText(QStringLiteral("PEK_XML_READ_ERROR")), szErrorText);
        return QOPEK_ERR_FILE_NOT_READABLE;
    }
    if (m_pPriv->validateTemplate(elements) < 0)
        return 0;
    int iMatched = 0;
    bool bOlderName = false;
    for (const QoPekXmlTplElement* pElement : qAsConst(elements)) {
        if (!pElement)
            continue;
        for (const AxisCountRow& row : s_axisCountRows) {
            if (pElement->m_szName != QLatin1String(row.szElement))
                continue;
            ++iMatched;
            bOlderName = bOlderName || pElement->m_szName == QLatin1String("NumberOfElectronicAxes");
            // An element without a value counts as found but is not compared.
            if (!pElement->m_szValue.isEmpty()) {
                bool bOkTemplate = false;
                bool bOkMachine = false;
                const long lTemplate = pElement->m_szValue.toLong(&bOkTemplate, 10);
                const long lMachine = m_pPriv->m_OverviewData.getData(row.iRow).toLong(&bOkMachine, 10);
                // A value that is not a number on either side counts as a difference. "03" and "3"
                // are equal, because values and not texts are compared.
                if (!bOkTemplate || !bOkMachine || lTemplate != lMachine)
                    rbEqual = false;
            }
            break;
        }
        // Ends the search early: after the first difference, after four elements, or after two
        // when one of them has the older name. With the older name followed by NumberOfOtherAxes,
        // iMatched is 2 and the rest of the file is not searched.
        if (!rbEqual || iMatched >= 4 || (bOlderName && iMatched >= 2))
            break;
    }
    return 0;
}

// Only resets the flag; no load is started from here.
void QoPekLogic::continueLoading()
{
    m_pPriv->m_bForeignSessionLoaded = false;
}

// The signal and the saving of the session follow in every case, also when the private part has
// kept the list because the catalogue could not be read.
void QoPekLogic::unloadTemplate(bool bClearOverviewData)
{
    m_pPriv->unloadTemplate(bClearOverviewData);
    Q_EMIT numTestsChanged(0);
    saveSession(QString());
}

// ---------------------------------------------------------------- certificate and results archive

namespace {

// Folder trees searched for a certificate template, in this order.
const char* const kCertificateTrees[] = {"/user/", "/oem/", "/addon/", "/orvanta/"};

// Message of a job's end code: the text id per job kind (certificate, load,
// save); empty: no message. FILE_NOT_FOUND adds the detail.
struct JobEndMessage
{
    // Compared with the result of masked32(), so it has to be given as an unsigned 32-bit value.
    unsigned long maskedCode;
    // Indexed directly with the job kind, so the order must agree with the values of the
    // QoPekAtcGen job kinds.
    const char* textIds[3];
};

// A code missing from this table is shown as PEK_UNKNOWN_ERROR; a code that should stay silent
// therefore needs a row with empty ids. 0x80000108 is silent for the certificate only, 0x80000103
// for all three kinds.
const JobEndMessage kJobEndMessages[] = {
    {0x8000000aul, {"PEK_FILE_NOT_FOUND_ERROR", "PEK_FILE_NOT_FOUND_ERROR", "PEK_FILE_NOT_FOUND_ERROR"}},
    {0x80000101ul, {"PEK_RESULT_SYNTAX_ERROR", "PEK_RESULT_SYNTAX_ERROR", "PEK_RESULT_SYNTAX_ERROR"}},
    {0x80000104ul, {"PEK_RESULT_VERSION_ERROR", "PEK_RESULT_VERSION_ERROR", "PEK_UNKNOWN_ERROR"}},
    {0x80000108ul, {"", "PEK_UNKNOWN_ERROR", "PEK_UNKNOWN_ERROR"}},
    {0x80000103ul, {"", "", ""}},
};

// Where long has 64 bits, a negative code is extended to a value like 0xffffffff8000000a. Cutting
// it to 32 bits first makes it equal to the 0x8000000a of the table on every platform.
unsigned long masked32(long lCode)
{
    return static_cast<unsigned long>(static_cast<uint32_t>(qopekMaskedCode(lCode)));
}

} // namespace

// Exchanges the tree part of the candidate path for each tree in turn and returns the first file
// that exists, so a file in the user tree hides one of the same name in the trees after it. Empty
// when no tree has it.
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

// A name from the ini file takes precedence over both built-in names, also for a safe PLC. Example
// without an ini entry: language "eng" and a safe PLC look for atcerttpl_fplc_eng.rtf in all
// trees, then for atcerttpl_deu.rtf.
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
    // Returns a path even if no file was found, so that generateCertificate() can name it in its
    // message. Callers must check that it exists.
    return szFound.isEmpty() ? szFallback : szFound;
}

// Collects what goes into the results archive. The session file is listed without a check, because
// saveResults() has just saved it; trace files that are missing are traced and left out, so one
// lost picture does not stop the archive.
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
        // The trace data lies beside its picture under the same name: trace1.png leads to
        // trace1.xml. The picture's path has already been added, so changing the string does no
        // harm.
        szPath.replace(QLatin1String(".png"), QLatin1String(".xml"), Qt::CaseInsensitive);
        appendExisting(szPath);
    }
    // Packed along so that loadResultsReady() can load the template again before the session.
    if (m_bTemplateActive)
        files << getCustomTemplateFile();
    return files;
}

// Turns the end code of a job into a message. iKind must be one of the three job kinds, as it is
// used as an index without a check. Success, and a logic without a callback, show nothing.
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

// Destroying the QTemporaryDir also deletes the folder with all it holds, unless its automatic
// removal was switched off before. Calling this without a folder is harmless.
void QoPekLogicPriv::dropResultsUnpackFolder()
{
    m_pResultsUnpackDir.reset();
}

namespace {

// Uses the plain system rename because on POSIX systems it moves a directory in one step and may
// replace an empty one. takeUnpackedResults() needs this when it moves the old folder onto a newly
// created empty one.
bool renamePath(const QString& szFrom, const QString& szTo)
{
    return std::rename(QFile::encodeName(szFrom).constData(), QFile::encodeName(szTo).constData()) == 0;
}

} // namespace

// Puts the unpacked folder in the place of the control's folder, or undoes its steps and reports
// an error. pDetail must not be null; it receives the path at which the exchange failed. Without
// an unpacked folder there is nothing to do and 0 is returned.
long QoPekLogicPriv::takeUnpackedResults(QString* pDetail)
{
    if (!m_pResultsUnpackDir)
        return 0;
    const QString szUnpacked = m_pResultsUnpackDir->path();
    const QString szFolder = getPekWritePathWithNcu();
    // An archive without a session would leave the control without results.
    if (!QFileInfo(QStringLiteral("%1/%2").arg(szUnpacked, QFileInfo(getSessionFile(nullptr)).fileName())).isFile()) {
        PEK_TRC0("E--QoPekLogicPriv::takeUnpackedResults: the archive holds no session file");
        dropResultsUnpackFolder();
        return QoPekAtcGen::ERR_SYNTAX;
    }
    // The unpacked folder becomes the control's folder in one rename; first
    // it takes over what the old folder keeps: files that are not writable
    // and that the archive does not replace, and subfolders.
    const QFileInfoList oldEntries = QDir(szFolder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Names of the subfolders already moved, so that exactly these can be moved back after a later
    // failure.
    QStringList movedFolders;
    auto moveFoldersBack = [&]() {
        for (const QString& szName : qAsConst(movedFolders))
            renamePath(QStringLiteral("%1/%2").arg(szUnpacked, szName), QStringLiteral("%1/%2").arg(szFolder, szName));
    };
    long lError = 0;
    for (const QFileInfo& info : oldEntries) {
        const QString szNew = QStringLiteral("%1/%2").arg(szUnpacked, info.fileName());
        // Real subfolders are moved, not copied. If the archive brings an entry of the same name,
        // the exchange fails instead of mixing the two. A link to a folder is handled like a file.
        if (info.isDir() && !info.isSymLink()) {
            if (QFileInfo::exists(szNew) || !renamePath(info.absoluteFilePath(), szNew))
                lError = QoPekAtcGen::ERR_WRITE;
            else
                movedFolders << info.fileName();
        } else if (!info.isWritable() && !QFileInfo::exists(szNew)) {
            // Files that are writable are not copied: they count as old results and disappear with
            // the old folder.
            lError = QoFileSvc::copyFile(info.absoluteFilePath(), szNew, false);
        }
        if (lError) {
            *pDetail = info.absoluteFilePath();
            break;
        }
    }
    std::unique_ptr<QTemporaryDir> pOld;
    if (!lError && QFileInfo(szFolder).isDir()) {
        // QTemporaryDir creates its folder for the owner alone; the permissions of the old folder
        // are taken over so that others can reach the results as before.
        QFile::setPermissions(szUnpacked, QFileInfo(szFolder).permissions());
        // Creates an empty folder with a free name beside the control's folder, and the rename
        // replaces it. From then on pOld holds the old files, ready for the way back.
        pOld.reset(new QTemporaryDir(szFolder + QStringLiteral(".old-XXXXXX")));
        if (!pOld->isValid() || !renamePath(szFolder, pOld->path())) {
            lError = QoPekAtcGen::ERR_WRITE;
            *pDetail = szFolder;
            pOld.reset();
        }
    }
    if (!lError && !renamePath(szUnpacked, szFolder)) {
        lError = QoPekAtcGen::ERR_WRITE;
        *pDetail = szFolder;
        // Once the old folder is back in its place, nothing is left under pOld's path, so its
        // automatic removal is switched off.
        if (pOld && renamePath(pOld->path(), szFolder))
            pOld->setAutoRemove(false);
    }
    if (lError) {
        PEK_TRC0("E--QoPekLogicPriv::takeUnpackedResults, %s: lError=0x%lX", PEK_CZ(*pDetail),
                 static_cast<unsigned long>(lError));
        // Must run before the unpacked folder is dropped, which would delete the moved subfolders
        // with it, and after the old folder is back in place, as it is their target.
        moveFoldersBack();
        dropResultsUnpackFolder();
        return lError;
    }
    // The folder now lives on under the control's path, so the temporary object must no longer
    // delete anything when it is dropped.
    m_pResultsUnpackDir->setAutoRemove(false);
    dropResultsUnpackFolder();
    QoHmi::setOwnerGroup(szFolder);
    return 0; // the old files go with pOld
}

// Checks the input files and starts the generator. A return of 0 means that the job was started,
// not that the certificate exists: the end is reported through onAtcProcessReady(). Each refused
// check shows its own message.
long QoPekLogic::generateCertificate(const QString& szFileName, const QString& szLanguage, const QString& szFurther)
{
    PEK_TRC1("->QoPekLogic::generateCertificate, %s, %s", PEK_CZ(szFileName), PEK_CZ(szLanguage));
    // Returns before the flag is touched, because the flag belongs to the job that is running.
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
    // Resets the flag only when no job was started. For a started job onAtcProcessReady() does it.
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

// Starts packing the results; as with the certificate, 0 means only that the job is under way and
// the flag stays set until it ends.
long QoPekLogic::saveResults(const QString& szFileName)
{
    PEK_TRC1("->QoPekLogic::saveResults, %s", PEK_CZ(szFileName));
    // A refused start is told apart from a started job, as the certificate does.
    if (isWorkInProgress())
        return QOPEK_ERR_GENERATOR_BUSY;
    setWorkInProgress(true);
    // The session is written first so that the archive holds the present state of the tests. If
    // that fails, nothing is packed.
    long lRet = saveSession(QString());
    if (lRet == 0)
        lRet = m_pPriv->m_AtcGen.saveResultsFile(m_pPriv->getPekInputFileList(), szFileName, m_pPriv->m_pCallback);
    if (lRet)
        setWorkInProgress(false);
    PEK_TRC1("<-QoPekLogic::saveResults, lRet=0x%lX", static_cast<unsigned long>(lRet));
    return lRet;
}

// Starts unpacking into a temporary folder; the tests and files in use change only in
// loadResultsReady(). A second call during a running job returns -1.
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
        // Built from the folder's own path plus a suffix, so both have the same parent and
        // takeUnpackedResults() can exchange them by renaming.
        m_pPriv->m_pResultsUnpackDir.reset(new QTemporaryDir(szFolder + QStringLiteral(".unpack-XXXXXX")));
        if (m_pPriv->m_pResultsUnpackDir->isValid())
            lRet = m_pPriv->m_AtcGen.loadResultsFile(szFileName, m_pPriv->m_pResultsUnpackDir->path(),
                                                     m_pPriv->m_pCallback);
    }
    // Also reached when there is no write folder or the temporary folder could not be created;
    // lRet then still has its initial value.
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

// Second half of loadResults(), run when unpacking has ended. The order is fixed: exchange the
// files, reset the tests, load the custom template, then the session, both of which now come from
// the exchanged folder.
long QoPekLogic::loadResultsReady(long lError, const QString& szErrorArg)
{
    if (lError) {
        m_pPriv->dropResultsUnpackFolder();
        m_pPriv->showJobEnd(QoPekAtcGen::LoadResults, lError, szErrorArg);
        return lError;
    }
    // The control's files and the list stay as they were when the unpacked
    // files cannot take their place.
    QString szDetail;
    if (const long lTake = m_pPriv->takeUnpackedResults(&szDetail)) {
        // This code stands for an archive without a session file and has its text in the message
        // table. Other failures name the path that could not be replaced.
        if (lTake == QoPekAtcGen::ERR_SYNTAX)
            m_pPriv->showJobEnd(QoPekAtcGen::LoadResults, lTake, szDetail);
        else
            m_pPriv->showError(m_pPriv->getText(QStringLiteral("PEK_ERROR")),
                               QStringLiteral("%1:\n%2").arg(m_pPriv->getText(QStringLiteral("PEK_RESULT_REPLACE_ERROR")),
                                                             szDetail));
        return lTake;
    }
    // Not before the exchange has succeeded, so a failed load leaves the tests in the list.
    m_pPriv->initTests();
    m_pPriv->loadCustomTemplate();
    // The public load: the session's own load, then numTestsChanged(0).
    return loadSession(QString());
}

// Common end of the three jobs: fetches the detail text for negative codes, hands over to the
// method for the job kind and then frees the logic for the next job.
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
    // Reset last, and for an unknown kind too. While loadResultsReady() is still exchanging files
    // and loading the session, the flag keeps another job from starting.
    setWorkInProgress(false);
}
