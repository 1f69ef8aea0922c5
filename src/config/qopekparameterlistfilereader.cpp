/*
 * Reads parameter names from an XML file that has one common and one device section, and offers
 * each section or both merged and sorted. Each getter fills its cached list on first use through
 * readParameterSection, which turns every failure into a trace and an empty list. The free
 * functions work on single names such as "r9782[3]": they order them, format the value stored
 * under them and look up their description. The sort in getParameterList relies on
 * lessByParameterNumber, which takes number and index out of the name.
 */
#include "qopekparameterlistfilereader.h"

#include "../foundation/qopektrace_p.h"
#include "../foundation/qopekxmlutils_p.h"
#include "qopekvaluemaps.h"

#include <qohmifileaccessqt.h>
#include <qomdtext.h>

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString s_szListFile = QStringLiteral("qopekparamconfig.xml");
const QString s_szCommon = QStringLiteral("common");
const QString s_szDevice = QStringLiteral("Kolt_2");
const QString s_szParameter = QStringLiteral("parameter");

// A decimal number; anything else counts as 0.
long decimalOrZero(const QString& szText)
{
    bool ok = false;
    const long value = szText.toLong(&ok, 10);
    return ok ? value : 0;
}

// The first character is skipped unread, then the digits up to the bracket are taken: in
// "r9782[3]" the bracket is at 5, so mid(1, 4) gives 9782. Without a bracket the length -1 takes
// the rest of the name.
long parameterNumber(const QString& szName)
{
    const int iBracket = szName.indexOf(QLatin1Char('['));
    return decimalOrZero(szName.mid(1, iBracket < 0 ? -1 : iBracket - 1));
}

// A name without a bracket counts as index 0, so "r2" and "r2[0]" rank the same. If the closing
// bracket is absent, the rest of the text is read: "p5[12" gives 12.
long parameterIndex(const QString& szName)
{
    const int iOpen = szName.indexOf(QLatin1Char('['));
    if (iOpen < 0)
        return 0;
    const int iClose = szName.indexOf(QLatin1Char(']'), iOpen);
    return decimalOrZero(szName.mid(iOpen + 1, iClose < 0 ? -1 : iClose - iOpen - 1));
}

// Parameter elements below an element, parents before their descendants.
void collectParameters(const QDomElement& parent, QVector<QString>& names)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == s_szParameter)
            names.append(child.attribute(QStringLiteral("name")));
        // Descends into every child, whatever its tag, so parameters inside grouping elements are
        // found too.
        collectParameters(child, names);
    }
}

} // namespace

bool QoPekDbGLParameter::operator==(const QoPekDbGLParameter& other) const
{
    return number == other.number && value == other.value;
}

bool QoPekDbGLParameterList::operator==(const QoPekDbGLParameterList& other) const
{
    return axisSpindle == other.axisSpindle && cuIdentifier == other.cuIdentifier &&
           driveIdentifier == other.driveIdentifier && mtnFctDriveIdentifier == other.mtnFctDriveIdentifier &&
           parameters == other.parameters;
}

// An empty path starts the search for the default file. Nothing is opened here; the file is first
// read when a getter needs a list.
QoPekParameterListFileReader::QoPekParameterListFileReader(const QString& filePath)
    : m_szFilePath(filePath.isEmpty() ? findParameterListFile() : filePath)
{
    PEK_TRC1("QoPekParameterListFileReader: file '%s'", PEK_CZ(m_szFilePath));
}

QoPekParameterListFileReader::~QoPekParameterListFileReader() = default;

QString QoPekParameterListFileReader::findParameterListFile()
{
    QoHmiFileAccessQt fileAccess;
    QString szPath;
    fileAccess.searchFile(s_szListFile, QStringLiteral("appl"), szPath);
    return szPath;
}

QVector<QString> QoPekParameterListFileReader::getCommonParameterList()
{
    // An empty list also means "not read yet", so a section that failed or held no names is read
    // again on the next call.
    if (m_commonParameters.isEmpty())
        m_commonParameters = readParameterSection(s_szCommon);
    return m_commonParameters;
}

QVector<QString> QoPekParameterListFileReader::getDeviceParameterList()
{
    if (m_deviceParameters.isEmpty())
        m_deviceParameters = readParameterSection(s_szDevice);
    return m_deviceParameters;
}

QVector<QString> QoPekParameterListFileReader::getParameterList()
{
    if (m_allParameters.isEmpty()) {
        const QVector<QString> device = getDeviceParameterList();
        m_allParameters = getCommonParameterList() + device;
        // std::sort is not stable: a name found in both sections stays in the list twice, and
        // names that rank the same come in no fixed order.
        std::sort(m_allParameters.begin(), m_allParameters.end(), lessByParameterNumber);
    }
    return m_allParameters;
}

QVector<QString> QoPekParameterListFileReader::readParameterSection(const QString& section)
{
    QVector<QString> names;
    if (m_szFilePath.isEmpty()) {
        PEK_TRC0("E--QoPekParameterListFileReader::readParameterSection: no %s found", PEK_CZ(s_szListFile));
        return names;
    }
    QFile file(m_szFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        PEK_TRC0("E--QoPekParameterListFileReader::readParameterSection: cannot open '%s'", PEK_CZ(m_szFilePath));
        return names;
    }
    const QByteArray data = file.readAll();
    // The document is built and walked recursively: a file nested too deeply is refused first.
    const QString szDepthError = pekXmlDepthError(data);
    if (!szDepthError.isEmpty()) {
        PEK_TRC0("E--QoPekParameterListFileReader::readParameterSection: '%s' %s", PEK_CZ(m_szFilePath),
                 PEK_CZ(szDepthError));
        return names;
    }
    QDomDocument document;
    QString szError;
    int iLine = 0, iColumn = 0;
    if (!document.setContent(data, false, &szError, &iLine, &iColumn)) {
        PEK_TRC0("E--QoPekParameterListFileReader::readParameterSection: '%s' line %d column %d: %s",
                 PEK_CZ(m_szFilePath), iLine, iColumn, PEK_CZ(szError));
        return names;
    }
    // Only the first element of that name directly below the root is used; a second one or a
    // deeper one is not looked at.
    const QDomElement sectionElement = document.documentElement().firstChildElement(section);
    if (sectionElement.isNull()) {
        PEK_TRC1("QoPekParameterListFileReader::readParameterSection: no section '%s' in '%s'", PEK_CZ(section),
                 PEK_CZ(m_szFilePath));
        return names;
    }
    collectParameters(sectionElement, names);
    PEK_TRC1("QoPekParameterListFileReader::readParameterSection: %d names in '%s'", names.size(), PEK_CZ(section));
    return names;
}

// Compares as numbers, so "r2[9]" comes before "r2[10]". The first character plays no part: "p2"
// and "r2" rank the same.
bool lessByParameterNumber(const QString& a, const QString& b)
{
    const long lNumberA = parameterNumber(a);
    const long lNumberB = parameterNumber(b);
    if (lNumberA != lNumberB)
        return lNumberA < lNumberB;
    return parameterIndex(a) < parameterIndex(b);
}

QString formatParameterValue(const QoPekVariantBasedMap* pObject, const QString& key)
{
    if (!pObject)
        return QString();
    // Without a displaytype attribute the text is empty and counts as 0, which formatValue handles
    // as its general format.
    const int iDisplayType = static_cast<int>(decimalOrZero(pObject->getAttribute(key, QStringLiteral("displaytype"))));
    return formatValue(pObject->getData(key), pObject->getAttributes(key), iDisplayType);
}

QString readParameterDescription(QoMdText* pText, const QString& key)
{
    // Group 1 is the first run of digits in the key, group 3 the index in brackets. If several
    // indexes follow, the last one is kept: "p10[1][2]" gives 10 and 2.
    static const QRegularExpression number(QStringLiteral("(\\d+)(\\[(\\d+)\\])*"));
    if (!pText)
        return QString();
    const QRegularExpressionMatch match = number.match(key);
    if (!match.hasMatch())
        return QString();
    const long lNumber = match.captured(1).toLong();
    QString szDescription = pText->GetTextParam(lNumber);
    // The start is -1 when the key has no index, so "[0]" still gets its element text. An empty
    // element text leaves the description without the colon.
    if (match.capturedStart(3) >= 0) {
        const QString szElement = pText->GetTextArray(lNumber, match.captured(3).toLong());
        if (!szElement.isEmpty())
            szDescription += QStringLiteral(": ") + szElement;
    }
    return szDescription;
}
