#pragma once
// Section objects written into a file and read back the way the session and
// template writers and readers of the logic handle them: refresh, skip the
// first element, enclose the rest in the second; after reading, set every
// collected element and attribute by name, then apply.

#include <QString>
#include <QVector>

class QoPekXmlFileBase;

struct SectionFileOptions
{
    QString szRootName = QStringLiteral("AcceptanceTestResults");
    // Template form: each section inside the group element named by its first element.
    bool bGroupElement = false;
    // Leaves written with the sections' default values, as a template created from the test types.
    bool bDefaultValues = false;
};

// False when the file could not be written.
bool writeSectionFile(const QString& fileName, const QVector<QoPekXmlFileBase*>& sections,
                      const SectionFileOptions& options = SectionFileOptions());
// Each section takes the elements inside its enclosing element; returns the
// sections' results of updateDataFromXml in order, or an empty vector when
// the file cannot be read (errorText then says why).
QVector<long> readSectionFile(const QString& fileName, const QVector<QoPekXmlFileBase*>& sections,
                              QString* pErrorText = nullptr);
