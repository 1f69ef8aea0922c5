#pragma once
// Texts and descriptions of the simulated control's machine-data service:
// parameter, array-element and enumeration texts of the drive objects, units
// of parameters and machine data, display descriptions, and the texts of PLC
// error codes.
//
// Drive-object texts come in text sets: a handle uses the set assigned to it,
// every other handle the default set "". Texts are kept per language
// ("eng", "deu", ...); units and descriptions do not depend on the language.

#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

namespace QoSim {

// The unit number that means "no unit".
constexpr long SIM_NO_UNIT = 5300;

class Texts
{
public:
    static Texts& instance();

    void reset();

    // --- drive-object texts ---
    void assignTextSet(long handle, const QString& set);
    QString textSet(long handle) const;
    void setParamText(const QString& set, const QString& language, long number, const QString& text);
    void setArrayText(const QString& set, const QString& language, long number, long index, const QString& text);
    void setEnumText(const QString& set, const QString& language, long number, long value, const QString& text);
    void setUnitNr(const QString& set, long number, long unit);
    // Empty, or SIM_NO_UNIT, when there is none.
    QString paramText(const QString& set, const QString& language, long number) const;
    QString arrayText(const QString& set, const QString& language, long number, long index) const;
    QString enumText(const QString& set, const QString& language, long number, long value) const;
    long unitNr(const QString& set, long number) const;

    // --- machine data, by the description area (0 general, 3 axis) and number ---
    void setMdUnitNr(long acxArea, long number, long unit);
    long mdUnitNr(long acxArea, long number) const;

    // --- display descriptions, by access area and number ---
    void setDriveParamDescription(long accArea, long number, unsigned displayType, unsigned decimals);
    bool driveParamDescription(long accArea, long number, unsigned* displayType, unsigned* decimals) const;
    void setMdDescription(long accArea, long number, unsigned displayType);
    bool mdDescription(long accArea, long number, unsigned* displayType) const;

    // --- PLC error codes (32-bit codes, compared on their low 32 bits) ---
    void setPlcErrorText(const QString& language, long code, const QString& text, const QString& detail);
    bool plcErrorText(const QString& language, long code, QString* text, QString* detail) const;

    // Language of a text object that was never initialised; "eng" after reset().
    void setDefaultLanguage(const QString& language);
    QString defaultLanguage() const;

private:
    Texts();
    // Text set, lower-case language, number and index or value: compared
    // field by field, so a lookup builds no text.
    struct Key
    {
        QString set;
        QString language;
        long number;
        long sub;
        bool operator<(const Key& other) const
        {
            if (number != other.number)
                return number < other.number;
            if (sub != other.sub)
                return sub < other.sub;
            if (set != other.set)
                return set < other.set;
            return language < other.language;
        }
    };
    static Key key(const QString& set, const QString& language, long number, long sub = 0);

    mutable QMutex m_mutex;
    QMap<long, QString> m_handleSets;
    QMap<Key, QString> m_paramTexts;
    QMap<Key, QString> m_arrayTexts;
    QMap<Key, QString> m_enumTexts;
    QMap<Key, long> m_units;
    QMap<QPair<long, long>, long> m_mdUnits;
    QMap<QPair<long, long>, QPair<unsigned, unsigned>> m_paramDescriptions;
    QMap<QPair<long, long>, unsigned> m_mdDescriptions;
    QMap<QPair<QString, quint32>, QPair<QString, QString>> m_plcErrors;
    QString m_defaultLanguage;
};

inline Texts& texts()
{
    return Texts::instance();
}

} // namespace QoSim
