#pragma once
// The configuration reader of one configuration read: reads the control into
// reader-side records on the configuration-read thread and reports progress.
//
// Values that cannot be read are no errors: the reader stores a marker text
// where a rule says so and lists the value as a failed read otherwise.

#include "qopeklogic_export.h"

#include <qomd.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct TestSpecificParameterNames;
class QoPekCU;
class QoPekGeneralMachineDataIO;
class QoPekIOAxis;
class QoPekIODrive;
class QoPekNCK_IO;
class QoPekSysInfoIO;
class QoPekVariantBasedMap;
class QoPekDataIOPriv;

// Appends each entry of [first, last) without its first character ("p9501"
// gives "9501") to target, unless known holds that key. target itself is not
// searched: an entry given twice is appended twice.
QOPEKLOGIC_EXPORT void appendUniqueParameterNumbers(QVector<QString>::const_iterator first,
                                                    QVector<QString>::const_iterator last, const QStringList& known,
                                                    QStringList& target);

class QOPEKLOGIC_EXPORT QoPekDataIO : public QObject
{
    Q_OBJECT
public:
    // Copies the name lists (none: empty lists). With bLoadAxis the axis list
    // of the drive configuration is read now.
    QoPekDataIO(TestSpecificParameterNames* pNames, const QString& szLanguage, bool bLoadAxis);
    ~QoPekDataIO() override;

    // Read steps, in the order the read job calls them. False only when the
    // step's list cannot be had.
    bool readCuData();
    bool readDriveData();
    bool readAxisData();
    bool readGeneralMD();
    bool readNCK();
    bool readSysInfo();

    // Values by the object's handle into target; failed reads are listed under
    // the label. lDoType 70 (an HLA drive) stores "0" for what cannot be read.
    void readMD(long lHandle, const QStringList& names, QoPekVariantBasedMap* pTarget, const QString& szLabel,
                long lDoType);
    // Machine data of an access area and unit into target.
    void readMD(QomdAccEnum accType, long lUnit, const QStringList& names, QoPekVariantBasedMap* pTarget,
                const QString& szLabel);
    // Control variables as texts ("#" each when the service fails); its code.
    long readVar(const QStringList& names, QStringList& values);
    // Every control unit has finished booting (its 3988 reads "800").
    bool allCusAreAccessable();

    // Display attributes of values just read: of a drive object, control unit
    // or module by its handle, and of machine data by their numbers.
    void findAttributes(long lHandle, const QStringList& names, QoPekVariantBasedMap* pObject,
                        const QString& szObjectName);
    void findAttributes(QOACX_AREA area, QOLIST_ENUM list, QomdAccEnum accType, long lUnit, const QStringList& names,
                        const QMap<QString, long>& numbers, QoPekVariantBasedMap* pObject, const QString& szObjectName);
    // Makes the service load the drive objects' parameter descriptions; 0 or
    // the service's first error.
    long mapDrvItemIfNecessary(long lHandle);

    // Written by the caller's thread, read by the reading thread at its checks.
    void setReadCanceled(bool bCanceled);
    bool isReadCanceled() const;
    void setProgressBase(int iProgressBase);
    int getProgressBase() const;

    QString getLanguage() const;
    TestSpecificParameterNames getTestSpecificParameterNames() const;

    // What was read; the objects stay owned by the reader.
    QVector<QoPekCU*> getCUs() const;
    QVector<QoPekIODrive*> getDrives() const;
    QVector<QoPekIOAxis*> getAxes() const;
    QoPekGeneralMachineDataIO* getGeneralMD() const;
    QoPekNCK_IO* getNCK() const;
    QoPekSysInfoIO* getSysInfo() const;
    QVector<unsigned long> getElectronicAxisNumbers() const;
    QVector<unsigned long> getAxisNumbers() const;
    unsigned long getNumAxes() const;
    QStringList getFailedReads() const;
    bool hasNcSafety() const;

Q_SIGNALS:
    void readProgressChanged(const QString& argProgressText, int argPercent);

private:
    friend class QoPekDataIOPriv;
    std::unique_ptr<QoPekDataIOPriv> const d;
};
