#pragma once
// Stand-in of the operator software's file service. Paths are absolute; the
// control's memory card "//NC/CF_CARD" maps to a folder of the simulated control.

#include <QString>

class QoFileSvc
{
public:
    static long exist(const QString& path, bool& exists);
    static long createFolder(const QString& path, bool bCreateParentFolders);
    static long remove(const QString& path);
    static long copyFile(const QString& source, const QString& target, bool overwrite);
    static long moveFile(const QString& source, const QString& target, bool overwrite);

    // The local path a service path stands for ("//NC/CF_CARD/..." mapped).
    static QString localPath(const QString& path);
    // Folder standing for the control's card (default: <hmi root>/nc_cf_card).
    static void setCardFolder(const QString& folder);
    static QString cardFolder();
};
