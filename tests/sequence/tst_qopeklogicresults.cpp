// The certificate and the results archive as the entry object hands them to
// the generator: inputs, busy answers, messages of the job ends, and the
// control's files around a results load.

#include "configmodelbuilder.h"
#include "hmitree.h"
#include "logiclists.h"
#include "logicpeer.h"
#include "qopekerrors.h"
#include "qopeklogic.h"
#include "qopektest.h"
#include "recordingcallback.h"
#include "testfiles.h"

#include <QtTest>

namespace {

// Relative to the root of the HmiTree. The staging in ResultsLogic and the removal in
// certificateInputsMissing build the template's path from it, so both reach the same file.
const char* const s_szLanguageDir = "orvanta/korvan/hmi/lng";

// Holds the two values certificateOfTheSession searches for in the finished certificate, "Portal
// mill 3" and "SN-0815"; a change here needs the same change there.
// failedSwapKeepsTheControlsFiles uses it as the unpacked session too.
const QByteArray s_session = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                             "<AcceptanceTestResults>\n"
                             "  <MachineInformation>\n"
                             "    <MachineDesignation>Portal mill 3</MachineDesignation>\n"
                             "    <MachineSerialNumber>SN-0815</MachineSerialNumber>\n"
                             "  </MachineInformation>\n"
                             "</AcceptanceTestResults>\n";

// Every file of a folder with its content.
QMap<QString, QByteArray> folderContent(const QString& folder)
{
    // Not recursive: a subfolder such as keep/ is not in the map, so tests that care about one
    // read its inner file themselves. QMap sorts by name, which lets keys() be compared with a
    // fixed list.
    QMap<QString, QByteArray> content;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
        content.insert(info.fileName(), readFile(info.absoluteFilePath()));
    return content;
}

// Unpack and backup folders left beside the control's folder.
QStringList unpackFolders(const QString& folder)
{
    // The folders searched for are siblings named after the control's folder with a suffix, so the
    // search runs in its parent. An empty result means that neither an unpack folder nor a backup
    // was left behind.
    return QDir(QFileInfo(folder).path())
        .entryList({QStringLiteral("*.unpack-*"), QStringLiteral("*.old-*")}, QDir::AllEntries | QDir::Hidden);
}

// Returns standard output followed by standard error, so that a failed check can print what the
// tool said. pExit is written only when the process has finished; callers preset -1, and a program
// that could not be started then fails their comparison with 0.
QByteArray run(const QString& program, const QStringList& args, int* pExit)
{
    QProcess process;
    process.start(program, args);
    // -1 sets no time limit. The call returns false when the program could not be started, and the
    // returned text then names it.
    if (!process.waitForFinished(-1))
        return "<" + program.toUtf8() + " did not run>";
    *pExit = process.exitCode();
    return process.readAllStandardOutput() + process.readAllStandardError();
}

// A logic with its folders set up and the session written into its control's folder.
struct ResultsLogic
{
    // The catalogue is written in the initialiser list, so it is on disk before the logic is
    // constructed and before initLogic() runs. It offers two test types, SBH and SG, which
    // archiveRoundTrip needs for two different tests.
    ResultsLogic()
        : bCatalogue(tree.writeFile(QStringLiteral("orvanta/korvan/hmi/appl/pek_testtypes.xml"),
                                    catalogueXml({QStringLiteral("SBH"), QStringLiteral("SG")})))
        , logic(&callback)
    {
        // This text is known to the callback, so boxes appear with the title "Error". Keys without
        // an entry come back as <KEY>, which is why the expected messages read <PEK_UNKNOWN_ERROR>
        // and the like.
        callback.texts.insert(QStringLiteral("PEK_ERROR"), QStringLiteral("Error"));
        logic.initLogic();
        folder = QFileInfo(logic.getSessionFile(nullptr)).path(); // creates the folder
        // Drops what was recorded during the set-up, so that errors() holds just the boxes the
        // test itself caused.
        callback.calls.clear();
        // The chain stops at the first step that fails and leaves bReady false. The shipped
        // template is staged for "eng" alone; no German one exists in this tree.
        bReady = bCatalogue && QFileInfo(folder).isDir() &&
                 writeFile(folder + QStringLiteral("/atcert.xml"), s_session) &&
                 tree.writeFile(QLatin1String(s_szLanguageDir) + QStringLiteral("/atcerttpl_eng.rtf"),
                                readFile(QStringLiteral(QOPEK_SOURCE_DIR "/data/lng/atcerttpl_eng.rtf")));
    }
    // Waits until the generator's job has ended and the logic took its end
    // (its slot is connected before the spy).
    bool waitForJob()
    {
        // A job that has already ended sends no further signal; without this check the wait below
        // would run its full 60 seconds and then report a failure.
        if (!logic.isWorkInProgress())
            return true;
        QSignalSpy ended(&QoPekLogicTestPeer::priv(logic)->m_AtcGen, &QoPekAtcGen::processReady);
        // wait() runs the event loop, in which the end of the job is delivered. The second
        // condition checks that the logic has also left its busy state, not just that the signal
        // came.
        return ended.wait(60000) && !logic.isWorkInProgress();
    }
    QStringList errors() const { return callback.calls.filter(QRegularExpression(QStringLiteral("^showError:"))); }

    // The order of these members matters: C++ constructs them from top to bottom and destroys them
    // in reverse. The logic holds the address of the callback and works on files in the tree, so
    // both must be declared before it.
    HmiTree tree;
    bool bCatalogue;
    RecordingCallback callback;
    QoPekLogic logic;
    QString folder;
    // A failed QVERIFY inside the constructor would leave the constructor but not the test, so the
    // result is kept here and tests check it first.
    bool bReady = false;
};

} // namespace

// Runs certificate, save and load jobs against a temporary HMI tree and compares return codes,
// recorded message boxes and the files left on disk. QtTest calls the private slots one by one and
// feeds each row of a _data slot to the slot of the same name. A test builds its own logic, so no
// state passes from one to the next. Jobs are started through the logic and awaited with
// waitForJob(); jobEndMessages and failedSwapKeepsTheControlsFiles call the job-end methods
// directly instead.
class TstQoPekLogicResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void certificateOfTheSession()
    {
        ResultsLogic r;
        QVERIFY(r.bReady);
        const QString certificate = r.tree.path(QStringLiteral("certificate.rtf"));
        // 0 says that the job was started, not that it succeeded; its outcome shows after
        // waitForJob(). The L suffix is needed because QCOMPARE wants both sides of the same type
        // and these methods return long.
        QCOMPARE(r.logic.generateCertificate(certificate, QStringLiteral("eng"), QString()), 0L);
        QVERIFY(r.logic.isWorkInProgress());
        // One job at a time, without a message.
        QCOMPARE(r.logic.generateCertificate(certificate, QStringLiteral("eng"), QString()), QOPEK_ERR_GENERATOR_BUSY);
        QCOMPARE(r.logic.saveResults(r.tree.path(QStringLiteral("a.zip"))), QOPEK_ERR_GENERATOR_BUSY);
        // While a job runs, loadResults() answers -1, unlike the two calls above with their own
        // busy code.
        QCOMPARE(r.logic.loadResults(r.tree.path(QStringLiteral("a.zip"))), -1L);
        QVERIFY(r.waitForJob());
        // Covers the three refused calls as well: none of them may have opened a box.
        QCOMPARE(r.errors(), QStringList());
        int exitCode = -1;
        // The certificate is turned into plain text by the external tool unrtf, so the check looks
        // at the readable content and not at RTF markup. The tool has to be installed where the
        // test runs.
        const QString text =
            QString::fromLatin1(run(QStringLiteral("unrtf"), {QStringLiteral("--text"), certificate}, &exitCode));
        QCOMPARE(exitCode, 0);
        QVERIFY2(text.contains(QStringLiteral("Portal mill 3")) && text.contains(QStringLiteral("SN-0815")),
                 qPrintable(text));
        // The save refused above must not have left an archive either.
        QVERIFY(!QFile::exists(r.tree.path(QStringLiteral("a.zip"))));
    }

    void certificateInputsMissing_data()
    {
        // "missing" selects what certificateInputsMissing takes away or changes; the %1 in
        // "message" is replaced there by the root of the temporary tree.
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("session") << "session"
                                 << "<PEK_CERTIFICATE_NO_DATA>";
        // The English template is the one removed, yet the message names the German file: the
        // search for "eng" ends at the "deu" name when nothing is found.
        QTest::newRow("template") << "template"
                                  << "<PEK_FILE_NOT_FOUND_ERROR>:\n%1/orvanta/korvan/hmi/lng/atcerttpl_deu.rtf";
        QTest::newRow("further file") << "further"
                                      << "<PEK_FILE_NOT_FOUND_ERROR>:\n%1/further.xml";
        // A fail-safe PLC asks for its own template, which is not there.
        QTest::newRow("template for a fail-safe PLC")
            << "fplc" << "<PEK_FILE_NOT_FOUND_ERROR>:\n%1/orvanta/korvan/hmi/lng/atcerttpl_deu.rtf";
    }

    void certificateInputsMissing()
    {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        ResultsLogic r;
        QVERIFY(r.bReady);
        if (missing == QLatin1String("session"))
            QVERIFY(QFile::remove(r.folder + QStringLiteral("/atcert.xml")));
        if (missing == QLatin1String("template"))
            QVERIFY(QFile::remove(r.tree.path(QLatin1String(s_szLanguageDir) + QStringLiteral("/atcerttpl_eng.rtf"))));
        if (missing == QLatin1String("fplc"))
            ConfigModelBuilder(r.logic.getConfigData()).setNCK(21000);
        // For the row "further" the path is given but no such file was written. The other rows
        // pass a null string, which means no further file.
        const QString further =
            missing == QLatin1String("further") ? r.tree.path(QStringLiteral("further.xml")) : QString();
        // The inputs are checked before the job starts, so the error comes back as the return
        // value, no job runs and the box is already recorded.
        QCOMPARE(r.logic.generateCertificate(r.tree.path(QStringLiteral("c.rtf")), QStringLiteral("eng"), further),
                 QOPEK_ERR_INPUT_FILE_MISSING);
        QVERIFY(!r.logic.isWorkInProgress());
        QCOMPARE(r.errors(), QStringList{QStringLiteral("showError:Error|%1|").arg(message.arg(r.tree.root()))});
    }

    void certificateTemplateSearch_data()
    {
        // Rows list the files that exist and the one path that must be chosen. Together they fix
        // the order of the trees, user before oem before addon before orvanta, and the order of
        // the names within the search.
        QTest::addColumn<QStringList>("present"); // trees holding the file, relative to the HMI root
        QTest::addColumn<QString>("iniName");
        QTest::addColumn<bool>("safePlc");
        QTest::addColumn<QString>("expected");
        const QString lng = QStringLiteral("/korvan/hmi/lng/");
        QTest::newRow("product only") << QStringList{"orvanta" + lng + "atcerttpl_deu.rtf"} << "" << false
                                      << "orvanta" + lng + "atcerttpl_deu.rtf";
        QTest::newRow("user before product")
            << QStringList{"orvanta" + lng + "atcerttpl_deu.rtf", "user" + lng + "atcerttpl_deu.rtf"} << "" << false
            << "user" + lng + "atcerttpl_deu.rtf";
        QTest::newRow("oem before addon")
            << QStringList{"addon" + lng + "atcerttpl_deu.rtf", "oem" + lng + "atcerttpl_deu.rtf"} << "" << false
            << "oem" + lng + "atcerttpl_deu.rtf";
        QTest::newRow("fail-safe PLC") << QStringList{"orvanta" + lng + "atcerttpl_deu.rtf",
                                                      "addon" + lng + "atcerttpl_fplc_deu.rtf"}
                                       << "" << true << "addon" + lng + "atcerttpl_fplc_deu.rtf";
        // The name from the ini wins over the tree: mine_deu.rtf in orvanta is taken although
        // atcerttpl_deu.rtf lies in user, the tree that comes first.
        QTest::newRow("ini name") << QStringList{"orvanta" + lng + "mine_deu.rtf", "user" + lng + "atcerttpl_deu.rtf"}
                                  << "mine" << false << "orvanta" + lng + "mine_deu.rtf";
        // Neither the ini's name nor the fail-safe name exists here, so the search falls back to
        // the plain name and still finds it in oem.
        QTest::newRow("fallback in a tree")
            << QStringList{"oem" + lng + "atcerttpl_deu.rtf"} << "mine" << true << "oem" + lng + "atcerttpl_deu.rtf";
        // With no file at all the result is the product's standard path and not an empty string,
        // so that the caller has a path to name in its message.
        QTest::newRow("nowhere") << QStringList{} << "" << false << "orvanta" + lng + "atcerttpl_deu.rtf";
    }

    void certificateTemplateSearch()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, iniName);
        QFETCH(bool, safePlc);
        QFETCH(QString, expected);
        // A bare tree instead of ResultsLogic, because that one stages a template of its own and
        // would disturb the search. No callback is needed, as only the path is asked for.
        HmiTree tree;
        for (const QString& file : present)
            QVERIFY(tree.writeFile(file, "{\\rtf1}"));
        // Written before the logic exists, so the setting is in place whenever it is read. The key
        // has to keep exactly this spelling.
        if (!iniName.isEmpty())
            QVERIFY(
                tree.writeIni(QStringLiteral("user"), "[General]\nCertifcateTemplateName=" + iniName.toUtf8() + "\n"));
        QoPekLogic logic(nullptr);
        logic.initLogic();
        QCOMPARE(QoPekLogicTestPeer::priv(logic)->getAtcertTemplateFile(QStringLiteral("deu"), safePlc),
                 tree.path(expected));
    }

    void jobEndMessages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qlonglong>("code");
        QTest::addColumn<QString>("message"); // empty: none
        // The column is 64 bits wide because the codes do not fit a signed 32-bit int: 0x8310000a
        // is 2198863882, above 2147483647.
        const qlonglong notFound = 0x8310000a, syntax = 0x83100101, version = 0x83100104, silent = 0x83100103,
                        certSilent = 0x83100108, other = 0x83100222;
        const QString nf = QStringLiteral("<PEK_FILE_NOT_FOUND_ERROR>:\n/x/atcert.xml");
        // These outcomes are the same for the three kinds of job, 0 certificate, 1 load and 2
        // save; the rows after the loop hold the codes whose message depends on the kind.
        for (int kind = 0; kind < 3; ++kind) {
            const QByteArray k = QByteArray::number(kind);
            QTest::newRow(k + " success") << kind << 0LL << "";
            QTest::newRow(k + " not found") << kind << notFound << nf;
            QTest::newRow(k + " syntax") << kind << syntax << "<PEK_RESULT_SYNTAX_ERROR>";
            QTest::newRow(k + " silent end") << kind << silent << "";
            QTest::newRow(k + " other") << kind << other << "<PEK_UNKNOWN_ERROR>";
        }
        QTest::newRow("certificate version") << 0 << version << "<PEK_RESULT_VERSION_ERROR>";
        QTest::newRow("load version") << 1 << version << "<PEK_RESULT_VERSION_ERROR>";
        // A save reads no foreign format, so a version code at its end counts as unknown, while
        // certificate and load have a message for it.
        QTest::newRow("save version") << 2 << version << "<PEK_UNKNOWN_ERROR>";
        QTest::newRow("certificate silent end") << 0 << certSilent << "";
        // 0x83100108 ends silently for the certificate alone; after a load or a save the same code
        // brings the unknown-error box.
        QTest::newRow("load 0x108") << 1 << certSilent << "<PEK_UNKNOWN_ERROR>";
        QTest::newRow("save 0x108") << 2 << certSilent << "<PEK_UNKNOWN_ERROR>";
    }

    // Calls the job-end methods directly with a made-up code and detail, so no generator job runs
    // and each code can be tried without a file that provokes it.
    void jobEndMessages()
    {
        QFETCH(int, kind);
        QFETCH(qlonglong, code);
        QFETCH(QString, message);
        ResultsLogic r;
        QVERIFY(r.bReady);
        QoPekLogic& logic = r.logic;
        RecordingCallback& callback = r.callback;
        const long lCode = qopekErrorCode(static_cast<uint32_t>(code));
        const QString detail = QStringLiteral("/x/atcert.xml");
        long lRet = 0;
        switch (kind) {
        case 0:
            lRet = logic.generateCertificateReady(lCode, detail);
            break;
        case 1:
            lRet = logic.loadResultsReady(lCode, detail);
            break;
        default:
            lRet = logic.saveResultsReady(lCode, detail);
            break;
        }
        // On failure the code must be handed back unchanged. With code 0 the return value is left
        // unchecked; only the absence of a box counts.
        if (lCode)
            QCOMPARE(lRet, lCode);
        const QStringList errors = callback.calls.filter(QRegularExpression(QStringLiteral("^showError:")));
        QCOMPARE(errors,
                 message.isEmpty() ? QStringList() : QStringList{QStringLiteral("showError:Error|%1|").arg(message)});
    }

    void archiveRoundTrip()
    {
        ResultsLogic r;
        QVERIFY(r.bReady);
        // Inputs: the session, a test's graph with its recording, a graph without recording.
        QVector<QoPekTest*> tests;
        r.logic.getTests(tests);
        // The first and the last test must be two different ones, as they get different graph
        // files below.
        QVERIFY(tests.size() >= 2);
        tests.first()->setTraceGraphFile(QStringLiteral("pek_SBH_1_X1_0.png"));
        tests.last()->setTraceGraphFile(QStringLiteral("pek_SG_1_X1_0.PNG"));
        // All 256 byte values, so that a text conversion or a cut at a zero byte on the way
        // through the archive would change the file.
        QByteArray binary;
        for (int b = 0; b < 256; ++b)
            binary += static_cast<char>(b);
        QVERIFY(writeFile(r.folder + QStringLiteral("/pek_SBH_1_X1_0.png"), binary));
        QVERIFY(writeFile(r.folder + QStringLiteral("/pek_SBH_1_X1_0.xml"), "<trace/>\n"));
        QVERIFY(writeFile(r.folder + QStringLiteral("/pek_SG_1_X1_0.PNG"), binary + binary));
        QVERIFY(writeFile(r.folder + QStringLiteral("/unrelated.txt"), "not packed\n"));
        // The list is made from the session and the tests' graphs, not from the folder:
        // unrelated.txt is left out. The first graph brings its recording of the same base name
        // along; the second has none and stands alone, its upper-case ending kept.
        const QStringList inputs = QoPekLogicTestPeer::priv(r.logic)->getPekInputFileList();
        QCOMPARE(inputs, (QStringList{r.folder + "/atcert.xml", r.folder + "/pek_SBH_1_X1_0.png",
                                      r.folder + "/pek_SBH_1_X1_0.xml", r.folder + "/pek_SG_1_X1_0.PNG"}));
        // Removed so that the folder holds just what gets packed; otherwise the comparison after
        // the load would miss this file.
        QVERIFY(QFile::remove(r.folder + QStringLiteral("/unrelated.txt")));

        const QString archive = r.tree.path(QStringLiteral("results.zip"));
        QCOMPARE(r.logic.saveResults(archive), 0L);
        QVERIFY(r.waitForJob());
        QCOMPARE(r.errors(), QStringList());
        int exitCode = -1;
        // unzip -t reads the whole archive and checks its checksums, so the format is judged by a
        // reader independent of the generator.
        const QByteArray unzip = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive}, &exitCode);
        QVERIFY2(exitCode == 0, unzip.constData());

        // The save rewrote the session before packing it.
        const QMap<QString, QByteArray> before = folderContent(r.folder);
        QCOMPARE(before.keys(),
                 (QStringList{"atcert.xml", "pek_SBH_1_X1_0.png", "pek_SBH_1_X1_0.xml", "pek_SG_1_X1_0.PNG"}));
        // The folder is emptied first, so that whatever is found after the load can only have come
        // from the archive.
        for (const QString& name : before.keys())
            QVERIFY(QFile::remove(r.folder + QLatin1Char('/') + name));
        QCOMPARE(r.logic.loadResults(archive), 0L);
        QVERIFY(r.waitForJob());
        QCOMPARE(r.errors(), QStringList());
        QCOMPARE(folderContent(r.folder), before);
        // The unpack folder is gone.
        QCOMPARE(unpackFolders(r.folder), QStringList());
    }

    // A session that cannot be saved is not packed.
    void failedSessionSaveStartsNoPacking()
    {
        ResultsLogic r;
        QVERIFY(r.bReady);
        // A folder at the session's path makes the write fail for root too, which removing write
        // permission would not.
        QVERIFY(QFile::remove(r.folder + QStringLiteral("/atcert.xml")));
        QVERIFY(QDir().mkpath(r.folder + QStringLiteral("/atcert.xml")));
        const QString archive = r.tree.path(QStringLiteral("results.zip"));
        QCOMPARE(r.logic.saveResults(archive), QOPEK_ERR_FILE_NOT_WRITABLE);
        QVERIFY(!r.logic.isWorkInProgress());
        QVERIFY(!QoPekLogicTestPeer::priv(r.logic)->m_AtcGen.isRunning());
        QVERIFY(!QFile::exists(archive));
    }

    void customTemplateOnlyInTemplateMode()
    {
        ResultsLogic r;
        QVERIFY(r.bReady);
        const QString custom = r.folder + QStringLiteral("/customtemplate.xml");
        QVERIFY(writeFile(custom, "<PEKCustomizingTemplate/>\n"));
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(r.logic);
        // customtemplate.xml lies in the folder for both calls; it is the template flag alone that
        // brings it into the list.
        QCOMPARE(d->getPekInputFileList(), QStringList{r.folder + "/atcert.xml"});
        d->m_bTemplateActive = true;
        QCOMPARE(d->getPekInputFileList(), (QStringList{r.folder + "/atcert.xml", custom}));
    }

    void failedLoadKeepsTheControlsFiles_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged") << QStringLiteral(QOPEK_TEST_DATA_DIR "/atcgen/damaged.zip")
                                 << "<PEK_RESULT_SYNTAX_ERROR>";
        // The matching check is the last one of the test: no escaped.txt may appear in the folder
        // above the control's.
        QTest::newRow("parent entry") << QStringLiteral(QOPEK_TEST_DATA_DIR "/atcgen/parent_entry.zip")
                                      << "<PEK_RESULT_SYNTAX_ERROR>";
        QTest::newRow("other format") << QStringLiteral(QOPEK_TEST_DATA_DIR "/atcgen/other_format.zip")
                                      << "<PEK_RESULT_VERSION_ERROR>";
        QTest::newRow("bad CRC") << QStringLiteral(QOPEK_TEST_DATA_DIR "/atcgen/bad_crc_deflated.zip")
                                 << "<PEK_RESULT_SYNTAX_ERROR>";
        // Unpacked whole, but without a session the control would lose its results.
        QTest::newRow("only the format marker") << QStringLiteral(QOPEK_TEST_DATA_DIR "/atcgen/marker_only.zip")
                                                << "<PEK_RESULT_SYNTAX_ERROR>";
        QTest::newRow("no session") << QStringLiteral(QOPEK_TEST_DATA_DIR "/atcgen/no_session.zip")
                                    << "<PEK_RESULT_SYNTAX_ERROR>";
        // An empty name is refused when the load is started, so no job runs and no box is
        // expected.
        QTest::newRow("refused start") << QString() << "";
        // The generator's detail of the error: the archive's name.
        QTest::newRow("missing archive") << QStringLiteral(QOPEK_TEST_DATA_DIR "/atcgen/none.zip")
                                         << "<PEK_FILE_NOT_FOUND_ERROR>:\n" QOPEK_TEST_DATA_DIR "/atcgen/none.zip";
    }

    void failedLoadKeepsTheControlsFiles()
    {
        QFETCH(QString, archive);
        QFETCH(QString, message);
        ResultsLogic r;
        QVERIFY(r.bReady);
        // A second file beside the session, so that a load which replaced or removed part of the
        // files would show.
        QVERIFY(writeFile(r.folder + QStringLiteral("/pek_SBH_1_X1_0.xml"), "<trace/>\n"));
        const QMap<QString, QByteArray> before = folderContent(r.folder);
        const long lRet = r.logic.loadResults(archive);
        // Two ways to fail: the start is refused at once, or the job starts with 0 and its end
        // reports the error. The checks that follow hold for both.
        if (archive.isEmpty()) {
            QVERIFY(lRet != 0); // the generator refuses an archive without a name
            QVERIFY(!r.logic.isWorkInProgress());
        } else {
            QCOMPARE(lRet, 0L);
            QVERIFY(r.waitForJob());
        }
        QCOMPARE(folderContent(r.folder), before);
        QCOMPARE(r.errors(),
                 message.isEmpty() ? QStringList() : QStringList{QStringLiteral("showError:Error|%1|").arg(message)});
        QCOMPARE(unpackFolders(r.folder), QStringList());
        QVERIFY(!QFile::exists(QFileInfo(r.folder).path() + QStringLiteral("/escaped.txt")));
    }

    // The unpacked files take the place of the control's in one step: files
    // the archive does not hold are gone, subfolders stay.
    void loadReplacesTheControlsFiles()
    {
        ResultsLogic r;
        QVERIFY(r.bReady);
        const QString archive = r.tree.path(QStringLiteral("results.zip"));
        QCOMPARE(r.logic.saveResults(archive), 0L);
        QVERIFY(r.waitForJob());
        const QMap<QString, QByteArray> packed = folderContent(r.folder);
        QCOMPARE(packed.keys(), QStringList{QStringLiteral("atcert.xml")});
        // Three changes after packing: a file the archive lacks, a session with other content and
        // a subfolder. The load must drop the first, restore the second and leave the third alone.
        QVERIFY(writeFile(r.folder + QStringLiteral("/pek_SG_1_X1_0.png"), "later run\n"));
        QVERIFY(writeFile(r.folder + QStringLiteral("/atcert.xml"), "<AcceptanceTestResults/>\n"));
        QVERIFY(writeFile(r.folder + QStringLiteral("/keep/inner.txt"), "kept\n"));
        // QTemporaryDir creates its folder for the owner alone; a folder put in the control's
        // place must not bring those narrower rights with it.
        const QFile::Permissions permissions = QFileInfo(r.folder).permissions();

        QCOMPARE(r.logic.loadResults(archive), 0L);
        QVERIFY(r.waitForJob());
        QCOMPARE(r.errors(), QStringList());
        QCOMPARE(folderContent(r.folder), packed);
        QCOMPARE(readFile(r.folder + QStringLiteral("/keep/inner.txt")), QByteArray("kept\n"));
        QCOMPARE(QFileInfo(r.folder).permissions(), permissions);
        QCOMPARE(unpackFolders(r.folder), QStringList());
    }

    // The unpacked folder cannot take the control's place (here a subfolder
    // of the control's is in the way of an unpacked file): the old files,
    // folders and the list stay, and the box says why.
    void failedSwapKeepsTheControlsFiles()
    {
        ResultsLogic r;
        QVERIFY(r.bReady);
        QVERIFY(writeFile(r.folder + QStringLiteral("/keep/inner.txt"), "kept\n"));
        // A folder with the name of a file to be unpacked. folderContent() does not list it, so
        // its inner file is checked separately below.
        QVERIFY(writeFile(r.folder + QStringLiteral("/pek_SG_1_X1_0.png/inner.txt"), "in the way\n"));
        const QMap<QString, QByteArray> before = folderContent(r.folder);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(r.logic);
        const int iTests = d->m_Tests.size();
        // Stands in for the folder a running load would have filled, so that the end of the job
        // can be called directly with prepared content.
        d->m_pResultsUnpackDir.reset(new QTemporaryDir(r.folder + QStringLiteral(".unpack-XXXXXX")));
        QVERIFY(writeFile(d->m_pResultsUnpackDir->filePath(QStringLiteral("atcert.xml")), s_session));
        QVERIFY(writeFile(d->m_pResultsUnpackDir->filePath(QStringLiteral("pek_SG_1_X1_0.png")), "new\n"));

        // Code 0 says that the generator succeeded; the non-zero answer therefore comes from the
        // exchange of the files.
        QVERIFY(r.logic.loadResultsReady(0, QString()) != 0);
        QCOMPARE(folderContent(r.folder), before);
        QCOMPARE(readFile(r.folder + QStringLiteral("/keep/inner.txt")), QByteArray("kept\n"));
        QCOMPARE(readFile(r.folder + QStringLiteral("/pek_SG_1_X1_0.png/inner.txt")), QByteArray("in the way\n"));
        QCOMPARE(d->m_Tests.size(), iTests);
        QCOMPARE(r.errors(), QStringList{QStringLiteral("showError:Error|<PEK_RESULT_REPLACE_ERROR>:\n%1|")
                                             .arg(r.folder + QStringLiteral("/pek_SG_1_X1_0.png"))});
        QCOMPARE(unpackFolders(r.folder), QStringList());
    }
};

// Creates a QCoreApplication without a display, whose event loop the waits need. The moc file is
// included below because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstQoPekLogicResults)
#include "tst_qopeklogicresults.moc"
