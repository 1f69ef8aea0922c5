#pragma once
// The fixed vocabulary of values that tests select and that templates and
// sessions store as text: test subtypes, axis and safe directions, and the
// safe speed (SG) and safely limited speed (SLS) levels.

#include "qopeklogic_export.h"

#include <QMap>
#include <QString>

class QOPEKLOGIC_EXPORT QoPekSubTypes
{
public:
    // The names double as the values of a test's "SubType" selection.
    enum SubType : int {
        SPL = 0,
        B_CU = 1,
        B_PS = 2,
        B_CU_SBC = 3,
        B_PS_SBC = 4,
        E_PS = 5,
        E_PS_ENC = 6,
        E_PS_SBC = 7,
        E_PS_ENC_SBC = 8,
        E_KX31 = 9,
        E_KX31_ENC = 10,
        E_KX31_SBC = 11,
        E_KX31_ENC_SBC = 12,
    };

    static QoPekSubTypes* getInstance();
    static void destroyInstance();

    virtual ~QoPekSubTypes();
    QoPekSubTypes(const QoPekSubTypes& other);
    QoPekSubTypes& operator=(const QoPekSubTypes& other);

    // Empty for a value outside the table.
    QString getName(QoPekSubTypes::SubType eSubType) const;
    // Exact match; SPL for a name that is not in the table.
    QoPekSubTypes::SubType getSubType(QString szName) const;

private:
    QoPekSubTypes();

    QMap<QoPekSubTypes::SubType, QString> m_mapSubTypeToName;
    QMap<QString, QoPekSubTypes::SubType> m_mapNameToSubType;

    static QoPekSubTypes* m_instance;
};

// Direction of an axis motion: ids "POSITIVE" and "NEGATIVE", stored in
// templates as "True" and "False".
class QOPEKLOGIC_EXPORT QoPekAxisDirections
{
public:
    QoPekAxisDirections(const QoPekAxisDirections& other);
    QoPekAxisDirections& operator=(const QoPekAxisDirections& other);

    static QString getIdFromIndex(int iIndex);
    static int getIndexFromId(const QString& szId);
    static QString getComboTextFromIndex(int iIndex);
    static QString getComboTextFromId(const QString& szId);
    // Anything but the exact first id gives the second template text.
    static QString getTemplateTextFromId(const QString& szId);
    // Anything but the first template text (any case) gives the second id.
    static QString getIdFromTemplateText(const QString& szTemplateText);

private:
    QoPekAxisDirections();
    virtual ~QoPekAxisDirections();
};

// Safe direction: ids "SDI_POSITIVE" and "SDI_NEGATIVE", stored in templates
// as "SDI+" and "SDI-".
class QOPEKLOGIC_EXPORT QoPekSafeDirections
{
public:
    QoPekSafeDirections(const QoPekSafeDirections& other);
    QoPekSafeDirections& operator=(const QoPekSafeDirections& other);

    static QString getIdFromIndex(int iIndex);
    static int getIndexFromId(const QString& szId);
    static QString getComboTextFromIndex(int iIndex);
    static QString getComboTextFromId(const QString& szId);
    static QString getTemplateTextFromId(const QString& szId);
    static QString getIdFromTemplateText(const QString& szTemplateText);

private:
    QoPekSafeDirections();
    virtual ~QoPekSafeDirections();
};

// Safe speed levels 1 to 3 ("SG1" to "SG3").
class QOPEKLOGIC_EXPORT QoPekSgLevel
{
public:
    QoPekSgLevel() = default;
    QoPekSgLevel(const QoPekSgLevel&) = default;
    QoPekSgLevel& operator=(const QoPekSgLevel&) { return *this; }
    QoPekSgLevel& operator=(QoPekSgLevel&&) { return *this; }

    static QString getStringFromLevel(int iLevel);
    // "SG" and one digit; the digit may be any, -1 for anything else.
    static int getLevelFromString(const QString& szText);
};

// Safely limited speed levels 1 to 4 ("SLS1" to "SLS4").
class QOPEKLOGIC_EXPORT QoPekSlsLevel
{
public:
    QoPekSlsLevel() = default;
    QoPekSlsLevel(const QoPekSlsLevel&) = default;
    QoPekSlsLevel& operator=(const QoPekSlsLevel&) { return *this; }
    QoPekSlsLevel& operator=(QoPekSlsLevel&&) { return *this; }

    static QString getStringFromLevel(int iLevel);
    // "SLS" and one digit; the digit may be any, -1 for anything else.
    static int getLevelFromString(const QString& szText);
};
