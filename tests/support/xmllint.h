#pragma once
// Debian's xmllint as an independent check of the XML files the library writes.

#include <QString>

// Whether "xmllint --noout" accepts the file; its complaints in *pOutput.
bool xmllintAccepts(const QString& szFile, QString* pOutput);
