// Element records and the SAX handler that flattens session and template files.

#include "qopekxmltemplatehandler.h"
#include "qopekxmlutils.h"

#include <QtTest>

namespace {

// One record per line: level, name, attributes, value (CR and LF shown as \r and \n), type.
QString dump(const QVector<QoPekXmlTplElement*>& elements)
{
    // The dump is the common yardstick of this file: lists of records are compared as text, so a
    // failure shows the differing record in readable form.
    QStringList lines;
    for (const QoPekXmlTplElement* e : elements) {
        QString s = QString::number(e->m_iLevel) + QLatin1Char(' ') + e->m_szName;
        for (const QoPekXmlAttribute& a : e->m_attributes)
            s += QStringLiteral(" @%1=%2").arg(a.m_szName, a.m_szValue);
        QString value = e->m_szValue;
        // A raw line break in a value would split its record over two lines and make the list
        // ambiguous.
        value.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        s += QStringLiteral(" [%1] %2").arg(value).arg(e->m_iType);
        lines << s;
    }
    return lines.join(QLatin1Char('\n'));
}

// The directory macro must be a string literal, as it is joined with "/xml/" at compile time.
QString fixture(const QString& name)
{
    return QStringLiteral(QOPEK_TEST_DATA_DIR "/xml/") + name;
}

// Reads an expected list. Text mode and trimming remove differences in line ends and the final
// line break, which dump() does not produce. A file that cannot be opened gives a text naming its
// path, so the comparison fails with a clear reason and not against an empty list.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<missing %1>").arg(path);
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

class TstQoPekXmlTemplateHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each fixture <name>.xml is read into the list dumped in <name>.list.
    void fixtures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bParsed");
        QTest::addColumn<QString>("detailStart"); // second line of the error text
        QTest::newRow("worked example") << "worked-example" << true << QString();
        QTest::newRow("indented parents") << "indented-parents" << true << QString();
        QTest::newRow("repeated names") << "repeated-names" << true << QString();
        QTest::newRow("mixed content") << "mixed-content" << true << QString();
        QTest::newRow("values and attributes") << "values" << true << QString();
        QTest::newRow("unknown content") << "unknown-content" << true << QString();
        QTest::newRow("CR LF line ends") << "crlf" << true << QString();
        // Prefixed names stay as written; declarations are no attributes.
        QTest::newRow("namespaces") << "namespaces" << true << QString();
        QTest::newRow("fatal error after some elements")
            << "fatal-after-elements" << false << "fatalError: Line 4 Col 10: tag mismatch";
        QTest::newRow("broken off") << "truncated" << false << "fatalError: Line 3 Col 7: unexpected end of file";
        QTest::newRow("not UTF-8") << "not-utf8" << false << "fatalError: Line 3 Col 8: invalid UTF-8 byte sequence";
        // Entities that would expand without bound stop the read instead.
        QTest::newRow("entity expansion") << "entity-expansion" << false << "fatalError: Line ";
        QTest::newRow("recursive entities") << "recursive-entities" << false << "fatalError: Line ";
    }

    void fixtures()
    {
        QFETCH(QString, name);
        QFETCH(bool, bParsed);
        QFETCH(QString, detailStart);
        const QString path = fixture(name + QStringLiteral(".xml"));
        QoPekXmlUtils utils;
        QVector<QoPekXmlTplElement*> elements;
        // Filled beforehand to prove that a successful read clears the text and does not just
        // leave it alone.
        QString errorText = QStringLiteral("stale");
        QCOMPARE(utils.readXmlFile(path, elements, errorText), bParsed);
        // Checked before the result is looked at, so it covers failed reads too.
        QCOMPARE(dump(elements), readText(fixture(name + QStringLiteral(".list"))));
        if (bParsed) {
            QCOMPARE(errorText, QString());
        } else {
            // A failed read gives exactly two lines: the path, then the handler's message with
            // kind, line and column.
            const QStringList lines = errorText.split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines.at(0), QStringLiteral("file: ") + path);
            QVERIFY2(lines.at(1).startsWith(detailStart), qPrintable(errorText));
        }
    }

    // More records than fit in one block, with many distinct names and
    // attribute names: every record keeps its own name, level and value.
    void manyRecords()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("many.xml"));
        // Each group adds an outer and an inner element with names of their own, while i % 300
        // limits the attribute names to 300, each used by ten groups. Group 1234 becomes <G1234
        // a34="1234"><E1234>v1234</E1234></G1234>.
        const int iCount = 3000;
        QString text = QStringLiteral("<Root>");
        for (int i = 0; i < iCount; ++i)
            text += QStringLiteral("<G%1 a%2=\"%1\"><E%1>v%1</E%1></G%1>").arg(i).arg(i % 300);
        text += QStringLiteral("</Root>");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        // Must come before the read, which opens the file by its path and would otherwise miss
        // data still in the buffer.
        file.close();

        QoPekXmlUtils utils;
        QVector<QoPekXmlTplElement*> elements;
        QString errorText;
        QVERIFY(utils.readXmlFile(path, elements, errorText));
        // An element with children gives two records, one at its start and one at its end; one
        // without children gives a single record. That is three per group and two for the root: 3
        // * 3000 + 2 = 9002.
        QCOMPARE(elements.size(), 3 * iCount + 2);
        QCOMPARE(dump({elements.first()}), QStringLiteral("0 Root [] -1"));
        QCOMPARE(dump({elements.last()}), QStringLiteral("0 Root [] -1"));
        for (int i = 0; i < iCount; ++i) {
            const QString n = QString::number(i);
            const QString expected =
                QStringLiteral("1 G%1 @a%2=%1 [] -1\n2 E%1 [v%1] -1\n1 G%1 [] -1").arg(n).arg(i % 300);
            // Record 0 is the start of the root, so group i begins at 1 + 3 * i; group 2 takes
            // records 7 to 9.
            QCOMPARE(dump(elements.mid(1 + 3 * i, 3)), expected);
        }
    }

    // One reader, documents after each other: each read gives its own
    // records only, and what a caller copied from an earlier read stays as it was.
    void readsAfterEachOther()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Returns the path, or an empty string if opening failed or fewer bytes were written than
        // given. The file is closed when the lambda returns, so the data is on disk before a
        // reader opens it.
        auto write = [&](const QString& name, const QByteArray& text) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? file.fileName() : QString();
        };
        const QString first = write(QStringLiteral("first.xml"),
                                    "<A x=\"1\"><B t=\"u\">a long first value</B><C>c</C><D>d</D><E>e</E></A>");
        // Repeats the names A, B and C with fewer records, no attributes on A and B and an empty
        // B, so that anything left over from the first document would show in the dump.
        const QString second = write(QStringLiteral("second.xml"), "<A><B></B><C y=\"2\">v</C></A>");
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        const QString firstList = QStringLiteral(
            "0 A @x=1 [] -1\n1 B @t=u [a long first value] -1\n1 C [c] -1\n1 D [d] -1\n1 E [e] -1\n0 A [] -1");

        QoPekXmlUtils utils;
        QVector<QoPekXmlTplElement*> elements;
        QString errorText;
        QVERIFY(utils.readXmlFile(first, elements, errorText));
        QCOMPARE(dump(elements), firstList);
        // Copies, not pointers: the records themselves are not used again after the next read,
        // only what was taken from them.
        const QString keptValue = elements.at(1)->m_szValue;
        const QVector<QoPekXmlAttribute> keptAttributes = elements.at(0)->m_attributes;

        QVERIFY(utils.readXmlFile(second, elements, errorText));
        QCOMPARE(dump(elements), QStringLiteral("0 A [] -1\n1 B [] -1\n1 C @y=2 [v] -1\n0 A [] -1"));
        QCOMPARE(keptValue, QStringLiteral("a long first value"));
        QCOMPARE(keptAttributes.size(), 1);
        QCOMPARE(keptAttributes.at(0).m_szValue, QStringLiteral("1"));

        // A failed read in between must neither keep records of the second document nor disturb
        // the good read that follows.
        QVERIFY(!utils.readXmlFile(fixture(QStringLiteral("truncated.xml")), elements, errorText));
        QCOMPARE(dump(elements), readText(fixture(QStringLiteral("truncated.list"))));
        QVERIFY(utils.readXmlFile(first, elements, errorText));
        QCOMPARE(dump(elements), firstList);
    }

    // The reader itself hardly ever reports warnings or recoverable errors,
    // so the callbacks are driven directly.
    void errorCallbacks()
    {
        QoPekXmlTemplateHandler handler;
        QCOMPARE(handler.getErrorText(), QString());
        QVERIFY(handler.warning(QXmlParseException(QStringLiteral("odd %1 thing"), 7, 3)));
        QCOMPARE(handler.getErrorText(), QStringLiteral("warning: Line 3 Col 7: odd %1 thing"));
        QVERIFY(handler.error(QXmlParseException(QStringLiteral("recoverable"), 2, 12)));
        // The new message replaces the warning; the texts are not collected.
        QCOMPARE(handler.getErrorText(), QStringLiteral("error: Line 12 Col 2: recoverable"));
        QVERIFY(handler.fatalError(QXmlParseException(QStringLiteral("stop"), 1, 1)));
        QCOMPARE(handler.getErrorText(), QStringLiteral("fatalError: Line 1 Col 1: stop"));
    }

    // Checks the value behaviour of the records: defaults, independent copies and complete
    // assignment.
    void records()
    {
        const QoPekXmlTplElement empty;
        QCOMPARE(empty.m_iLevel, -1);
        QCOMPARE(empty.m_iType, -1);
        QVERIFY(empty.m_szName.isEmpty() && empty.m_szValue.isEmpty() && empty.m_attributes.isEmpty());

        const QoPekXmlTplElement plain(2, QStringLiteral("Key"), QStringLiteral("v"), 7);
        // dump() takes pointers to non-const records but only reads them, so the cast does not
        // lead to a change of the const object.
        QCOMPARE(dump({const_cast<QoPekXmlTplElement*>(&plain)}), QStringLiteral("2 Key [v] 7"));

        QVector<QoPekXmlAttribute> attributes{QoPekXmlAttribute("a", "1"), QoPekXmlAttribute("b", "2")};
        QoPekXmlTplElement withAttributes(1, QStringLiteral("E"), QString(), attributes, -1);
        // Changes the source list after construction and, two lines on, the source record after
        // copying. The copy must still show a=1 and b=2, so neither step may share its attributes
        // with the source.
        attributes[0].m_szValue = QStringLiteral("changed");
        QoPekXmlTplElement copy(withAttributes);
        withAttributes.m_attributes[1].m_szValue = QStringLiteral("changed");
        QCOMPARE(dump({&copy}), QStringLiteral("1 E @a=1 @b=2 [] -1"));
        // The assigned record has no attributes, so the two that the copy held must disappear and
        // not just be left in place.
        copy = plain;
        QCOMPARE(dump({&copy}), QStringLiteral("2 Key [v] 7"));

        QoPekXmlAttribute attribute(QStringLiteral("n"), QStringLiteral("v"));
        QoPekXmlAttribute other;
        QVERIFY(other.m_szName.isEmpty() && other.m_szValue.isEmpty());
        other = attribute;
        QCOMPARE(other.m_szName + other.m_szValue, QStringLiteral("nv"));
    }
};

QTEST_GUILESS_MAIN(TstQoPekXmlTemplateHandler)
#include "tst_qopekxmltemplatehandler.moc"
