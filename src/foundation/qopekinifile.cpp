/*
 * Reads and writes settings below "qopek/" through a QoHmiSettingsQt object created for each call.
 * The readers answer an error with an empty text or map, so callers cannot tell it from an empty
 * setting. They differ in how they treat semicolons and surrounding blanks, so one cannot simply
 * replace another.
 */
#include "qopekinifile.h"

#include "qopekinifile_p.h"
#include "qopektrace_p.h"

#include <qohmisettingsqt.h>

#include <QStringList>
#include <QVariant>

namespace {

QString iniKey(const QString& section)
{
    return QStringLiteral("qopek/") + section;
}

// A ";" in the first position is part of the value, not a comment.
QString cutAtComment(const QString& value)
{
    // "5 ;mm" gives "5 " with its blank, while ";mm" stays whole.
    const int iPos = value.indexOf(QLatin1Char(';'));
    return iPos > 0 ? value.left(iPos) : value;
}

} // namespace

QString QoPekIniFileUntraced::read(const QString& section, const QString& entry, Areas areas, Semicolon semicolon)
{
    QoHmiSettingsQt settings;
    QVariant value;
    const long lError = areas == InstallationOnly ? settings.readInstallationEntry(iniKey(section), entry, value)
                                                  : settings.readConfigEntry(iniKey(section), entry, value);
    if (lError < 0 || !value.isValid())
        return QString();
    const QString szText = value.toString();
    // The trim comes after the cut, so the blank in front of the semicolon goes too.
    return (semicolon == SemicolonStartsComment ? cutAtComment(szText) : szText).trimmed();
}

QoPekIniFile::QoPekIniFile()
{
    PEK_TRC0("-->QoPekIniFile::QoPekIniFile");
    PEK_TRC0("<--QoPekIniFile::QoPekIniFile");
}

QoPekIniFile::QoPekIniFile(const QoPekIniFile&) {}

QoPekIniFile& QoPekIniFile::operator=(const QoPekIniFile&)
{
    return *this;
}

QoPekIniFile::~QoPekIniFile()
{
    PEK_TRC0("-->QoPekIniFile::~QoPekIniFile");
    PEK_TRC0("<--QoPekIniFile::~QoPekIniFile");
}

QString QoPekIniFile::ReadQopekIni(const QString& section, const QString& entry)
{
    PEK_TRC1("-->QoPekIniFile::ReadQopekIni, szSection=%s, szEntry=%s", PEK_CZ(section), PEK_CZ(entry));
    QString szResult;
    QoHmiSettingsQt settings;
    QVariant rvData;
    const long lError = settings.readConfigEntry(iniKey(section), entry, rvData);
    if (lError < 0) {
        PEK_TRC1("      readConfigEntries returned error=0x%lX", lError);
        return szResult;
    }
    if (!rvData.isValid()) {
        PEK_TRC1("      rvData invalid");
        return szResult;
    }
    // The text is not trimmed here, so blanks around the value reach the caller.
    szResult = cutAtComment(rvData.toString());
    PEK_TRC1("<--QoPekIniFile::ReadQopekIni, szResult=%s", PEK_CZ(szResult));
    return szResult;
}

QMap<QString, QString> QoPekIniFile::ReadQopekIniSection(const QString& section)
{
    PEK_TRC1("-->QoPekIniFile::ReadQopekIniSection, szSection=%s", PEK_CZ(section));
    QMap<QString, QString> result;
    QoHmiSettingsQt settings;
    QStringList names;
    long lError = settings.listEntries(iniKey(section), names, 0);
    if (lError < 0) {
        PEK_TRC1("<--QoPekIniFile::ReadQopekIniSection, listEntries lError=0x%lX", lError);
        return result;
    }
    QList<QVariant> values;
    // Values are matched to names by position, so both lists have to keep their order.
    lError = settings.readConfigEntries(iniKey(section), names, values);
    if (lError < 0) {
        PEK_TRC1("<--QoPekIniFile::ReadQopekIniSection, readConfigEntries lError=0x%lX", lError);
        return result;
    }
    for (int i = 0; i < names.size(); ++i) {
        // A name without a value is still entered with an empty text, so contains() finds it.
        const QString szValue = i < values.size() ? values.at(i).toString() : QString();
        // Unlike in cutAtComment, a semicolon in the first position starts a comment here: ";5"
        // gives an empty text, and "7 ; limit" gives "7".
        result.insert(names.at(i), szValue.split(QLatin1Char(';')).first().trimmed());
    }
    PEK_TRC1("<--QoPekIniFile::ReadQopekIniSection, count=%d", result.size());
    return result;
}

long QoPekIniFile::WriteQopekIni(const QString& section, const QString& entry, const QString& data)
{
    PEK_TRC1("-->QoPekIniFile::WriteQopekIni, szSection=%s, szEntry=%s", PEK_CZ(section), PEK_CZ(entry));
    QoHmiSettingsQt settings;
    settings.defineDefaultFormat(QStringLiteral("ini"));
    long lError = settings.writeEntry(iniKey(section), entry, QVariant(data));
    // Positive codes are reported as success, so callers only have to tell 0 from a negative
    // error.
    if (lError > 0)
        lError = 0;
    PEK_TRC1("<--QoPekIniFile::WriteQopekIni, lError=0x%lX", lError);
    return lError;
}
