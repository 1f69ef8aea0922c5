// The test-case library loader against real plug-ins.

#include "hmitree.h"
#include "qopeklib.h"

#include <qosimcontrol.h>

#include <QtTest>

namespace {

// Loads real plug-ins through QoPekLib and tells which creator ran by the number behind the
// returned pointer: 4711 or 815, with -1 standing for null. The call log adds how the library was
// found, since a bare name goes through one file search and a name with a folder through none. A
// loader keeps the first library it has loaded, so tests create their own loader, after the
// HmiTree in which it searches.
const char* const kCreator = "qo_create_qopektestcases";

// The macro must expand to a plain string literal, because QStringLiteral works on literals alone.
QString pluginDir()
{
    return QStringLiteral(QOPEK_TEST_PLUGIN_DIR);
}

// A non-null p must point to an int, as the creators of tcgood return. Null becomes -1, so a
// failed load shows up as a failed comparison and not as a crash.
int marker(void* p)
{
    return p ? *static_cast<int*>(p) : -1;
}

// The expected counts apply to a single test or row, so the log has to start empty for each. No
// test here clears it.
int searchCount()
{
    return QoSim::control().callLog(QStringLiteral("QoHmiFileAccessQt::searchFile")).size();
}

} // namespace

class TstQoPekLib : public QObject
{
    Q_OBJECT

private:
    // The good plug-in in the product tree's appl folder, where a bare name is searched.
    static bool installGood(const HmiTree& tree)
    {
        // QFile::copy neither overwrites a file nor creates folders, so this works once per tree
        // and needs the appl folder to exist.
        const QString target = tree.productFolder() + QStringLiteral("/appl/libtcgood.so");
        return QFile::copy(pluginDir() + QStringLiteral("/libtcgood.so"), target);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QoSim::control().setCallLogEnabled(true);
    }
    void bareNameIsSearchedInAppl()
    {
        HmiTree tree;
        QVERIFY(installGood(tree));
        QoPekLib loader;
        QCOMPARE(marker(loader.createLibraryInterface(QStringLiteral("tcgood"), kCreator)), 4711);
        // Comparing the whole list checks three things at once: the bare name was completed to
        // libtcgood.so, the folder was appl, and there was exactly one search.
        QCOMPARE(QoSim::control().callLog(QStringLiteral("QoHmiFileAccessQt::searchFile")),
                 QStringList{QStringLiteral("QoHmiFileAccessQt::searchFile libtcgood.so appl")});
    }

    void userAreaComesFirst()
    {
        HmiTree tree;
        // Only the user area holds a loadable library; the product tree's file is broken.
        QVERIFY(tree.writeFile(QStringLiteral("orvanta/korvan/hmi/appl/libtcgood.so"), "not a library"));
        // The folder has to be made first, as the copy below would fail without it.
        QVERIFY(QDir().mkpath(tree.path(QStringLiteral("user/appl"))));
        QVERIFY(QFile::copy(pluginDir() + QStringLiteral("/libtcgood.so"),
                            tree.path(QStringLiteral("user/appl/libtcgood.so"))));
        QoPekLib loader;
        QCOMPARE(marker(loader.createLibraryInterface(QStringLiteral("tcgood"), kCreator)), 4711);
    }

    void notFound_data()
    {
        // A name with a folder part expects 0 searches, and the backslash counts as a folder
        // separator too. The broken file expects 1, because the search does find it and only the
        // load fails.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("searches");

        QTest::newRow("missing library") << QStringLiteral("nosuchlib") << 1;
        // The platform's suffix is appended whatever the name carries.
        QTest::newRow("name with suffix") << QStringLiteral("tcgood.so") << 1;
        QTest::newRow("missing folder") << QStringLiteral("/nonexistent/folder/tcgood") << 0;
        // The folder part is taken as given, backslashes included.
        QTest::newRow("backslash folder") << QStringLiteral("nonexistent\\tcgood") << 0;
        QTest::newRow("broken file") << QStringLiteral("broken") << 1;
    }

    void notFound()
    {
        QFETCH(QString, name);
        QFETCH(int, searches);

        HmiTree tree;
        QVERIFY(installGood(tree));
        QVERIFY(tree.writeFile(QStringLiteral("orvanta/korvan/hmi/appl/libbroken.so"), "not a library"));
        QoPekLib loader;
        QCOMPARE(loader.createLibraryInterface(name, kCreator), static_cast<void*>(nullptr));
        // Checked before the next load, which would add a search of its own.
        QCOMPARE(searchCount(), searches);
        // A failed load leaves no library: the next call tries again.
        QCOMPARE(marker(loader.createLibraryInterface(QStringLiteral("tcgood"), kCreator)), 4711);
    }

    void pathWithFoldersIsNotSearched()
    {
        HmiTree tree;
        QoPekLib loader;
        // Only the folder and the bare name are passed. The loader still completes the file name,
        // as the plug-in there is libtcgood.so.
        QCOMPARE(marker(loader.createLibraryInterface(pluginDir() + QStringLiteral("/tcgood"), kCreator)), 4711);
        QCOMPARE(searchCount(), 0);
    }

    void missingCreatorKeepsTheLibraryLoaded()
    {
        HmiTree tree;
        QoPekLib loader;
        const QString path = pluginDir() + QStringLiteral("/tcgood");
        QCOMPARE(loader.createLibraryInterface(path, "no_such_creator"), static_cast<void*>(nullptr));
        // A later call with the right creator uses the loaded library, whatever name it is given.
        QCOMPARE(marker(loader.createLibraryInterface(QStringLiteral("nosuchlib"), kCreator)), 4711);
        // With 0 searches, "nosuchlib" was never looked up, so the creator came from the library
        // kept after the failed first call.
        QCOMPARE(searchCount(), 0);
    }

    void libraryWithoutCreator()
    {
        HmiTree tree;
        QoPekLib loader;
        // The library loads, but its one export is tc_something_else, so resolving the creator
        // fails and the result is null.
        QCOMPARE(loader.createLibraryInterface(pluginDir() + QStringLiteral("/tcnocreator"), kCreator),
                 static_cast<void*>(nullptr));
    }

    void secondCallWithAnotherName()
    {
        HmiTree tree;
        QoPekLib loader;
        QCOMPARE(marker(loader.createLibraryInterface(pluginDir() + QStringLiteral("/tcgood"), kCreator)), 4711);
        // The library named here does not export qo_create_other. Getting 815 shows that the
        // second call stayed with the tcgood library loaded first.
        QCOMPARE(marker(loader.createLibraryInterface(pluginDir() + QStringLiteral("/tcnocreator"), "qo_create_other")),
                 815);
    }
};

QTEST_GUILESS_MAIN(TstQoPekLib)
#include "tst_qopeklib.moc"
