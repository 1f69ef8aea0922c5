// The test list: built from the catalogue, merged, instances made and
// removed, results and instances cleared.

#include "hmitree.h"
#include "logiclists.h"
#include "logicpeer.h"
#include "qopekalarm.h"
#include "qopeklogic.h"
#include "qopekpageoverviewdata.h"
#include "qopekpageresultdata.h"
#include "qopektest.h"
#include "qopektestcasesifc.h"
#include "qopekxmltemplatehandler.h"
#include "recordingcallback.h"
#include "testcasedoubles.h"

#include <qosimalarms.h>

#include <QtTest>

namespace {

// Relative to the root of the HmiTree. When both files exist the user's is read, and an error box
// names the file that was tried.
const char* const s_szCatalogue = "orvanta/korvan/hmi/appl/pek_testtypes.xml";
const char* const s_szUserCatalogue = "user/korvan/hmi/appl/pek_testtypes.xml";

// Attaches a scripted test case to every test it is handed.
class ScriptedTestCases : public QoPekTestCasesIfc
{
public:
    // Lets insertInstance() produce cases whose takeover of selections can be inspected, without
    // loading the test case library.
    void createTestCase(QoPekTest* pTest) override { pTest->setTestBasePtr(new ScriptedTestCase(pTest)); }
};

// Joins the first argument of each emission. An empty result means no signal, and a repeated one
// would show as "4,4", so one comparison checks both the number and the values of the signals.
QString signalArgs(const QSignalSpy& spy)
{
    QStringList args;
    for (const QList<QVariant>& call : spy)
        args.append(call.at(0).toString());
    return args.join(QLatin1Char(','));
}

// Keeps the calls whose name begins with "show", that is, what the user would see; requests for
// texts and the like are left out.
QStringList errorCalls(const RecordingCallback& callback)
{
    return callback.calls.filter(QRegularExpression(QStringLiteral("^show")));
}

} // namespace

// Each case builds its own tree and logic, so the cases do not depend on their order. Test lists
// are written as text: O is the Overview, F the Finished entry, upper case a type's root, lower
// case an instance of it, and a number after the colon the state of its result, with 0 for
// QOPEKTEST_RESULT_OK. The position in the text is the index in the list.
class TstQoPekLogicList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogue_data()
    {
        QTest::addColumn<QByteArray>("product"); // empty: no file
        QTest::addColumn<QByteArray>("user");    // the user tree's catalogue; empty: none
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QString>("errorFile"); // the catalogue named by the error box; empty: no box

        const QByteArray two = catalogueXml({QStringLiteral("SBH"), QStringLiteral("SG")});
        QTest::newRow("no test types") << catalogueXml({}) << QByteArray() << "O F"
                                       << "";
        QTest::newRow("product catalogue") << two << QByteArray() << "O SBH/h SG/h F"
                                           << "";
        // The user's catalogue replaces the product's as a whole: SBH and SG do not appear beside
        // SBC.
        QTest::newRow("user tree wins") << two << catalogueXml({QStringLiteral("SBC")}) << "O SBC/h F"
                                        << "";
        QTest::newRow("missing") << QByteArray() << QByteArray() << "O F" << s_szCatalogue;
        QTest::newRow("not well-formed") << QByteArray("<TestTypes><TestTyp><TypKey>SBH</TypKey>") << QByteArray()
                                         << "O F" << s_szCatalogue;
        // A damaged override is reported, not silently replaced by the product's own.
        QTest::newRow("damaged user tree") << two << QByteArray("<TestTypes><TestTyp>") << "O F" << s_szUserCatalogue;
    }

    void catalogue()
    {
        QFETCH(QByteArray, product);
        QFETCH(QByteArray, user);
        QFETCH(QString, listText);
        QFETCH(QString, errorFile);

        HmiTree tree;
        // Must come before initLogic(), which otherwise finds no library;
        // withoutCallbackOrLibrary() shows the list that results then.
        QVERIFY(tree.installTestCasesPlugin());
        // An empty column writes no file at all, which is a different situation from an empty or
        // damaged one.
        if (!product.isEmpty())
            QVERIFY(tree.writeFile(QLatin1String(s_szCatalogue), product));
        if (!user.isEmpty())
            QVERIFY(tree.writeFile(QLatin1String(s_szUserCatalogue), user));
        RecordingCallback callback;
        QoPekLogic logic(&callback);
        QSignalSpy numTests(&logic, &QoPekLogic::numTestsChanged);
        // A missing or damaged catalogue is no failure of the start: the result stays 0, the list
        // shrinks to its two fixed entries and the error goes to the callback.
        QCOMPARE(logic.initLogic(), 0L);

        QCOMPARE(testListText(logic), listText);
        // Entries are separated by one space, so the number of spaces is the last index: "O SBH/h
        // SG/h F" has three, and F stands at 3.
        QCOMPARE(logic.getLastTestIdx(), long(listText.count(QLatin1Char(' '))));
        QCOMPARE(signalArgs(numTests), QStringLiteral("0"));
        QCOMPARE(logic.getTest(0)->getTestNameText(), QStringLiteral("<Overview>"));
        QCOMPARE(logic.getTest(int(logic.getLastTestIdx()))->getTestNameText(), QStringLiteral("<Finished>"));
        const QStringList errors = errorCalls(callback);
        if (errorFile.isEmpty()) {
            QCOMPARE(errors, QStringList());
        } else {
            QCOMPARE(errors.size(), 1);
            // Just the beginning is compared, up to the line break after the path; the detail that
            // follows depends on the kind of error.
            const QString expected = QStringLiteral("showError:<PEK_XML_READ_ERROR>|%1:\n").arg(tree.path(errorFile));
            QVERIFY2(errors.first().startsWith(expected), qPrintable(errors.first()));
        }
    }

    void withoutCallbackOrLibrary()
    {
        HmiTree tree;
        QVERIFY(tree.writeFile(QLatin1String(s_szCatalogue), catalogueXml({QStringLiteral("SBH")})));
        {
            // Without the library the roots stay visible and carry no test case.
            QoPekLogic logic(nullptr);
            logic.initLogic();
            QCOMPARE(testListText(logic), QStringLiteral("O SBH F"));
            QCOMPARE(logic.getTest(1)->getTestBasePtr(), static_cast<QoPekTestBase*>(nullptr));
            // Without callback the texts are their ids.
            QCOMPARE(logic.getTest(0)->getTestNameText(), QStringLiteral("Overview"));
            // The root stands at 1, so its first instance goes to 2. Insertion works without a
            // test case and without a callback, whose texts are replaced by their ids.
            QCOMPARE(logic.insertInstance(logic.getTest(1), false, false), 2);
            QCOMPARE(logic.getTest(2)->getTestNameText(), QStringLiteral("SBH - PEK_NEW_TESTNAME"));
        }
        // A catalogue error without callback goes to the trace only.
        QVERIFY(QFile::remove(tree.path(QLatin1String(s_szCatalogue))));
        QoPekLogic logic(nullptr);
        logic.initLogic();
        QCOMPARE(testListText(logic), QStringLiteral("O F"));
    }

    void mergeKeepsInstancesOfKnownTypes()
    {
        HmiTree tree;
        QVERIFY(tree.installTestCasesPlugin());
        QVERIFY(tree.writeFile(QLatin1String(s_szCatalogue),
                               catalogueXml({QStringLiteral("SBH"), QStringLiteral("SG"), QStringLiteral("SBC")})));
        RecordingCallback callback;
        QoPekLogic logic(&callback);
        logic.initLogic();
        // Each insertion moves the roots behind it. The two SBH instances take 2 and 3, which puts
        // SG at 4 instead of 2, and its instance goes to 5; SBC and the Finished entry follow at 6
        // and 7.
        QCOMPARE(logic.insertInstance(logic.getTest(1), false, false), 2);
        QCOMPARE(logic.insertInstance(logic.getTest(1), false, false), 3);
        QCOMPARE(logic.insertInstance(logic.getTest(4), false, false), 5);
        // The pointers are kept to compare identity after the merge: known instances and the two
        // fixed entries must be the same objects, not equal copies, so that their results survive.
        QoPekTest* pFirst = logic.getTest(2);
        QoPekTest* pSecond = logic.getTest(3);
        QoPekTest* pOverview = logic.getTest(0);
        QoPekTest* pFinished = logic.getTest(7);
        pFirst->setTestResultText(QStringLiteral("passed"));
        pFirst->setTestState(QOPEKTEST_RESULT_OK);
        QCOMPARE(testListText(logic), QStringLiteral("O SBH/h sbh:0/h sbh/h SG/h sg/h SBC/h F"));

        // The new catalogue drops SG, brings SE and a new procedure text for SBH.
        QByteArray catalogue = catalogueXml({QStringLiteral("SE"), QStringLiteral("SBH")});
        // Adds a start page behind the tree name. QByteArray::replace() changes nothing when it
        // does not find the text, so this depends on the way catalogueXml() writes the closing
        // tag.
        catalogue.replace("PEK_TREE_SBH</TreeName>",
                          "PEK_TREE_SBH</TreeName>\n    <StartPage><TextProcedure>Reworked procedure</TextProcedure>"
                          "</StartPage>");
        QVERIFY(tree.writeFile(QLatin1String(s_szCatalogue), catalogue));
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        // The merge alters the list, and the indices are renumbered after it. The second call is
        // needed for the parent index checked below: the SBH root moves from 1 to 2 because SE now
        // stands before it.
        d->addTestTypesFromXML(d->m_Tests);
        d->updateModelIndex();
        // The new catalogue decides the order of the types. Roots it no longer names disappear,
        // and SG takes its instance with it, while the SBH instances stay in their order behind
        // their root.
        QCOMPARE(testListText(logic), QStringLiteral("O SE/h SBH/h sbh:0/h sbh/h F"));
        QCOMPARE(logic.getTest(0), pOverview);
        QCOMPARE(logic.getTest(3), pFirst);
        QCOMPARE(logic.getTest(4), pSecond);
        QCOMPARE(logic.getTest(5), pFinished);
        QCOMPARE(pFirst->getTestResultText(), QStringLiteral("passed"));
        // The kept instances take the texts of their type as the new catalogue has it.
        QCOMPARE(pFirst->getTextProcedure(false), QStringLiteral("Reworked procedure"));
        QCOMPARE(pSecond->getTextProcedure(false), QStringLiteral("Reworked procedure"));
        QVERIFY(pFirst->getTestBasePtr());
        QCOMPARE(pFirst->getParentIndex(), 2);
        // Instances are counted from 1 within their type, so the second one keeps 2 although its
        // position in the list has changed from 3 to 4.
        QCOMPARE(pSecond->getInstanceIndex(), 2);
    }

    void indexFields()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        // Builds the list straight from its text without a catalogue; what is checked afterwards
        // is the numbering and the search in it.
        buildTestList(d, QStringLiteral("O SBH sbh sbh SG sg F"));
        QString fields;
        for (int i = 0; i <= logic.getLastTestIdx(); ++i) {
            const QoPekTest* pTest = logic.getTest(i);
            fields += QStringLiteral("%1/%2/%3 ")
                          .arg(pTest->getCurIndex())
                          .arg(pTest->getParentIndex())
                          .arg(pTest->getInstanceIndex());
        }
        // Each group is current, parent and instance index. The entry at 5 belongs to the root at
        // 4 and is its first instance, hence 5/4/1; roots and the two fixed entries have no parent
        // and no instance number and show -1.
        QCOMPARE(fields, QStringLiteral("0/-1/-1 1/-1/-1 2/1/1 3/1/2 4/-1/-1 5/4/1 6/-1/-1 "));
        QVERIFY(logic.hasInstances(logic.getTest(1)));
        // Asked with an instance, the answer concerns its whole type, so the single SG instance
        // also yields true. The Overview, the Finished entry and null yield false.
        QVERIFY(logic.hasInstances(logic.getTest(5)));
        QVERIFY(!logic.hasInstances(logic.getTest(0)));
        QVERIFY(!logic.hasInstances(logic.getTest(6)));
        QVERIFY(!logic.hasInstances(nullptr));
        QCOMPARE(QoPekLogicPriv::findRootIdx(d->m_Tests, QStringLiteral("SG")), 4);
        QCOMPARE(QoPekLogicPriv::findLastInstanceIdx(d->m_Tests, QStringLiteral("SBH")), 3);
        // A type without an entry gives -1, and so does an empty key in the search for a root;
        // callers must test for it before using the result as an index.
        QCOMPARE(QoPekLogicPriv::findLastInstanceIdx(d->m_Tests, QStringLiteral("SE")), -1);
        QCOMPARE(QoPekLogicPriv::findRootIdx(d->m_Tests, QString()), -1);
        // Without a root of that type, or without a source test, there is no place to insert: the
        // result is null and the list stays as it was, which the caller has to expect.
        QCOMPARE(d->insertNewTest(QStringLiteral("SE"), true), static_cast<QoPekTest*>(nullptr));
        QCOMPARE(d->insertNewTest(static_cast<QoPekTest*>(nullptr), true), static_cast<QoPekTest*>(nullptr));
    }

    void instanceNames()
    {
        HmiTree tree;
        RecordingCallback callback;
        QoPekLogic logic(&callback);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        buildTestList(d, QStringLiteral("O SBH F"));
        logic.getTest(1)->setTestNameTextId(QStringLiteral("PEK_TREE_SBH"));
        // The short form begins with the type key. The root's text id is set beforehand but is not
        // used until the flag below asks for the long form.
        QCOMPARE(d->insertNewTest(QStringLiteral("SBH"), true)->getTestNameText(),
                 QStringLiteral("SBH - <PEK_NEW_TESTNAME>"));
        // The flag is read from the root at the moment of insertion, so the next instance gets the
        // long form built from the root's tree name.
        logic.getTest(1)->getPageResultDataPtr().m_bTestNameTextLangform = true;
        QCOMPARE(d->insertNewTest(QStringLiteral("SBH"), true)->getTestNameText(),
                 QStringLiteral("<PEK_TREE_SBH> - <PEK_NEW_TESTNAME>"));
        QCOMPARE(testListText(logic), QStringLiteral("O SBH sbh sbh F"));
    }

    void typKeyForXmlElem_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("testtype"); // "-": no attribute
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("section");
        // By how much the caller's index moves on: 1 for an element that was recognised, 0 for one
        // that was not, in which case the caller still stands on it.
        QTest::addColumn<int>("advance");

        QTest::newRow("attribute wins") << "AnyName"
                                        << "SBC"
                                        << "SBC"
                                        << "" << 1;
        // A present but empty attribute still decides: the key stays empty and the element name is
        // not consulted, yet the element counts as recognised and the index moves on.
        QTest::newRow("empty attribute") << "SafeStandstillSBHTestInfo"
                                         << ""
                                         << ""
                                         << "" << 1;
        // Older files carry no attribute, and the type then follows from the element name. Two
        // spellings of this one lead to the same key XS.
        QTest::newRow("legacy ExternalStopTestInfo") << "ExternalStopTestInfo"
                                                     << "-"
                                                     << "XS"
                                                     << "" << 1;
        QTest::newRow("legacy ExternalStopsTestInfo") << "ExternalStopsTestInfo"
                                                      << "-"
                                                      << "XS"
                                                      << "" << 1;
        QTest::newRow("legacy PulseDisablePathsTestInfo") << "PulseDisablePathsTestInfo"
                                                          << "-"
                                                          << "PD"
                                                          << "" << 1;
        QTest::newRow("legacy SPL") << "SPLInputOutputTestInfo"
                                    << "-"
                                    << "SPL"
                                    << "" << 1;
        QTest::newRow("legacy ES") << "EmergencyStopsTestInfo"
                                   << "-"
                                   << "ES"
                                   << "" << 1;
        QTest::newRow("legacy FR") << "FunctionalRelationshipTestInfo"
                                   << "-"
                                   << "FR"
                                   << "" << 1;
        QTest::newRow("legacy SG") << "SafelyReducedSpeedsSGTestInfo"
                                   << "-"
                                   << "SG"
                                   << "" << 1;
        QTest::newRow("legacy SE") << "SafeSoftwareLimitsSETestInfo"
                                   << "-"
                                   << "SE"
                                   << "" << 1;
        QTest::newRow("legacy SBC") << "SafeBrakeSBCTestInfo"
                                    << "-"
                                    << "SBC"
                                    << "" << 1;
        // The element name is compared exactly; in lower case it is an unknown element.
        QTest::newRow("case matters") << "safestandstillsbhtestinfo"
                                      << "-"
                                      << ""
                                      << "" << 0;
        // The information sections belong to no test type: the key stays empty and the section
        // pointer says where the content goes. An empty key alone therefore does not mean that the
        // element is unknown.
        QTest::newRow("OverviewInfo") << "OverviewInfo"
                                      << "-"
                                      << ""
                                      << "overview" << 1;
        QTest::newRow("TemplateInfo") << "TemplateInfo"
                                      << "-"
                                      << ""
                                      << "template" << 1;
        QTest::newRow("MachineInformation") << "MachineInformation"
                                            << "-"
                                            << ""
                                            << "machine" << 1;
        QTest::newRow("ModificationInformation") << "ModificationInformation"
                                                 << "-"
                                                 << ""
                                                 << "modification" << 1;
        QTest::newRow("GeneralInformation") << "GeneralInformation"
                                            << "-"
                                            << ""
                                            << "general" << 1;
        QTest::newRow("unknown") << "Whatever"
                                 << "-"
                                 << ""
                                 << "" << 0;
    }

    void typKeyForXmlElem()
    {
        QFETCH(QString, element);
        QFETCH(QString, testtype);
        QFETCH(QString, key);
        QFETCH(QString, section);
        QFETCH(int, advance);

        HmiTree tree;
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        const QoPekPageOverviewData& ovw = d->m_OverviewData;
        // Translates the section names of the rows into the objects of this logic. The empty name
        // stands for null, which is expected for test types and for unknown elements.
        const QMap<QString, QoPekXmlFileBase*> sections{{QString(), nullptr},
                                                        {QStringLiteral("overview"), ovw.m_pTemplOverviewInfo},
                                                        {QStringLiteral("template"), ovw.m_pTemplTemplateInfo},
                                                        {QStringLiteral("machine"), ovw.m_pSessMachineInfo},
                                                        {QStringLiteral("modification"), ovw.m_pSessModificationInfo},
                                                        {QStringLiteral("general"), ovw.m_pSessGeneralInfo}};
        QoPekXmlTplElement xmlElement(1, element, QString(), 0);
        // Leaving the attribute out and adding an empty one are separate cases, so "-" marks the
        // first of them in the rows.
        if (testtype != QLatin1String("-"))
            xmlElement.m_attributes.append(QoPekXmlAttribute(QStringLiteral("testtype"), testtype));
        // Starts away from 0, so that a result of 8 or 7 shows an advance by one or none and not
        // an index that was set anew.
        int iIdx = 7;
        auto* pSection = reinterpret_cast<QoPekXmlFileBase*>(&iIdx); // must be overwritten
        QCOMPARE(d->getTypKeyForXmlElem(&xmlElement, iIdx, pSection), key);
        QCOMPARE(pSection, sections.value(section));
        QCOMPARE(iIdx, 7 + advance);

        // A null element gives an empty key and leaves the index alone.
        iIdx = 3;
        QCOMPARE(d->getTypKeyForXmlElem(nullptr, iIdx, pSection), QString());
        QCOMPARE(iIdx, 3);
    }

    void insertInstance_data()
    {
        QTest::addColumn<QString>("listText");
        QTest::addColumn<int>("source"); // -1: null
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("deleteSource");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("copied"); // selections the new test case took over

        // Positions: Overview 0, SBH root 1, its instances 2 to 4, SG root 5, Finished 6.
        const QString list = QStringLiteral("O SBH sbh sbh:0 sbh:1 SG F");
        const QStringList none;
        const QStringList axis{QStringLiteral("AxList=X1")};
        QTest::newRow("root without instances")
            << list << 5 << false << false << 6 << "O SBH sbh sbh:0 sbh:1 SG sg F" << none;
        QTest::newRow("root, selections copied")
            << list << 5 << true << false << 6 << "O SBH sbh sbh:0 sbh:1 SG sg F" << axis;
        // The place depends on the type and not on the source: from the instance at 2 the new one
        // goes behind the last SBH instance at 4, and so to 5.
        QTest::newRow("after the last instance")
            << list << 2 << false << false << 5 << "O SBH sbh sbh:0 sbh:1 sbh SG F" << none;
        // The new instance is first placed at 5. Removing its source at 3 then moves it to 4, and
        // that final position is what is returned and announced.
        QTest::newRow("replaces the source") << list << 3 << true << true << 4 << "O SBH sbh sbh:1 sbh SG F" << axis;
        // For a root the request to delete is ignored, since without it the type could have no
        // further instances; the result is the same as for a plain insertion.
        QTest::newRow("root is never deleted")
            << list << 1 << false << true << 5 << "O SBH sbh sbh:0 sbh:1 sbh SG F" << none;
        QTest::newRow("null") << list << -1 << true << true << -1 << list << none;
        // An instance whose type has no root gives no place to insert, so the call returns -1 and
        // changes nothing.
        QTest::newRow("no type root") << QStringLiteral("O sbh F") << 1 << false << false << -1 << "O sbh F" << none;
    }

    void insertInstance()
    {
        QFETCH(QString, listText);
        QFETCH(int, source);
        QFETCH(bool, copy);
        QFETCH(bool, deleteSource);
        QFETCH(int, result);
        QFETCH(QString, after);
        QFETCH(QStringList, copied);

        HmiTree tree;
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        // Set before the insertion, because insertInstance() lets this object create the new test
        // case; the cast to ScriptedTestCase below depends on it.
        d->m_pTestCases = new ScriptedTestCases;
        buildTestList(d, listText);
        QoPekTest* pSource = logic.getTest(source);
        // The row with source -1 has no test, and insertInstance() is then called with null on
        // purpose.
        if (pSource) {
            auto* pCase = new ScriptedTestCase(pSource);
            // Gives the source a selection that can be recognised. The new case lists it as
            // "AxList=X1" when copying was asked for and has an empty list otherwise.
            pCase->setAxList(QStringLiteral("X1"), QStringLiteral("X1"));
            pSource->setTestBasePtr(pCase);
        }
        QSignalSpy numTests(&logic, &QoPekLogic::numTestsChanged);
        QCOMPARE(logic.insertInstance(pSource, copy, deleteSource), result);
        QCOMPARE(testListText(logic), after);
        // A success is announced once, with the index that is also returned; a failure sends no
        // signal.
        QCOMPARE(signalArgs(numTests), result < 0 ? QString() : QString::number(result));
        if (result >= 0) {
            QCOMPARE(logic.getTest(result)->getCurIndex(), result);
            auto* pNewCase = dynamic_cast<ScriptedTestCase*>(logic.getTest(result)->getTestBasePtr());
            QVERIFY(pNewCase);
            QCOMPARE(pNewCase->idSelections, copied);
        }
    }

    void removeCurrentTest_data()
    {
        QTest::addColumn<int>("current");
        // Counted in the list before the removal. Taking out 3 moves a wanted 5 to 4, while a
        // wanted 5 stays at 5 when 7 is taken out.
        QTest::addColumn<int>("select");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("selected"); // -1: no signal, current unchanged

        // 0 O, 1 SBH, 2 sbh, 3 sbh, 4 SG, 5 sg, 6 sg, 7 sg, 8 F
        QTest::newRow("selection behind") << 3 << 5 << "O SBH sbh SG sg sg sg F" << 4;
        // The wanted test is the one being removed, so the selection goes to the entry before it,
        // here from 3 to 2.
        QTest::newRow("selection is the removed one") << 3 << 3 << "O SBH sbh SG sg sg sg F" << 2;
        QTest::newRow("selection before") << 7 << 5 << "O SBH sbh sbh SG sg sg F" << 5;
        // A root cannot be removed. List, selection and signal stay untouched, and the call still
        // returns 0, as it does for a current index outside the list.
        QTest::newRow("root current") << 1 << 5 << "O SBH sbh sbh SG sg sg sg F" << -1;
        QTest::newRow("no current test") << 12 << 5 << "O SBH sbh sbh SG sg sg sg F" << -1;
    }

    void removeCurrentTest()
    {
        QFETCH(int, current);
        QFETCH(int, select);
        QFETCH(QString, after);
        QFETCH(int, selected);

        HmiTree tree;
        QoPekLogic logic(nullptr);
        buildTestList(QoPekLogicTestPeer::priv(logic), QStringLiteral("O SBH sbh sbh SG sg sg sg F"));
        logic.setCurrentTestIdx(current);
        QSignalSpy numTests(&logic, &QoPekLogic::numTestsChanged);
        QCOMPARE(logic.removeCurrentTest(select), 0L);
        QCOMPARE(testListText(logic), after);
        QCOMPARE(signalArgs(numTests), selected < 0 ? QString() : QString::number(selected));
        QCOMPARE(logic.getCurrentTestIdx(), long(selected < 0 ? current : selected));
        // The entries behind the removed one are renumbered, so the stored index again equals the
        // position.
        QCOMPARE(logic.getTest(3)->getCurIndex(), 3);
    }

    void clearing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("templateActive");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("filesKept"); // the instances (by start position) whose result files stay
        // The counters belong to the test cases of the instances and are reset where instances are
        // removed. Clearing results alone leaves them, so new recordings do not start again at 1.
        QTest::addColumn<int>("counterResets");
        QTest::addColumn<bool>("overviewCleared");
        QTest::addColumn<bool>("alarmsCleared");

        // 0 O, 1 SBH, 2 sbh:0, 3 sbh:1, 4 SG, 5 sg:0, 6 F
        QTest::newRow("act results") << "act" << false << 2 << "O SBH sbh sbh:1 SG sg:0 F"
                                     << "" << "3 5" << 0 << false << true;
        QTest::newRow("act results, no current test") << "act" << false << 9 << "O SBH sbh:0 sbh:1 SG sg:0 F"
                                                      << "" << "2 3 5" << 0 << false << false;
        // The group is the whole type of the current test: from the instance at 3 the one at 2 is
        // cleared as well. The signal names the first instance of the group, not the current one.
        QTest::newRow("group of an instance") << "group" << false << 3 << "O SBH sbh sbh SG sg:0 F"
                                              << "2" << "5" << 0 << false << false;
        QTest::newRow("group of a root") << "group" << false << 4 << "O SBH sbh:0 sbh:1 SG sg F"
                                         << "5" << "2 3" << 0 << false << false;
        // The fixed entries have no instances, so nothing is cleared. The signal carries the
        // entry's own index plus one all the same, here 1, and 7 for the Finished entry at 6.
        QTest::newRow("group of the Overview") << "group" << false << 0 << "O SBH sbh:0 sbh:1 SG sg:0 F"
                                               << "1" << "2 3 5" << 0 << false << false;
        QTest::newRow("group of the Finished root") << "group" << false << 6 << "O SBH sbh:0 sbh:1 SG sg:0 F"
                                                    << "7" << "2 3 5" << 0 << false << false;
        QTest::newRow("group, no current test") << "group" << true << -1 << "O SBH sbh:0 sbh:1 SG sg:0 F"
                                                << "" << "2 3 5" << 0 << false << false;
        // Begins at the current test and ends with its type: the instance at 2 keeps its result
        // and files, and SG is not touched.
        QTest::newRow("group from the last instance") << "groupFrom" << false << 3 << "O SBH sbh:0 sbh SG sg:0 F"
                                                      << "3" << "2 5" << 0 << false << false;
        QTest::newRow("group from a root") << "groupFrom" << false << 1 << "O SBH sbh sbh SG sg:0 F"
                                           << "2" << "5" << 0 << false << false;
        // With an active template the instances are part of it and stay; their results and
        // recordings go, and the overview data remain.
        QTest::newRow("all, template") << "all" << true << 3 << "O SBH sbh sbh SG sg F"
                                       << "0" << "" << 0 << false << false;
        // Without a template the three instances themselves are removed, each counter is reset and
        // the overview data are emptied.
        QTest::newRow("all, no template") << "all" << false << 3 << "O SBH SG F"
                                          << "0" << "" << 3 << true << false;
        // Without its three instances the list ends at 3, so the Finished entry is announced there
        // and no longer at 6.
        QTest::newRow("all, Finished current") << "all" << false << 6 << "O SBH SG F"
                                               << "3" << "" << 3 << true << false;
        // The instance at 2 stands before the current one and keeps its result and files; those at
        // 3 and 5 are cleared but stay in the list.
        QTest::newRow("from current, template") << "allFrom" << true << 3 << "O SBH sbh:0 sbh SG sg F"
                                                << "3" << "2" << 0 << false << false;
        QTest::newRow("from current, no template") << "allFrom" << false << 3 << "O SBH SG sg:0 F"
                                                   << "3" << "5" << 2 << false << false;
        QTest::newRow("from current beyond the list") << "allFrom" << false << 40 << "O SBH SG F"
                                                      << "40" << "" << 3 << false << false;
        QTest::newRow("from current, Finished current") << "allFrom" << true << 6 << "O SBH sbh:0 sbh:1 SG sg:0 F"
                                                        << "6" << "2 3 5" << 0 << false << false;
    }

    void clearing()
    {
        QFETCH(QString, operation);
        QFETCH(bool, templateActive);
        QFETCH(int, current);
        QFETCH(QString, after);
        QFETCH(QString, announced);
        QFETCH(QString, filesKept);
        QFETCH(int, counterResets);
        QFETCH(bool, overviewCleared);
        QFETCH(bool, alarmsCleared);

        HmiTree tree;
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        // Has to precede the question for the write folder below, in which the result files are
        // created.
        d->initDirectories();
        buildTestList(d, QStringLiteral("O SBH sbh:0 sbh:1 SG sg:0 F"));
        // Each instance with a recording on disk and a test case that counts its counter resets.
        class CountingCase : public ScriptedTestCase
        {
        public:
            // Counts into a variable of the test function, because the case itself may be gone
            // with its instance by the time the number is checked.
            CountingCase(QoPekTest* p, int& riResets) : ScriptedTestCase(p), m_riResets(riResets) {}
            void resetInstanceCounter() override { ++m_riResets; }
            int& m_riResets;
        };
        int iResets = 0;
        const QString szFolder = logic.getPekWritePathWithNcu();
        QVERIFY(QDir().mkpath(szFolder));
        auto resultFile = [&](int i, const char* szSuffix) {
            return QStringLiteral("%1/pek_%2%3").arg(szFolder).arg(i).arg(QLatin1String(szSuffix));
        };
        for (int i : {2, 3, 5}) {
            logic.getTest(i)->setTestBasePtr(new CountingCase(logic.getTest(i), iResets));
            // Just the image is named in the test. The recording beside it has the same base name,
            // and the clearing has to find it from there.
            logic.getTest(i)->setTraceGraphFile(QStringLiteral("pek_%1.png").arg(i));
            for (const char* szSuffix : {".png", ".xml"}) {
                QFile file(resultFile(i, szSuffix));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        d->m_OverviewData.setData(1, QStringLiteral("checked by"));
        // Online, so that a save writes the whole session.
        QVERIFY(logic.getConfigData() && logic.isOnline());
        // One collected alarm, as the last test that collected them left it.
        QoPekAlarm* pAlarms = logic.getAlarmIfc();
        QCOMPARE(pAlarms->startCollection(), 0L);
        QoSim::alarms().raise(16020, {QStringLiteral("p0")});
        QVector<QoPekAlarmItem> alarms;
        // The comma expression fills the list anew at each attempt and then compares its size,
        // since the alarm arrives some time after it was raised.
        QTRY_COMPARE((pAlarms->getAlarmList(alarms), alarms.size()), 1);
        // Stopping keeps what was collected, so the alarm is still there for the operation under
        // test to clear or to leave.
        pAlarms->stopCollection();

        // The flags, the current index and the spy come last, so that the preparation neither
        // changes them nor adds signals.
        d->m_bTemplateActive = templateActive;
        d->m_bForeignSessionLoaded = true;
        logic.setCurrentTestIdx(current);
        QSignalSpy numTests(&logic, &QoPekLogic::numTestsChanged);
        const QMap<QString, std::function<void()>> operations{
            {QStringLiteral("act"), [&] { logic.clearActResults(); }},
            {QStringLiteral("group"), [&] { logic.clearGroup(); }},
            {QStringLiteral("groupFrom"), [&] { logic.clearGroupFromCurIndex(); }},
            {QStringLiteral("all"), [&] { logic.clearAllResultsOrInstances(); }},
            {QStringLiteral("allFrom"), [&] { logic.clearAllResultsOrInstancesFromCurIndex(); }}};
        // A name missing from the map would give an empty function, and calling that throws; a new
        // operation needs an entry there and a name in the rows.
        operations.value(operation)();
        QCOMPARE(testListText(logic), after);
        QCOMPARE(signalArgs(numTests), announced);
        // The operations announce an index but do not select it: the current index keeps its value
        // even where the list has become shorter than that.
        QCOMPARE(logic.getCurrentTestIdx(), long(current));
        // Only the operations on the whole list end a foreign session.
        QCOMPARE(logic.isForeignSessionLoaded(), !operation.startsWith(QLatin1String("all")));
        QCOMPARE(logic.getTest(int(logic.getLastTestIdx()))->getCurIndex(), int(logic.getLastTestIdx()));

        // A cleared or removed instance takes its recording with it.
        QStringList kept;
        for (int i : {2, 3, 5}) {
            const bool bPng = QFileInfo::exists(resultFile(i, ".png"));
            // Image and recording must share their fate, whichever operation ran; one without the
            // other would be a leftover.
            QCOMPARE(QFileInfo::exists(resultFile(i, ".xml")), bPng);
            if (bPng)
                kept.append(QString::number(i));
        }
        // The numbers are the positions at the start, which are also part of the file names, so
        // they stay meaningful after entries have moved.
        QCOMPARE(kept.join(QLatin1Char(' ')), filesKept);
        QCOMPARE(iResets, counterResets);
        QCOMPARE(d->m_OverviewData.getData(1).isEmpty(), overviewCleared);
        // Clearing the results of the current test is the one operation here that also empties the
        // collector; without a valid current test it leaves the alarm there.
        QCOMPARE((pAlarms->getAlarmList(alarms), alarms.size()), alarmsCleared ? 0 : 1);
        // The operations on the whole list save the session.
        QCOMPARE(QFileInfo::exists(szFolder + QStringLiteral("/atcert.xml")), operation.startsWith(QLatin1String("all")));
    }

    void removedInstanceTakesItsRecording()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        d->initDirectories();
        buildTestList(d, QStringLiteral("O SBH sbh sbh F"));
        const QString szFolder = logic.getPekWritePathWithNcu();
        QVERIFY(QDir().mkpath(szFolder));
        for (int i : {2, 3}) {
            logic.getTest(i)->setTraceGraphFile(QStringLiteral("pek_%1.png").arg(i));
            for (const char* szSuffix : {".png", ".xml"}) {
                QFile file(QStringLiteral("%1/pek_%2%3").arg(szFolder).arg(i).arg(QLatin1String(szSuffix)));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        logic.setCurrentTestIdx(2);
        // Removes the instance at 2 and asks for the same position as the next selection.
        QCOMPARE(logic.removeCurrentTest(2), 0L);
        QVERIFY(!QFileInfo::exists(szFolder + QStringLiteral("/pek_2.png")));
        QVERIFY(!QFileInfo::exists(szFolder + QStringLiteral("/pek_2.xml")));
        // The neighbour moves from 3 to 2 but keeps its file: the stored name decides what is
        // deleted, not the position in the list.
        QVERIFY(QFileInfo::exists(szFolder + QStringLiteral("/pek_3.png")));
    }
};

QTEST_GUILESS_MAIN(TstQoPekLogicList)
#include "tst_qopeklogiclist.moc"
