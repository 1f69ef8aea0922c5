/*
 * Translates between the ids, indexes and texts of test subtypes, directions and levels. Subtypes
 * are served by a lazily created singleton whose constructor fills one map for each way of lookup
 * from a single name array. The axis and safe direction classes keep no state here and forward to
 * one constant two-entry table each, so they differ only in their strings. The level classes build
 * and parse short texts made of a prefix and one digit. Unknown input gives an empty string, -1 or
 * a fixed fallback entry, depending on the lookup.
 */
#include "qopeksubtypes.h"

#include "../foundation/qopektrace_p.h"

namespace {

// The position of a name is its SubType value, because the constructor casts the array index.
// Names and enum must therefore keep the same order: inserting one in the middle of only one of
// them shifts each later pair.
const char* const s_subTypeNames[] = {"SPL",        "B_CU",       "B_PS",          "B_CU_SBC",     "B_PS_SBC",
                                      "E_PS",       "E_PS_ENC",   "E_PS_SBC",      "E_PS_ENC_SBC", "E_KX31",
                                      "E_KX31_ENC", "E_KX31_SBC", "E_KX31_ENC_SBC"};
// Taken from the array itself, so a name added above is registered without a second edit.
const int s_subTypeCount = int(sizeof(s_subTypeNames) / sizeof(s_subTypeNames[0]));

// One two-entry table of a direction kind, by index.
struct DirectionTable
{
    // The three arrays run in parallel: entry 0 of each belongs to the positive direction, entry 1
    // to the negative.
    const char* id[2];
    const char* comboTextId[2];
    const char* templateText[2];

    QString idAt(int iIndex) const
    {
        return (iIndex == 0 || iIndex == 1) ? QString::fromLatin1(id[iIndex]) : QString();
    }

    int indexOf(const QString& szId) const
    {
        // The comparison is case-sensitive, so "positive" is not found in the axis table and gives
        // -1.
        for (int i = 0; i < 2; ++i) {
            if (szId == QLatin1String(id[i]))
                return i;
        }
        return -1;
    }

    QString comboTextAt(int iIndex) const
    {
        return (iIndex == 0 || iIndex == 1) ? QString::fromLatin1(comboTextId[iIndex]) : QString();
    }

    QString templateTextOf(const QString& szId) const
    {
        // Falls back to entry 1 for whatever is not the first id. In the axis table "POSITIVE"
        // gives "True", while "NEGATIVE", an unknown id and an empty one all give "False".
        return QString::fromLatin1(templateText[szId == QLatin1String(id[0]) ? 0 : 1]);
    }

    QString idOfTemplateText(const QString& szTemplateText) const
    {
        // Case is ignored here, unlike in indexOf: "true" and "TRUE" both give "POSITIVE" from the
        // axis table. Any other text, even an empty one, gives the second id.
        const bool bFirst = szTemplateText.compare(QLatin1String(templateText[0]), Qt::CaseInsensitive) == 0;
        return QString::fromLatin1(id[bFirst ? 0 : 1]);
    }
};

const DirectionTable s_axisDirections = {
    {"POSITIVE", "NEGATIVE"}, {"AXDIR_POSITIVE", "AXDIR_NEGATIVE"}, {"True", "False"}};
const DirectionTable s_safeDirections = {
    {"SDI_POSITIVE", "SDI_NEGATIVE"}, {"SDI_POSITIVE", "SDI_NEGATIVE"}, {"SDI+", "SDI-"}};

// A prefix followed by exactly one decimal digit: the digit's value, else -1.
int levelAfterPrefix(const QString& szText, const QLatin1String& prefix)
{
    // The length test comes first and makes the at() below valid. With the prefix "SG" the text
    // must have three characters: "SG2" gives 2, while "SG", "SG12" and "sg2" give -1.
    if (szText.size() != prefix.size() + 1 || !szText.startsWith(prefix, Qt::CaseSensitive))
        return -1;
    const QChar digit = szText.at(prefix.size());
    // Compared with '0' to '9' directly, since QChar::isDigit would also accept decimal digits of
    // other scripts, for which the subtraction below gives wrong values.
    if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
        return -1;
    return digit.unicode() - '0';
}

} // namespace

QoPekSubTypes* QoPekSubTypes::m_instance = nullptr;

// Fills both maps from the same pass over the array, so each name leads to its subtype and back
// again.
QoPekSubTypes::QoPekSubTypes()
{
    PEK_TRC0("->QoPekSubTypes::QoPekSubTypes");
    for (int i = 0; i < s_subTypeCount; ++i) {
        const SubType eSubType = static_cast<SubType>(i);
        const QString szName = QString::fromLatin1(s_subTypeNames[i]);
        m_mapSubTypeToName.insert(eSubType, szName);
        m_mapNameToSubType.insert(szName, eSubType);
    }
    PEK_TRC0("<-QoPekSubTypes::QoPekSubTypes");
}

QoPekSubTypes::~QoPekSubTypes()
{
    PEK_TRC0("->QoPekSubTypes::~QoPekSubTypes");
    PEK_TRC0("<-QoPekSubTypes::~QoPekSubTypes");
}

QoPekSubTypes::QoPekSubTypes(const QoPekSubTypes& other)
    : m_mapSubTypeToName(other.m_mapSubTypeToName), m_mapNameToSubType(other.m_mapNameToSubType)
{
}

QoPekSubTypes& QoPekSubTypes::operator=(const QoPekSubTypes& other)
{
    m_mapSubTypeToName = other.m_mapSubTypeToName;
    m_mapNameToSubType = other.m_mapNameToSubType;
    return *this;
}

QoPekSubTypes* QoPekSubTypes::getInstance()
{
    // Created on first use; each later call returns the same object until destroyInstance is
    // called.
    if (!m_instance)
        m_instance = new QoPekSubTypes;
    return m_instance;
}

// Pointers obtained earlier from getInstance dangle after this. Calling it twice is harmless, and
// the next getInstance builds a new object.
void QoPekSubTypes::destroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

QString QoPekSubTypes::getName(QoPekSubTypes::SubType eSubType) const
{
    // A subtype that is not in the map gives a null string.
    return m_mapSubTypeToName.value(eSubType);
}

QoPekSubTypes::SubType QoPekSubTypes::getSubType(QString szName) const
{
    // An unknown name gives SPL, so the result alone does not tell it from the real name "SPL".
    return m_mapNameToSubType.value(szName, SPL);
}

QoPekAxisDirections::QoPekAxisDirections() = default;
QoPekAxisDirections::~QoPekAxisDirections() = default;
QoPekAxisDirections::QoPekAxisDirections(const QoPekAxisDirections&) {}

QoPekAxisDirections& QoPekAxisDirections::operator=(const QoPekAxisDirections&)
{
    return *this;
}

QString QoPekAxisDirections::getIdFromIndex(int iIndex)
{
    return s_axisDirections.idAt(iIndex);
}

int QoPekAxisDirections::getIndexFromId(const QString& szId)
{
    return s_axisDirections.indexOf(szId);
}

QString QoPekAxisDirections::getComboTextFromIndex(int iIndex)
{
    return s_axisDirections.comboTextAt(iIndex);
}

QString QoPekAxisDirections::getComboTextFromId(const QString& szId)
{
    // An unknown id becomes index -1, which comboTextAt turns into a null string, so no separate
    // check is needed.
    return s_axisDirections.comboTextAt(s_axisDirections.indexOf(szId));
}

QString QoPekAxisDirections::getTemplateTextFromId(const QString& szId)
{
    return s_axisDirections.templateTextOf(szId);
}

QString QoPekAxisDirections::getIdFromTemplateText(const QString& szTemplateText)
{
    return s_axisDirections.idOfTemplateText(szTemplateText);
}

QoPekSafeDirections::QoPekSafeDirections() = default;
QoPekSafeDirections::~QoPekSafeDirections() = default;
QoPekSafeDirections::QoPekSafeDirections(const QoPekSafeDirections&) {}

QoPekSafeDirections& QoPekSafeDirections::operator=(const QoPekSafeDirections&)
{
    return *this;
}

QString QoPekSafeDirections::getIdFromIndex(int iIndex)
{
    return s_safeDirections.idAt(iIndex);
}

int QoPekSafeDirections::getIndexFromId(const QString& szId)
{
    return s_safeDirections.indexOf(szId);
}

QString QoPekSafeDirections::getComboTextFromIndex(int iIndex)
{
    return s_safeDirections.comboTextAt(iIndex);
}

QString QoPekSafeDirections::getComboTextFromId(const QString& szId)
{
    return s_safeDirections.comboTextAt(s_safeDirections.indexOf(szId));
}

QString QoPekSafeDirections::getTemplateTextFromId(const QString& szId)
{
    return s_safeDirections.templateTextOf(szId);
}

QString QoPekSafeDirections::getIdFromTemplateText(const QString& szTemplateText)
{
    return s_safeDirections.idOfTemplateText(szTemplateText);
}

// Levels 1 to 3 have a text, so 2 gives "SG2" while 0 and 4 give a null string.
QString QoPekSgLevel::getStringFromLevel(int iLevel)
{
    if (iLevel < 1 || iLevel > 3)
        return QString();
    return QStringLiteral("SG%1").arg(iLevel);
}

int QoPekSgLevel::getLevelFromString(const QString& szText)
{
    return levelAfterPrefix(szText, QLatin1String("SG"));
}

// Works like the SG variant but goes one level further, so 4 still gives "SLS4".
QString QoPekSlsLevel::getStringFromLevel(int iLevel)
{
    if (iLevel < 1 || iLevel > 4)
        return QString();
    return QStringLiteral("SLS%1").arg(iLevel);
}

int QoPekSlsLevel::getLevelFromString(const QString& szText)
{
    return levelAfterPrefix(szText, QLatin1String("SLS"));
}
