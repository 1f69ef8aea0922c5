#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes of the tests. A file that cannot be read gives
// "<missing>", so a comparison with expected bytes fails visibly.
QByteArray readFile(const QString& path);
// Creates the folder; true when every byte was written.
bool writeFile(const QString& path, const QByteArray& content);
