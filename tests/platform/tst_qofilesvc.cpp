// The file service stand-in: the effects and codes its callers rely on.

#include "hmitree.h"

#include <qofilesvc.h>
#include <qosimcontrol.h>

#include <QtTest>

// Each test builds its own HmiTree and names files through it. The control is not reset between
// tests, so an injected fault has to be used up by the call that follows it; this is why the
// faults here have the count 1.
class TstQoFileSvc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The two rows for user/x/y differ only in the parents flag, which decides between failure and
    // success. An existing folder counts as success. A regular file in the path stops the call
    // even with parents allowed.
    void createFolder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("parents");
        QTest::addColumn<bool>("ok");

        QTest::newRow("one level") << QStringLiteral("user/a") << false << true;
        QTest::newRow("missing parent, no parents") << QStringLiteral("user/x/y") << false << false;
        QTest::newRow("missing parent, with parents") << QStringLiteral("user/x/y") << true << true;
        QTest::newRow("existing folder") << QStringLiteral("user") << false << true;
        QTest::newRow("below a regular file") << QStringLiteral("user/file/sub") << true << false;
    }

    void createFolder()
    {
        QFETCH(QString, relative);
        QFETCH(bool, parents);
        QFETCH(bool, ok);

        HmiTree tree;
        // Puts the regular file in place for the last row; the folder user exists from here on,
        // which the first and fourth rows need.
        QVERIFY(tree.writeFile(QStringLiteral("user/file"), "x"));
        const long code = QoFileSvc::createFolder(tree.path(relative), parents);
        QCOMPARE(code == 0, ok);
        // Failures must be negative, not merely different from 0, for callers that test the sign.
        if (!ok)
            QVERIFY(code < 0);
        QCOMPARE(QFileInfo(tree.path(relative)).isDir(), ok);
    }

    // The steps build on each other: b.txt goes from "old" to "new" by the copy, the move takes
    // a.txt away, and the removal then takes b.txt. Reordering them changes what later checks
    // find.
    void existCopyMoveRemove()
    {
        HmiTree tree;
        QVERIFY(tree.writeFile(QStringLiteral("user/a.txt"), "new"));
        QVERIFY(tree.writeFile(QStringLiteral("user/b.txt"), "old"));
        bool exists = false;
        QCOMPARE(QoFileSvc::exist(tree.path(QStringLiteral("user/a.txt")), exists), 0L);
        QVERIFY(exists);
        // A missing file is an answer and not an error: the code is 0 and the flag turns from true
        // to false.
        QCOMPARE(QoFileSvc::exist(tree.path(QStringLiteral("user/none")), exists), 0L);
        QVERIFY(!exists);

        QCOMPARE(QoFileSvc::copyFile(tree.path(QStringLiteral("user/a.txt")), tree.path(QStringLiteral("user/b.txt")), true),
                 0L);
        QFile b(tree.path(QStringLiteral("user/b.txt")));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), QByteArray("new"));
        // Closed before the move below replaces the file, since Windows generally refuses to
        // replace an open one.
        b.close();
        QVERIFY(QoFileSvc::copyFile(tree.path(QStringLiteral("user/none")), tree.path(QStringLiteral("user/c.txt")), true) < 0);
        // A copy that fails half way leaves the target as it was, and no stray file.
        QVERIFY(tree.writeFile(QStringLiteral("user/c.txt"), "kept"));
        QoSim::control().injectFault(QStringLiteral("QoFileSvc::copyData"), QoSim::SIM_ERR_IO, 1);
        QCOMPARE(QoFileSvc::copyFile(tree.path(QStringLiteral("user/a.txt")), tree.path(QStringLiteral("user/c.txt")), true),
                 QoSim::SIM_ERR_IO);
        QFile c(tree.path(QStringLiteral("user/c.txt")));
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), QByteArray("kept"));
        c.close();
        // The three are a.txt, b.txt and c.txt; a leftover of the failed copy would make four.
        QCOMPARE(QDir(tree.path(QStringLiteral("user"))).entryList(QDir::Files).size(), 3);
        // A folder as target is refused and stays.
        QVERIFY(QDir().mkpath(tree.path(QStringLiteral("user/dir"))));
        QVERIFY(QoFileSvc::copyFile(tree.path(QStringLiteral("user/a.txt")), tree.path(QStringLiteral("user/dir")), true) < 0);
        QVERIFY(QFileInfo(tree.path(QStringLiteral("user/dir"))).isDir());

        QCOMPARE(QoFileSvc::moveFile(tree.path(QStringLiteral("user/a.txt")), tree.path(QStringLiteral("user/b.txt")), true),
                 0L);
        QVERIFY(!QFile::exists(tree.path(QStringLiteral("user/a.txt"))));
        QCOMPARE(QoFileSvc::remove(tree.path(QStringLiteral("user/b.txt"))), 0L);
        QVERIFY(!QFile::exists(tree.path(QStringLiteral("user/b.txt"))));
        // Removing the same file a second time is an error, unlike creating a folder that exists.
        QVERIFY(QoFileSvc::remove(tree.path(QStringLiteral("user/b.txt"))) < 0);
        // A folder is not a file to remove.
        QVERIFY(QoFileSvc::remove(tree.path(QStringLiteral("user"))) < 0);
        QVERIFY(QFileInfo(tree.path(QStringLiteral("user"))).isDir());
    }

    // The file is written under its place in the tree and read under its control path, so
    // //NC/CF_CARD has to lead to nc_cf_card. The copy mixes both kinds: a control path as source,
    // an ordinary one as target.
    void controlCardPaths()
    {
        HmiTree tree;
        QVERIFY(tree.writeFile(QStringLiteral("nc_cf_card/card/versions.xml"), "<v/>"));
        bool exists = false;
        QCOMPARE(QoFileSvc::exist(QStringLiteral("//NC/CF_CARD/card/versions.xml"), exists), 0L);
        QVERIFY(exists);
        QCOMPARE(QoFileSvc::copyFile(QStringLiteral("//NC/CF_CARD/card/versions.xml"),
                                     tree.path(QStringLiteral("user/versions.xml")), true),
                 0L);
        QVERIFY(QFile::exists(tree.path(QStringLiteral("user/versions.xml"))));
    }

    void injectedFailure()
    {
        HmiTree tree;
        const long code = QoSim::code32(0x80220011u);
        QoSim::control().injectFault(QStringLiteral("QoFileSvc::createFolder"), code, 1);
        QCOMPARE(QoFileSvc::createFolder(tree.path(QStringLiteral("user/a")), false), code);
        // The same call again succeeds, so the failure came from the fault and not from the path.
        QCOMPARE(QoFileSvc::createFolder(tree.path(QStringLiteral("user/a")), false), 0L);
    }
};

QTEST_GUILESS_MAIN(TstQoFileSvc)
#include "tst_qofilesvc.moc"
