// The current test, the searches behind each kind of move through the list,
// and the visibility of test types.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopeklogicpriv_p.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopekxmlfileresultbase.h"

#include <functional>

namespace {

using Candidate = std::function<bool(int)>;

// The first position from iFrom to iTo (inclusive) that is a candidate; -1 when none.
int searchForward(const QVector<QoPekTest*>& tests, int iFrom, int iTo, const Candidate& isCandidate)
{
    iFrom = qMax(iFrom, 0);
    iTo = qMin(iTo, int(tests.size()) - 1);
    for (int i = iFrom; i <= iTo; ++i)
        if (tests.at(i) && isCandidate(i))
            return i;
    return -1;
}

// The nearest position before iCur that is a candidate; 0 once the front is reached.
int searchBackward(const QVector<QoPekTest*>& tests, int iCur, const Candidate& isCandidate)
{
    for (int i = qMin(iCur - 1, int(tests.size()) - 1); i > 0; --i)
        if (tests.at(i) && isCandidate(i))
            return i;
    return 0;
}

// What the searches ask of an entry.
class Rules
{
public:
    Rules(const QoPekLogicPriv* d, bool bSkipChosenKey)
        : m_tests(d->m_Tests), m_settings(d->m_mapPekaSettings), m_bSkipChosenKey(bSkipChosenKey)
    {
    }

    int end() const { return m_tests.size() - 1; }
    bool visible(int i) const { return !m_tests.at(i)->getIsHidden(); }
    bool visibleInstance(int i) const { return !m_tests.at(i)->getIsRootItem() && visible(i); }
    // Not passed over by a skip mark and not marked "not necessary".
    bool usable(int i) const { return !skipMarked(i) && m_tests.at(i)->getTestState() != QOPEKTEST_NOT_NECESSARY; }
    bool untested(int i) const { return visibleInstance(i) && !m_tests.at(i)->isTestExecutionCompleted() && usable(i); }

private:
    bool skipMarked(int i) const
    {
        if (!m_bSkipChosenKey || m_settings.isEmpty())
            return false;
        bool bOk = false;
        const int iValue =
            m_settings.value(QStringLiteral("ignoreTEST%1").arg(m_tests.at(i)->getTypKey())).toInt(&bOk, 10);
        return bOk && iValue != 0;
    }

    const QVector<QoPekTest*>& m_tests;
    const QMap<QString, QString>& m_settings;
    bool m_bSkipChosenKey;
};

int orFallback(int iFound, int iFallback)
{
    return iFound >= 0 ? iFound : iFallback;
}

} // namespace

int QoPekLogicPriv::firstTest(bool bSearchNextUntested, bool bSkipChosenKey)
{
    const Rules rules(this, bSkipChosenKey);
    const int cur = m_iCurrentTest;
    const int end = rules.end();
    if (!m_bTemplateActive)
        return orFallback(searchForward(m_Tests, cur, end, [&](int i) { return rules.visible(i); }), cur);
    if (!bSearchNextUntested)
        return orFallback(
            searchForward(m_Tests, cur, end,
                          [&](int i) { return (rules.visibleInstance(i) || i == end) && rules.usable(i); }),
            cur);
    return orFallback(searchForward(m_Tests, cur, end - 1, [&](int i) { return rules.untested(i); }), end);
}

int QoPekLogicPriv::nextTest(bool bSearchNextUntested, bool bSkipChosenKey, bool bAutomationRunning)
{
    const Rules rules(this, bSkipChosenKey);
    const int cur = m_iCurrentTest;
    const int end = rules.end();
    if (!m_bTemplateActive)
        return orFallback(searchForward(m_Tests, cur + 1, end, [&](int i) { return rules.visible(i); }), cur);
    if (!bSearchNextUntested)
        return orFallback(searchForward(m_Tests, cur + 1, end,
                                        [&](int i) {
                                            return (rules.visibleInstance(i) || i == end) &&
                                                   (!bAutomationRunning || rules.usable(i));
                                        }),
                          cur);
    const Candidate untested = [&](int i) { return rules.untested(i); };
    int iFound = searchForward(m_Tests, cur + 1, end - 1, untested);
    // The user's own search wraps around once; an automated run never does.
    if (iFound < 0 && !bAutomationRunning)
        iFound = searchForward(m_Tests, 1, cur - 1, untested);
    return orFallback(iFound, end);
}

int QoPekLogicPriv::prevTest()
{
    const Rules rules(this, false);
    if (m_bTemplateActive)
        return searchBackward(m_Tests, m_iCurrentTest, [&](int i) { return rules.visibleInstance(i); });
    return searchBackward(m_Tests, m_iCurrentTest, [&](int i) { return rules.visible(i); });
}

int QoPekLogicPriv::nextTestKeyDown()
{
    const Rules rules(this, false);
    return orFallback(searchForward(m_Tests, m_iCurrentTest + 1, rules.end(), [&](int i) { return rules.visible(i); }),
                      m_iCurrentTest);
}

int QoPekLogicPriv::prevTestKeyUp()
{
    const Rules rules(this, false);
    return searchBackward(m_Tests, m_iCurrentTest, [&](int i) { return rules.visible(i); });
}

// ---------------------------------------------------------------- visibility

void QoPekLogicPriv::showAllTestTypAvailable()
{
    if (!m_configdata_initialized) {
        PEK_TRC1("showAllTestTypAvailable: m_configdata_initialized =false");
        return;
    }
    for (int i = m_Tests.size() - 1; i >= 0; --i)
        if (m_Tests.at(i) && m_Tests.at(i)->isTestTypAvailable())
            m_Tests.at(i)->setHidden(false);
}

void QoPekLogicPriv::updateTestVisibility(const QMap<QString, QString>& values)
{
    bool bHide = false;
    for (int i = 1; i < m_Tests.size() - 1; ++i) {
        QoPekTest* pTest = m_Tests.at(i);
        if (!pTest)
            continue;
        if (!pTest->getIsRootItem()) {
            pTest->setHidden(bHide);
            continue;
        }
        QoPekTestBase* pCase = pTest->getTestBasePtr();
        QoPekXmlFileResultBase* pSection = pCase ? pCase->getXmlSessionDataPtr() : nullptr;
        if (!pSection)
            continue; // its instances follow the last type root decided
        const QString szValue = values.value(QStringLiteral("Test") + pSection->getTestPrefix(QString()));
        if (szValue == QLatin1String("NotNecessary"))
            pTest->setTestState(QOPEKTEST_NOT_NECESSARY);
        bHide = szValue == QLatin1String("False");
        pTest->setHidden(bHide);
    }
}

void QoPekLogicPriv::hideUnusedTestTypes()
{
    for (int i = 1; i < m_Tests.size() - 1; ++i) {
        QoPekTest* pTest = m_Tests.at(i);
        QoPekTest* pNext = m_Tests.at(i + 1);
        if (pTest && pNext && pTest->getIsRootItem() && pNext->getIsRootItem())
            pTest->setHidden(true);
    }
}

// ---------------------------------------------------------------- entry object

QoPekTest* QoPekLogic::getCurrentTest()
{
    return getTest(m_pPriv ? m_pPriv->m_iCurrentTest : -1);
}

long QoPekLogic::getCurrentTestIdx() const
{
    return m_pPriv ? m_pPriv->m_iCurrentTest : -1;
}

void QoPekLogic::setCurrentTestIdx(int iIdx)
{
    m_pPriv->m_iCurrentTest = iIdx;
}

int QoPekLogic::firstTest(bool bSearchNextUntested, bool bSkipChosenKey)
{
    return m_pPriv->firstTest(bSearchNextUntested, bSkipChosenKey);
}

int QoPekLogic::nextTest(bool bSearchNextUntested, bool bSkipChosenKey, bool bAutomationRunning)
{
    return m_pPriv->nextTest(bSearchNextUntested, bSkipChosenKey, bAutomationRunning);
}

int QoPekLogic::nextTestKeyDown()
{
    return m_pPriv->nextTestKeyDown();
}

int QoPekLogic::prevTestKeyUp()
{
    return m_pPriv->prevTestKeyUp();
}

int QoPekLogic::prevTest()
{
    return m_pPriv->prevTest();
}

bool QoPekLogic::isKeyTested(int iTestIdx)
{
    // A position outside the list is not tested.
    QoPekTest* pTest = getTest(iTestIdx);
    return pTest && pTest->isTestExecutionCompleted();
}

bool QoPekLogic::getTestCanLeave(int iIdx)
{
    QoPekTest* pTest = getTest(iIdx);
    return pTest ? pTest->getTestCanLeave() : true;
}

void QoPekLogic::hideAllLeaveGeneral()
{
    QoPekLogicPriv* d = m_pPriv;
    d->m_iCurrentTest = 0;
    for (int i = d->m_Tests.size() - 1; i >= 0; --i) {
        QoPekTest* pTest = d->m_Tests.at(i);
        if (pTest && pTest->getActivePage() != QOPEKPAGE_OVERVIEW && pTest->getActivePage() != QOPEKPAGE_FINISHED)
            pTest->setHidden(true);
    }
    Q_EMIT numTestsChanged(0);
}
