#pragma once
// Base of a test's section in the session file: the elements the result of
// every test has in common, and their way between the test and the file.

#include "qopeklogic_export.h"
#include "qopekxmlfilebase.h"

class QOPEKLOGIC_EXPORT QoPekXmlFileResultBase : public QoPekXmlFileBase
{
public:
    explicit QoPekXmlFileResultBase(QoPekTest* pTest);
    QoPekXmlFileResultBase(const QoPekXmlFileResultBase& other);
    QoPekXmlFileResultBase& operator=(const QoPekXmlFileResultBase& other);
    ~QoPekXmlFileResultBase() override;

protected:
    // The slots updateXmlFromDataCommon() takes; a section's own begin after them.
    static constexpr int s_iCommonResultSlots = 18;

    // The twenty common elements; the prefixes must be set before.
    void addCommonXmlResultElements();
    // The element named szNotTestedElemName is kept exactly while the test
    // counts as not tested. Always 0.
    long updateXmlFromDataCommon(const QString& szNotTestedElemName);
    // -1 when a template is active and the key or the name in the section is
    // not the test's; the values are applied all the same.
    long updateDataFromXmlCommon();
    // The current drive's safety checksums, only online; a null name means
    // "<prefix>ChecksumDrive". False when not written.
    bool updateChecksumDrive(const QString& szChecksumElemName);

private:
    // The prefixed names updateDataFromXmlCommon() reads, made once with the
    // prefixes they were made with (a section's copies share them); made
    // again when a prefix has changed since.
    enum { s_iCommonNames = 7 };
    const QString* commonNames();
    QString m_szNamedTestPrefix;
    QString m_szNamedSuccessPrefix;
    QString m_szNamedConditionPrefix;
    QString m_aszCommonNames[s_iCommonNames];
};
