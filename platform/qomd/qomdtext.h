#pragma once
// Stand-in of the machine-data text service: units, enumeration texts and
// descriptions of the drive parameters of one drive object, units of machine
// data, and the texts of PLC error codes, from the simulated control.
//
// An object serves what its last successful init prepared it for: a drive
// object (by handle, in a language) or a machine-data area. The init
// operations answer 0 when the object cannot be served, 1 otherwise; a failed
// init keeps what the object was prepared for before. Each object is used by
// one thread.

#include "qomd.h"

#include <QString>

class QoMdText
{
public:
    // Null when the text service cannot be had (fault "QoMdText::createObject").
    static QoMdText* createObject(const char* clientName);
    static void deleteObject(QoMdText*& pText);

    // The parameters of the drive object with the handle; p108 is the object's
    // type as the drive reports it.
    long init(long handle, const char* language, long p108);
    // The machine data of an area (QOACX_AREA_AXIS with the axis number, or
    // QOACX_AREA_GENERAL with 0).
    long init(QOACX_AREA area, QOLIST_ENUM list, long unit, const char* language, long reserved, bool bTexts);
    // As the three-argument form; the flags ask for texts and array texts too.
    long init(long handle, const char* language, long p108, bool bTexts, bool bArrayTexts);

    // The unit of a parameter or machine datum; 5300 when it has none.
    long GetUnitNr(long number);
    // Empty when there is no text.
    QString GetTextEnum(long number, long value);
    QString GetTextParam(long number);
    QString GetTextArray(long number, long index);

    // Text and detail of a PLC error code in the object's language (the
    // service's default language before any init); 0 when the code has texts.
    long GetLumoErrorText(long lErrNo, QString& rText, QString& rDetail);

    QString clientName() const { return m_szClientName; }

private:
    explicit QoMdText(const QString& clientName) : m_szClientName(clientName) {}
    ~QoMdText() = default;
    long enter(const char* call, const QString& detail) const;

    enum class Mode { None, Drive, MachineData };

    QString m_szClientName;
    Mode m_mode = Mode::None;
    QString m_szTextSet;
    QString m_szLanguage;
    long m_lAcxArea = 0;
};
