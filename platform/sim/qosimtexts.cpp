/*
 * Stores texts, units and display descriptions in maps and answers lookups from them. Each setter
 * overwrites the entry of the same key, and each lookup of a missing key gives an empty text,
 * SIM_NO_UNIT or false. Drive-object texts are found in two moves: textSet() turns a handle into a
 * set name, which the caller then passes to the text lookups. One mutex guards all maps, and a
 * control reset empties them.
 */
#include "qosimtexts.h"

#include "qosimcontrol.h"

#include <QMutexLocker>

namespace QoSim {

Texts& Texts::instance()
{
    static Texts s_texts;
    return s_texts;
}

Texts::Texts() : m_defaultLanguage(QStringLiteral("eng"))
{
    control().addResetHandler(QStringLiteral("texts"), [this] { reset(); });
}

void Texts::reset()
{
    QMutexLocker lock(&m_mutex);
    m_handleSets.clear();
    m_paramTexts.clear();
    m_arrayTexts.clear();
    m_enumTexts.clear();
    m_units.clear();
    m_mdUnits.clear();
    m_paramDescriptions.clear();
    m_mdDescriptions.clear();
    m_plcErrors.clear();
    m_defaultLanguage = QStringLiteral("eng");
}

// Setters and lookups both build their keys here, so "ENG" and "eng" reach the same entry. The set
// name is not changed and stays case-sensitive. A parameter text has no index and leaves sub at 0.
Texts::Key Texts::key(const QString& set, const QString& language, long number, long sub)
{
    return Key{set, language.toLower(), number, sub};
}

void Texts::assignTextSet(long handle, const QString& set)
{
    QMutexLocker lock(&m_mutex);
    m_handleSets.insert(handle, set);
}

QString Texts::textSet(long handle) const
{
    QMutexLocker lock(&m_mutex);
    // A handle without an assignment gives the empty string, which is the name of the default set,
    // so callers can use the result unchecked.
    return m_handleSets.value(handle);
}

void Texts::setParamText(const QString& set, const QString& language, long number, const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_paramTexts.insert(key(set, language, number), text);
}

void Texts::setArrayText(const QString& set, const QString& language, long number, long index, const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_arrayTexts.insert(key(set, language, number, index), text);
}

void Texts::setEnumText(const QString& set, const QString& language, long number, long value, const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_enumTexts.insert(key(set, language, number, value), text);
}

void Texts::setUnitNr(const QString& set, long number, long unit)
{
    QMutexLocker lock(&m_mutex);
    // Units do not depend on the language, so it is left empty here and in unitNr(); the two must
    // agree or no unit is found.
    m_units.insert(key(set, QString(), number), unit);
}

QString Texts::paramText(const QString& set, const QString& language, long number) const
{
    QMutexLocker lock(&m_mutex);
    return m_paramTexts.value(key(set, language, number));
}

QString Texts::arrayText(const QString& set, const QString& language, long number, long index) const
{
    QMutexLocker lock(&m_mutex);
    return m_arrayTexts.value(key(set, language, number, index));
}

QString Texts::enumText(const QString& set, const QString& language, long number, long value) const
{
    QMutexLocker lock(&m_mutex);
    return m_enumTexts.value(key(set, language, number, value));
}

long Texts::unitNr(const QString& set, long number) const
{
    QMutexLocker lock(&m_mutex);
    return m_units.value(key(set, QString(), number), SIM_NO_UNIT);
}

void Texts::setMdUnitNr(long acxArea, long number, long unit)
{
    QMutexLocker lock(&m_mutex);
    m_mdUnits.insert(qMakePair(acxArea, number), unit);
}

long Texts::mdUnitNr(long acxArea, long number) const
{
    QMutexLocker lock(&m_mutex);
    return m_mdUnits.value(qMakePair(acxArea, number), SIM_NO_UNIT);
}

void Texts::setDriveParamDescription(long accArea, long number, unsigned displayType, unsigned decimals)
{
    QMutexLocker lock(&m_mutex);
    m_paramDescriptions.insert(qMakePair(accArea, number), qMakePair(displayType, decimals));
}

bool Texts::driveParamDescription(long accArea, long number, unsigned* displayType, unsigned* decimals) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_paramDescriptions.constFind(qMakePair(accArea, number));
    if (it == m_paramDescriptions.constEnd())
        return false;
    // Either output pointer may be null when the caller wants only the other value or only to know
    // whether a description exists. Without a description neither is written.
    if (displayType)
        *displayType = it->first;
    if (decimals)
        *decimals = it->second;
    return true;
}

void Texts::setMdDescription(long accArea, long number, unsigned displayType)
{
    QMutexLocker lock(&m_mutex);
    m_mdDescriptions.insert(qMakePair(accArea, number), displayType);
}

bool Texts::mdDescription(long accArea, long number, unsigned* displayType) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_mdDescriptions.constFind(qMakePair(accArea, number));
    if (it == m_mdDescriptions.constEnd())
        return false;
    if (displayType)
        *displayType = *it;
    return true;
}

void Texts::setPlcErrorText(const QString& language, long code, const QString& text, const QString& detail)
{
    QMutexLocker lock(&m_mutex);
    // The cast makes a code match however it was widened to long: -1 and 4294967295 both become
    // 0xFFFFFFFF. plcErrorText() builds its key the same way.
    m_plcErrors.insert(qMakePair(language.toLower(), static_cast<quint32>(code)), qMakePair(text, detail));
}

bool Texts::plcErrorText(const QString& language, long code, QString* text, QString* detail) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_plcErrors.constFind(qMakePair(language.toLower(), static_cast<quint32>(code)));
    if (it == m_plcErrors.constEnd())
        return false;
    if (text)
        *text = it->first;
    if (detail)
        *detail = it->second;
    return true;
}

void Texts::setDefaultLanguage(const QString& language)
{
    QMutexLocker lock(&m_mutex);
    // Kept as given, unlike the language in the keys, which is lower-cased at each lookup.
    m_defaultLanguage = language;
}

QString Texts::defaultLanguage() const
{
    QMutexLocker lock(&m_mutex);
    return m_defaultLanguage;
}

} // namespace QoSim
