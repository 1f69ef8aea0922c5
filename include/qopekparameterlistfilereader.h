#pragma once
// The drive-based safety parameter list: which drive parameters it holds comes
// from the list file "qopekparamconfig.xml" (a section "common" for every
// drive, a section "Kolt_2" added for drives of DO view 2 or 3), and the
// records of one drive's list as the session records it.

#include "qopeklogic_export.h"
#include "qopekxmltemplatehandler.h"

#include <QString>
#include <QVector>

#include <cstdint>

class QoMdText;
class QoPekVariantBasedMap;

// One listed parameter of a drive. Equal by number and value: the
// description and the attributes depend on the language.
struct QOPEKLOGIC_EXPORT QoPekDbGLParameter
{
    QString description;
    QString number; // as listed, e.g. "p9501"
    QString value;  // as displayed; "#" when the drive has no valid value
    QVector<QoPekXmlAttribute> attributes;

    bool operator==(const QoPekDbGLParameter& other) const;
    bool operator!=(const QoPekDbGLParameter& other) const { return !(*this == other); }
};

// The listed parameters of one drive with drive-based safety. Equal by the
// four texts and the parameters; handle and p108 only serve a later re-read
// of the descriptions.
struct QOPEKLOGIC_EXPORT QoPekDbGLParameterList
{
    QString axisSpindle;
    QString cuIdentifier;
    QString driveIdentifier;
    QString mtnFctDriveIdentifier;
    QVector<QoPekDbGLParameter> parameters;
    uint32_t driveHandle = 0;
    int64_t p108 = 0;

    bool operator==(const QoPekDbGLParameterList& other) const;
    bool operator!=(const QoPekDbGLParameterList& other) const { return !(*this == other); }
};

// Where the parameter names come from.
class QOPEKLOGIC_EXPORT QoPekParameterListReaderIfc
{
public:
    // Both sections, sorted by parameter number and index.
    virtual QVector<QString> getParameterList() = 0;
    // The names of one section in document order.
    virtual QVector<QString> getCommonParameterList() = 0;
    virtual QVector<QString> getDeviceParameterList() = 0;

protected:
    ~QoPekParameterListReaderIfc() = default;
};

// Reads the list file; each section once while it is not empty.
class QOPEKLOGIC_EXPORT QoPekParameterListFileReader : public QoPekParameterListReaderIfc
{
public:
    // An empty path: the file the HMI file search finds.
    explicit QoPekParameterListFileReader(const QString& filePath);
    virtual ~QoPekParameterListFileReader();

    QVector<QString> getParameterList() override;
    QVector<QString> getCommonParameterList() override;
    QVector<QString> getDeviceParameterList() override;

    QString getFilePath() const { return m_szFilePath; }
    // The list file's path; empty when it is not found.
    static QString findParameterListFile();
    // The "name" of every "parameter" element below the root's first child
    // named section, at any depth in document order; empty when the file cannot
    // be read or parsed or has no such section.
    QVector<QString> readParameterSection(const QString& section);

private:
    QString m_szFilePath;
    QVector<QString> m_commonParameters;
    QVector<QString> m_deviceParameters;
    QVector<QString> m_allParameters;
};

// The list's order: by the number after the first character, then by the
// index in brackets (none: 0). Texts that are no number count as 0.
QOPEKLOGIC_EXPORT bool lessByParameterNumber(const QString& a, const QString& b);
// The display text of one value by its "displaytype" attribute (none: 0).
QOPEKLOGIC_EXPORT QString formatParameterValue(const QoPekVariantBasedMap* pObject, const QString& key);
// The parameter's text, for an array element followed by ": " and the
// element's text when it has one; empty without a number in the key.
QOPEKLOGIC_EXPORT QString readParameterDescription(QoMdText* pText, const QString& key);
