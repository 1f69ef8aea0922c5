#include "qopektccommon.h"

#include "qopektest.h"

#include <QHash>

namespace {

// One instance counter per test type, for the test keys of new instances.
QHash<QString, int>& instanceCounters()
{
    static QHash<QString, int> s_counters;
    return s_counters;
}

QoPekTcCommon* testCaseOf(QoPekTest* pTest)
{
    return pTest ? dynamic_cast<QoPekTcCommon*>(pTest->getTestBasePtr()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- test case

QoPekTcCommon::QoPekTcCommon(QoPekTest* pParent, const QoPekTcTypeInfo& info) : QoPekTestBase(pParent), m_info(info)
{
    if (!pParent)
        return;
    m_pXmlSessionData = new QoPekTcResultSection(pParent, m_info);
    m_pXmlTemplateData = new QoPekTcTemplateSection(pParent, m_info);
    // Roots keep their key; an instance gets a new one.
    createTestKey(instanceCounters()[m_info.szTypKey]);
}

QoPekTcCommon::~QoPekTcCommon() = default;

const QoPekTcSelection* QoPekTcCommon::findSelection(const QString& szStepTyp) const
{
    for (const QoPekTcSelection& selection : m_info.selections) {
        if (selection.szStepTyp == szStepTyp)
            return &selection;
    }
    return nullptr;
}

long QoPekTcCommon::getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx)
{
    const QoPekTcSelection* pSelection = findSelection(szStepTyp);
    if (!pSelection)
        return QoPekTestBase::getSelectList(szStepTyp, list, p_iCurIdx);
    const int iOffset = list.size();
    list.append(pSelection->choices);
    if (p_iCurIdx) {
        const int iCurrent = pSelection->choices.indexOf(m_ownSelections.value(szStepTyp));
        *p_iCurIdx = iCurrent < 0 ? -1 : iOffset + iCurrent;
    }
    return 0;
}

bool QoPekTcCommon::getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const
{
    if (!findSelection(szStepTyp))
        return QoPekTestBase::getSelection(szStepTyp, szSelectedItem, bDesired);
    const auto it = m_ownSelections.constFind(szStepTyp);
    if (it == m_ownSelections.constEnd())
        return false;
    szSelectedItem = it.value();
    return true;
}

void QoPekTcCommon::setSelection(const QString& szStepTyp, int iSelectedIdx)
{
    const QoPekTcSelection* pSelection = findSelection(szStepTyp);
    if (!pSelection) {
        QoPekTestBase::setSelection(szStepTyp, iSelectedIdx);
        return;
    }
    if (iSelectedIdx >= 0 && iSelectedIdx < pSelection->choices.size())
        m_ownSelections.insert(szStepTyp, pSelection->choices.at(iSelectedIdx));
}

void QoPekTcCommon::setSelection(const QString& szStepTyp, const QString& szSelectedItem)
{
    const QoPekTcSelection* pSelection = findSelection(szStepTyp);
    if (!pSelection) {
        QoPekTestBase::setSelection(szStepTyp, szSelectedItem);
        return;
    }
    // Only what the step offers; files from other machines may hold anything.
    if (pSelection->choices.contains(szSelectedItem))
        m_ownSelections.insert(szStepTyp, szSelectedItem);
}

void QoPekTcCommon::clearSelection(const QString& szStepTyp)
{
    if (!findSelection(szStepTyp)) {
        QoPekTestBase::clearSelection(szStepTyp);
        return;
    }
    m_ownSelections.remove(szStepTyp);
}

void QoPekTcCommon::copySelections(QoPekTestBase* pSource)
{
    QoPekTestBase::copySelections(pSource);
    if (const auto* pOther = dynamic_cast<const QoPekTcCommon*>(pSource)) {
        for (const QoPekTcSelection& selection : m_info.selections) {
            const auto it = pOther->m_ownSelections.constFind(selection.szStepTyp);
            if (it != pOther->m_ownSelections.constEnd())
                m_ownSelections.insert(selection.szStepTyp, it.value());
        }
    }
}

bool QoPekTcCommon::isTestAvailable(QoPekDrive* pDrive) const
{
    return pDrive != nullptr;
}

void QoPekTcCommon::resetInstanceCounter()
{
    instanceCounters()[m_info.szTypKey] = 0;
}

// ---------------------------------------------------------------- session section

QoPekTcResultSection::QoPekTcResultSection(QoPekTest* pTest, const QoPekTcTypeInfo& info)
    : QoPekXmlFileResultBase(pTest), m_info(info)
{
    const QString P = pTest->getXmlSessionPrefix();
    // The success elements read PTestSuccess, as the certificate expects.
    setTestPrefix(P, false, true);
    m_szNotTestedElement = P + QStringLiteral("NotTestedInfo");
    addXmlElement(P + QStringLiteral("Result"), QString(), QString(), -1);
    // Recognised by the session reader through its testtype.
    addXmlElement(QStringLiteral("Procedure") + P, QString(),
                  QStringLiteral("-type TestResultIterated-testtype ") + m_info.szTypKey, -1);
    addCommonXmlResultElements();
    for (const QoPekTcSelection& selection : m_info.selections)
        addXmlElement(P + selection.szSessionElement, QString(), QString(), -1);
    for (const QoPekTcLimitElement& limit : m_info.limitElements) {
        addXmlElement(P + limit.szValueElement, QString(), QStringLiteral("-unit -errorFlag False"), -1);
        addXmlElement(P + limit.szLimitElement, QString(), QString(), -1);
    }
    if (m_info.bDriveChecksum)
        addXmlElement(P + QStringLiteral("ChecksumDrive"), QString(), QString(), -1);
}

QoPekTcResultSection::~QoPekTcResultSection() = default;

long QoPekTcResultSection::updateXmlFromData()
{
    updateXmlFromDataCommon(m_szNotTestedElement);
    if (m_info.bDriveChecksum)
        updateChecksumDrive(QString());
    const QString P = getTestPrefix(QString());
    QoPekTcCommon* pTestCase = testCaseOf(m_pTest);
    for (const QoPekTcSelection& selection : m_info.selections) {
        QString szSelected;
        if (pTestCase)
            pTestCase->getSelection(selection.szStepTyp, szSelected, false);
        setXmlValue(P + selection.szSessionElement, szSelected);
    }
    for (const QoPekTcLimitElement& limit : m_info.limitElements) {
        updateXmlFromLimitItemValue(limit.szTextId, P + limit.szValueElement, true, true);
        updateXmlFromLimitItemLimit(limit.szTextId, P + limit.szLimitElement);
    }
    return 0;
}

long QoPekTcResultSection::updateDataFromXml()
{
    const long lResult = updateDataFromXmlCommon();
    const QString P = getTestPrefix(QString());
    if (QoPekTcCommon* pTestCase = testCaseOf(m_pTest)) {
        for (const QoPekTcSelection& selection : m_info.selections) {
            const QString szSelected = getXmlValue(P + selection.szSessionElement);
            if (szSelected.isEmpty())
                pTestCase->clearSelection(selection.szStepTyp);
            else
                pTestCase->setSelection(selection.szStepTyp, szSelected);
        }
    }
    for (const QoPekTcLimitElement& limit : m_info.limitElements) {
        updateLimitItemValueFromXml(limit.szTextId, P + limit.szValueElement, true, false, true);
        updateLimitItemLimitFromXml(limit.szTextId, P + limit.szLimitElement);
    }
    return lResult;
}

// ---------------------------------------------------------------- template section

QoPekTcTemplateSection::QoPekTcTemplateSection(QoPekTest* pTest, const QoPekTcTypeInfo& info)
    : QoPekXmlFileTemplateBase(pTest), m_info(info)
{
    const QString szPrefix = pTest->getXmlTemplatePrefix();
    // The group element of the type, then the element of one test.
    addXmlElement(szPrefix + QStringLiteral("Tests"), QString(), QString(), -1);
    addXmlElement(szPrefix + QStringLiteral("TestInfo"), QString(), QStringLiteral("-testtype ") + m_info.szTypKey, -1);
    addCommonXmlTemplateElements();
    for (const QoPekTcSelection& selection : m_info.selections)
        addXmlElement(selection.szTemplateElement, QString(), QString(), -1);
}

QoPekTcTemplateSection::~QoPekTcTemplateSection() = default;

long QoPekTcTemplateSection::updateXmlFromData()
{
    updateXmlFromDataCommon();
    QoPekTcCommon* pTestCase = testCaseOf(m_pTest);
    for (const QoPekTcSelection& selection : m_info.selections) {
        QString szSelected;
        if (pTestCase)
            pTestCase->getSelection(selection.szStepTyp, szSelected, false);
        setXmlValue(selection.szTemplateElement, szSelected);
    }
    return 0;
}

long QoPekTcTemplateSection::updateDataFromXml()
{
    updateDataFromXmlCommon();
    // An empty element leaves the selection to the user.
    if (QoPekTcCommon* pTestCase = testCaseOf(m_pTest)) {
        for (const QoPekTcSelection& selection : m_info.selections) {
            const QString szSelected = getXmlValue(selection.szTemplateElement);
            if (!szSelected.isEmpty())
                pTestCase->setSelection(selection.szStepTyp, szSelected);
        }
    }
    return 0;
}
