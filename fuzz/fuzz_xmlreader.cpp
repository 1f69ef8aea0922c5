// Any bytes as a session or template file, read into the element list.
// Beyond "no crash, no leak", it checks what the callers rely on: the error
// text's frame, a list whose levels and end markers fit together, and that a
// list read from a well-formed file, written back through the writer, reads
// back to the same names, levels, attributes and leaf values.

#include "qopekxmlutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define QOPEK_FUZZ_MAX_LEN 4096
#include "fuzzmaxlen.h"

namespace {

enum Kind { StartTag, Leaf, EndMarker };

void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz_xmlreader: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// How each record of the flat list reads: a record one level below the
// innermost open parent is that parent's end marker; any other record opens
// a parent when the next record is deeper, else it is a leaf.
QVector<Kind> classify(const QVector<QoPekXmlTplElement*>& elements, bool bComplete)
{
    QVector<Kind> kinds;
    QStringList open;
    for (int i = 0; i < elements.size(); ++i) {
        const QoPekXmlTplElement* e = elements.at(i);
        if (!e)
            fail("null record");
        if (e->m_iType != -1)
            fail("record type not -1", e->m_szName);
        if (!open.isEmpty() && e->m_iLevel == open.size() - 1) {
            if (e->m_szName != open.last() || !e->m_szValue.isEmpty() || !e->m_attributes.isEmpty())
                fail("bad end marker", e->m_szName);
            open.removeLast();
            kinds << EndMarker;
            continue;
        }
        if (e->m_iLevel != open.size())
            fail("level out of place", e->m_szName);
        if (bComplete && e->m_iLevel == 0 && i != 0)
            fail("second root", e->m_szName);
        const bool bParent = i + 1 < elements.size() && elements.at(i + 1)->m_iLevel == e->m_iLevel + 1;
        if (bParent)
            open << e->m_szName;
        kinds << (bParent ? StartTag : Leaf);
    }
    if (bComplete && !open.isEmpty())
        fail("parent without end marker", open.last());
    return kinds;
}

void writeBack(QoPekXmlUtils& utils, const QString& path, const QVector<QoPekXmlTplElement*>& elements,
               const QVector<Kind>& kinds)
{
    if (!utils.openFile(path, true))
        fail("cannot open", path);
    utils.writeLine(g_szPekXmlDeclaration);
    for (int i = 0; i < elements.size(); ++i) {
        const QoPekXmlTplElement* e = elements.at(i);
        switch (kinds.at(i)) {
        case StartTag:
            utils.writeElementWithAttributes(0, e->m_szName, e->m_attributes, QString(), false);
            break;
        case Leaf:
            utils.writeElementWithAttributes(2, e->m_szName, e->m_attributes, e->m_szValue, false);
            break;
        case EndMarker:
            utils.writeElementWithAttributes(1, e->m_szName, {}, QString(), false);
            break;
        }
    }
    if (!utils.closeFile())
        fail("closeFile failed", path);
}

// The reader lets through characters XML 1.0 cannot hold (a NUL in the
// text, say); the writer puts U+FFFD in their place.
QString asWritten(QString text)
{
    for (QChar& c : text) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u >= 0xFFFE)
            c = QChar(0xFFFD);
    }
    return text;
}

void compareAttributes(const QoPekXmlTplElement* a, const QoPekXmlTplElement* b)
{
    if (a->m_attributes.size() != b->m_attributes.size())
        fail("attribute count differs", a->m_szName);
    for (int k = 0; k < a->m_attributes.size(); ++k) {
        if (a->m_attributes.at(k).m_szName != b->m_attributes.at(k).m_szName ||
            asWritten(a->m_attributes.at(k).m_szValue) != b->m_attributes.at(k).m_szValue)
            fail("attribute differs", a->m_szName + QLatin1Char(' ') + a->m_attributes.at(k).m_szName);
    }
}

struct Files
{
    QTemporaryDir dir{QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/qopekfuzz-XXXXXX")
                                                : QDir::tempPath() + QStringLiteral("/qopekfuzz-XXXXXX")};
    QString input = dir.filePath(QStringLiteral("input.xml"));
    QString rewritten = dir.filePath(QStringLiteral("rewritten.xml"));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Files files;
    // One writer per input, so that libFuzzer's leak check sees each input
    // alone; every further read on it frees the records of the one before.
    QoPekXmlUtils utils;

    {
        QFile file(files.input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fail("cannot write input");
    }

    QVector<QoPekXmlTplElement*> elements;
    QString errorText = QStringLiteral("stale");
    const bool bRead = utils.readXmlFile(files.input, elements, errorText);
    if (bRead != errorText.isEmpty())
        fail("result and error text disagree", errorText);
    if (!bRead) {
        const QString head = QStringLiteral("file: ") + files.input + QLatin1Char('\n');
        if (!errorText.startsWith(head) || errorText.size() == head.size())
            fail("error text frame", errorText);
    }
    const QVector<Kind> kinds = classify(elements, bRead);
    if (!bRead) {
        // The records of a failed read are freed by the next read as well.
        QString again;
        if (utils.readXmlFile(files.input, elements, again) || again != errorText)
            fail("second read differs", again);
        return 0;
    }

    // Copies: the writer's own reads would free the records.
    QVector<QoPekXmlTplElement> original;
    for (const QoPekXmlTplElement* e : elements)
        original << *e;
    QVector<QoPekXmlTplElement*> originalPtrs;
    for (QoPekXmlTplElement& e : original)
        originalPtrs << &e;

    writeBack(utils, files.rewritten, originalPtrs, kinds);
    QVector<QoPekXmlTplElement*> reread;
    if (!utils.readXmlFile(files.rewritten, reread, errorText))
        fail("written list does not read back", errorText);
    if (reread.size() != original.size())
        fail("record count differs after writing back");
    for (int i = 0; i < reread.size(); ++i) {
        const QoPekXmlTplElement* a = &original.at(i);
        const QoPekXmlTplElement* b = reread.at(i);
        if (a->m_szName != b->m_szName || a->m_iLevel != b->m_iLevel)
            fail("record differs", a->m_szName + QLatin1String(" / ") + b->m_szName);
        compareAttributes(a, b);
        // The writer undoes the three references before escaping.
        if (kinds.at(i) == Leaf && b->m_szValue != asWritten(QoPekXmlUtils::unescapeText(a->m_szValue)))
            fail("leaf value differs", a->m_szName);
    }
    return 0;
}
