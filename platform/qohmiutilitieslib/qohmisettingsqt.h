#pragma once
// Stand-in of the HMI settings service over plain ini files.
//
// A key "file/group" addresses the group of the ini file "<file>.ini" in the
// "cfg" folders of the areas (user, oem, addon, product tree); reading takes
// an entry from the first area that has it, writing goes to the user area.
// Values are handed over as their raw text after the "=": comments after a
// value, commas and backslashes are the caller's business.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QoHmiSettingsQt
{
public:
    QoHmiSettingsQt() = default;

    // Negative on error; an entry that does not exist gives an invalid variant.
    long readConfigEntry(const QString& key, const QString& entry, QVariant& value);
    // As readConfigEntry, from the installation's areas only (oem, addon, the
    // product tree): what a user writes into the user area never counts here.
    long readInstallationEntry(const QString& key, const QString& entry, QVariant& value);
    // Entry names of the group (first appearance order); negative when no area has the group.
    long listEntries(const QString& key, QStringList& entries, int caseSensitivity);
    // One value per name, invalid for a missing entry; negative on error.
    long readConfigEntries(const QString& key, const QStringList& entries, QList<QVariant>& values);
    long defineDefaultFormat(const QString& format);
    // Writes into the user area's file; 0 on success, negative on error.
    long writeEntry(const QString& key, const QString& entry, const QVariant& value);

    // The ini file a key's file part names, in the user area (written there).
    static QString userIniPath(const QString& fileBase);
};
