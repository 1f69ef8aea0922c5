// Ini access: the cut and trim rules over the raw values the settings service hands back.

#include "foundation/qopekinifile_p.h"
#include "hmitree.h"
#include "qopekinifile.h"

#include <qohmisettingsqt.h>
#include <qosimcontrol.h>
#include <qotrc.h>

#include <QtTest>

// Puts small ini files into an HmiTree, calls the static readers and writers on them and compares
// the returned text, or the bytes left on disk, with fixed expectations. Qt Test runs a function
// that has a _data partner once per row, and QFETCH takes the columns by name. The tree has to
// exist before an ini is written or a reader is called, so it is the first object a test builds.
// Trace bits, captured lines and injected faults are process-wide state, so tests that look at
// captured lines set the bits and clear the capture first.
class TstQoPekIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots. Without the call log the last check of
    // writeAndReadBack finds nothing, and without the capture badLinesAreSkippedWithATraceLine
    // sees no lines.
    void initTestCase()
    {
        QoSim::control().setCallLogEnabled(true);
        QoTrc::setCaptureEnabled(true);
    }
    // Both readers get the same raw text but treat it differently. The entry reader cuts at a
    // semicolon and keeps the blanks, while the section reader also trims. For "1 ; comment" the
    // semicolon is at index 2, so the entry is "1 " with its blank and the section value is "1".
    void readRules_data()
    {
        QTest::addColumn<QByteArray>("rawValue");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("section");

        QTest::newRow("plain") << QByteArray("1") << QStringLiteral("1") << QStringLiteral("1");
        // Trimming takes the outer blanks only, so the one between a and b survives in both
        // results.
        QTest::newRow("no semicolon, blanks kept") << QByteArray("  a b  ") << QStringLiteral("  a b  ")
                                                   << QStringLiteral("a b");
        QTest::newRow("comment after blank") << QByteArray("1 ; comment") << QStringLiteral("1 ")
                                             << QStringLiteral("1");
        // A semicolon at index 0 is no cut for the entry reader, which returns the text whole. The
        // section reader does cut there and is left with nothing.
        QTest::newRow("leading semicolon") << QByteArray(";x") << QStringLiteral(";x") << QString();
        QTest::newRow("three parts") << QByteArray("a;b;c") << QStringLiteral("a") << QStringLiteral("a");
        QTest::newRow("blanks on both sides") << QByteArray("  a  ; b") << QStringLiteral("  a  ")
                                              << QStringLiteral("a");
        // QString() is a null string, but it compares equal to an empty one, so this row accepts
        // either.
        QTest::newRow("empty") << QByteArray("") << QString() << QString();
        // The escaped literal stands for the six characters C:\a,b. They must come back unchanged,
        // with no splitting at the comma and no escape handling of the backslash, which an ini
        // parser like that of QSettings would do.
        QTest::newRow("commas and backslashes") << QByteArray("C:\\a,b") << QStringLiteral("C:\\a,b")
                                                << QStringLiteral("C:\\a,b");
        // The file line is "key=x=y;z". The first equals sign ends the key, so the second belongs
        // to the value, and the cut then leaves "x=y".
        QTest::newRow("equals inside") << QByteArray("x=y;z") << QStringLiteral("x=y") << QStringLiteral("x=y");
        // The literal is split in two because a hex escape takes in every hex digit that follows,
        // and the f of "fung" is one. The bytes c3 bc must decode to the single character U+00FC.
        QTest::newRow("utf-8") << QByteArray("Pr\xc3\xbc" "fung") << QStringLiteral("Pr\u00fcfung")
                               << QStringLiteral("Pr\u00fcfung");
    }

    void readRules()
    {
        QFETCH(QByteArray, rawValue);
        QFETCH(QString, entry);
        QFETCH(QString, section);

        HmiTree tree;
        // The second key shows that a raw value ends with its line and does not disturb the next
        // entry, even when it is empty or holds a semicolon.
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[General]\nkey=" + rawValue + "\nother=2\n"));
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("General"), QStringLiteral("key")), entry);
        const QMap<QString, QString> map = QoPekIniFile::ReadQopekIniSection(QStringLiteral("General"));
        // QMap returns its keys in sorted order, so this comparison does not depend on the order
        // of the lines in the file.
        QCOMPARE(map.keys(), (QStringList{QStringLiteral("key"), QStringLiteral("other")}));
        QCOMPARE(map.value(QStringLiteral("key")), section);
    }

    // An absent entry and an absent section both read as empty, first with no ini written by the
    // test and then with a section that lacks the entry. A caller therefore can't tell a missing
    // entry from one with an empty value.
    void missingEntriesAndSections()
    {
        HmiTree tree;
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("useDebugSettings")), QString());
        QVERIFY(QoPekIniFile::ReadQopekIniSection(QStringLiteral("PEKASettings")).isEmpty());
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[debug]\nother=1\n"));
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("useDebugSettings")), QString());
        QVERIFY(QoPekIniFile::ReadQopekIniSection(QStringLiteral("nosuch")).isEmpty());
    }

    // The three areas are merged per entry, not per file or section: user wins over oem, and oem
    // over orvanta. Here a stands in one file and stays "system", b is replaced by "oem" and c by
    // "user". Both readers have to give the same answer.
    void areasOverrideEntryByEntry()
    {
        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("orvanta"), "[General]\na=system\nb=system\nc=system\n"));
        QVERIFY(tree.writeIni(QStringLiteral("oem"), "[General]\nb=oem\n"));
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[General]\nc=user\n"));
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("General"), QStringLiteral("a")), QStringLiteral("system"));
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("General"), QStringLiteral("b")), QStringLiteral("oem"));
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("General"), QStringLiteral("c")), QStringLiteral("user"));
        const QMap<QString, QString> map = QoPekIniFile::ReadQopekIniSection(QStringLiteral("General"));
        QCOMPARE(map.value(QStringLiteral("a")), QStringLiteral("system"));
        QCOMPARE(map.value(QStringLiteral("b")), QStringLiteral("oem"));
        QCOMPARE(map.value(QStringLiteral("c")), QStringLiteral("user"));
    }

    void badLinesAreSkippedWithATraceLine()
    {
        HmiTree tree;
        // The bits are set as the default and also on the host's trace object, which may be null
        // and is then passed over. Clearing the capture afterwards keeps lines from earlier tests
        // out of the count.
        QoTrc::setDefaultBits(0x7FFFFFFF);
        if (QoTrc* host = QoTrc::qoTrcObj())
            host->setBits(0x7FFFFFFF);
        QoTrc::clearCapture();
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[General]\na=1\nnot a setting\n=nokey\nb=2\n"));
        const QMap<QString, QString> map = QoPekIniFile::ReadQopekIniSection(QStringLiteral("General"));
        QCOMPARE(map.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Every service call parses the file again; each bad line is named once per parse.
        QStringList lines = QoTrc::capturedTexts().filter(QStringLiteral("line skipped"));
        lines.removeDuplicates();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).contains(QStringLiteral("qopek.ini:3")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).contains(QStringLiteral("qopek.ini:4")), qPrintable(lines.at(1)));
    }

    // Names the service calls behind each reader. A fault in readConfigEntry empties the single
    // read and leaves the section read working. Faults in listEntries or readConfigEntries do the
    // reverse, because the section reader needs both of them.
    void serviceErrors_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("entryReadFails");
        QTest::addColumn<bool>("sectionReadFails");

        QTest::newRow("readConfigEntry") << QStringLiteral("QoHmiSettingsQt::readConfigEntry") << true << false;
        QTest::newRow("listEntries") << QStringLiteral("QoHmiSettingsQt::listEntries") << false << true;
        QTest::newRow("readConfigEntries") << QStringLiteral("QoHmiSettingsQt::readConfigEntries") << false << true;
    }

    void serviceErrors()
    {
        QFETCH(QString, call);
        QFETCH(bool, entryReadFails);
        QFETCH(bool, sectionReadFails);

        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[General]\nkey=value\n"));
        // The fault goes in after the ini is written and before the first read. The file does hold
        // key=value, so an empty result can only come from the failing call.
        QoSim::control().injectFault(call, QoSim::code32(0x80001234u));
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("General"), QStringLiteral("key")),
                 entryReadFails ? QString() : QStringLiteral("value"));
        // A section read that fails halfway gives an empty map, not a map with the keys and no
        // values.
        QCOMPARE(QoPekIniFile::ReadQopekIniSection(QStringLiteral("General")).isEmpty(), sectionReadFails);
    }

    // The untraced reader of secrets and release codes: each row is read with
    // ";" as a comment and with ";" as part of the value.
    void untracedRead_data()
    {
        // The columns cut and whole are the results for the two semicolon modes. This reader trims
        // in both, after any cut: " 40417 ; 2026" becomes "40417" in the one mode and "40417 ;
        // 2026" in the other.
        QTest::addColumn<QString>("area");
        QTest::addColumn<QByteArray>("rawValue");
        QTest::addColumn<bool>("installationOnly");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("whole");

        const QString user = QStringLiteral("user");
        const QString oem = QStringLiteral("oem");
        QTest::newRow("plain") << oem << QByteArray("40417") << true << "40417" << "40417";
        QTest::newRow("blanks dropped") << oem << QByteArray("  a b  ") << true << "a b" << "a b";
        QTest::newRow("comment after blank") << oem << QByteArray(" 40417 ; 2026") << true << "40417"
                                             << "40417 ; 2026";
        QTest::newRow("semicolon inside") << oem << QByteArray("Gul;trox") << true << "Gul" << "Gul;trox";
        // At index 0 the semicolon does not cut, so both modes give ";x". With one blank before it
        // the index is 1, the cut leaves just that blank, and trimming makes the result empty.
        QTest::newRow("leading semicolon") << oem << QByteArray(";x") << true << ";x" << ";x";
        // The cut looks at the raw text, before the blanks go.
        QTest::newRow("blank, then semicolon") << oem << QByteArray(" ;x") << true << "" << ";x";
        QTest::newRow("three parts") << oem << QByteArray("a;b;c") << true << "a" << "a;b;c";
        QTest::newRow("empty") << oem << QByteArray("") << true << "" << "";
        // The entry exists, but only in the user area, which an installation-only read leaves out.
        // The next row reads the same area with all areas allowed and finds its entry.
        QTest::newRow("the user's ini, installation only") << user << QByteArray("40417") << true << "" << "";
        QTest::newRow("the user's ini, all areas") << user << QByteArray("a;b") << false << "a" << "a;b";
        QTest::newRow("installation, all areas") << oem << QByteArray("a;b") << false << "a" << "a;b";
    }

    void untracedRead()
    {
        QFETCH(QString, area);
        QFETCH(QByteArray, rawValue);
        QFETCH(bool, installationOnly);
        QFETCH(QString, cut);
        QFETCH(QString, whole);

        HmiTree tree;
        QVERIFY(tree.writeIni(area, "[installation]\nkey=" + rawValue + "\nother=2\n"));
        const QoPekIniFileUntraced::Areas areas =
            installationOnly ? QoPekIniFileUntraced::InstallationOnly : QoPekIniFileUntraced::AllAreas;
        // All trace bits are switched on so that an empty capture means something: with tracing
        // off, a reader that does trace would pass as well.
        QoTrc::setDefaultBits(0x7FFFFFFF);
        if (QoTrc* host = QoTrc::qoTrcObj())
            host->setBits(0x7FFFFFFF);
        QoTrc::clearCapture();
        QCOMPARE(QoPekIniFileUntraced::read(QStringLiteral("installation"), QStringLiteral("key"), areas,
                                            QoPekIniFileUntraced::SemicolonStartsComment),
                 cut);
        QCOMPARE(QoPekIniFileUntraced::read(QStringLiteral("installation"), QStringLiteral("key"), areas,
                                            QoPekIniFileUntraced::SemicolonInValue),
                 whole);
        // The capture has to be entirely empty after both reads, not just free of the value, so
        // even a line naming the section or key would fail here.
        QCOMPARE(QoTrc::capturedLines(), QStringList());
        // An absent key gives an empty string, the same as an entry with an empty value.
        QCOMPARE(QoPekIniFileUntraced::read(QStringLiteral("installation"), QStringLiteral("absent"), areas,
                                            QoPekIniFileUntraced::SemicolonInValue),
                 QString());
    }

    // Each area choice asks the service its own way; a refused read gives nothing.
    void untracedReadServiceErrors_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("installationOnly");

        // The area choice decides which service function is called, so the fault must name the
        // matching one. With the other name the first read would succeed and the test would fail.
        QTest::newRow("all areas") << QStringLiteral("QoHmiSettingsQt::readConfigEntry") << false;
        QTest::newRow("installation only") << QStringLiteral("QoHmiSettingsQt::readInstallationEntry") << true;
    }

    void untracedReadServiceErrors()
    {
        QFETCH(QString, call);
        QFETCH(bool, installationOnly);

        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("oem"), "[installation]\nkey=value\n"));
        const QoPekIniFileUntraced::Areas areas =
            installationOnly ? QoPekIniFileUntraced::InstallationOnly : QoPekIniFileUntraced::AllAreas;
        // The last argument limits the fault to one call. The first read is refused and comes back
        // empty, and the second returns "value", which shows that a failure is not remembered.
        QoSim::control().injectFault(call, QoSim::code32(0x80001234u), 1);
        QCOMPARE(QoPekIniFileUntraced::read(QStringLiteral("installation"), QStringLiteral("key"), areas,
                                            QoPekIniFileUntraced::SemicolonInValue),
                 QString());
        QCOMPARE(QoPekIniFileUntraced::read(QStringLiteral("installation"), QStringLiteral("key"), areas,
                                            QoPekIniFileUntraced::SemicolonInValue),
                 QStringLiteral("value"));
    }

    // One write replaces an existing entry, the other needs a group that is not there yet. Both
    // return 0 and can be read back at once through the same class.
    void writeAndReadBack()
    {
        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("user"), "; kept\n[offline]\nLastNcuDir=old\n[General]\nx=1\n"));
        QCOMPARE(QoPekIniFile::WriteQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir"),
                                             QStringLiteral("NCU_4711")),
                 0L);
        QCOMPARE(QoPekIniFile::WriteQopekIni(QStringLiteral("PEKASettings"), QStringLiteral("ignoreTEST3"),
                                             QStringLiteral("1")),
                 0L);
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir")),
                 QStringLiteral("NCU_4711"));
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("General"), QStringLiteral("x")), QStringLiteral("1"));
        QCOMPARE(QoPekIniFile::ReadQopekIniSection(QStringLiteral("PEKASettings")).value(QStringLiteral("ignoreTEST3")),
                 QStringLiteral("1"));
        // Comparing raw bytes shows what the readers can't: the comment line and the order of the
        // groups are kept, the old value is replaced in place, and the new group goes to the end
        // of the file.
        QFile file(QoHmiSettingsQt::userIniPath(QStringLiteral("qopek")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("; kept\n[offline]\nLastNcuDir=NCU_4711\n[General]\nx=1\n"
                                            "[PEKASettings]\nignoreTEST3=1\n"));
        // This looks for the ini format being declared to the service by name. It relies on the
        // call log switched on in initTestCase.
        QVERIFY(QoSim::control().callLog().contains(QStringLiteral("QoHmiSettingsQt::defineDefaultFormat ini")));
    }

    // Headers with a comment and groups that appear twice: a write lands where reads look.
    void writesLandWhereReadsLook_data()
    {
        // The column before holds what a read gives ahead of the write, and written holds the full
        // file after the test has stored "5". The NUL row passes its length of 49 bytes
        // explicitly, because a QByteArray built from a plain literal ends at the first NUL.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("header with a comment")
            << QByteArray("[General]\nx=1\n[debug] ; switches\nuseDebugSettings=0\n") << "debug"
            << "useDebugSettings" << "0" << QByteArray("[General]\nx=1\n[debug] ; switches\nuseDebugSettings=5\n");
        // The read gives "2", so the later copy of the group wins. The write must change that copy
        // and leave a=1 in the first, or the next read would still return the old value.
        QTest::newRow("group twice, entry in the second copy")
            << QByteArray("[debug]\na=1\n[General]\nx=1\n[debug]\na=2\n") << "debug"
            << "a" << "2" << QByteArray("[debug]\na=1\n[General]\nx=1\n[debug]\na=5\n");
        QTest::newRow("group twice, new entry in the last copy")
            << QByteArray("[debug]\na=1\n[General]\nx=1\n[debug]\nb=2\n") << "debug"
            << "c" << "" << QByteArray("[debug]\na=1\n[General]\nx=1\n[debug]\nb=2\nc=5\n");
        // Found by fuzzing: the write once kept only what stood before the NUL.
        QTest::newRow("NUL byte in a comment")
            << QByteArray("; a NUL \0 in a comment\n[General]\nx=1\n[debug]\na=1\n", 49) << "debug" << "a" << "1"
            << QByteArray("; a NUL \0 in a comment\n[General]\nx=1\n[debug]\na=5\n", 49);
    }

    void writesLandWhereReadsLook()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, section);
        QFETCH(QString, entry);
        QFETCH(QString, before);
        QFETCH(QByteArray, written);
        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("user"), ini));
        QCOMPARE(QoPekIniFile::ReadQopekIni(section, entry), before);
        // Reading an unrelated group first makes sure that the odd header or repeated group does
        // not hide the others.
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("General"), QStringLiteral("x")), QStringLiteral("1"));
        QCOMPARE(QoPekIniFile::WriteQopekIni(section, entry, QStringLiteral("5")), 0L);
        QCOMPARE(QoPekIniFile::ReadQopekIni(section, entry), QStringLiteral("5"));
        QFile file(QoHmiSettingsQt::userIniPath(QStringLiteral("qopek")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The reads alone would not notice lost comments or a second entry added elsewhere, so the
        // whole file is compared as well.
        QCOMPARE(file.readAll(), written);
    }

    void writeResults_data()
    {
        // Qt Test wants the exact column type, which is why the rows use 5L and 0L and not plain
        // int literals.
        QTest::addColumn<long>("serviceResult");
        QTest::addColumn<long>("result");

        // Bit 31 is set, so as a signed 32-bit number the code is negative. It must reach the
        // caller unchanged, while the positive 5 of the next row is folded into 0.
        QTest::newRow("error passed on") << QoSim::code32(0x8000beefu) << QoSim::code32(0x8000beefu);
        QTest::newRow("positive is success") << 5L << 0L;
        QTest::newRow("zero") << 0L << 0L;
    }

    void writeResults()
    {
        QFETCH(long, serviceResult);
        QFETCH(long, result);

        HmiTree tree;
        // The injected value stands in for the service's own answer, so only the mapping from
        // service result to return value is tested and no ini content is needed.
        QoSim::control().injectFault(QStringLiteral("QoHmiSettingsQt::writeEntry"), serviceResult);
        QCOMPARE(QoPekIniFile::WriteQopekIni(QStringLiteral("debug"), QStringLiteral("x"), QStringLiteral("1")),
                 result);
    }

    void failedWriteKeepsTheFile()
    {
        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[General]\nx=1\n"));
        // A folder where the new file would be renamed to makes the commit fail, also as root.
        const QString path = QoHmiSettingsQt::userIniPath(QStringLiteral("qopek"));
        // The file must be gone before a folder can take its name, and writeIni above guarantees
        // that there is one to remove.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QoPekIniFile::WriteQopekIni(QStringLiteral("General"), QStringLiteral("x"), QStringLiteral("2")) < 0);
        // The failed write must not clear away what stands at the target path, so the folder is
        // still there afterwards.
        QVERIFY(QFileInfo(path).isDir());
    }
};

// Supplies main with a QCoreApplication, so the test needs no display. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstQoPekIniFile)
#include "tst_qopekinifile.moc"
