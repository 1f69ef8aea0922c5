#pragma once
// Stand-in of the trace service's session file parser. A trace settings file:
//   <?xml version="1.0" encoding="UTF-8"?>
//   <traceSettings version="...">
//     <traceCaptureSetup>...</traceCaptureSetup>
//     <traceDisplaySetup>...</traceDisplaySetup>
//   </traceSettings>
// The two setups are handed out as the text of their elements, unchanged.

#include <QString>

class SessionFileParser
{
public:
    SessionFileParser();
    ~SessionFileParser();

    // True on failure (file missing, not well-formed, a setup missing); then
    // szErrorTag names what failed. szVersion gets the file's version.
    bool GetTraceSetup(const QString& szFile, QString& szCaptureSetup, QString& szDisplaySetup, QString& szVersion,
                       bool& bReserved, QString& szErrorTag);
};
