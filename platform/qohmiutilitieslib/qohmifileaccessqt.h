#pragma once
// Stand-in of the HMI file access. Everything is rooted at one folder: the
// environment variable QOPEK_HMI_ROOT, or what setHmiRoot() was given. Below it
// the product tree "orvanta/korvan/hmi/<area>" and the areas "user", "oem" and
// "addon", each with "<area>" subfolders such as "appl" and "cfg".

#include <QString>
#include <QStringList>

class QoHmiFileAccessQt
{
public:
    QoHmiFileAccessQt() = default;

    // The HMI installation folder (the root).
    QString hmiInstallDirectory() const;
    // Whether the installation uses the product folder structure below the root.
    bool workingOnDirStruct() const;
    // Looks for fileName in the area folder of user, oem, addon and the product
    // tree, in this order; 0 and the full path when found, negative otherwise.
    long searchFile(const QString& fileName, const QString& area, QString& foundPath) const;
    // Absolute path of a named HMI folder ("user", "oem", "addon"), with an
    // optional name below it.
    QString makeAbsolutePathName(const QString& folder, const QString& name) const;

    // The folders searchFile walks for an area, highest priority first.
    static QStringList areaFolders(const QString& area);

    // --- host and test support ---
    static void setHmiRoot(const QString& root); // empty: back to QOPEK_HMI_ROOT
    static QString hmiRoot();
    static QString productFolder(); // root + "/orvanta/korvan/hmi"
};
