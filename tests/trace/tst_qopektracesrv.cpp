// The trace service facade: the recording time of a trace settings file.

#include "qopektracesettings.h"
#include "qopektracesrv.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks the error codes and that a failed call leaves the record as it was: 6 when the file has
// no usable time limit, 10 when it cannot be opened.
class TstQoPekTraceSrv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The value is found by a plain text search for timeLimit="digits", with an optional fraction,
    // so blanks, single quotes or another case do not match.
    void timeLimit_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<long>("error");
        QTest::addColumn<double>("limit"); // 7.0: left as it was

        QTest::newRow("whole seconds") << QByteArray("<h timeLimit=\"10\"/>") << 0L << 10.0;
        QTest::newRow("fraction") << QByteArray("<h timeLimit=\"12.5\"/>") << 0L << 12.5;
        QTest::newRow("first of two") << QByteArray("<a timeLimit=\"2\"/><b timeLimit=\"3\"/>") << 0L << 2.0;
        // An occurrence that does not fit is passed over and the search goes on, so the second one
        // supplies 3.
        QTest::newRow("bad first, good second") << QByteArray("<a timeLimit=\"x\"/><b timeLimit=\"3\"/>") << 0L << 3.0;
        // A point needs at least one digit after it. The number is not cut down to 5; the whole
        // occurrence is refused.
        QTest::newRow("point without decimals") << QByteArray("<h timeLimit=\"5.\"/>") << 6L << 7.0;
        QTest::newRow("exponent") << QByteArray("<h timeLimit=\"1e3\"/>") << 6L << 7.0;
        QTest::newRow("negative") << QByteArray("<h timeLimit=\"-1\"/>") << 6L << 7.0;
        QTest::newRow("blank inside the quotes") << QByteArray("<h timeLimit=\" 4\"/>") << 6L << 7.0;
        QTest::newRow("blanks around the sign") << QByteArray("<h timeLimit = \"4\"/>") << 6L << 7.0;
        QTest::newRow("single quotes") << QByteArray("<h timeLimit='4'/>") << 6L << 7.0;
        QTest::newRow("other case") << QByteArray("<h timelimit=\"4\"/>") << 6L << 7.0;
        QTest::newRow("none") << QByteArray("<h capacity=\"4\"/>") << 6L << 7.0;
        // An empty file can be opened, so this is 6 and not 10.
        QTest::newRow("empty file") << QByteArray() << 6L << 7.0;
        // Control bytes and invalid UTF-8 around the attribute do not disturb the search, as no
        // XML parser is involved.
        QTest::newRow("not XML at all") << QByteArray("\x01\x02 timeLimit=\"8\" \xff") << 0L << 8.0;
    }

    void timeLimit()
    {
        QFETCH(QByteArray, content);
        QFETCH(long, error);
        QFETCH(double, limit);

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("settings.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
        file.close();
        QoPekTraceSrv srv;
        QoPekTraceSettings settings;
        // Both values are set beforehand to show what the call writes: the time limit only on
        // success, the drive handle not at all.
        settings.m_dTimeLimit = 7.0;
        settings.m_lDriveHdl = 3;
        QCOMPARE(srv.parseSettings(file.fileName(), settings), error);
        QCOMPARE(settings.m_dTimeLimit, limit);
        QCOMPARE(settings.m_lDriveHdl, 3L);
    }

    void settingsFile()
    {
        QoPekTraceSrv srv;
        QoPekTraceSettings settings;
        QCOMPARE(srv.parseSettings(QStringLiteral(QOPEK_TEST_DATA_DIR "/testmodel/sbh_tracesettings.xml"), settings),
                 0L);
        QCOMPARE(settings.m_dTimeLimit, 10.5);
    }

    void unreadableFile()
    {
        QTemporaryDir dir;
        QoPekTraceSrv srv;
        QoPekTraceSettings settings;
        settings.m_dTimeLimit = 7.0;
        QCOMPARE(srv.parseSettings(dir.filePath(QStringLiteral("missing.xml")), settings), 10L);
        QCOMPARE(srv.parseSettings(dir.path(), settings), 10L); // a folder
        // Must come before the call that causes the warning. The test also fails if the announced
        // message does not appear.
        QTest::ignoreMessage(QtWarningMsg, "QFSFileEngine::open: No file name specified");
        QCOMPARE(srv.parseSettings(QString(), settings), 10L);
        QCOMPARE(settings.m_dTimeLimit, 7.0);
    }
};

QTEST_GUILESS_MAIN(TstQoPekTraceSrv)
#include "tst_qopektracesrv.moc"
