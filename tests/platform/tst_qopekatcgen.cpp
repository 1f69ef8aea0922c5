// The certificate generator: the certificate read back by an independent RTF
// reader, the results archive checked by unzip, and the end codes of bad inputs.

#include "recordingcallback.h"
#include "testfiles.h"

#include <qopekatcgen.h>

#include <QtTest>

namespace {

// The values are chosen to be hard to carry over. Braces and backslashes are RTF syntax, the
// entities must be decoded from XML, and the UTF-8 bytes give one character inside the
// certificate's code page and one outside it. The element marked with textid holds an id that must
// be replaced by its text.
const QByteArray kSession =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<AcceptanceTestResults>\n"
    "  <MachineInformation>\n"
    "    <MachineDesignation>Mill {7} &lt;north&gt; &amp; back\\side</MachineDesignation>\n"
    "    <MachineSerialNumber>SN-4711</MachineSerialNumber>\n"
    "    <MachineManufacturer>M\xc3\xbcller Werkzeugbau</MachineManufacturer>\n"
    "    <MachineType>\xe2\x82\xac-Line</MachineType>\n"
    "    <MachineSeriesMachineStartup textid=\"True\">SESS_ELEM_TYPE_YES</MachineSeriesMachineStartup>\n"
    "  </MachineInformation>\n"
    "  <GeneralInformation>\n"
    "    <TestNameOfTester>R. Tester</TestNameOfTester>\n"
    "  </GeneralInformation>\n"
    "</AcceptanceTestResults>\n";

QString shippedTemplate()
{
    // Uses the template from the source tree, so a placeholder that the generator cannot fill
    // shows up in the test.
    return QStringLiteral(QOPEK_SOURCE_DIR "/data/lng/atcerttpl_eng.rtf");
}

QString archiveFixture(const char* name)
{
    return QStringLiteral(QOPEK_TEST_DATA_DIR "/atcgen/") + QLatin1String(name);
}

// Runs a program; its standard output, or a note of its failure.
QByteArray run(const QString& program, const QStringList& args, int* pExit = nullptr)
{
    QProcess process;
    process.start(program, args);
    // Waits without a time limit and also returns false when the program could not be started. The
    // exit code is then left untouched, which is why callers start it at -1.
    if (!process.waitForFinished(-1))
        return "<" + program.toUtf8() + " did not run>";
    if (pExit)
        *pExit = process.exitCode();
    return process.readAllStandardOutput();
}

// The start values match no finished job, so a timeout fails the caller's comparison. The kinds
// used here are 0 for a certificate, 1 for loading and 2 for saving an archive.
struct JobResult
{
    int kind = -1;
    long code = 1;
};

// Runs the event loop until the job reports its end. The spy is attached after the job has
// started, so this relies on the report being delivered through the event loop and not during the
// start call.
JobResult waitForEnd(QoPekAtcGen& gen)
{
    QSignalSpy spy(&gen, &QoPekAtcGen::processReady);
    JobResult result;
    // A job must report exactly once. A second report counts as a failure just like none within 60
    // seconds.
    if (!spy.wait(60000) || spy.count() != 1)
        return result;
    result.kind = spy.at(0).at(0).toInt();
    result.code = spy.at(0).at(1).value<long>();
    return result;
}

} // namespace

// Each job has two results: the start call returns 0 or a refusal at once, and processReady later
// brings the kind and the end code. The tests check both, then look at the files, since a failed
// job must leave neither a partial result nor a changed old archive. Each test that needs real
// files works in a temporary folder of its own.
class TstQoPekAtcGen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void certificateFromSession()
    {
        QTemporaryDir dir;
        const QString session = dir.filePath(QStringLiteral("atcert.xml"));
        const QString certificate = dir.filePath(QStringLiteral("certificate.rtf"));
        QVERIFY(writeFile(session, kSession));
        RecordingCallback callback;
        // These entries are the texts that the callback gives out for the ids in the template and
        // the session.
        callback.texts.insert(QStringLiteral("PEK_CERT_TITLE"), QStringLiteral("Acceptance certificate"));
        callback.texts.insert(QStringLiteral("PEK_CERT_SERIAL_NUMBER"), QStringLiteral("Serial number"));
        callback.texts.insert(QStringLiteral("SESS_ELEM_TYPE_YES"), QStringLiteral("Ja"));

        QoPekAtcGen gen;
        // A return of 0 only says that the job has started. Whether it worked comes with
        // processReady.
        QCOMPARE(gen.generateCertificate(certificate, session, shippedTemplate(), QString(), &callback), 0L);
        QVERIFY(gen.isRunning());
        const JobResult end = waitForEnd(gen);
        QCOMPARE(end.kind, 0);
        QCOMPARE(end.code, 0L);
        // The generator must already be free when the report arrives, so that a receiver can start
        // the next job.
        QVERIFY(!gen.isRunning());

        // unrtf writes the certificate's code page characters as Latin-1 bytes.
        const QString text = QString::fromLatin1(run(QStringLiteral("unrtf"), {QStringLiteral("--text"), certificate}));
        QVERIFY2(text.contains(QStringLiteral("Acceptance certificate")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Serial number")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("SN-4711")), qPrintable(text));
        // The braces and the backslash must come back as plain characters, which shows that they
        // were escaped for RTF.
        QVERIFY2(text.contains(QStringLiteral("Mill {7} <north> & back\\side")), qPrintable(text));
        // Beyond 7 bit as \uN with "?" for readers without Unicode (unrtf shows the "?").
        QVERIFY2(text.contains(QStringLiteral("M?ller Werkzeugbau")), qPrintable(text));
        // The letter is U+00FC, which is 252 in decimal. The euro sign below is U+20AC, so 8364.
        QVERIFY(readFile(certificate).contains("M\\u252?ller Werkzeugbau"));
        QVERIFY2(text.contains(QStringLiteral("R. Tester")), qPrintable(text));
        QVERIFY(readFile(certificate).contains("\\u8364?-Line")); // outside the code page
        // A value the session marks as text id shows the id's text.
        QVERIFY2(text.contains(QStringLiteral("Ja")) && !text.contains(QStringLiteral("SESS_ELEM_TYPE_YES")),
                 qPrintable(text));
        // Two opening brackets begin a placeholder, so any that remain were not replaced.
        QVERIFY2(!text.contains(QStringLiteral("[[")), qPrintable(text));
        // Texts are asked for on the generator's thread, each once.
        QCOMPARE(callback.calls.filter(QStringLiteral("getTextForId:SESS_ELEM_TYPE_YES|1|0|")).size(), 1);
    }

    void certificateErrors_data()
    {
        QTest::addColumn<QByteArray>("templateText");
        QTest::addColumn<QByteArray>("sessionText");
        QTest::addColumn<QString>("missing"); // "template", "session", "further" or ""
        QTest::addColumn<long>("maskedCode");
        QTest::addColumn<QString>("argFile");

        // The smallest template that is valid and still has something to fill in, so each row
        // differs from a working job in one point only.
        const QByteArray rtf = "{\\rtf1\\ansi [[MachineSerialNumber]]\\par}\n";
        QTest::newRow("session missing") << rtf << kSession << "session" << 0x8000000aL << "atcert.xml";
        QTest::newRow("template missing") << rtf << kSession << "template" << 0x8000000aL << "tpl.rtf";
        QTest::newRow("further file missing") << rtf << kSession << "further" << 0x8000000aL << "further.xml";
        QTest::newRow("template not RTF")
            << QByteArray("[[MachineSerialNumber]]\n") << kSession << "" << 0x80000101L << "tpl.rtf";
        // The closing brace is missing, so the RTF group does not end.
        QTest::newRow("template truncated")
            << QByteArray("{\\rtf1\\ansi [[MachineSerialNumber]]\\par") << kSession << "" << 0x80000101L << "tpl.rtf";
        QTest::newRow("session not well-formed")
            << rtf << kSession.left(kSession.size() / 2) << "" << 0x80000101L << "atcert.xml";
        // An empty file exists but cannot be parsed, so it gives the code of a malformed file and
        // not that of a missing one.
        QTest::newRow("session empty") << rtf << QByteArray() << "" << 0x80000101L << "atcert.xml";
        // Well-formed XML with another root element has its own code, 0x80000104, apart from the
        // 0x80000101 for text that cannot be parsed.
        QTest::newRow("not a session") << rtf << QByteArray("<PEKCustomizingTemplate/>\n") << "" << 0x80000104L
                                       << "atcert.xml";
    }

    void certificateErrors()
    {
        QFETCH(QByteArray, templateText);
        QFETCH(QByteArray, sessionText);
        QFETCH(QString, missing);
        QFETCH(long, maskedCode);
        QFETCH(QString, argFile);
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("tpl.rtf"));
        const QString session = dir.filePath(QStringLiteral("atcert.xml"));
        const QString further = dir.filePath(QStringLiteral("further.xml"));
        // A file named as missing is simply not written. The further file is not written in any
        // row, and only its own row passes the path.
        if (missing != QLatin1String("template"))
            QVERIFY(writeFile(tpl, templateText));
        if (missing != QLatin1String("session"))
            QVERIFY(writeFile(session, sessionText));
        const QString certificate = dir.filePath(QStringLiteral("certificate.rtf"));

        QoPekAtcGen gen;
        // The start succeeds even with missing or broken inputs, because the job itself finds them
        // and reports them at its end.
        QCOMPARE(gen.generateCertificate(certificate, session, tpl,
                                         missing == QLatin1String("further") ? further : QString(), nullptr),
                 0L);
        const JobResult end = waitForEnd(gen);
        QCOMPARE(end.kind, 0);
        // The first mask drops the sign bits of a 64-bit long. The second keeps the top bit and
        // the lowest ten bits, so 0x8000000a is compared and the bits between are left open.
        QCOMPARE(static_cast<unsigned long>(end.code) & 0xffffffffUL & 0x800003ffUL,
                 static_cast<unsigned long>(maskedCode));
        QVERIFY(end.code < 0);
        // The argument is the kind of the job, 0 for the certificate, and the answer is the path
        // of the file at fault.
        QCOMPARE(gen.getLastErrorArg(0), dir.filePath(argFile));
        QVERIFY(!QFile::exists(certificate));
    }

    void busy()
    {
        QTemporaryDir dir;
        const QString session = dir.filePath(QStringLiteral("atcert.xml"));
        QVERIFY(writeFile(session, kSession));
        QoPekAtcGen gen;
        QCOMPARE(gen.generateCertificate(dir.filePath(QStringLiteral("c.rtf")), session, shippedTemplate(), QString(),
                                         nullptr),
                 0L);
        // Attached before the refused calls, so a report from one of them would be counted too.
        QSignalSpy spy(&gen, &QoPekAtcGen::processReady);
        QCOMPARE(gen.saveResultsFile({session}, dir.filePath(QStringLiteral("a.zip")), nullptr), QoPekAtcGen::ERR_BUSY);
        QCOMPARE(gen.loadResultsFile(dir.filePath(QStringLiteral("a.zip")), dir.path(), nullptr),
                 QoPekAtcGen::ERR_BUSY);
        QVERIFY(spy.wait(60000));
        // Only the started job ends; the refused ones report nothing.
        QTest::qWait(50);
        QCOMPARE(spy.count(), 1);
        // The same call that was refused as busy is accepted once the first job has ended.
        QCOMPARE(gen.saveResultsFile({session}, dir.filePath(QStringLiteral("a.zip")), nullptr), 0L);
        QCOMPARE(waitForEnd(gen).code, 0L);
    }

    void archiveRoundTrip()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("ncu"));
        QDir(dir.path()).mkpath(QStringLiteral("restored"));
        // Listed in sorted order, because the folder listing below is sorted by name and compared
        // directly.
        const QStringList names{QStringLiteral("atcert.xml"), QStringLiteral("pek_SBH_1_X1_0.png"),
                                QStringLiteral("pek_SBH_1_X1_0.xml")};
        QStringList inputs;
        for (int i = 0; i < names.size(); ++i) {
            // The number makes each file different, so swapped entries are noticed. The 256 byte
            // values that follow include zero and the line ends, which a transfer as text would
            // change.
            QByteArray content = QByteArray("content ") + QByteArray::number(i) + '\n';
            for (int b = 0; b < 256; ++b)
                content += static_cast<char>(b); // every byte value
            inputs << dir.filePath(QStringLiteral("ncu/") + names.at(i));
            QVERIFY(writeFile(inputs.last(), content));
        }
        const QString archive = dir.filePath(QStringLiteral("results.zip"));
        QoPekAtcGen gen;
        QCOMPARE(gen.saveResultsFile(inputs, archive, nullptr), 0L);
        JobResult end = waitForEnd(gen);
        QCOMPARE(end.kind, 2);
        QCOMPARE(end.code, 0L);
        int exitCode = -1;
        // unzip -t checks the archive without unpacking it, which tests the format with a program
        // other than the generator.
        const QByteArray test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive}, &exitCode);
        QVERIFY2(exitCode == 0, test.constData());

        QCOMPARE(gen.loadResultsFile(archive, dir.filePath(QStringLiteral("restored")), nullptr), 0L);
        end = waitForEnd(gen);
        QCOMPARE(end.kind, 1);
        QCOMPARE(end.code, 0L);
        // The inputs lay in "ncu" but come back directly in the target, so the archive keeps only
        // the file names.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("restored"))).entryList(QDir::Files, QDir::Name), names);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(readFile(dir.filePath(QStringLiteral("restored/") + names.at(i))), readFile(inputs.at(i)));
    }

    void archiveMissingInput()
    {
        QTemporaryDir dir;
        const QString present = dir.filePath(QStringLiteral("atcert.xml"));
        QVERIFY(writeFile(present, kSession));
        const QString archive = dir.filePath(QStringLiteral("results.zip"));
        // An archive is already there, to show that a failed save does not touch it.
        QVERIFY(writeFile(archive, "previous archive"));
        QoPekAtcGen gen;
        QCOMPARE(gen.saveResultsFile({present, dir.filePath(QStringLiteral("gone.png"))}, archive, nullptr), 0L);
        const JobResult end = waitForEnd(gen);
        QCOMPARE(static_cast<unsigned long>(end.code) & 0x800003ffUL, 0x8000000aUL);
        // The missing input is the second of the list, and the error must name that one and not
        // the first.
        QCOMPARE(gen.getLastErrorArg(2), dir.filePath(QStringLiteral("gone.png")));
        QCOMPARE(readFile(archive), QByteArray("previous archive"));
    }

    void refusedArchives_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<long>("maskedCode");
        // The codes form three groups: 0x80000101 for entries or data that are refused, 0x80000104
        // for a missing or different format marker, and 0x8000000a for a file that is not there.
        QTest::newRow("parent entry") << archiveFixture("parent_entry.zip") << 0x80000101L;
        QTest::newRow("absolute entry") << archiveFixture("absolute_entry.zip") << 0x80000101L;
        QTest::newRow("folder entry") << archiveFixture("folder_entry.zip") << 0x80000101L;
        QTest::newRow("file entry \".\"") << archiveFixture("dot_entry.zip") << 0x80000101L;
        QTest::newRow("file entry \"..\"") << archiveFixture("dotdot_entry.zip") << 0x80000101L;
        QTest::newRow("link entry") << archiveFixture("link_entry.zip") << 0x80000101L;
        QTest::newRow("damaged") << archiveFixture("damaged.zip") << 0x80000101L;
        // The damaged entry follows good ones, which must not be written either.
        QTest::newRow("bad CRC, compressed entry") << archiveFixture("bad_crc_deflated.zip") << 0x80000101L;
        QTest::newRow("bad CRC, stored entry") << archiveFixture("bad_crc_stored.zip") << 0x80000101L;
        QTest::newRow("entry beyond 256 MiB") << archiveFixture("oversized_entry.zip") << 0x80000101L;
        QTest::newRow("no format marker") << archiveFixture("no_marker.zip") << 0x80000104L;
        QTest::newRow("other format") << archiveFixture("other_format.zip") << 0x80000104L;
        QTest::newRow("missing") << archiveFixture("none.zip") << 0x8000000aL;
    }

    void refusedArchives()
    {
        QFETCH(QString, archive);
        QFETCH(long, maskedCode);
        QTemporaryDir dir;
        // The target lies one level down in the temporary folder, so an entry that climbs out of
        // it would show up in "deep".
        const QString target = dir.filePath(QStringLiteral("deep/target"));
        QVERIFY(QDir().mkpath(target));
        QoPekAtcGen gen;
        QCOMPARE(gen.loadResultsFile(archive, target, nullptr), 0L);
        const JobResult end = waitForEnd(gen);
        QCOMPARE(static_cast<unsigned long>(end.code) & 0x800003ffUL, static_cast<unsigned long>(maskedCode));
        // Nothing was unpacked, inside the target or beside it.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(dir.filePath(QStringLiteral("deep"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("target")});
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/qopek_absolute_entry.txt")));
    }

    void refusedStarts()
    {
        QoPekAtcGen gen;
        // Missing arguments are refused by the start call itself. No job begins, so there is no
        // report to wait for.
        QCOMPARE(gen.saveResultsFile({}, QStringLiteral("/tmp/x.zip"), nullptr), QoPekAtcGen::ERR_ARGUMENT);
        QCOMPARE(gen.loadResultsFile(QString(), QStringLiteral("/tmp"), nullptr), QoPekAtcGen::ERR_ARGUMENT);
        QCOMPARE(gen.generateCertificate(QString(), QString(), QString(), QString(), nullptr),
                 QoPekAtcGen::ERR_ARGUMENT);
        QVERIFY(!gen.isRunning());
    }

    // A save that does not complete leaves the old archive as it was, and no
    // part of the new one beside it. The first input takes long enough to
    // pack that the abort always comes before the second.
    void abortedSaveKeepsTheOldArchive()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("pek_SBH_1_X1_0.xml"));
        {
            // The inner block closes the file at its end, so all data is written out before the
            // generator reads it.
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One block is 1 << 20 bytes, or 1 MiB, and 48 of them make an input of 48 MiB.
            const QByteArray block(1 << 20, 'x');
            for (int i = 0; i < 48; ++i)
                QCOMPARE(file.write(block), qint64(block.size()));
        }
        const QString session = dir.filePath(QStringLiteral("atcert.xml"));
        QVERIFY(writeFile(session, kSession));
        const QString archive = dir.filePath(QStringLiteral("results.zip"));
        QVERIFY(writeFile(archive, "previous archive"));
        QoPekAtcGen gen;
        QCOMPARE(gen.saveResultsFile({big, session}, archive, nullptr), 0L);
        gen.abortProcess();
        // An aborted job still reports its end, with the code 0x80000103, so a receiver does not
        // wait for nothing.
        const JobResult end = waitForEnd(gen);
        QCOMPARE(static_cast<unsigned long>(end.code) & 0x800003ffUL, 0x80000103UL);
        QCOMPARE(readFile(archive), QByteArray("previous archive"));
        // The full listing would also show a temporary file of the new archive.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("atcert.xml"), QStringLiteral("pek_SBH_1_X1_0.xml"),
                              QStringLiteral("results.zip")}));
    }

    // Deleting the generator ends its job: the old archive is kept or a
    // complete one has replaced it, and the late report reaches no one.
    void destroyedWhileRunning()
    {
        QTemporaryDir dir;
        const QString session = dir.filePath(QStringLiteral("atcert.xml"));
        QVERIFY(writeFile(session, kSession));
        const QString archive = dir.filePath(QStringLiteral("a.zip"));
        QVERIFY(writeFile(archive, "previous archive"));
        auto* gen = new QoPekAtcGen;
        QCOMPARE(gen->saveResultsFile({session}, archive, nullptr), 0L);
        // Serves as the context of the connection, which ends when this object or the generator is
        // destroyed.
        QObject receiver;
        int iReports = 0;
        connect(gen, &QoPekAtcGen::processReady, &receiver, [&iReports] { ++iReports; });
        delete gen; // waits for the worker
        // Delivers what is still queued, so a late report would be counted before the check.
        QCoreApplication::processEvents();
        QCOMPARE(iReports, 0);
        // Both outcomes are right, as the worker may have finished before the deletion. A replaced
        // archive must then pass the test by unzip.
        if (readFile(archive) != "previous archive") {
            int exitCode = -1;
            const QByteArray test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive}, &exitCode);
            QVERIFY2(exitCode == 0, test.constData());
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("a.zip"), QStringLiteral("atcert.xml")}));
    }
};

// Gives the tests a QCoreApplication, whose event loop the job reports need, without requiring a
// display.
QTEST_GUILESS_MAIN(TstQoPekAtcGen)
#include "tst_qopekatcgen.moc"
