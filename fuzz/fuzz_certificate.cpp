// Any bytes as a session file, rendered into a certificate by the shipped
// template: the reader refuses what it cannot read with an end code, and what
// it reads renders to one complete RTF group, whatever the values hold.

#include "qopekcertificate_p.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* szWhat)
{
    std::fprintf(stderr, "fuzz_certificate: %s\n", szWhat);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString session = dir.filePath(QStringLiteral("atcert.xml"));
    {
        QFile file(session);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the input");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QoPekCertificateForm form;
    QString arg;
    if (form.read(QStringLiteral(QOPEK_SOURCE_DIR "/data/lng/atcerttpl_eng.rtf"), session, QString(), &arg) != 0)
        return 0;
    for (const QString& id : form.textIds())
        form.setText(id, id + QStringLiteral(" {text}"));
    const QByteArray rtf = form.render();
    if (!rtf.startsWith("{\\rtf1"))
        fail("rendered certificate is not an RTF document");
    // Escaped values keep the groups balanced: the document closes once, at its end.
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0 && !rtf.mid(i + 1).trimmed().isEmpty())
            fail("the document's group closes before its end");
        if (depth < 0 || uchar(c) >= 0x80)
            fail("unbalanced group or a byte beyond 7 bit");
    }
    if (depth != 0)
        fail("the document's group is not closed");
    return 0;
}
