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
#include "qopekxmlutils.h"
#include "sectionfile.h"

#include <QLibrary>
#include <QtTest>

#include <memory>

namespace {

struct Catalogue
{
    ~Catalogue() { qDeleteAll(tests); }
    QVector<QoPekTest*> tests;

    QoPekTest* root(const QString& key) const
    {
        for (QoPekTest* pTest : tests)
            if (pTest->getTypKey() == key)
                return pTest;
        return nullptr;
    }
};

QString attributeOf(QoPekXmlFileBase* pSection, int iElement, const QString& name)
{
    QVector<QoPekXmlTplElement*> elements;
    pSection->getXmlElements(elements);
    for (const QoPekXmlAttribute& a : elements.value(iElement)->m_attributes)
        if (a.m_szName == name)
            return a.m_szValue;
    return QString();
}

QString nameOf(QoPekXmlFileBase* pSection, int iElement)
{
    QVector<QoPekXmlTplElement*> elements;
    pSection->getXmlElements(elements);
    return elements.value(iElement)->m_szName;
}

// Own selection steps of a type: step type and the entry the test chooses.
QMap<QString, QString> ownSelections(const QString& key)
{
    static const QMap<QString, QMap<QString, QString>> s_table{
        {"SBC", {{"SubType", "E_PS_SBC"}}}, {"SBT", {{"Brake", "2"}, {"Sequence", "3"}}},
        {"SG", {{"SGSelection", "SG2"}}},   {"SLS", {{"SLSSelection", "SLS4"}}},
        {"SE", {{"SESelection", "SE2"}}},   {"SLP", {{"Identification", "SLP2"}}},
        {"SS2", {{"StopReaction", "SS1"}}},
    };
    return s_table.value(key);
}

const QStringList s_shippedTypes{"SBH", "SBC", "SBT", "SG", "SLS", "SSM", "SE", "SLP", "SS2", "XS", "SPL"};

} // namespace

class TstQoPekXmlTestTypeCases : public QObject
{
    Q_OBJECT

    QLibrary m_library{QStringLiteral(QOPEK_TESTCASES_PLUGIN)};
    QoPekTestCasesIfc* m_pTestCases = nullptr;
    Catalogue m_catalogue;

    // A new instance of the type with its own test case.
    std::unique_ptr<QoPekTest> newInstance(const QString& key)
    {
        QoPekTest* pRoot = m_catalogue.root(key);
        if (!pRoot)
            return nullptr;
        auto pTest = std::make_unique<QoPekTest>(pRoot);
        m_pTestCases->createTestCase(pTest.get());
        return pTest;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
        auto create = reinterpret_cast<QoPekTestCasesCreator>(m_library.resolve("qo_create_qopektestcases"));
        QVERIFY(create);
        m_pTestCases = create();
        QString errorText;
        QoPekXmlUtils utils;
        QVERIFY2(utils.readTestTypes(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/pek_testtypes.xml"), m_catalogue.tests,
                                     errorText),
                 qPrintable(errorText));
        for (QoPekTest* pRoot : qAsConst(m_catalogue.tests))
            m_pTestCases->createTestCase(pRoot);
    }

    void cleanupTestCase()
    {
        // The test cases come from the library: they go before it.
        qDeleteAll(m_catalogue.tests);
        m_catalogue.tests.clear();
        delete m_pTestCases;
    }

    void everyTypeHasItsTestCase_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& key : s_shippedTypes)
            QTest::newRow(qPrintable(key)) << key;
    }

    void everyTypeHasItsTestCase()
    {
        QFETCH(QString, key);
        QoPekTest* pRoot = m_catalogue.root(key);
        QVERIFY(pRoot);
        QoPekTestBase* pTestCase = pRoot->getTestBasePtr();
        QVERIFY(pTestCase);
        QCOMPARE(pTestCase->getParent(), pRoot);
        QVERIFY(pRoot->getKey().isEmpty());

        QoPekXmlFileResultBase* pSession = pTestCase->getXmlSessionDataPtr();
        QVERIFY(pSession);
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
        QVERIFY2(pInstance->getKey().startsWith(QStringLiteral("T%1_").arg(pRoot->getTypKeyNum())),
                 qPrintable(pInstance->getKey()));
        QVERIFY(pInstance->getKey().contains(QLatin1Char('_') + key + QLatin1Char('_')));
    }

    void unknownTypeGetsNoTestCase()
    {
        QoPekTest root(QStringLiteral("Other"), true, QOPEKTEST_ROOT_ELEMENT);
        root.setTypKey(QStringLiteral("NOPE"));
        m_pTestCases->createTestCase(&root);
        QVERIFY(!root.getTestBasePtr());
        m_pTestCases->createTestCase(nullptr);
    }

    void sessionRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("timeLimit");
        for (int i = 0; i < s_shippedTypes.size(); ++i)
            QTest::newRow(qPrintable(s_shippedTypes.at(i))) << s_shippedTypes.at(i) << (i % 2) << 10.5 + i;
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
        const QoPekLimitItemVector& items = written->getPageResultDataPtr().m_LimitItems;
        for (int i = 0; i < items.size(); ++i) {
            items.at(i)->setValue(QStringLiteral("%1.5 mm/min").arg(i), true);
            items.at(i)->setErrorFlag(i % 2 == 0);
            items.at(i)->setLimit(QVariant(QStringLiteral("-%1").arg(i + 2)));
        }
        QVERIFY(writeSectionFile(file, {written->getTestBasePtr()->getXmlSessionDataPtr()}));

        const std::unique_ptr<QoPekTest> read = newInstance(key);
        QCOMPARE(readSectionFile(file, {read->getTestBasePtr()->getXmlSessionDataPtr()}), QVector<long>{0});
        QCOMPARE(int(read->getTestState()), state);
        QCOMPARE(read->getTimeLimit(), timeLimit);
        QCOMPARE(read->getKey(), written->getKey());
        QCOMPARE(read->getTraceGraphFile(), written->getTraceGraphFile());
        for (auto it = selections.cbegin(); it != selections.cend(); ++it) {
            QString selected;
            QVERIFY(read->getTestBasePtr()->getSelection(it.key(), selected, false));
            QCOMPARE(selected, it.value());
        }
        const QoPekLimitItemVector& readItems = read->getPageResultDataPtr().m_LimitItems;
        QCOMPARE(readItems.size(), items.size());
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
        for (const QString& key : s_shippedTypes)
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
        written->setTextProcedure(QStringLiteral("Do it this way"), true);
        written->setPromptFailText(QStringLiteral("Call the service"), true);
        const QMap<QString, QString> selections = ownSelections(key);
        for (auto it = selections.cbegin(); it != selections.cend(); ++it)
            written->getTestBasePtr()->setSelection(it.key(), it.value());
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
            QVERIFY(read->getTestBasePtr()->getSelection(it.key(), selected, false));
            QCOMPARE(selected, it.value());
        }
    }

    // A selection a file from elsewhere names but the step does not offer is not taken.
    void unofferedSelection()
    {
        const std::unique_ptr<QoPekTest> test = newInstance(QStringLiteral("SG"));
        QoPekTestBase* pTestCase = test->getTestBasePtr();
        pTestCase->setSelection(QStringLiteral("SGSelection"), QStringLiteral("SG3"));
        pTestCase->setSelection(QStringLiteral("SGSelection"), QStringLiteral("SG9"));
        QString selected;
        QVERIFY(pTestCase->getSelection(QStringLiteral("SGSelection"), selected, false));
        QCOMPARE(selected, QStringLiteral("SG3"));
        QStringList list{QStringLiteral("first")};
        int current = -2;
        pTestCase->getSelectList(QStringLiteral("SGSelection"), list, &current);
        QCOMPARE(list, QStringList({"first", "SG1", "SG2", "SG3"}));
        QCOMPARE(current, 3);
    }
};

QTEST_GUILESS_MAIN(TstQoPekXmlTestTypeCases)
#include "tst_qopekxmltesttypecases.moc"
