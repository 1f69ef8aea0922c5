// A library that loads but exports no creator.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT int tc_something_else()
{
    return 1;
}
