#pragma once
// The software and hardware releases of the control, from the version files
// on its memory card. Each file is copied into the write folder and read from
// there; the texts and the values found stay cached in the one shared
// instance until clearAllData.

#include "qopeklogic_export.h"

#include <QString>

#include <cstdint>

class QOPEKLOGIC_EXPORT QoPekXmlVersion
{
public:
    // The one instance; every call counts one more use. The name only goes
    // into the trace.
    static QoPekXmlVersion* getInstance(const QString& szName);
    // Counts one use less; with bDelete the instance goes.
    static void destroyInstance(const QString& szName, bool bDelete);

    QoPekXmlVersion(const QoPekXmlVersion& other);
    QoPekXmlVersion& operator=(const QoPekXmlVersion& other);

    // Bookmarks 0 to 6: the releases and types (cached once found); 10 and 11:
    // what the caller stored. Empty for any other.
    QString getValueFromVersionXML(int iBookmark, bool bHasNcGl, bool bIsMarten);
    void setBookmarkValue(int iBookmark, QString szValue);
    QString getBookmarkValue(int iBookmark) const;
    void clearAllData();

    // The literal tag scan of a version file's text: the wanted tag's text in
    // the index-th and later sections containing szNameLng ("*name": every
    // such section, values joined by line feeds). Advances the index.
    static QString getValueFromTagXML(int& index, const QString& szDataVersionXML, QString szSection, QString szNameLng,
                                      QString szGetTag);

private:
    QoPekXmlVersion();
    virtual ~QoPekXmlVersion();

    QString initDataVersionXML(int iBookmark, bool bHasNcGl, bool bIsMarten);
    QString readFileVersionXML(const QString& szSource, const QString& szStagingName);
    QString* bookmarkField(int iBookmark);
    void load(QString& rszText, const QString& szSource, const QString& szStagingName);
    QString componentPath(const QString& szText, const QString& szComponent);
    QString systemPath(bool bWithDefault);

    static QoPekXmlVersion* m_instance;
    static uint32_t m_refCount;

    bool m_bGetDirektXML;
    QString m_szHmiVersionsXml;
    QString m_szSystemVersionsXml;
    QString m_szNckVersionsXml;
    QString m_szPlcVersionsXml;
    QString m_szPlcBaseVersionsXml;
    QString m_szHwVersionsXml;
    QString m_szControlNck;
    QString m_szControlSoftwareRelease;
    QString m_szControlNcuType;
    QString m_szControlPlcType;
    QString m_szControlNckSoftwareRelease;
    QString m_szControlPlcSoftwareRelease;
    QString m_szControlGpSoftwareRelease;
    QString m_szControlDreviaSoftwareRelease;
    QString m_szControlChangeCounter;
};
