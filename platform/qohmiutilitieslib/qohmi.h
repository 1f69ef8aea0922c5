#pragma once
// Stand-in of the HMI helpers for created files.

#include <QString>

namespace QoHmi {
// Gives a created file or folder the HMI's owner group; 0 on success.
long setOwnerGroup(const QString& path);
} // namespace QoHmi
