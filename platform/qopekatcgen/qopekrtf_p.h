#pragma once
// RTF output of the certificate: the escaping of every value the template
// engine writes, and the embedded trace images.

#include <grantlee/outputstream.h>

#include <QByteArray>
#include <QSize>
#include <QString>

namespace QoPekRtf {

// Text as RTF: "\", "{" and "}" escaped, line feeds and tabs as control
// words, other control characters dropped, characters beyond 7 bit as
// "\uN?" (N the signed 16-bit code unit).
QString text(const QString& szText);

// The whole rendered document as bytes; characters beyond 7 bit that the
// template itself holds are written as "\uN?" too, so the file stays ASCII.
QByteArray documentBytes(const QString& szDocument);

// The pixel size of a PNG image; invalid when the bytes are no PNG image.
QSize pngSize(const QByteArray& png);

// A picture group embedding the PNG image, shown iTextWidthTwips wide (at
// most iMaxHeightTwips high, the width then smaller in proportion).
QString pictureGroup(const QByteArray& png, const QSize& pixels, int iTextWidthTwips, int iMaxHeightTwips);

// The engine's output stream: every value it writes is escaped as RTF text.
class OutputStream : public Grantlee::OutputStream
{
public:
    explicit OutputStream(QTextStream* pStream) : Grantlee::OutputStream(pStream) {}
    QString escape(const QString& input) const override { return text(input); }
    QSharedPointer<Grantlee::OutputStream> clone(QTextStream* pStream) const override;
};

} // namespace QoPekRtf
