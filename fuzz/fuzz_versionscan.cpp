// Any bytes as a control version file, scanned by the version reader's tag
// scanner for the components and tags the reader asks for. Beyond "no crash",
// it checks what the callers rely on: the index only moves forward, a result
// has no white space at its ends, and a search on an empty text leaves the
// index as it was.

#include "qopekxmlversion.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define QOPEK_FUZZ_MAX_LEN 4096
#include "fuzzmaxlen.h"

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_versionscan: %s\n", what);
    std::abort();
}

struct Search
{
    const char* section;
    const char* name;
    const char* tag;
};

const Search s_searches[] = {
    {"", "", "Version"},
    {"", "", "Name"},
    {"Component", "NCK", "Path"},
    {"Component", "Numeric Control", "Version"},
    {"Component", "-GL", "Name"},
    {"Component", "*", "Version"},
    {"Component", "*PLC*", "Name"},
    {"Component", "ORVANTA", "Name"},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const Search& search : s_searches) {
        // Resumed as the reader resumes: from where the last match left the index.
        int index = 1;
        for (int round = 0; round < 3; ++round) {
            const int before = index;
            const QString value =
                QoPekXmlVersion::getValueFromTagXML(index, text, QString::fromLatin1(search.section),
                                                    QString::fromLatin1(search.name), QString::fromLatin1(search.tag));
            if (index < before)
                fail("index moved back");
            if (text.isEmpty() && index != before)
                fail("empty text moved the index");
            if (value != value.trimmed())
                fail("result not trimmed");
            if (value.isEmpty())
                break;
        }
    }
    return 0;
}
