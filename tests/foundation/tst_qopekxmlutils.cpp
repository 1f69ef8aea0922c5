// The XML line writer, its file handling and the element-list reading entry point.

#include "filesizelimit.h"
#include "qopekxmlutils.h"
#include "testfiles.h"
#include "tracecapture.h"

#include <qosimcontrol.h>

#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ for a build with the address sanitizer. Under this macro
// secondReadFreesTheFirst also checks that the old records have been freed.
#define QOPEK_HAVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature instead. The query stands in an #if of its own, because a
// preprocessor without __has_feature could not parse the call even behind a defined() test on the
// same line.
#define QOPEK_HAVE_ASAN 1
#endif
#endif
#ifdef QOPEK_HAVE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// One recorded call of the writer, so that a data row can hold a whole sequence of calls as a
// value. The kind decides which of the other fields run() passes on; the helpers below fill the
// rest with empty values.
struct WriterCall
{
    enum Kind { Element, WithAttributes, Line, Text };
    Kind kind;
    // 0 writes a start tag and raises the level, 1 lowers the level and writes an end tag, 2
    // writes a leaf on one line. With another number nothing is written and the level stays. Line
    // and Text calls do not use it.
    int mode;
    QString name;
    // Passed on for Element calls alone. 2 to 6 select a text for the type attribute; 0, 1, 7 and
    // numbers outside the table write no attribute.
    int typeIndex;
    QVector<QoPekXmlAttribute> attributes;
    // The element's value, or for Line and Text the whole text to write.
    QString value;
    bool bSuppressed;
};
using WriterCalls = QVector<WriterCall>;

// The braces fill WriterCall by position, so a change in the order of its fields must be followed
// here and in the three helpers below.
WriterCall el(int mode, const QString& name, int typeIndex, const QString& value = QString(), bool bSuppressed = false)
{
    return {WriterCall::Element, mode, name, typeIndex, {}, value, bSuppressed};
}

WriterCall at(int mode, const QString& name, const QVector<QoPekXmlAttribute>& attributes,
              const QString& value = QString(), bool bSuppressed = false)
{
    return {WriterCall::WithAttributes, mode, name, 0, attributes, value, bSuppressed};
}

WriterCall line(const QString& text)
{
    return {WriterCall::Line, 0, QString(), 0, {}, text, false};
}

WriterCall text(const QString& text)
{
    return {WriterCall::Text, 0, QString(), 0, {}, text, false};
}

// Replays the calls in order on one writer, so the level and a pending surrogate half carry over
// from one call to the next. The writer must have its file open already, and closing it is left to
// the caller.
void run(QoPekXmlUtils& utils, const WriterCalls& calls)
{
    for (const WriterCall& c : calls) {
        switch (c.kind) {
        case WriterCall::Element:
            utils.writeElement(c.mode, c.name, c.typeIndex, c.value, c.bSuppressed);
            break;
        case WriterCall::WithAttributes:
            utils.writeElementWithAttributes(c.mode, c.name, c.attributes, c.value, c.bSuppressed);
            break;
        case WriterCall::Line:
            utils.writeLine(c.value);
            break;
        case WriterCall::Text:
            utils.writeText(c.value);
            break;
        }
    }
}

// Root start tag, so that the calls of a row begin at level 1.
const WriterCall s_root = el(0, QStringLiteral("Root"), 0);
// What s_root writes. Rows that start with s_root put this in front of their expected bytes, and
// their next line is then indented by two spaces.
const QByteArray s_rootLine = "<Root>\n";

// One record per line: level, name, attributes, value (CR and LF shown as \r and \n).
QString dump(const QVector<QoPekXmlTplElement*>& elements)
{
    QStringList lines;
    for (const QoPekXmlTplElement* e : elements) {
        QString s = QString::number(e->m_iLevel) + QLatin1Char(' ') + e->m_szName;
        // Both texts go to one arg() call, which replaces %1 and %2 in a single pass, so a percent
        // sign within an attribute's name is not taken for a placeholder of the value.
        for (const QoPekXmlAttribute& a : e->m_attributes)
            s += QStringLiteral(" @%1=%2").arg(a.m_szName, a.m_szValue);
        // A copy, since replace() changes the string in place and the record must stay as it was
        // read.
        QString value = e->m_szValue;
        value.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        s += QStringLiteral(" [%1] %2").arg(value).arg(e->m_iType);
        lines << s;
    }
    return lines.join(QLatin1Char('\n'));
}

#if defined(Q_OS_LINUX)
// The calls that send a file to the disk, as the writer and QSaveFile make
// them: the test program's own definitions stand before the C library's and
// pass each call on to the kernel (or fail it when asked to).
struct DiskCalls
{
    // Guards the two vectors, because the writer's calls can come from a thread other than the
    // test's. The counters and settings are atomic and are read without it.
    std::mutex mutex;
    // Offset and length in bytes of each sync_file_range call, in the order of the calls. The
    // flags of the call at index i are at index i of writebackFlags.
    QVector<QPair<qint64, qint64>> writebackRanges;
    QVector<unsigned> writebackFlags;
    // Counts each fdatasync call on entry, so a call that is made to fail is counted too.
    std::atomic<int> iDataSyncs{0};
    // The data sync with this number (1 = the first) fails with EIO.
    std::atomic<int> iFailingDataSync{0};
    // Every data sync takes this long first, as on a slow disk.
    std::atomic<int> iDataSyncDelayMs{0};

    // The state lives as long as the process, so a test that reads the counters or sets a failure
    // or delay resets first, and sets its own values after that. A test that set a failure or
    // delay also resets afterwards, or later saves would run into it.
    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        writebackRanges.clear();
        writebackFlags.clear();
        iDataSyncs = 0;
        iFailingDataSync = 0;
        iDataSyncDelayMs = 0;
    }
};

// A local static is built at the first call, and C++ makes that construction thread-safe. The
// hooks below therefore find it ready whenever and from whichever thread the first disk call
// comes.
DiskCalls& diskCalls()
{
    static DiskCalls s_calls;
    return s_calls;
}
#endif

} // namespace

#if defined(Q_OS_LINUX)
// The C linkage gives the function the C library's symbol name, so the linker binds calls of
// fdatasync to it. It must reach the kernel through syscall(): a call to fdatasync here would come
// back to itself.
extern "C" int fdatasync(int fd)
{
    // The increment and the read are one atomic step, so two threads syncing at once get different
    // numbers. The first call after a reset gets 1.
    const int iCall = ++diskCalls().iDataSyncs;
    if (const int iDelay = diskCalls().iDataSyncDelayMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(iDelay));
    // Numbers start at 1, so the reset value 0 of iFailingDataSync matches no call. A chosen call
    // returns before the kernel is asked, with errno set as the caller expects from a failed sync.
    if (iCall == diskCalls().iFailingDataSync) {
        errno = EIO;
        return -1;
    }
    // syscall() reports a failure as the C library's function does, with -1 and errno, so the
    // caller can treat the result alike.
    return int(::syscall(SYS_fdatasync, fd));
}

// Records the request before passing it on, so it is listed whether or not the kernel accepts it.
extern "C" int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags)
{
    {
        // The inner block ends the lock before the system call, so another thread that records a
        // range does not wait for the disk.
        std::lock_guard<std::mutex> lock(diskCalls().mutex);
        diskCalls().writebackRanges.append({qint64(offset), qint64(count)});
        diskCalls().writebackFlags.append(flags);
    }
    return int(::syscall(SYS_sync_file_range, fd, offset, count, flags));
}
#endif

// Lets the calls travel through addColumn and QFETCH, which keep column values as QVariant data.
// The macro specialises a Qt template and so has to stand outside the unnamed namespace and before
// the first use.
Q_DECLARE_METATYPE(WriterCalls)

class TstQoPekXmlUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test. The log must be on for the tests that count
    // the QoHmi::setOwnerGroup calls of a save.
    void initTestCase() { QoSim::control().setCallLogEnabled(true); }
    // Runs before every test and every data row, so that those counts cover the calls of one test
    // and not of those before it.
    void init() { QoSim::control().reset(); }

    // Each row runs on a new writer with a new file, so it begins at level 0. A line is indented
    // by two spaces per level; the rows with s_root begin one level down, which makes a wrong
    // level visible in the spaces.
    void writerGolden_data()
    {
        QTest::addColumn<WriterCalls>("calls");
        QTest::addColumn<QByteArray>("expected");

        const QString procedure = QStringLiteral("Procedure");
        QTest::newRow("leaf with escaped value")
            << WriterCalls{s_root, el(2, procedure, 1, QStringLiteral("x < 5 & y"))}
            << s_rootLine + "  <Procedure>x &lt; 5 &amp; y</Procedure>\n";
        // The start tag is written at level 1 with two spaces and then raises the level to 2, so
        // the leaf after it has four.
        QTest::newRow("start tag with type index 3 raises the level")
            << WriterCalls{s_root, el(0, QStringLiteral("Test"), 3), el(2, QStringLiteral("A"), 1, "v")}
            << s_rootLine + "  <Test type=\"TestResultIterated\">\n    <A>v</A>\n";
        // The value is not left out: the marker goes in front of it. The type attribute comes from
        // index 6 alone, as the next row shows, where a suppressed leaf with index 1 has the
        // marker but no attribute.
        QTest::newRow("suppressed leaf") << WriterCalls{s_root, el(2, procedure, 6, QStringLiteral("abc"), true)}
                                         << s_rootLine +
                                                "  <Procedure type=\"SkipElement\">[Suppressed]abc</Procedure>\n";
        QTest::newRow("suppressed empty leaf") << WriterCalls{s_root, el(2, procedure, 1, QString(), true)}
                                               << s_rootLine + "  <Procedure>[Suppressed]</Procedure>\n";
        // The level drops before the tag is indented, so the end tag stands at level 0 and not at
        // 1. The names are not matched either: Test closes here though Root was opened.
        QTest::newRow("end tag to level 0")
            << WriterCalls{s_root, el(1, QStringLiteral("Test"), 0), el(2, QStringLiteral("A"), 1, "v")}
            << s_rootLine + "</Test>\n<A>v</A>\n";
        // If the level went below 0, the start tag of B would bring it back to 0 at most and the
        // leaf after it would have no indentation. The two spaces before A show that it stopped at
        // 0.
        QTest::newRow("end tag at level 0 stays at level 0")
            << WriterCalls{el(1, QStringLiteral("Test"), 0), el(1, QStringLiteral("Test"), 0),
                           el(0, QStringLiteral("B"), 0), el(2, QStringLiteral("A"), 1)}
            << QByteArray("</Test>\n</Test>\n<B>\n  <A></A>\n");
        QTest::newRow("type texts by index")
            << WriterCalls{el(2, "T0", 0), el(2, "T1", 1), el(2, "T2", 2), el(2, "T3", 3),
                           el(2, "T4", 4), el(2, "T5", 5), el(2, "T6", 6), el(2, "T7", 7)}
            << QByteArray("<T0></T0>\n<T1></T1>\n<T2 type=\"TestResult\"></T2>\n"
                          "<T3 type=\"TestResultIterated\"></T3>\n<T4 type=\"EMF\"></T4>\n"
                          "<T5 type=\"TestNotRun\"></T5>\n<T6 type=\"SkipElement\"></T6>\n<T7></T7>\n");
        // The tags are written as usual and still move the level: B goes from 0 to 1 and back, so
        // its end tag stands without spaces.
        QTest::newRow("type index out of range writes no type")
            << WriterCalls{el(2, "A", -1, "v"), el(0, "B", 8), el(1, "B", 99)} << QByteArray("<A>v</A>\n<B>\n</B>\n");
        QTest::newRow("end tag carries no type text")
            << WriterCalls{el(0, "Test", 2), el(1, "Test", 2)} << QByteArray("<Test type=\"TestResult\">\n</Test>\n");
        // Four calls with the modes 3, -1, 3 and 7 come between the root and the leaf. The leaf
        // keeps the two spaces of level 1, so none of them moved the level.
        QTest::newRow("modes out of range write nothing and keep the level")
            << WriterCalls{s_root,         el(3, "X", 1, "v"), el(-1, "X", 1, "v"), at(3, "X", {}, "v"),
                           at(7, "X", {}), el(2, "A", 1, "v")}
            << s_rootLine + "  <A>v</A>\n";
        // Names, attributes and values may contain %1 or %2. Putting a line together with chained
        // QString::arg calls would replace them by the texts that follow.
        QTest::newRow("placeholders stay as they are")
            << WriterCalls{el(2, "A", 1, "%1 and %2"), at(2, "B", {QoPekXmlAttribute("a", "%1%2")}, "%2 %1"),
                           at(0, "C%1", {QoPekXmlAttribute("x", "%1")})}
            << QByteArray("<A>%1 and %2</A>\n<B a=\"%1%2\">%2 %1</B>\n<C%1 x=\"%1\">\n");
        // The expected literal is split after \xBC because a hex escape takes all hex digits that
        // follow, and the f of "fung" is one. The other split literals in these rows have the same
        // reason.
        QTest::newRow("non-ASCII value in UTF-8")
            << WriterCalls{el(2, "A", 1, QStringLiteral("Prüfung äöü € 中"))}
            << QByteArray("<A>Pr\xC3\xBC"
                          "fung \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC \xE4\xB8\xAD</A>\n");
        // U+0001, U+001F and U+FFFF in the value and U+0008 in the attribute each become the three
        // bytes EF BF BD. Tab and carriage return are allowed in XML and pass unchanged.
        QTest::newRow("characters XML cannot hold become U+FFFD")
            << WriterCalls{el(2, "A", 1, QString::fromUtf16(u"a\u0001b\u001Fc\tz\r\uFFFF")),
                           at(2, "B", {QoPekXmlAttribute("v", QString::fromUtf16(u"x\u0008y"))})}
            << QByteArray("<A>a\xEF\xBF\xBD"
                          "b\xEF\xBF\xBD"
                          "c\tz\r\xEF\xBF\xBD</A>\n"
                          "<B v=\"x\xEF\xBF\xBDy\"></B>\n");
        // In UTF-16 such a character is two units, but UTF-8 needs one sequence of four bytes.
        // Encoding each half by itself would give invalid UTF-8, so name, attribute and value are
        // each tried.
        QTest::newRow("characters beyond the BMP")
            << WriterCalls{at(2, QString::fromUtf16(u"N\U0001F600"),
                              {QoPekXmlAttribute("a", QString::fromUtf16(u"\U0001F600&"))},
                              QString::fromUtf16(u"v\U0001F600<"))}
            << QByteArray("<N\xF0\x9F\x98\x80 a=\"\xF0\x9F\x98\x80&amp;\">v\xF0\x9F\x98\x80&lt;</N\xF0\x9F\x98\x80>\n");
        // A half of a surrogate pair without its partner is written as '?';
        // a pair split over two texts is still one character.
        QTest::newRow("surrogate halves")
            << WriterCalls{el(2, "A", 1,
                              QString::fromUtf16(u"a\xD800"
                                                 "b\xDC00"
                                                 "c")),
                           el(2, "B", 1, QString::fromUtf16(u"\xD800&")), el(2, "C", 1, QString::fromUtf16(u"\xD800")),
                           text(QString::fromUtf16(u"x\xD83D")), text(QString::fromUtf16(u"\xDE00y"))}
            << QByteArray("<A>a?b?c</A>\n<B>?&amp;</B>\n<C>?</C>\nx\xF0\x9F\x98\x80y");
        // Texts of eight units and more go through the output in blocks: what
        // must be escaped or encoded is found at every place in a block.
        QTest::newRow("long value escaped in blocks")
            << WriterCalls{el(2, "ElementName1", 1, "abcdefg<ijklmn&pqrstuv>wxyz0123\"quoted\" tab\there")}
            << QByteArray(
                   "<ElementName1>abcdefg&lt;ijklmn&amp;pqrstuv&gt;wxyz0123\"quoted\" tab\there</ElementName1>\n");
        // Counted from 1, the quote is unit 8, the < unit 17 and the & unit 25. In blocks of eight
        // from the start these are the last place of the first block and the first places of the
        // third and fourth.
        QTest::newRow("long attribute escaped in blocks")
            << WriterCalls{at(2, "AttributeHolder", {QoPekXmlAttribute("value", "0123456\"89abcdef<ghijklm&")}, "x")}
            << QByteArray("<AttributeHolder value=\"0123456&quot;89abcdef&lt;ghijklm&amp;\">x</AttributeHolder>\n");
        // In the value, the umlaut is unit 8 and the control character unit 16, both at the end of
        // a block of eight. In the name the umlaut is unit 9, the first of a block, and it must be
        // encoded alike in the start and the end tag.
        QTest::newRow("long texts with non-ASCII and control characters")
            << WriterCalls{el(2, QString::fromUtf16(u"NameWith\u00DCmlautLong"), 1,
                              QString::fromUtf16(u"1234567\u00E41234567\u0001abcdefgh"))}
            << QByteArray("<NameWith\xC3\x9CmlautLong>1234567\xC3\xA4"
                          "1234567\xEF\xBF\xBD"
                          "abcdefgh</NameWith\xC3\x9CmlautLong>\n");
        // A first half at the end of a text is held back until the next text shows whether its
        // partner follows. Before "abcdef..." it becomes '?', before a text that starts with DE00
        // both join to one character, even when a long text follows at once.
        QTest::newRow("surrogate half before a long text")
            << WriterCalls{text(QString::fromUtf16(u"a\xD800")), text("abcdefghijklmnop"),
                           text(QString::fromUtf16(u"b\xD83D")),
                           text(QString::fromUtf16(u"\xDE00"
                                                   u"cdefghijklmnop"))}
            << QByteArray("a?abcdefghijklmnopb\xF0\x9F\x98\x80"
                          "cdefghijklmnop");
        // The last units after a block go out as one more block over the block's end,
        // unless one of them needs escaping; an end tag repeats its start tag's name
        // as written there, a half left pending at its end included.
        QTest::newRow("tails after blocks and names ending in a half")
            << WriterCalls{el(2, "NineUnits", 1, "abcdefgh<"), el(2, "Tail1234567", 1, "abcdefghij&"),
                           el(2, QString::fromUtf16(u"LongName\xD800"), 1, "0123456789"),
                           at(2, QString::fromUtf16(u"N\xD800"), {QoPekXmlAttribute("a", "12345678\"")}, "v")}
            << QByteArray("<NineUnits>abcdefgh&lt;</NineUnits>\n<Tail1234567>abcdefghij&amp;</Tail1234567>\n"
                          "<LongName?>0123456789</LongName?>\n<N? a=\"12345678&quot;\">v</N?>\n");
        QTest::newRow("line feeds in a value are kept")
            << WriterCalls{el(2, "A", 1, "one\ntwo")} << QByteArray("<A>one\ntwo</A>\n");

        // Attributes are written in the order given, and an empty value still gives b="". The end
        // tag is given an attribute as well, which is dropped, since XML allows none there.
        QTest::newRow("attributes in order, empty value")
            << WriterCalls{s_root, at(0, "Sec", {QoPekXmlAttribute("a", "1"), QoPekXmlAttribute("b", "")}),
                           at(2, "Leaf", {QoPekXmlAttribute("textid", "True")}, "SESS_ELEM_TYPE_YES"),
                           at(1, "Sec", {QoPekXmlAttribute("a", "1")})}
            << s_rootLine + "  <Sec a=\"1\" b=\"\">\n    <Leaf textid=\"True\">SESS_ELEM_TYPE_YES</Leaf>\n  </Sec>\n";
        // The value stands between double quotes, so these must be escaped or they would end it
        // early. The apostrophe does no harm there and stays.
        QTest::newRow("attribute values escaped")
            << WriterCalls{at(2, "A", {QoPekXmlAttribute("v", "say \"hi\" <b> & 'so'")}, "x")}
            << QByteArray("<A v=\"say &quot;hi&quot; &lt;b&gt; &amp; 'so'\">x</A>\n");
        // An attribute value is taken literally, so its & becomes &amp;. An element value differs:
        // a reference such as &lt; in it is first undone and then written once, as valueEscaping
        // shows.
        QTest::newRow("attribute references are escaped, not kept")
            << WriterCalls{at(2, "A", {QoPekXmlAttribute("v", "&lt;")})} << QByteArray("<A v=\"&amp;lt;\"></A>\n");

        // writeLine adds no line feed of its own: the declaration brings its own, and an empty
        // text writes nothing, so "no line feed" follows the comment directly.
        QTest::newRow("declaration and comment")
            << WriterCalls{line(g_szPekXmlDeclaration), text(g_szPekXmlGeneratorComment), line(QString()),
                           text("no line feed")}
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n") + g_szPekXmlGeneratorComment.toUtf8() +
                   "no line feed";
    }

    void writerGolden()
    {
        QFETCH(WriterCalls, calls);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xml"));
        QoPekXmlUtils utils;
        // The second argument opens for writing; openForReading passes false.
        QVERIFY(utils.openFile(path, true));
        run(utils, calls);
        // The bytes are in place under this path only after a successful close, so the comparison
        // has to come after it.
        QVERIFY(utils.closeFile());
        QCOMPARE(readFile(path), expected);
    }

    // Far more than the writer buffers at a time, with pairs split over the
    // writes and a value longer than the buffer.
    void longOutput()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xml"));
        // Each repetition is four UTF-16 units and ten bytes once escaped and encoded, so this one
        // value gives 400000 bytes.
        const QString longValue = QString::fromUtf16(u"\u00E4<\U0001F600").repeated(40000);
        const QByteArray longBytes = QByteArray("\xC3\xA4&lt;\xF0\x9F\x98\x80").repeated(40000);
        QByteArray expected;
        QoPekXmlUtils utils;
        QVERIFY(utils.openFile(path, true));
        for (int i = 0; i < 20000; ++i) {
            // The two halves go out in separate calls 20000 times, so a half can be pending
            // wherever the buffer happens to run full.
            utils.writeText(QString::fromUtf16(u"\xD83D"));
            utils.writeText(QString::fromUtf16(u"\xDE00"));
            utils.writeElement(2, QStringLiteral("L"), 1, QStringLiteral("%1 & \u00FC").arg(i), false);
            expected += "\xF0\x9F\x98\x80<L>" + QByteArray::number(i) + " &amp; \xC3\xBC</L>\n";
            // In the middle of the run, so that the long value meets a partly filled buffer and
            // ordinary output has to go on correctly after it.
            if (i == 10000) {
                utils.writeElement(2, QStringLiteral("Long"), 1, longValue, false);
                expected += "<Long>" + longBytes + "</Long>\n";
            }
        }
        QVERIFY(utils.closeFile());
        const QByteArray written = readFile(path);
        // Comparing the sizes first makes lost or doubled bytes show up as two numbers; the
        // contents themselves are too long for a useful message.
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
    }

    // A value with control characters still gives a well-formed file, and the replacement is traced.
    void controlCharactersKeepTheFileWellFormed()
    {
        // A machine without the tool fails this test and does not skip it.
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        QVERIFY2(!xmllint.isEmpty(), "xmllint (libxml2-utils) is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xml"));
        QoPekXmlUtils utils;
        // A QVERIFY that fails inside the lambda returns from the lambda alone, so the checks
        // below still run and the test goes on to its end.
        const QStringList texts = captureTraceTexts([&] {
            QVERIFY(utils.openFile(path, true));
            utils.writeLine(g_szPekXmlDeclaration);
            utils.writeElement(0, QStringLiteral("Root"), 0, QString(), false);
            utils.writeElement(2, QStringLiteral("A"), 1, QString::fromUtf16(u"bell\u0007 escape\u001B"), false);
            utils.writeElement(1, QStringLiteral("Root"), 0, QString(), false);
            QVERIFY(utils.closeFile());
        });
        QVERIFY(
            texts.contains(QStringLiteral("QoPekXmlUtils: character 0x0007 cannot stand in XML, written as U+FFFD")));
        QProcess process;
        // --noout keeps xmllint from printing the parsed document; the exit code is 0 if the file
        // is well-formed.
        process.start(xmllint, {QStringLiteral("--noout"), path});
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }

    void valueEscaping_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("reference kept") << "&lt;"
                                        << "&lt;";
        QTest::newRow("character escaped") << "<"
                                           << "&lt;";
        // Undoing &amp; first turns "&amp;lt;" into "&lt;", which is then undone to "<" and
        // escaped again as "&lt;". With &amp; undone last the result would be "&amp;lt;".
        QTest::newRow("amp undone first") << "&amp;lt;"
                                          << "&lt;";
        QTest::newRow("amp kept") << "&amp;"
                                  << "&amp;";
        QTest::newRow("gt") << "a>b&gt;c"
                            << "a&gt;b&gt;c";
        // Unescaping knows &lt;, &gt; and &amp; but leaves &quot; and character numbers alone, so
        // their & is an ordinary character and gets escaped.
        QTest::newRow("other reference escaped") << "&quot;&#65;"
                                                 << "&amp;quot;&amp;#65;";
        QTest::newRow("case-sensitive") << "&LT;"
                                        << "&amp;LT;";
        QTest::newRow("quotes as they are") << "\"'"
                                            << "\"'";
        QTest::newRow("lone ampersand") << "a & b"
                                        << "a &amp; b";
        QTest::newRow("plain") << "plain text"
                               << "plain text";
        QTest::newRow("empty") << ""
                               << "";
    }

    void valueEscaping()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        // The order matters: unescaping first brings both spellings to the plain character, so "<"
        // and "&lt;" give the same output and a reference is not escaped twice.
        QCOMPARE(QoPekXmlUtils::escapeText(QoPekXmlUtils::unescapeText(value)), written);
    }

    void headConstants()
    {
        QCOMPARE(g_szPekXmlDeclaration, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"));
        QVERIFY(g_szPekXmlGeneratorComment.startsWith(QLatin1String("<!--")));
        QVERIFY(g_szPekXmlGeneratorComment.endsWith(QLatin1String("-->\n")));
        QVERIFY(g_szPekXmlGeneratorComment.contains(QLatin1String("2.0")));
        // Together with the checks of start and end this makes the comment exactly one line, with
        // its line feed last.
        QCOMPARE(g_szPekXmlGeneratorComment.count(QLatin1Char('\n')), 1);
        QCOMPARE(g_szPekXmlGeneratorComment2, g_szPekXmlGeneratorComment);
        QCOMPARE(g_szPekSessionRootName, QStringLiteral("AcceptanceTestResults"));
        QCOMPARE(g_szPekTemplateRootName, QStringLiteral("PEKCustomizingTemplate"));
    }

    // The old file stays whole until the new one is complete.
    void replacingWriteCommitsOnClose()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("atcert.xml"));
        // Longer than the new content, so that writing over the old file without cutting it off
        // would leave a visible rest.
        QVERIFY(writeFile(path, "old content, longer than the new one\n"));
        QoPekXmlUtils utils;
        QVERIFY(utils.openFile(path, true));
        utils.writeElement(2, QStringLiteral("A"), 1, QStringLiteral("new"), false);
        // The new element has been written but not committed, so a reader of the path still gets
        // the old content.
        QCOMPARE(readFile(path), QByteArray("old content, longer than the new one\n"));
        QVERIFY(utils.closeFile());
        QCOMPARE(readFile(path), QByteArray("<A>new</A>\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("atcert.xml")});
        // A replacing save sets the owner and group twice; an append, in appendKeepsContent, does
        // it once.
        QCOMPARE(QoSim::control().callLog(QStringLiteral("QoHmi::setOwnerGroup")).size(), 2);
    }

    void appendKeepsContent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("work.xml"));
        QVERIFY(writeFile(path, "<Root>\n"));
        QoPekXmlUtils utils;
        QVERIFY(utils.appendFile(path));
        // The level does not come from the file's content: it starts at 0 although Root is open
        // there, so the leaf has no indentation. The end tag then finds level 0 and leaves it
        // there.
        utils.writeElement(2, QStringLiteral("A"), 1, QStringLiteral("v"), false);
        utils.writeElement(1, QStringLiteral("Root"), 0, QString(), false);
        QVERIFY(utils.closeFile());
        QCOMPARE(readFile(path), QByteArray("<Root>\n<A>v</A>\n</Root>\n"));
        QCOMPARE(QoSim::control().callLog(QStringLiteral("QoHmi::setOwnerGroup")).size(), 1);

        const QString created = dir.filePath(QStringLiteral("created.xml"));
        // A missing file is created by appending, and the same writer can take a new file after a
        // close.
        QVERIFY(utils.appendFile(created));
        utils.writeLine(QStringLiteral("x\n"));
        QVERIFY(utils.closeFile());
        QCOMPARE(readFile(created), QByteArray("x\n"));
    }

    void closeWithoutFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xml"));
        QoPekXmlUtils utils;
        // With no file opened there is nothing that could have failed, so close reports success.
        QVERIFY(utils.closeFile());
        // Written without a file: dropped, but the level moves; close resets it.
        utils.writeElement(0, QStringLiteral("Dropped"), 0, QString(), false);
        QVERIFY(utils.closeFile());
        QVERIFY(utils.openFile(path, true));
        // Had the dropped start tag left its level behind, this line would begin with two spaces.
        utils.writeElement(2, QStringLiteral("A"), 1, QString(), false);
        QVERIFY(utils.closeFile());
        QCOMPARE(readFile(path), QByteArray("<A></A>\n"));
    }

    void openForReading()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.xml"));
        QVERIFY(writeFile(path, "<A/>\n"));
        QoPekXmlUtils utils;
        QVERIFY(utils.openFile(path, false));
        QVERIFY(utils.closeFile());
        QCOMPARE(readFile(path), QByteArray("<A/>\n"));
        // A failed open is remembered until the next close, which then returns false. This is the
        // difference to closeWithoutFile, where no open was tried.
        QVERIFY(!utils.openFile(dir.filePath(QStringLiteral("missing.xml")), false));
        QVERIFY(!utils.closeFile());
    }

    // Every way a write can fail as root: the old file stays, close says false.
    void failedWrites_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("bAppend");
        // Decides when the limit is hit: 20000 leaves overrun the writer's buffers while it is
        // still writing, 250 stay in them until the close. For the other failures the number does
        // not matter.
        QTest::addColumn<int>("leaves");
        QTest::newRow("path below a regular file") << "belowFile" << false << 10;
        QTest::newRow("path in a missing folder") << "missingFolder" << false << 10;
        QTest::newRow("directory as target") << "directory" << false << 10;
        QTest::newRow("folder removed before closing") << "folderRemoved" << false << 10;
        QTest::newRow("disk full while writing") << "diskFull" << false << 20000;
        // Small enough to sit in the buffers until the file is closed.
        QTest::newRow("disk full at the last flush") << "diskFull" << false << 250;
        QTest::newRow("append below a regular file") << "belowFile" << true << 10;
        QTest::newRow("append to a directory") << "directory" << true << 10;
        QTest::newRow("disk full while appending") << "diskFull" << true << 20000;
        QTest::newRow("disk full at the last appending flush") << "diskFull" << true << 250;
    }

    void failedWrites()
    {
        QFETCH(QString, failure);
        QFETCH(bool, bAppend);
        QFETCH(int, leaves);
        QTemporaryDir dir;
        const QByteArray old = "<old/>\n";
        QString path = dir.filePath(QStringLiteral("sub/atcert.xml"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        QVERIFY(writeFile(path, old));
        // The path may change below, but the checks at the end need the file that held the old
        // content.
        QString oldFile = path;

        if (failure == QLatin1String("belowFile"))
            path = oldFile + QStringLiteral("/inner.xml");
        else if (failure == QLatin1String("missingFolder"))
            path = dir.filePath(QStringLiteral("nowhere/atcert.xml"));
        else if (failure == QLatin1String("directory"))
            path = dir.filePath(QStringLiteral("sub"));

        QoPekXmlUtils utils;
        const bool bOpened = bAppend ? utils.appendFile(path) : utils.openFile(path, true);
        // Held by a pointer so that the limit can begin after the opening and end before the
        // checks; an early return from a failing QVERIFY ends it too.
        std::unique_ptr<FileSizeLimit> limit;
        if (failure == QLatin1String("diskFull")) {
            QVERIFY(bOpened);
            // The rows with 250 leaves come to 6189 bytes, start and end tag included, so even the
            // small output passes 4096.
            limit.reset(new FileSizeLimit(4096));
            QVERIFY(limit->isOk());
        } else {
            // Of the failures without a limit, a removed folder is the one that comes after the
            // opening. The others must already be refused when the file is opened.
            QCOMPARE(bOpened, failure == QLatin1String("folderRemoved"));
        }

        // After a refused opening these calls have no file to write to. They must do no harm, and
        // the failure must still reach closeFile.
        utils.writeElement(0, QStringLiteral("AcceptanceTestResults"), 1, QString(), false);
        for (int i = 0; i < leaves; ++i)
            utils.writeElement(2, QStringLiteral("Leaf"), 1, QStringLiteral("value %1").arg(i), false);
        utils.writeElement(1, QStringLiteral("AcceptanceTestResults"), 0, QString(), false);
        if (failure == QLatin1String("folderRemoved"))
            QVERIFY(QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively());

        // The calls that write return nothing the test could check, so this result is the place
        // where a caller learns that the save failed.
        QVERIFY(!utils.closeFile());
        // Lifted before the next file is written, so that the last checks test the writer and not
        // the limit.
        limit.reset();

        if (failure == QLatin1String("folderRemoved")) {
            QVERIFY(!QFileInfo::exists(oldFile));
        } else if (bAppend && failure == QLatin1String("diskFull")) {
            // Appending is in place: the old lines are still at the front.
            QVERIFY(readFile(oldFile).startsWith(old));
        } else {
            // Beside the unchanged content, the folder must hold no other file, so a failed save
            // also cleans up its temporary one.
            QCOMPARE(readFile(oldFile), old);
            QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files),
                     QStringList{QStringLiteral("atcert.xml")});
        }
        // The writer is usable again after a failure.
        const QString next = dir.filePath(QStringLiteral("next.xml"));
        QVERIFY(utils.openFile(next, true));
        utils.writeElement(2, QStringLiteral("A"), 1, QString(), false);
        QVERIFY(utils.closeFile());
        QCOMPARE(readFile(next), QByteArray("<A></A>\n"));
    }

#if defined(Q_OS_LINUX)
    // A replacing write asks the disk to start on the whole pages of the
    // blocks it wrote and syncs on the side while it goes on, so that its
    // commit waits only for the rest; an append or a file of one block does not.
    void diskStartsWhileWriting_data()
    {
        QTest::addColumn<bool>("bAppend");
        // 120000 leaves give 3008890 bytes, between five and six blocks of 512 KiB. 2000 leaves
        // give 46890 bytes and stay within the first block.
        QTest::addColumn<int>("leaves");
        QTest::addColumn<bool>("bEarly");
        QTest::newRow("replacing, many blocks") << false << 120000 << true;
        QTest::newRow("replacing, one block") << false << 2000 << false;
        QTest::newRow("appending, many blocks") << true << 120000 << false;
    }

    void diskStartsWhileWriting()
    {
        QFETCH(bool, bAppend);
        QFETCH(int, leaves);
        QFETCH(bool, bEarly);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("atcert.xml"));
        diskCalls().reset();
        QoPekXmlUtils utils;
        QVERIFY(bAppend ? utils.appendFile(path) : utils.openFile(path, true));
        QByteArray expected;
        for (int i = 0; i < leaves; ++i) {
            utils.writeElement(2, QStringLiteral("Leaf"), 1, QStringLiteral("value %1").arg(i), false);
            expected += "<Leaf>value " + QByteArray::number(i) + "</Leaf>\n";
        }
        QVERIFY(utils.closeFile());
        QVector<QPair<qint64, qint64>> ranges;
        QVector<unsigned> flags;
        {
            // The vectors are copied under the lock, so the checks below work on a fixed state.
            std::lock_guard<std::mutex> lock(diskCalls().mutex);
            ranges = diskCalls().writebackRanges;
            flags = diskCalls().writebackFlags;
        }
        QCOMPARE(readFile(path), expected);
        const int iSyncs = diskCalls().iDataSyncs;
        if (!bEarly) {
            QCOMPARE(ranges.size(), 0);
            // The one sync of a small replacing save is that of its commit. An append makes none.
            QCOMPARE(iSyncs, bAppend ? 0 : 1);
            return;
        }
        // About one range a block, each going on where the one before ended,
        // in whole pages, up to the last whole page before the last block.
        QVERIFY2(ranges.size() >= expected.size() / (512 * 1024), qPrintable(QString::number(ranges.size())));
        qint64 iEnd = 0;
        for (int i = 0; i < ranges.size(); ++i) {
            // Starting at 0 and going on where the last one ended, the ranges have neither gaps
            // nor overlaps.
            QCOMPARE(ranges.at(i).first, iEnd);
            QVERIFY(ranges.at(i).second > 0);
            QCOMPARE(ranges.at(i).second % 4096, 0);
            // This flag alone starts the write-out of the pages and does not wait for it to
            // finish; the waiting is left to the data syncs.
            QCOMPARE(flags.at(i), unsigned(SYNC_FILE_RANGE_WRITE));
            iEnd += ranges.at(i).second;
        }
        QVERIFY(iEnd <= expected.size());
        // What the ranges leave to the commit is less than one block: of 3008890 bytes they must
        // cover more than 2484602.
        QVERIFY2(iEnd > expected.size() - 512 * 1024, qPrintable(QString::number(iEnd)));
        // The syncs on the side and the commit's own.
        QVERIFY2(iSyncs >= 2, qPrintable(QString::number(iSyncs)));
    }

    // A sync on the side that fails fails the save, though the commit's own
    // sync (which no longer sees that error) succeeds.
    void failedEarlySyncFailsTheSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("atcert.xml"));
        QVERIFY(writeFile(path, "<old/>\n"));
        diskCalls().reset();
        // Set after the reset, which would clear it. The output is several blocks long, so the
        // first sync is one on the side and not the commit's.
        diskCalls().iFailingDataSync = 1;
        QoPekXmlUtils utils;
        QVERIFY(utils.openFile(path, true));
        for (int i = 0; i < 120000; ++i)
            utils.writeElement(2, QStringLiteral("Leaf"), 1, QStringLiteral("value %1").arg(i), false);
        QVERIFY(!utils.closeFile());
        // Shows that a sync was reached at all, so the failed close can come from the injected
        // error.
        QVERIFY(diskCalls().iDataSyncs >= 1);
        // Clears the counter and the failure together. With the counter alone back at 0, the first
        // sync of the next save would be number 1 again and fail.
        diskCalls().reset();
        QCOMPARE(readFile(path), QByteArray("<old/>\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("atcert.xml")});
        // The next save is not held up by the failure.
        QVERIFY(utils.openFile(path, true));
        utils.writeElement(2, QStringLiteral("A"), 1, QString(), false);
        QVERIFY(utils.closeFile());
        QCOMPARE(readFile(path), QByteArray("<A></A>\n"));
    }

    // A file opened while the blocks of a dropped one are still on their way
    // to the disk (held up by a slow sync) gets none of them, whatever handle
    // it is given.
    void reopenWhileBlocksAreWritten()
    {
        diskCalls().reset();
        // Each sync now takes at least 50 ms, so blocks of the first file are likely still waiting
        // when the second one is opened.
        diskCalls().iDataSyncDelayMs = 50;
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.xml"));
        const QString second = dir.filePath(QStringLiteral("second.xml"));
        QVERIFY(writeFile(first, "<old/>\n"));
        QoPekXmlUtils utils;
        // The second round opens the first file again after a completed save, so handles given
        // back in round one can be given out again.
        for (int iRound = 0; iRound < 2; ++iRound) {
            QVERIFY(utils.openFile(first, true));
            for (int i = 0; i < 120000; ++i)
                utils.writeElement(2, QStringLiteral("Leaf"), 1, QStringLiteral("value %1").arg(i), false);
            // Opening another file without a close drops the first one: nothing is committed, and
            // first.xml must keep its old content below.
            QVERIFY(utils.openFile(second, true));
            utils.writeElement(2, QStringLiteral("A"), 1, QString(), false);
            QVERIFY(utils.closeFile());
            QCOMPARE(readFile(second), QByteArray("<A></A>\n"));
            QCOMPARE(readFile(first), QByteArray("<old/>\n"));
        }
        // Takes the delay away, or each sync of the later tests would be held up too.
        diskCalls().reset();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList({QStringLiteral("first.xml"), QStringLiteral("second.xml")}));
    }
#endif

    // A writer destroyed with its file still open never completes the file.
    void destroyedWhileOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("atcert.xml"));
        QVERIFY(writeFile(path, "<old/>\n"));
        {
            // The inner block ends the writer's life before the checks, without a call of
            // closeFile.
            QoPekXmlUtils utils;
            QVERIFY(utils.openFile(path, true));
            utils.writeElement(2, QStringLiteral("A"), 1, QString(), false);
        }
        QCOMPARE(readFile(path), QByteArray("<old/>\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("atcert.xml")});
    }

    // What the writer writes, the reader reads back into the expected list.
    void writtenFileReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("atcert.xml"));
        QoPekXmlUtils utils;
        QVERIFY(utils.openFile(path, true));
        utils.writeLine(g_szPekXmlDeclaration);
        utils.writeText(g_szPekXmlGeneratorComment);
        utils.writeElement(0, g_szPekSessionRootName, 1, QString(), false);
        utils.writeElementWithAttributes(0, QStringLiteral("GeneralInformation"),
                                         {QoPekXmlAttribute("note", "a \"b\" <c> & d"), QoPekXmlAttribute("e", "")},
                                         QString(), false);
        // Holds a bare & and a written &amp;. Both are the same character in the file, so the
        // reader gives back "x < 5 & y & z".
        utils.writeElement(2, QStringLiteral("Procedure"), 1, QStringLiteral("x < 5 & y &amp; z"), false);
        utils.writeElementWithAttributes(2, QStringLiteral("Success"), {QoPekXmlAttribute("textid", "True")},
                                         QStringLiteral("SESS_ELEM_TYPE_YES"), false);
        utils.writeElement(2, QStringLiteral("Hidden"), 6, QStringLiteral("secret"), true);
        utils.writeElement(2, QStringLiteral("Empty"), 1, QString(), false);
        utils.writeElement(1, QStringLiteral("GeneralInformation"), 0, QString(), false);
        utils.writeElement(0, QStringLiteral("Test"), 3, QString(), false);
        utils.writeElement(2, QStringLiteral("Key"), 1, QStringLiteral("Prüfung"), false);
        utils.writeElement(1, QStringLiteral("Test"), 0, QString(), false);
        utils.writeElement(1, g_szPekSessionRootName, 0, QString(), false);
        utils.writeLine(QString());
        QVERIFY(utils.closeFile());

        QVector<QoPekXmlTplElement*> elements;
        // A successful read must clear the text, so it starts out filled.
        QString errorText = QStringLiteral("earlier message");
        QVERIFY(utils.readXmlFile(path, elements, errorText));
        QCOMPARE(errorText, QString());
        // An element with children gives two records, one for its start and one for its end, and a
        // leaf gives one. The start record's value is the text up to the first child: for the root
        // a line feed and two spaces, one level down a line feed and four. The end record has no
        // attributes and no value. The declaration and the comment give no record.
        const QStringList expected = {
            "0 AcceptanceTestResults [\\n  ] -1",
            "1 GeneralInformation @note=a \"b\" <c> & d @e= [\\n    ] -1",
            "2 Procedure [x < 5 & y & z] -1",
            "2 Success @textid=True [SESS_ELEM_TYPE_YES] -1",
            "2 Hidden @type=SkipElement [[Suppressed]secret] -1",
            "2 Empty [] -1",
            "1 GeneralInformation [] -1",
            "1 Test @type=TestResultIterated [\\n    ] -1",
            "2 Key [Prüfung] -1",
            "1 Test [] -1",
            "0 AcceptanceTestResults [] -1",
        };
        QCOMPARE(dump(elements), expected.join(QLatin1Char('\n')));
    }

    void readErrorTexts_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content"); // "<none>": no file
        // The records read before the error stay in the list: in the row that breaks off, A, B and
        // the unclosed C make 3.
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("detailStart");
        QTest::newRow("missing file") << "missing.xml" << QByteArray("<none>") << 0
                                      << "fatalError: cannot open the file: ";
        QTest::newRow("directory") << "folder.xml" << QByteArray("<dir>") << 0 << "fatalError: cannot open the file: ";
        QTest::newRow("empty file") << "empty.xml" << QByteArray() << 0 << "fatalError: the file is empty";
        QTest::newRow("whitespace only") << "blank.xml" << QByteArray(" \n\n") << 0 << "fatalError: Line 3 Col 1: ";
        QTest::newRow("broken off, name with blanks and umlauts")
            << QStringLiteral("mein Prüfprotokoll %1.xml") << QByteArray("<A>\n  <B>1</B>\n  <C>") << 3
            << "fatalError: Line 3 Col 6: ";
        // The column is that of the bad byte: two spaces, the three characters of <C>, then P and
        // r, so \xFC is at 8.
        QTest::newRow("not UTF-8 after two elements") << "latin1.xml"
                                                      << QByteArray("<A>\n  <B>ok</B>\n  <C>Pr\xFC"
                                                                    "fung</C>\n</A>\n")
                                                      << 3 << "fatalError: Line 3 Col 8: invalid UTF-8 byte sequence";
        // C0 AF would be a slash in two bytes where one is enough. UTF-8 forbids this, so it is
        // refused although the bit pattern could be decoded.
        QTest::newRow("overlong UTF-8") << "overlong.xml" << QByteArray("<A>\xC0\xAF</A>") << 1
                                        << "fatalError: Line 1 Col 4: invalid UTF-8 byte sequence";
        QTest::newRow("UTF-8 cut in a sequence")
            << "cut.xml" << QByteArray("<A>\xE2\x82") << 1 << "fatalError: Line 1 Col 4: invalid UTF-8 byte sequence";
        // The parser recurses per level; 30000 levels once overflowed the stack.
        for (int iDepth : {257, 30000})
            QTest::newRow(qPrintable(QStringLiteral("nested %1 deep").arg(iDepth)))
                << "deep.xml" << nested(iDepth) << 256
                << "fatalError: Line 1 Col 771: the elements are nested deeper than 256 levels";
    }

    static QByteArray nested(int iDepth)
    {
        // All on one line without blanks, so positions can be worked out: 257 start tags of three
        // characters end at column 771, where the error for too deep nesting is reported. Reading
        // stops there, so a depth of 30000 gives the same position and the same 256 records.
        return QByteArray("<e>").repeated(iDepth) + QByteArray("</e>").repeated(iDepth);
    }

    void nestingAtTheLimitIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("deep.xml"));
        QVERIFY(writeFile(path, nested(256)));
        QoPekXmlUtils utils;
        QVector<QoPekXmlTplElement*> elements;
        QString errorText;
        QVERIFY2(utils.readXmlFile(path, elements, errorText), qPrintable(errorText));
        // The 255 outer elements give a start and an end record each, the innermost is a leaf with
        // one: 2 * 255 + 1 = 511.
        QCOMPARE(elements.size(), 2 * 256 - 1);
        // Levels count from 0, so the innermost of 256 elements is the record at index 255 with
        // level 255.
        QCOMPARE(elements.at(255)->m_iLevel, 255);
    }

    void readErrorTexts()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(int, records);
        QFETCH(QString, detailStart);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        // The two markers are compared before anything is written, so no row can use them as the
        // content of a file.
        if (content == "<dir>")
            QVERIFY(QDir(dir.path()).mkdir(fileName));
        else if (content != "<none>")
            QVERIFY(writeFile(path, content));

        QoPekXmlUtils utils;
        // Starts with a null entry, so the read has to cope with one and remove it: the rows with
        // 0 records would otherwise find a size of 1.
        QVector<QoPekXmlTplElement*> elements{nullptr};
        QString errorText;
        QVERIFY(!utils.readXmlFile(path, elements, errorText));
        QCOMPARE(elements.size(), records);
        const QStringList lines = errorText.split(QLatin1Char('\n'));
        // Two lines exactly, the file and the detail, also where the detail carries a position.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("file: ") + path);
        QVERIFY2(lines.at(1).startsWith(detailStart), qPrintable(errorText));
    }

    // A declared single-byte encoding is read as declared, not checked as UTF-8.
    void declaredEncodingIsHonoured()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("latin1.xml"));
        QVERIFY(writeFile(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<A>Pr\xFC"
                                "fung</A>\n"));
        QoPekXmlUtils utils;
        QVector<QoPekXmlTplElement*> elements;
        QString errorText;
        QVERIFY2(utils.readXmlFile(path, elements, errorText), qPrintable(errorText));
        // In ISO-8859-1 the byte FC is the letter ü. In a file without a declaration the same byte
        // is an error, as a row of readErrorTexts shows.
        QCOMPARE(dump(elements), QStringLiteral("0 A [Prüfung] -1"));
    }

    void secondReadFreesTheFirst()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.xml"));
        const QString second = dir.filePath(QStringLiteral("second.xml"));
        QVERIFY(writeFile(first, "<A><B>1</B><C>2</C></A>"));
        QVERIFY(writeFile(second, "<X/>"));
        QoPekXmlUtils utils;
        QVector<QoPekXmlTplElement*> elements;
        QString errorText;
        QVERIFY(utils.readXmlFile(first, elements, errorText));
        // A's start, B, C and A's end.
        QCOMPARE(elements.size(), 4);
        // Copies the pointers and not the records. The reader frees those at its next call, so
        // afterwards the addresses may be examined but not followed.
        const QVector<QoPekXmlTplElement*> old = elements;

        // A failing read replaces the records too.
        QVERIFY(!utils.readXmlFile(dir.filePath(QStringLiteral("missing.xml")), elements, errorText));
        QVERIFY(elements.isEmpty());
#ifdef QOPEK_HAVE_ASAN
        // The address sanitizer marks freed memory as poisoned, so this asks about each address
        // without reading the record. In builds without it the loop is left out, and the test
        // checks the lists alone.
        for (QoPekXmlTplElement* p : old)
            QVERIFY(__asan_address_is_poisoned(p));
#endif
        QVERIFY(utils.readXmlFile(second, elements, errorText));
        QCOMPARE(dump(elements), QStringLiteral("0 X [] -1"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstQoPekXmlUtils)
#include "tst_qopekxmlutils.moc"
