// The shipped test types with the test cases of the test-case library: every
// root and instance gets a test case whose session and template sections
// carry the test's result and customizing into files and back.

#include "qopeklimititems.h"
#include "qopekpageresultdata.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektestcasesifc.h"
#include "qopekxmlfileresultbase.h"
#include "qopekxmlfiletemplatebase.h"
#include "sectionfile.h"
#include "shippedtestcases.h"

#include <QtTest>

#include <memory>

namespace {

// Walks the element list that the section fills in and searches the attributes of one entry.
// iElement must lie inside that list, because value() gives a null pointer for an index beyond it
// and the result is used at once. A missing attribute gives a null string, so a comparison with a
// type key fails rather than crashes.
QString attributeOf(QoPekXmlFileBase* pSection, int iElement, const QString& name)
{
    QVector<QoPekXmlTplElement*> elements;
    pSection->getXmlElements(elements);
    for (const QoPekXmlAttribute& a : elements.value(iElement)->m_attributes)
        if (a.m_szName == name)
            return a.m_szValue;
    return QString();
}

// Works on the same list as attributeOf and under the same index rule, so both helpers mean the
// same element for the same number.
QString nameOf(QoPekXmlFileBase* pSection, int iElement)
{
    QVector<QoPekXmlTplElement*> elements;
    pSection->getXmlElements(elements);
    return elements.value(iElement)->m_szName;
}

// Own selection steps of a type and the entry the test asks for; without a
// drive nothing is offered, so the files carry what was asked for.
QMap<QString, QString> ownSelections(const QString& key)
{
    // A key without a row gives an empty map, and the loops over it in the round trips then do
    // nothing. QMap iterates in key order, not in the order written here, so for SBT the BrakeList
    // step is set before Sequence, and for SLS GearList comes before SLSSelection.
    static const QMap<QString, QMap<QString, QString>> s_table{
        {"SBC", {{"SubType", "E_PS_SBC"}}},
        {"SBT", {{"BrakeList", "2"}, {"Sequence", "1"}}},
        {"SG", {{"SGSelection", "SG2"}}},
        {"SLS", {{"SLSSelection", "SLS4"}, {"GearList", "3"}}},
        {"SE", {{"SePosition", "SE2"}, {"SeLimitType", "SE_LOWER_NEGATIVE"}}},
        {"SLP", {{"SlpPosition", "SLP2"}}},
        {"SS2", {{"StopReaction", "STOP_C"}}},
        {"XS", {{"XSSelection", "STOP_D"}}},
    };
    return s_table.value(key);
}

} // namespace

// Runs each check once per shipped type key. The shipped types are loaded once and shared by the
// test functions, while the instances that a test changes are created and freed inside that test.
class TstQoPekXmlTestTypeCases : public QObject
{
    Q_OBJECT

    ShippedTestCases m_shipped;

    std::unique_ptr<QoPekTest> newInstance(const QString& key) { return m_shipped.newInstance(key); }

private Q_SLOTS:
    // Qt Test calls this slot once before the others. If the load fails here, the remaining
    // functions are not run, so they can rely on the roots being present.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_shipped.load(&error), qPrintable(error));
    }

    // Called once after the last test function, when the instances held by the tests' own smart
    // pointers are already gone.
    void cleanupTestCase() { m_shipped.release(); }

    void everyTypeHasItsTestCase_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& key : ShippedTestCases::typeKeys())
            QTest::newRow(qPrintable(key)) << key;
    }

    void everyTypeHasItsTestCase()
    {
        QFETCH(QString, key);
        QoPekTest* pRoot = m_shipped.root(key);
        QVERIFY(pRoot);
        QoPekTestBase* pTestCase = pRoot->getTestBasePtr();
        QVERIFY(pTestCase);
        // The link has to work in both directions: the root hands out its test case, and the test
        // case names that same root as its parent.
        QCOMPARE(pTestCase->getParent(), pRoot);
        // A root carries no key; only the instances checked further down do.
        QVERIFY(pRoot->getKey().isEmpty());

        QoPekXmlFileResultBase* pSession = pTestCase->getXmlSessionDataPtr();
        QVERIFY(pSession);
        // Index 1 is the second entry of the section's element list. Its name is put together from
        // a fixed word and the prefix of the type, so it differs from type to type, while the
        // testtype attribute carries the plain key.
        QCOMPARE(nameOf(pSession, 1), QStringLiteral("Procedure") + pRoot->getXmlSessionPrefix());
        QCOMPARE(attributeOf(pSession, 1, QStringLiteral("testtype")), key);
        QVERIFY(pSession->getTestPrefix(QString()) == pRoot->getXmlSessionPrefix());
        QoPekXmlFileTemplateBase* pTemplate = pTestCase->getXmlTemplateDataPtr();
        QVERIFY(pTemplate);
        QCOMPARE(pTemplate->getFirstXmlKey(), pRoot->getXmlTemplatePrefix() + QStringLiteral("Tests"));
        QCOMPARE(attributeOf(pTemplate, 1, QStringLiteral("testtype")), key);

        // An instance gets a test case and a key of its own.
        const std::unique_ptr<QoPekTest> pInstance = newInstance(key);
        QVERIFY(pInstance->getTestBasePtr());
        QVERIFY(pInstance->getTestBasePtr() != pTestCase);
        // For a type number of 1 and the key SBH, the instance key has to start with T1_ and
        // contain _SBH_. The leading T and the underscores are part of what is compared.
        QVERIFY2(pInstance->getKey().startsWith(QStringLiteral("T%1_").arg(pRoot->getTypKeyNum())),
                 qPrintable(pInstance->getKey()));
        QVERIFY(pInstance->getKey().contains(QLatin1Char('_') + key + QLatin1Char('_')));
    }

    void unknownTypeGetsNoTestCase()
    {
        // The root is otherwise ordinary; only its type key has no test case. The creation must
        // then leave the test without one instead of attaching a default.
        QoPekTest root(QStringLiteral("Other"), true, QOPEKTEST_ROOT_ELEMENT);
        root.setTypKey(QStringLiteral("NOPE"));
        m_shipped.testCases()->createTestCase(&root);
        QVERIFY(!root.getTestBasePtr());
        // There is nothing to compare after this call: it passes if a null test is accepted
        // without a crash.
        m_shipped.testCases()->createTestCase(nullptr);
    }

    void sessionRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("timeLimit");
        // Each row gets its own numbers: the first type has state 0 and limit 10.5, the second
        // state 1 and limit 11.5, the third state 0 and limit 12.5. Both states are thus covered,
        // and a limit that belongs to another type shows up as a mismatch.
        for (int i = 0; i < ShippedTestCases::typeKeys().size(); ++i)
            QTest::newRow(qPrintable(ShippedTestCases::typeKeys().at(i))) << ShippedTestCases::typeKeys().at(i) << (i % 2) << 10.5 + i;
    }

    // Result, time limit, own selections and limit items come back in a new
    // instance of the type.
    void sessionRoundTrip()
    {
        QFETCH(QString, key);
        QFETCH(int, state);
        QFETCH(double, timeLimit);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("atcert.xml"));
        const std::unique_ptr<QoPekTest> written = newInstance(key);
        written->setTestState(static_cast<QoPekTestStatusEnum>(state));
        written->setTimeLimit(timeLimit);
        written->setTraceGraphFile(key + QStringLiteral("_1.xml"));
        const QMap<QString, QString> selections = ownSelections(key);
        for (auto it = selections.cbegin(); it != selections.cend(); ++it)
            written->getTestBasePtr()->setSelection(it.key(), it.value());
        // This is a reference into the written test, and its size is compared again after reading,
        // so the written instance has to stay alive until the end of the function.
        const QoPekLimitItemVector& items = written->getPageResultDataPtr().m_LimitItems;
        for (int i = 0; i < items.size(); ++i) {
            // Every item gets values made from its index. Item 3 receives 3.5 mm/min, no error
            // flag and the limit -5; after reading it must give the value 3.5, the unit mm/min and
            // the limit 5. Number and unit are thus split, and the sign of the limit is gone.
            items.at(i)->setValue(QStringLiteral("%1.5 mm/min").arg(i), true);
            items.at(i)->setErrorFlag(i % 2 == 0);
            items.at(i)->setLimit(QVariant(QStringLiteral("-%1").arg(i + 2)));
        }
        QVERIFY(writeSectionFile(file, {written->getTestBasePtr()->getXmlSessionDataPtr()}));

        // Reading goes into a fresh instance, so the values set above can reach it only through
        // the file.
        const std::unique_ptr<QoPekTest> read = newInstance(key);
        // One section is passed in, so one result code is expected, and it must be 0.
        QCOMPARE(readSectionFile(file, {read->getTestBasePtr()->getXmlSessionDataPtr()}), QVector<long>{0});
        QCOMPARE(int(read->getTestState()), state);
        QCOMPARE(read->getTimeLimit(), timeLimit);
        // Unlike the other values compared here, the key was not set by this test; it was given
        // when the instance was created.
        QCOMPARE(read->getKey(), written->getKey());
        QCOMPARE(read->getTraceGraphFile(), written->getTraceGraphFile());
        for (auto it = selections.cbegin(); it != selections.cend(); ++it) {
            QString selected;
            QVERIFY(read->getTestBasePtr()->getSelection(it.key(), selected, true));
            QCOMPARE(selected, it.value());
        }
        const QoPekLimitItemVector& readItems = read->getPageResultDataPtr().m_LimitItems;
        QCOMPARE(readItems.size(), items.size());
        // Counts the items that were really compared. Both skips in the loop could otherwise pass
        // over the whole list and let the test succeed without a single check.
        int checked = 0;
        for (int i = 0; i < readItems.size(); ++i) {
            const QoPekLimitItem* pItem = readItems.at(i);
            // Only the first item of a text id has a place in the file.
            if (read->getLimitItem(pItem->getTextId(), false) != pItem)
                continue;
            QString value, unit, limit;
            pItem->getData(nullptr, &value, &unit, &limit);
            if (value.isEmpty())
                continue; // a type's item without an element of its own
            QCOMPARE(value, QStringLiteral("%1.5").arg(i));
            QCOMPARE(unit, QStringLiteral("mm/min"));
            QCOMPARE(pItem->getErrorFlag(), i % 2 == 0);
            QCOMPARE(limit, QString::number(i + 2));
            ++checked;
        }
        QVERIFY(checked > 0);
    }

    void templateRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& key : ShippedTestCases::typeKeys())
            QTest::newRow(qPrintable(key)) << key;
    }

    void templateRoundTrip()
    {
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("customtemplate.xml"));
        const std::unique_ptr<QoPekTest> written = newInstance(key);
        written->setTestState(QOPEKTEST_RESULT_OK);
        written->setTimeLimit(12.5);
        // The flag true selects a text that is kept apart from the one read from the catalogue, so
        // the texts have to be fetched with true again after reading.
        written->setTextProcedure(QStringLiteral("Do it this way"), true);
        written->setPromptFailText(QStringLiteral("Call the service"), true);
        const QMap<QString, QString> selections = ownSelections(key);
        for (auto it = selections.cbegin(); it != selections.cend(); ++it)
            written->getTestBasePtr()->setSelection(it.key(), it.value());
        // The root name and the group level are given for writing only. The call that reads the
        // file back gets the section and no options.
        SectionFileOptions options;
        options.szRootName = QStringLiteral("PEKCustomizingTemplate");
        options.bGroupElement = true;
        QVERIFY(writeSectionFile(file, {written->getTestBasePtr()->getXmlTemplateDataPtr()}, options));

        const std::unique_ptr<QoPekTest> read = newInstance(key);
        QCOMPARE(readSectionFile(file, {read->getTestBasePtr()->getXmlTemplateDataPtr()}), QVector<long>{0});
        QCOMPARE(read->getTimeLimit(), 12.5);
        QCOMPARE(read->getTextProcedure(true), QStringLiteral("Do it this way"));
        QCOMPARE(read->getPromptFailText(true), QStringLiteral("Call the service"));
        QCOMPARE(read->getKey(), written->getKey());
        for (auto it = selections.cbegin(); it != selections.cend(); ++it) {
            QString selected;
            QVERIFY(read->getTestBasePtr()->getSelection(it.key(), selected, true));
            QCOMPARE(selected, it.value());
        }
    }
};

// Supplies main() with a core application only, so no display is needed. The moc include after it
// is required because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TstQoPekXmlTestTypeCases)
#include "tst_qopekxmltesttypecases.moc"
