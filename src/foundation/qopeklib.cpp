/*
 * Loads a shared library by name and hands out the object made by a creator function it exports.
 * createLibraryInterface gets the library from LoadQoPekLibrary when none is held yet, keeps it in
 * m_pQoPekLibrary and resolves the creator there on that and later calls. A failed load or lookup
 * is traced and gives a null pointer. The held library is unloaded only in the destructor, so
 * objects made by its creator must be finished with before then.
 */
#include "qopeklib.h"

#include "qopektrace_p.h"

#include <qohmifileaccessqt.h>

namespace {

typedef void* (*CreatorFunction)();

// The loader's failure line is tested against the host's general trace object.
const volatile unsigned s_hostInitialBits = 0x7FFFFFFF;
const volatile unsigned s_hostInitialFlags = 0;
QoTrcCachedInfo_ s_hostTrcCache = {&s_hostInitialBits, &s_hostInitialFlags};

// Same order of tests as pekTrcQuickIf, on the host's cache and trace object. Every bit of mask
// must be set and bits must reach level: 0x10000002 gets PEK_LVL1 with PEK_TRC_DIALOG as far as
// accurateIf, but PEK_LVL2 is refused.
bool hostTrcIf(unsigned level, unsigned mask)
{
    const unsigned bits = *s_hostTrcCache.pBits;
    if ((bits & mask) != mask)
        return false;
    if (*s_hostTrcCache.pFlags & 1u)
        return false;
    if (bits < level)
        return false;
    return QoTrc::accurateIf(level, mask, &s_hostTrcCache, &QoTrc::qoTrcObj);
}

} // namespace

QoPekLib::QoPekLib() : QLibrary(), m_pQoPekLibrary(nullptr)
{
    PEK_TRC0("-->QoPekLib::QoPekLib");
    PEK_TRC0("<--QoPekLib::QoPekLib");
}

QoPekLib::~QoPekLib()
{
    PEK_TRC0("-->QoPekLib::~QoPekLib");
    if (m_pQoPekLibrary) {
        // Deleting a QLibrary object does not unload the library, so unload() has to come first.
        const bool bRet = m_pQoPekLibrary->unload();
        PEK_TRC1("QoPekLib:unload bRet=%d", bRet);
        delete m_pQoPekLibrary;
        m_pQoPekLibrary = nullptr;
    }
    PEK_TRC0("<--QoPekLib::~QoPekLib");
}

void* QoPekLib::createLibraryInterface(const QString& szLibName, const char* szLibCreaterFunction)
{
    PEK_TRC1("-->QoPekLib::createLibraryInterface, szLibName=%s, szLibCreaterFunction=%s", PEK_CZ(szLibName),
             szLibCreaterFunction ? szLibCreaterFunction : "");
    m_szLibName = szLibName;
    if (!m_pQoPekLibrary) {
        m_pQoPekLibrary = LoadQoPekLibrary(nullptr, szLibName);
        PEK_TRC1("LoadQoPekLibrary returned 0x%p", static_cast<void*>(m_pQoPekLibrary));
    }
    if (!m_pQoPekLibrary) {
        PEK_TRC1("ERROR: m_pQoPekLibrary=0");
        return nullptr;
    }
    // The creator is found by its plain symbol name, so the library must export it with C linkage,
    // without parameters and returning a pointer.
    auto creator = reinterpret_cast<CreatorFunction>(m_pQoPekLibrary->resolve(szLibCreaterFunction));
    if (!creator) {
        PEK_TRC1("ERROR: Can not resolve creator method from library. Reason: %s",
                 PEK_CZ(m_pQoPekLibrary->errorString()));
        return nullptr;
    }
    void* pInterface = creator();
    PEK_TRC1("<--QoPekLib::createLibraryInterface, pInterface=%p", pInterface);
    return pInterface;
}

QLibrary* QoPekLib::LoadQoPekLibrary(QLibrary* pLibrary, const QString& libName)
{
    PEK_TRC1("-->QoPekLib::LoadQoPekLibrary, libName=%s", PEK_CZ(libName));
    if (pLibrary) {
        PEK_TRC1("QoPekLib::LoadQoPekLibrary() , weil pPekLibrary schon vorhanden");
        return pLibrary;
    }
    // One character replaces one, so iSlash is valid in libName too: "a\b\foo" gives
    // "a\b\libfoo.so". With a folder given there is no search, lFound stays 0 and load() alone
    // decides.
    QString szCopy = libName;
    szCopy.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int iSlash = szCopy.lastIndexOf(QLatin1Char('/'));
    QString szPath;
    long lFound = 0;
    if (iSlash < 0) {
        QoHmiFileAccessQt fileAccess;
        lFound = fileAccess.searchFile(osLibraryName(libName), QStringLiteral("appl"), szPath);
    } else {
        // The folder part as given (backslashes kept), the file name in this platform's form.
        szPath = libName.left(iSlash + 1) + osLibraryName(libName.mid(iSlash + 1));
    }
    if (lFound < 0) {
        PEK_TRC1("%s library was not found on this system.", PEK_CZ(libName));
        return nullptr;
    }
    auto* pNew = new QLibrary(szPath);
    if (!pNew->load()) {
        if (hostTrcIf(PEK_LVL0, PEK_TRC_DIALOG))
            pekTrcLine(__LINE__, __FILE__, PEK_LVL0 | PEK_TRC_DIALOG)(
                "ERROR: LoadQoPekLibrary: Can not load %s library although it was found. Reason: %s",
                PEK_CZ(libName), PEK_CZ(pNew->errorString()));
        PEK_TRC1("something went wrong, deleting pPekLibrary");
        delete pNew;
        return nullptr;
    }
    PEK_TRC1("QoPekLib::LoadQoPekLibrary; load returned true");
    return pNew;
}

QString QoPekLib::osLibraryName(const QString& name)
{
    // On Linux a library file is lib<name>.so, placed in the name's own folder.
    return QStringLiteral("lib") + name + QStringLiteral(".so");
}
