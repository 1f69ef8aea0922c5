/*
 * Answers numbered queries for a control's version and type texts from XML files on the card,
 * using plain text search rather than an XML parser. A query returns the bookmark's field if it is
 * filled; otherwise it copies the file into the write folder, keeps the whole text in a member,
 * cuts out the wanted tag and stores the result in the field. Several bookmarks share one file
 * text, which stays until clearAllData. Bookmark 2 has to be known before bookmark 4 is asked with
 * bHasNcGl, since the PLC type decides which names are listed.
 */
#include "qopekxmlversion.h"

#include "../foundation/qopektrace_p.h"
#include "qopekinifile.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"

#include <qofilesvc.h>

#include <QFile>
#include <QStringList>

namespace {

const QString s_szCard = QStringLiteral("//NC/CF_CARD");
const QString s_szVersionsXml = QStringLiteral("versions.xml");
const QString s_szHmiVersions = QStringLiteral("//NC/CF_CARD/orvanta/korvan/hmi/data/version/orvanta/versions.xml");
const QString s_szHwVersions = QStringLiteral("//NC/CF_CARD/user/system/etc/hwversions.xml");
const QString s_szComponent = QStringLiteral("Component");

// The text after the first start tag up to the next start tag or the end,
// cut before the first end tag.
QString elementText(const QString& szText, const QString& szTag, int iOccurrence)
{
    // Only a bare start tag matches, not one with attributes. Two Name elements holding a and b
    // give "b" for occurrence 2 and an empty text for 3.
    const QString szStart = QLatin1Char('<') + szTag + QLatin1Char('>');
    if (iOccurrence < 1)
        return QString();
    int iPos = -1;
    for (int i = 0; i < iOccurrence; ++i) {
        iPos = szText.indexOf(szStart, iPos < 0 ? 0 : iPos + szStart.size());
        if (iPos < 0)
            return QString();
    }
    const int iBegin = iPos + szStart.size();
    const int iNext = szText.indexOf(szStart, iBegin);
    // The cut at the next start tag keeps an element without an end tag from running into its
    // neighbour.
    QString szPiece = szText.mid(iBegin, iNext < 0 ? -1 : iNext - iBegin);
    const int iEnd = szPiece.indexOf(QStringLiteral("</") + szTag + QLatin1Char('>'));
    if (iEnd >= 0)
        szPiece.truncate(iEnd);
    return szPiece;
}

// The text between the first and the second marker (or the end) when the
// marker occurs.
QString afterMarker(const QString& szValue, const QString& szMarker)
{
    // A value without the marker comes back whole, so calls can be chained for two markers. "A
    // KORVAN B KORVAN C" gives " B " with its blanks, which the callers trim.
    const QStringList parts = szValue.split(szMarker);
    return parts.size() >= 2 ? parts.at(1) : szValue;
}

} // namespace

QoPekXmlVersion* QoPekXmlVersion::m_instance = nullptr;
uint32_t QoPekXmlVersion::m_refCount = 0;

QoPekXmlVersion::QoPekXmlVersion() : m_bGetDirektXML(true)
{
    const QMap<QString, QString> settings = QoPekIniFile::ReadQopekIniSection(QStringLiteral("PEKASettings"));
    // In direct mode fixed paths are used instead of Path entries from other version files.
    // Without this setting it stays on; with it, only a decimal number other than 0 keeps it on,
    // so "0", "yes" and an empty value turn it off.
    if (settings.contains(QStringLiteral("GetDirektXML"))) {
        bool ok = false;
        const int iValue = settings.value(QStringLiteral("GetDirektXML")).trimmed().toInt(&ok, 10);
        m_bGetDirektXML = ok && iValue != 0;
    }
}

QoPekXmlVersion::~QoPekXmlVersion() = default;

QoPekXmlVersion::QoPekXmlVersion(const QoPekXmlVersion& other) = default;

QoPekXmlVersion& QoPekXmlVersion::operator=(const QoPekXmlVersion& other) = default;

QoPekXmlVersion* QoPekXmlVersion::getInstance(const QString& szName)
{
    PEK_TRC2("QoPekXmlVersion::getInstance(%s)", PEK_CZ(szName));
    ++m_refCount;
    if (!m_instance)
        m_instance = new QoPekXmlVersion;
    return m_instance;
}

void QoPekXmlVersion::destroyInstance(const QString& szName, bool bDelete)
{
    PEK_TRC2("QoPekXmlVersion::destroyInstance(%s, %d)", PEK_CZ(szName), bDelete);
    // The count is unsigned and would wrap round to a huge number.
    if (m_refCount == 0)
        return;
    --m_refCount;
    // bDelete ends the instance whatever the count is, so pointers from getInstance are invalid
    // afterwards. Without it the object and its cached texts stay, even at a count of zero.
    if (bDelete) {
        delete m_instance;
        m_instance = nullptr;
        m_refCount = 0;
    }
}

// Ties each number to its field. The pointer leads into this object and is null for numbers
// without a field, such as 7.
QString* QoPekXmlVersion::bookmarkField(int iBookmark)
{
    switch (iBookmark) {
    case 0:
        return &m_szControlSoftwareRelease;
    case 1:
        return &m_szControlNcuType;
    case 2:
        return &m_szControlPlcType;
    case 3:
        return &m_szControlNckSoftwareRelease;
    case 4:
        return &m_szControlPlcSoftwareRelease;
    case 5:
        return &m_szControlGpSoftwareRelease;
    case 6:
        return &m_szControlDreviaSoftwareRelease;
    case 10:
        return &m_szControlNck;
    case 11:
        return &m_szControlChangeCounter;
    default:
        return nullptr;
    }
}

void QoPekXmlVersion::setBookmarkValue(int iBookmark, QString szValue)
{
    // A non-empty text set here is what later queries return, without a file being read.
    if (QString* pField = bookmarkField(iBookmark))
        *pField = szValue.trimmed();
}

QString QoPekXmlVersion::getBookmarkValue(int iBookmark) const
{
    // The lookup only chooses a field; nothing is written through it here.
    const QString* pField = const_cast<QoPekXmlVersion*>(this)->bookmarkField(iBookmark);
    return pField ? *pField : QString();
}

void QoPekXmlVersion::clearAllData()
{
    for (QString* pText : {&m_szHmiVersionsXml, &m_szSystemVersionsXml, &m_szNckVersionsXml, &m_szPlcVersionsXml,
                           &m_szPlcBaseVersionsXml, &m_szHwVersionsXml})
        pText->clear();
    // Each number listed here needs a field in bookmarkField, because the pointer is used
    // untested. 10 and 11 are not read from a file and stay empty until they are set again.
    for (int iBookmark : {0, 1, 2, 3, 4, 5, 6, 10, 11})
        bookmarkField(iBookmark)->clear();
}

QString QoPekXmlVersion::getValueFromVersionXML(int iBookmark, bool bHasNcGl, bool bIsMarten)
{
    return initDataVersionXML(iBookmark, bHasNcGl, bIsMarten);
}

// Tries the sections from occurrence index onwards and returns the text of szGetTag from the first
// one that contains szNameLng, anywhere in its text. index ends one past the last section tried: a
// caller can continue from there, but has to reset it to 1 for a new search.
QString QoPekXmlVersion::getValueFromTagXML(int& index, const QString& szDataVersionXML, QString szSection,
                                            QString szNameLng, QString szGetTag)
{
    QString szValueTag;
    QString szWork = szDataVersionXML;
    const bool bDirect = szSection.isEmpty();
    if (bDirect)
        szSection = szGetTag;
    bool bCollect = false;
    // A leading star asks for the values of all matching sections: "*PLC" splits into an empty
    // text and "PLC", and the loop then runs on after the first hit.
    if (szNameLng.startsWith(QLatin1Char('*'))) {
        szNameLng = szNameLng.split(QLatin1Char('*')).value(1);
        bCollect = true;
    }
    QString szFirstValue;
    bool bFound = false;
    while (!szWork.isEmpty()) {
        const QString szPiece = elementText(szWork, szSection, index);
        ++index;
        if (bDirect) {
            szValueTag = szPiece;
            break;
        }
        // This ends a search without a hit; szWork never gets shorter, only index advances.
        if (szPiece.isEmpty())
            break;
        if (szPiece.contains(szNameLng)) {
            const QString szValue = elementText(szPiece, szGetTag, 1);
            if (!bCollect) {
                szValueTag = szValue;
                break;
            }
            // Later values equal to the first are left out: A, A, B gives A and B on two lines.
            if (!bFound) {
                bFound = true;
                szFirstValue = szValue;
                szValueTag = szValue;
            } else if (szValue != szFirstValue) {
                szValueTag = QStringLiteral("%1\n%2").arg(szValueTag, szValue);
            }
        }
        szWork = szDataVersionXML;
    }
    return szValueTag.trimmed();
}

// Every failure gives an empty text, which load takes as not read yet.
QString QoPekXmlVersion::readFileVersionXML(const QString& szSource, const QString& szStagingName)
{
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    if (!pLogic)
        return QString();
    const QString szFolder = pLogic->getPekWritePath();
    // Before the folders are set up the copy would land in the file system's root.
    if (szFolder.isEmpty())
        return QString();
    const QString szTarget = szFolder + QLatin1Char('/') + szStagingName;
    bool bExists = false;
    const long lExist = QoFileSvc::exist(szSource, bExists);
    if (!bExists) {
        // The cast through uint32_t keeps a negative code at eight hex digits where long has 64
        // bits.
        PEK_TRC1("QoPekXmlVersion::readFileVersionXML: %s not there (0x%lX)", PEK_CZ(szSource),
                 static_cast<unsigned long>(static_cast<uint32_t>(lExist)));
        return QString();
    }
    const long lCopy = QoFileSvc::copyFile(szSource, szTarget, true);
    if (lCopy < 0) {
        PEK_TRC0("E--QoPekXmlVersion::readFileVersionXML: copy of %s failed: 0x%lX", PEK_CZ(szSource),
                 static_cast<unsigned long>(static_cast<uint32_t>(lCopy)));
        return QString();
    }
    // Different sources are staged under the same name, so the text has to be taken before the
    // next copy goes there.
    QFile file(QoFileSvc::localPath(szTarget));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void QoPekXmlVersion::load(QString& rszText, const QString& szSource, const QString& szStagingName)
{
    // After a failed read the text is still empty, and the next query tries the file again.
    if (rszText.isEmpty())
        rszText = readFileVersionXML(szSource, szStagingName);
}

QString QoPekXmlVersion::componentPath(const QString& szText, const QString& szComponent)
{
    int index = 1;
    return getValueFromTagXML(index, szText, s_szComponent, szComponent, QStringLiteral("Path"));
}

// The system software's folder; its "versions.xml" is loaded.
QString QoPekXmlVersion::systemPath(bool bWithDefault)
{
    QString szPath;
    // In direct mode no file is read here; the result is the default or, without bWithDefault,
    // empty.
    if (!m_bGetDirektXML) {
        load(m_szHmiVersionsXml, s_szHmiVersions, s_szVersionsXml);
        szPath = componentPath(m_szHmiVersionsXml, QStringLiteral("Systemsoftware-NCU"));
    }
    if (szPath.isEmpty() && bWithDefault)
        szPath = QStringLiteral("/orvanta");
    return szPath;
}

QString QoPekXmlVersion::initDataVersionXML(int iBookmark, bool bHasNcGl, bool bIsMarten)
{
    QString* pField = bookmarkField(iBookmark);
    // The flags act only while a text is being built; a filled field is returned whatever they
    // are, until clearAllData. An empty result does not count as filled and is looked up again.
    if (pField && !pField->isEmpty())
        return *pField;
    if (iBookmark == 10 || iBookmark == 11)
        return *pField;
    if (!pField) {
        PEK_TRC0("QoPekXmlVersion::initDataVersionXML(): Error: bookmark %d not supported!", iBookmark);
        return QString();
    }
    int index = 1;
    QString szValue;
    switch (iBookmark) {
    case 0:
    case 6: {
        const QString szPath = systemPath(true);
        load(m_szSystemVersionsXml, s_szCard + szPath + QLatin1Char('/') + s_szVersionsXml, s_szVersionsXml);
        szValue = iBookmark == 0 ? getValueFromTagXML(index, m_szSystemVersionsXml, QString(), QString(),
                                                      QStringLiteral("Version"))
                                 : getValueFromTagXML(index, m_szSystemVersionsXml, s_szComponent,
                                                      QStringLiteral("Drevia"), QStringLiteral("Version"));
        break;
    }
    case 1: {
        load(m_szHwVersionsXml, s_szHwVersions, s_szVersionsXml);
        szValue = getValueFromTagXML(index, m_szHwVersionsXml, QString(), QString(), QStringLiteral("Name"));
        if (!szValue.isEmpty()) {
            szValue = afterMarker(afterMarker(szValue, QStringLiteral("ORVANTA")), QStringLiteral("KORVAN")).trimmed();
            // "ORVANTA KORVAN X NCU 7 with Y" has become "X NCU 7 with Y" by now. Without
            // bIsMarten the words from NCU up to the one before "with" are kept, here "NCU 7";
            // without an NCU word the text stays as it is.
            if (!bIsMarten) {
                const QStringList words = szValue.split(QLatin1Char(' '));
                for (int i = 0; i < words.size(); ++i) {
                    if (!words.at(i).startsWith(QLatin1String("NCU")))
                        continue;
                    QStringList kept;
                    for (int j = i; j < words.size() && (j == i || !words.at(j).startsWith(QLatin1String("with"))); ++j)
                        kept.append(words.at(j));
                    szValue = kept.join(QLatin1Char(' ')).trimmed();
                    break;
                }
            }
        }
        // The search above moved index to 2; without the reset the next one would skip the first
        // element.
        index = 1;
        if (szValue.isEmpty())
            szValue = getValueFromTagXML(index, m_szHwVersionsXml, QString(), QString(), QStringLiteral("HW-Type"));
        index = 1;
        // The line feed is added even if one side is empty; the trim before storing removes it
        // then.
        szValue += QLatin1Char('\n') +
                   getValueFromTagXML(index, m_szHwVersionsXml, QString(), QString(), QStringLiteral("MLFB"));
        break;
    }
    case 2:
        load(m_szHwVersionsXml, s_szHwVersions, s_szVersionsXml);
        szValue = getValueFromTagXML(index, m_szHwVersionsXml, s_szComponent, QStringLiteral("ORVANTA"),
                                     QStringLiteral("Name"));
        if (!szValue.isEmpty())
            szValue = afterMarker(afterMarker(szValue, QStringLiteral("ORVANTA")), QStringLiteral("KORVAN"));
        // Nothing is left if no component mentions ORVANTA or if its name ends at the marker. The
        // PLC component is then searched from the first component again.
        if (szValue.trimmed().isEmpty()) {
            index = 1;
            szValue = getValueFromTagXML(index, m_szHwVersionsXml, s_szComponent, QStringLiteral("PLC"),
                                         QStringLiteral("Name"));
        }
        break;
    case 3:
    case 4: {
        const bool bNck = iBookmark == 3;
        QString szPath;
        if (!m_bGetDirektXML) {
            const QString szSystem = systemPath(false);
            load(m_szSystemVersionsXml, s_szCard + szSystem + QLatin1Char('/') + s_szVersionsXml, s_szVersionsXml);
            szPath = componentPath(m_szSystemVersionsXml, bNck ? QStringLiteral("NCK") : QStringLiteral("PLC"));
        }
        if (szPath.isEmpty())
            szPath = bNck ? QStringLiteral("/orvanta/korvan/nck") : QStringLiteral("/orvanta/korvan/plc");
        QString& rszText = bNck ? m_szNckVersionsXml : m_szPlcVersionsXml;
        load(rszText, s_szCard + szPath + QLatin1Char('/') + s_szVersionsXml, s_szVersionsXml);
        if (bNck) {
            szValue = getValueFromTagXML(index, rszText, s_szComponent, QStringLiteral("Numeric Control"),
                                         QStringLiteral("Version"));
            index = 1;
            const QString szGl =
                getValueFromTagXML(index, rszText, s_szComponent, QStringLiteral("NCK-GL"), QStringLiteral("Version"));
            if (bHasNcGl && !szGl.isEmpty())
                szValue = QStringLiteral("%1\nGL%2").arg(szValue, szGl);
            break;
        }
        szValue = getValueFromTagXML(index, rszText, QString(), QString(), QStringLiteral("Version"));
        if (bHasNcGl) {
            // An empty type also selects Ktr62, and the list built with it is cached.
            const QString szCpu =
                m_szControlPlcType.contains(QLatin1String("Ktr64")) ? QStringLiteral("Ktr64") : QStringLiteral("Ktr62");
            int iPos = 1;
            // The placeholder only lets the loop start; an empty name or version ends it. Names of
            // the other CPU and names already listed are passed over.
            QString szLast = QStringLiteral("start");
            while (!szLast.isEmpty()) {
                const QString szName =
                    getValueFromTagXML(iPos, rszText, s_szComponent, QStringLiteral("-GL"), QStringLiteral("Name"));
                if (!szName.isEmpty() && szName.contains(szCpu) && !szValue.contains(szName)) {
                    szValue += QLatin1Char('\n') + szName;
                    // The name search left iPos one past its component, so stepping back reads the
                    // Version of the same one. For component 3, iPos goes from 4 to 3 and is 4
                    // again for the next name.
                    --iPos;
                    szLast = getValueFromTagXML(iPos, rszText, s_szComponent, QStringLiteral("-GL"),
                                                QStringLiteral("Version"));
                    szValue += QLatin1Char(' ') + szLast;
                } else {
                    szLast = szName;
                }
            }
        }
        break;
    }
    case 5: {
        QString szPath;
        if (!m_bGetDirektXML) {
            load(m_szHmiVersionsXml, s_szHmiVersions, s_szVersionsXml);
            szPath = componentPath(m_szHmiVersionsXml, QStringLiteral("PLC-Base-program"));
        }
        // Here the path names a file, not a folder. It has to begin with a slash, as s_szCard ends
        // without one.
        if (szPath.isEmpty())
            szPath = QStringLiteral("/user/korvan/plc/versions_base.xml");
        // The copy is named after the part behind the last slash, "versions_base.xml" for the
        // default, so that it lands directly in the write folder.
        const int iSlash = szPath.lastIndexOf(QLatin1Char('/'));
        load(m_szPlcBaseVersionsXml, s_szCard + szPath, iSlash < 0 ? szPath : szPath.mid(iSlash + 1));
        szValue = getValueFromTagXML(index, m_szPlcBaseVersionsXml, QString(), QString(), QStringLiteral("Version"));
        break;
    }
    default:
        break;
    }
    *pField = szValue.trimmed();
    return *pField;
}
