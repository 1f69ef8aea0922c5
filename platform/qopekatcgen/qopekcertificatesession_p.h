#pragma once
// The session file as the certificate template sees it: the whole
// acceptance test read into one tree, and from it the template engine's
// context (sections, axes, drives, control units, tests, types not run).

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantHash>

#include <vector>

// One element of the session: a section, a leaf or an alarm record.
struct QoPekSessionNode
{
    QString name;
    QHash<QString, QString> attributes;
    QString text; // a leaf's value, trimmed
    std::vector<QoPekSessionNode> children;

    const QoPekSessionNode* child(const QString& szName) const;
    QString value(const QString& szName) const; // a child leaf's value
    bool isLeaf() const { return children.empty(); }
};

// Texts of text ids. Ids without a text yet are noted, and answer themselves.
class QoPekCertificateTexts
{
public:
    QString text(const QString& szId) const;
    bool has(const QString& szId) const { return m_texts.contains(szId); }
    void set(const QString& szId, const QString& szText) { m_texts.insert(szId, szText); }
    QStringList missing() const;

private:
    QHash<QString, QString> m_texts;
    mutable QSet<QString> m_missing;
    mutable QStringList m_missingOrder;
};

// Where the images are and how wide the page's text is.
struct QoPekCertificatePage
{
    QString szImageFolder;
    int iTextWidthTwips = 9638;   // A4 with 20 mm margins
    int iImageMaxHeightTwips = 7200;
};

namespace QoPekCertificateSession {

// Reads a session file. 0, or an end code of the generator.
long read(const QString& szFile, QoPekSessionNode* pRoot);

// The template's context. Every text it needs goes through texts.
QVariantHash context(const QoPekSessionNode& root, const QoPekCertificateTexts& texts,
                     const QoPekCertificatePage& page);

// "SBHReactionTimeValue" after its prefix "SBH" reads "Reaction time".
QString label(const QString& szName, const QString& szPrefix);

} // namespace QoPekCertificateSession
