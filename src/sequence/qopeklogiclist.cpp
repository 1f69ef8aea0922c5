// The test list: built from the test-type catalogue, instances made, removed
// and cleared.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopekalarm.h"
#include "qopeklogicpriv_p.h"
#include "qopekpageoverviewdata.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektestcasesifc.h"
#include "qopekxmlfilebase.h"
#include "qopekxmltemplatehandler.h"

#include <QFile>

namespace {

struct LegacyElement
{
    const char* szElement;
    const char* szTypKey;
};

// Test elements of older session and template files, which carry no "testtype".
const LegacyElement s_legacyElements[] = {
    {"PulseDisablePathsTestInfo", "PD"},    {"ExternalStopsTestInfo", "XS"},
    {"ExternalStopTestInfo", "XS"},         {"SPLInputOutputTestInfo", "SPL"},
    {"EmergencyStopsTestInfo", "ES"},       {"FunctionalRelationshipTestInfo", "FR"},
    {"SafeStandstillSBHTestInfo", "SBH"},   {"SafelyReducedSpeedsSGTestInfo", "SG"},
    {"SafeSoftwareLimitsSETestInfo", "SE"}, {"SafeBrakeSBCTestInfo", "SBC"},
};

} // namespace

// ---------------------------------------------------------------- building the list

int QoPekLogicPriv::initTests()
{
    PEK_TRC1("->QoPekLogicPriv::initTests");
    m_bTemplateActive = false;
    m_bForeignSessionLoaded = false;
    m_bNcGlOutput = false; // without the mutex, as every rebuild
    deleteAllTests();
    m_OverviewData.clearData();

    auto* pOverview = new QoPekTest(getText(QStringLiteral("Overview")), true, QOPEKTEST_OVERVIEW_PAGE);
    pOverview->setTestNameTextId(QStringLiteral("Overview"));
    m_Tests.append(pOverview);
    addTestTypesFromXML(m_Tests);
    showAllTestTypAvailable();
    auto* pFinished = new QoPekTest(getText(QStringLiteral("Finished")), true, QOPEKTEST_FINISHED_PAGE);
    pFinished->setTestNameTextId(QStringLiteral("Finished"));
    m_Tests.append(pFinished);
    updateModelIndex();
    PEK_TRC1("<-QoPekLogicPriv::initTests, size=%d", int(m_Tests.size()));
    return m_Tests.size();
}

void QoPekLogicPriv::addTestTypesFromXML(QVector<QoPekTest*>& rList)
{
    QString szFile = QStringLiteral("%1/%2").arg(getApplPath(), QStringLiteral("pek_testtypes.xml"));
    // The user tree beside the product's own may override the catalogue.
    QString szUserFile = szFile;
    szUserFile.replace(QStringLiteral("orvanta"), QStringLiteral("user"), Qt::CaseSensitive);
    if (QFile::exists(szUserFile))
        szFile = szUserFile;
    PEK_TRC1("->QoPekLogicPriv::addTestTypesFromXML, file=%s", PEK_CZ(szFile));

    QVector<QoPekTest*> newList;
    QString szErrorText;
    if (!m_XmlUtils.readTestTypes(szFile, newList, szErrorText)) {
        PEK_TRC0("E--QoPekLogicPriv::addTestTypesFromXML, %s: %s", PEK_CZ(szFile), PEK_CZ(szErrorText));
        // The roots read before the failure belong to no list.
        qDeleteAll(newList);
        showError(getText(QStringLiteral("PEK_XML_READ_ERROR")), QStringLiteral("%1:\n%2").arg(szFile, szErrorText));
        return;
    }
    if (m_pTestCases) {
        for (QoPekTest* pRoot : qAsConst(newList)) {
            pRoot->setHidden(true);
            m_pTestCases->createTestCase(pRoot);
        }
    }
    for (int i = 0; i < rList.size(); ++i) {
        QoPekTest* pTest = rList.at(i);
        if (!pTest)
            continue;
        if (!pTest->getIsRootItem()) {
            const int iRoot = findRootIdx(newList, pTest->getTypKey());
            const int iLast = findLastInstanceIdx(newList, pTest->getTypKey());
            if (iRoot < 0 || iLast < 0) {
                PEK_TRC0("addTestTypesFromXML ERROR: invalid index, typ=%s root=%d last=%d", PEK_CZ(pTest->getTypKey()),
                         iRoot, iLast);
                continue;
            }
            pTest->replaceText(newList.at(iRoot));
            newList.insert(iLast + 1, pTest);
            rList[i] = nullptr;
        } else if (pTest->getTestState() == QOPEKTEST_OVERVIEW_PAGE) {
            newList.prepend(pTest);
            rList[i] = nullptr;
        } else if (pTest->getTestState() == QOPEKTEST_FINISHED_PAGE) {
            newList.append(pTest);
            rList[i] = nullptr;
        }
    }
    for (int i = rList.size() - 1; i >= 0; --i) {
        delete rList.at(i);
        rList[i] = nullptr;
    }
    rList = newList;
    PEK_TRC1("<-QoPekLogicPriv::addTestTypesFromXML, size=%d", int(rList.size()));
}

QString QoPekLogicPriv::getTypKeyForXmlElem(QoPekXmlTplElement* pXmlElem, int& riIdx, QoPekXmlFileBase*& rpDataClass)
{
    rpDataClass = nullptr;
    if (!pXmlElem) {
        PEK_TRC1("<-QoPekLogicPriv::getTypKeyForXmlElem, pXmlElem=0!");
        return QString();
    }
    QString szTypKey;
    bool bFound = false;
    for (const QoPekXmlAttribute& attribute : qAsConst(pXmlElem->m_attributes)) {
        if (attribute.m_szName == QLatin1String("testtype")) {
            szTypKey = attribute.m_szValue;
            bFound = true;
            break;
        }
    }
    if (!bFound) {
        for (const LegacyElement& element : s_legacyElements) {
            if (pXmlElem->m_szName == QLatin1String(element.szElement)) {
                szTypKey = QLatin1String(element.szTypKey);
                bFound = true;
                break;
            }
        }
    }
    if (bFound) {
        ++riIdx;
        return szTypKey;
    }
    const QString& szName = pXmlElem->m_szName;
    if (szName == QLatin1String("OverviewInfo"))
        rpDataClass = m_OverviewData.m_pTemplOverviewInfo;
    else if (szName == QLatin1String("TemplateInfo"))
        rpDataClass = m_OverviewData.m_pTemplTemplateInfo;
    else if (szName == QLatin1String("MachineInformation"))
        rpDataClass = m_OverviewData.m_pSessMachineInfo;
    else if (szName == QLatin1String("ModificationInformation"))
        rpDataClass = m_OverviewData.m_pSessModificationInfo;
    else if (szName == QLatin1String("GeneralInformation"))
        rpDataClass = m_OverviewData.m_pSessGeneralInfo;
    else
        return QString();
    ++riIdx;
    return QString();
}

QoPekTest* QoPekLogicPriv::insertNewTest(const QString& szTypKey, bool bDoUpdateModelIdx)
{
    const int iRoot = findRootIdx(m_Tests, szTypKey);
    if (iRoot < 0)
        return nullptr;
    return insertNewTest(m_Tests.at(iRoot), bDoUpdateModelIdx);
}

QoPekTest* QoPekLogicPriv::insertNewTest(QoPekTest* pSourceOfCopy, bool bDoUpdateModelIdx)
{
    if (!pSourceOfCopy)
        return nullptr;
    const int iLast = findLastInstanceIdx(m_Tests, pSourceOfCopy->getTypKey());
    if (iLast < 0)
        return nullptr;
    QoPekTest* pTest = createInstance(pSourceOfCopy);
    m_Tests.insert(iLast + 1, pTest);
    if (bDoUpdateModelIdx)
        updateModelIndex();
    return pTest;
}

QoPekTest* QoPekLogicPriv::createInstance(QoPekTest* pSourceOfCopy)
{
    auto* pTest = new QoPekTest(pSourceOfCopy);
    const QString szName = pTest->getTestNameTextLangform() ? getText(pTest->getTestNameTextId()) : pTest->getTypKey();
    // "<name> - <new>", put together in one piece.
    const QString szNew = getText(QStringLiteral("PEK_NEW_TESTNAME"));
    QString szTestName;
    szTestName.reserve(szName.size() + 3 + szNew.size());
    szTestName.append(szName).append(QLatin1String(" - ")).append(szNew);
    pTest->setTestNameText(szTestName);
    if (m_pTestCases)
        m_pTestCases->createTestCase(pTest);
    return pTest;
}

int QoPekLogicPriv::findRootIdx(const QVector<QoPekTest*>& list, const QString& szTypKey)
{
    if (szTypKey.isEmpty())
        return -1;
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i) && list.at(i)->getIsRootItem() && list.at(i)->getTypKey() == szTypKey)
            return i;
    return -1;
}

int QoPekLogicPriv::findLastInstanceIdx(const QVector<QoPekTest*>& list, const QString& szTypKey)
{
    if (szTypKey.isEmpty())
        return -1;
    for (int i = list.size() - 1; i >= 0; --i)
        if (list.at(i) && list.at(i)->getTypKey() == szTypKey)
            return i;
    return -1;
}

void QoPekLogicPriv::updateModelIndex()
{
    int iRoot = -1;
    for (int i = 0; i < m_Tests.size(); ++i) {
        QoPekTest* pTest = m_Tests.at(i);
        if (!pTest)
            continue;
        pTest->setCurIndex(i);
        if (pTest->getIsRootItem()) {
            pTest->setParentIndex(-1);
            iRoot = i;
        } else {
            pTest->setParentIndex(iRoot);
            pTest->setInstanceIndex(i - iRoot);
        }
    }
}

void QoPekLogicPriv::deleteAllTests()
{
    for (int i = m_Tests.size() - 1; i >= 0; --i) {
        QoPekTest* pTest = m_Tests.at(i);
        if (pTest && pTest->getTestBasePtr())
            pTest->getTestBasePtr()->resetInstanceCounter();
        delete pTest;
        m_Tests[i] = nullptr;
    }
    m_Tests.clear();
    m_iCurrentTest = 0;
}

// ---------------------------------------------------------------- removal and clearing

void QoPekLogicPriv::removeTest(int idx, bool bUpdateIndexes)
{
    if (idx < 0 || idx >= m_Tests.size())
        return;
    delete m_Tests.at(idx);
    m_Tests.remove(idx);
    if (bUpdateIndexes)
        updateModelIndex();
}

void QoPekLogicPriv::clearAllResults()
{
    for (int i = 1; i < m_Tests.size() - 1; ++i)
        if (m_Tests.at(i))
            m_Tests.at(i)->clearResults();
}

void QoPekLogicPriv::clearAllResultsFromCurIndex()
{
    for (int i = qMax(m_iCurrentTest, 0); i < m_Tests.size() - 1; ++i)
        if (m_Tests.at(i))
            m_Tests.at(i)->clearResults();
}

namespace {

void deleteInstance(QoPekLogicPriv* d, int i)
{
    QoPekTest* pTest = d->m_Tests.at(i);
    if (!pTest || pTest->getIsRootItem())
        return;
    pTest->removeResultsFiles();
    if (pTest->getTestBasePtr())
        pTest->getTestBasePtr()->resetInstanceCounter();
    d->removeTest(i, false);
}

} // namespace

void QoPekLogicPriv::deleteAllTestInstances()
{
    m_OverviewData.clearData();
    for (int i = m_Tests.size() - 1; i >= 0; --i)
        deleteInstance(this, i);
    updateModelIndex();
}

void QoPekLogicPriv::deleteAllTestInstancesFromCurIndex()
{
    for (int i = qMin(m_iCurrentTest, int(m_Tests.size()) - 1); i >= 0; --i)
        deleteInstance(this, i);
    updateModelIndex();
}

// ---------------------------------------------------------------- entry object

long QoPekLogic::getTests(QVector<QoPekTest*>& rTests)
{
    rTests = m_pPriv ? m_pPriv->m_Tests : QVector<QoPekTest*>();
    return rTests.size();
}

QoPekTest* QoPekLogic::getTest(int iTestIdx)
{
    if (!m_pPriv || iTestIdx < 0 || iTestIdx >= m_pPriv->m_Tests.size()) {
        PEK_TRC2("QoPekLogic::getTest: Error Index out of range");
        return nullptr;
    }
    return m_pPriv->m_Tests.at(iTestIdx);
}

long QoPekLogic::getLastTestIdx() const
{
    return m_pPriv ? m_pPriv->m_Tests.size() - 1 : -1;
}

bool QoPekLogic::hasInstances(QoPekTest* pTest) const
{
    if (!pTest || !m_pPriv)
        return false;
    const QVector<QoPekTest*>& tests = m_pPriv->m_Tests;
    const int i = pTest->getCurIndex();
    for (int iNeighbour : {i + 1, i - 1})
        if (iNeighbour >= 0 && iNeighbour < tests.size() && tests.at(iNeighbour) &&
            tests.at(iNeighbour)->getTypKey() == pTest->getTypKey())
            return true;
    return false;
}

int QoPekLogic::insertInstance(QoPekTest* pTest, bool bCopySettings, bool bDeleteSource)
{
    if (!pTest)
        return -1;
    QoPekLogicPriv* d = m_pPriv;
    QoPekTest* pSource = pTest->getIsRootItem() ? pTest : getTest(pTest->getParentIndex());
    if (!pSource)
        return -1;
    QoPekTest* pNew = d->insertNewTest(pSource, true);
    if (!pNew)
        return -1;
    if (bCopySettings && pTest->getTestBasePtr() && pNew->getTestBasePtr())
        pNew->getTestBasePtr()->copySelections(pTest->getTestBasePtr());
    if (bDeleteSource && !pTest->getIsRootItem())
        d->removeTest(pTest->getCurIndex(), true);
    const int iNew = pNew->getCurIndex();
    Q_EMIT numTestsChanged(iNew);
    return iNew;
}

long QoPekLogic::removeCurrentTest(int iNewTestToSelect)
{
    QoPekLogicPriv* d = m_pPriv;
    QoPekTest* pTest = getCurrentTest();
    if (!pTest || pTest->getIsRootItem())
        return 0;
    const int iRemoved = d->m_iCurrentTest;
    pTest->removeResultsFiles();
    d->removeTest(iRemoved, true);
    if (iNewTestToSelect >= iRemoved)
        --iNewTestToSelect;
    setCurrentTestIdx(iNewTestToSelect);
    Q_EMIT numTestsChanged(iNewTestToSelect);
    return 0;
}

void QoPekLogic::clearActResults()
{
    QoPekTest* pTest = getCurrentTest();
    if (!pTest)
        return;
    pTest->clearResults();
    m_pPriv->m_Alarm.clearAlarmList();
}

void QoPekLogic::clearGroup()
{
    QoPekTest* pCurrent = getCurrentTest();
    if (!pCurrent)
        return;
    const int iRoot = pCurrent->getIsRootItem() ? pCurrent->getCurIndex() : pCurrent->getParentIndex();
    for (int i = iRoot + 1; i < m_pPriv->m_Tests.size(); ++i) {
        QoPekTest* pTest = m_pPriv->m_Tests.at(i);
        if (!pTest || pTest->getParentIndex() != iRoot)
            break;
        pTest->clearResults();
    }
    Q_EMIT numTestsChanged(iRoot + 1);
}

void QoPekLogic::clearGroupFromCurIndex()
{
    QoPekTest* pCurrent = getCurrentTest();
    if (!pCurrent)
        return;
    const int iFirst = pCurrent->getIsRootItem() ? m_pPriv->m_iCurrentTest + 1 : m_pPriv->m_iCurrentTest;
    for (int i = iFirst; i < m_pPriv->m_Tests.size(); ++i) {
        QoPekTest* pTest = m_pPriv->m_Tests.at(i);
        if (!pTest || pTest->getIsRootItem())
            break;
        pTest->clearResults();
    }
    Q_EMIT numTestsChanged(iFirst);
}

namespace {

// Without a template the instances go (all, or those up to the current one)
// and the catalogue is merged again; with one only the results go.
void clearResultsOrInstances(QoPekLogic& logic, QoPekLogicPriv* d, bool bFromCurIndex)
{
    const bool bFinishedCurrent = d->m_iCurrentTest == d->m_Tests.size() - 1;
    if (d->m_bTemplateActive) {
        bFromCurIndex ? d->clearAllResultsFromCurIndex() : d->clearAllResults();
    } else {
        bFromCurIndex ? d->deleteAllTestInstancesFromCurIndex() : d->deleteAllTestInstances();
        d->unloadTemplate(true);
    }
    d->m_bForeignSessionLoaded = false;
    const int iSelect = bFromCurIndex ? d->m_iCurrentTest : 0;
    Q_EMIT logic.numTestsChanged(bFinishedCurrent ? int(logic.getLastTestIdx()) : iSelect);
    logic.saveSession(QString());
}

} // namespace

void QoPekLogic::clearAllResultsOrInstances()
{
    clearResultsOrInstances(*this, m_pPriv, false);
}

void QoPekLogic::clearAllResultsOrInstancesFromCurIndex()
{
    clearResultsOrInstances(*this, m_pPriv, true);
}
