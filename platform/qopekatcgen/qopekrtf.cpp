/*
 * Produces RTF in two escaping steps. Template values pass through text() during rendering, since
 * the stream and its clones escape with it; documentBytes() then turns the finished document into
 * ASCII and leaves its markup alone. For images, pngSize() has to accept the bytes first, because
 * pictureGroup() divides by both pixel dimensions.
 */
#include "qopekrtf_p.h"

#include <QtEndian>

namespace {

void appendUnicode(QString& out, ushort u)
{
    // RTF's \u takes a signed 16-bit number; "?" for readers without Unicode.
    out += QLatin1String("\\u") + QString::number(static_cast<short>(u)) + QLatin1Char('?');
}

} // namespace

namespace QoPekRtf {

QString text(const QString& szText)
{
    QString out;
    out.reserve(szText.size() + 8);
    for (const QChar c : szText) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            // The trailing space ends the control word; without it a following letter would be
            // read as part of the word.
            out += QLatin1String("\\line ");
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1String("\\tab ");
        } else if (u < 0x20 || u == 0x7f) {
            // Carriage returns are dropped here as well, so CR LF gives a single \line.
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            appendUnicode(out, u);
        }
    }
    return out;
}

QByteArray documentBytes(const QString& szDocument)
{
    QString ascii;
    ascii.reserve(szDocument.size());
    for (const QChar c : szDocument) {
        if (c.unicode() < 0x80)
            ascii += c;
        else
            appendUnicode(ascii, c.unicode());
    }
    return ascii.toLatin1();
}

QSize pngSize(const QByteArray& png)
{
    // Signature, then the IHDR chunk: length 13, type, width, height.
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the signature (8) and the whole IHDR chunk (4 + 4 + 13 + 4), which covers the
    // reads at offsets 16 and 20.
    if (png.size() < 33 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR")
        return QSize();
    const auto* p = reinterpret_cast<const uchar*>(png.constData());
    const quint32 w = qFromBigEndian<quint32>(p + 16);
    const quint32 h = qFromBigEndian<quint32>(p + 20);
    if (w == 0 || h == 0 || w > 65535 || h > 65535)
        return QSize();
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

QString pictureGroup(const QByteArray& png, const QSize& pixels, int iTextWidthTwips, int iMaxHeightTwips)
{
    // For 800x600 pixels and a width of 9000 the height is 6750; with a limit of 6000 the width
    // shrinks to 6000 * 800 / 600 = 8000.
    qint64 goalW = iTextWidthTwips;
    qint64 goalH = goalW * pixels.height() / pixels.width();
    if (goalH > iMaxHeightTwips) {
        goalH = iMaxHeightTwips;
        goalW = goalH * pixels.width() / pixels.height();
    }
    QString out = QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
                      .arg(pixels.width())
                      .arg(pixels.height())
                      .arg(goalW)
                      .arg(goalH);
    const QByteArray hex = png.toHex();
    // Short lines: readers and mail gateways cope with them.
    for (int i = 0; i < hex.size(); i += 128) {
        out += QLatin1String(hex.mid(i, 128));
        out += QLatin1Char('\n');
    }
    out += QLatin1Char('}');
    return out;
}

QSharedPointer<Grantlee::OutputStream> OutputStream::clone(QTextStream* pStream) const
{
    return QSharedPointer<OutputStream>::create(pStream);
}

} // namespace QoPekRtf
