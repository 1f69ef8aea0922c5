// A test-case library as the loader expects it: two creators with C linkage.
#include <QtGlobal>

static int s_firstMarker = 4711;
static int s_secondMarker = 815;

extern "C" Q_DECL_EXPORT void* qo_create_qopektestcases()
{
    return &s_firstMarker;
}

extern "C" Q_DECL_EXPORT void* qo_create_other()
{
    return &s_secondMarker;
}
