/*
 * Reads a machine's configuration through the control's data libraries into records: control units
 * with their KX31 modules, drives, axes, general machine data, NC kernel and system information.
 * Name lists are expanded once, readMD puts the values into a record's map, and findAttributes
 * then attaches units and display formats to the names that got a value. The read methods share
 * one private object, which owns the records and holds the cancel flag, the progress base and the
 * list of failed reads. readSysInfo uses what readNCK and readAxisData leave there, so it belongs
 * after them. A canceled unit, drive or axis read stops early and still returns true.
 */
#include "qopekdataio.h"
#include "qopekerrors.h"

#include "qopekinifile.h"
#include "qopekxmlversion.h"

#include "../foundation/qopektrace_p.h"
#include "qopekconfdata_p.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekparameterlistfilereader.h"
#include "qopekreaderrecords.h"
#include "qopektestbase.h"
#include "qopekvaluemaps_p.h"

#include <ccfgdoobj.h>
#include <ccfglist.h>
#include <cdcapi.h>
#include <qodvxtopoadapter.h>
#include <qomd.h>
#include <qomdtext.h>

#include <atomic>
#include <memory>

namespace {

// The list selectors for CCfgListDoObj::Create: this one yields the control units, the next one
// the drives.
constexpr unsigned long s_ulCuList = 2;
constexpr unsigned long s_ulDriveList = 4;
// Of the drive list, only objects of this type and of s_ulHlaType become drive records;
// readDriveData passes over the others.
constexpr unsigned long s_ulServoType = 11;
// Besides selecting drives, this type makes readMD store "0" for an unreadable value when the
// caller passes it as lDoType.
constexpr unsigned long s_ulHlaType = 70;
constexpr unsigned long s_ulKX31Type = 205;
// The unit number that means "no unit": findAttributes appends no "unit" attribute for it.
constexpr long s_lNoUnit = 5300;
// The one topology error after which readCuType asks a second time.
constexpr long s_lTopologyLanguageError = qopekErrorCode(0x80F10201u);

// Text for a query that failed, as opposed to "---", which marks a value the object does not have.
const QString& s_szNotReadable = qopekNotReadText();
const QString s_szNotApplicable = QStringLiteral("---");
const QString s_szCuTypeKey = QStringLiteral("CtrlDrvDevCUType");
const QString s_szTopologyLanguage = QStringLiteral("deu");

// Name lists of the fixed batches, written as the control's names are: a
// range "10011[0-5]" stands for "10011[0]" to "10011[5]".
const char* const s_cuBatch = "18 9781[0-1] 9782[0-1] 108 4799";

// Batches of 20 names, the last one of 6, which is why a range may be cut in two: 10025[0] ends
// the second batch and 10025[1-3] opens the third. readKX31 divides a module's progress share by
// six, the number of batches, so the two must change together.
const char* const s_kx31Batches[] = {
    "158 10090[0-3] 10000 10001 10002 10005[0-1] 10006 10003 10007 10009 10010[0-5]",
    "10011[0-5] 10017 10022[0-3] 10023[0-3] 10024[0-3] 10025[0]",
    "10025[1-3] 10026[0-3] 10027[0-3] 10028[0-3] 10030[0-3] 10031[0]",
    "10031[1-3] 10032[0-3] 10033[0-3] 10039[0-3] 10040 10041 10042[0-2]",
    "10042[3-5] 10043[0-5] 10044[0-5] 10045[0-4]",
    "10045[5] 10046 10047[0-3]",
};

// Read before the big batches to decide whether a drive is wanted at all. Parameter 108 is in none
// of the fixed drive batches, yet findAttributes needs its value, so it has to stay here.
const char* const s_driveDecisionBatch = "108 9501 9558 9601";

// Seven batches of 16 to 25 names. readDriveData gives each an eighth of the drive's progress
// share, so another batch means another divisor there. 121[0] must stay in the list, since
// readModuleType takes the component from it.
const char* const s_driveBatches[] = {
    "121[0] 128 148 9300 9301 9302 9306 9307 9309 9311 9312 9315 9316 9317 9318 9319 9320 9321[0] 9322[0]",
    "9323 9324 9325 9326 9328[0-11] 9329 9305 9330 9331[0]",
    "9331[1-3] 9363[0-3] 9334[0-1] 9335[0-1] 9362[0-1] 9342 9344 9345 9346 9347 9348 9368",
    "9349 9351 9352 9353 9354 9355 9356 9360 9364 9365 9366 9380 9381 9382 9383 9385 9386 9387 9388 9389",
    "9705 9357 9358 9559 9390[0-3] 9399[0-1] 9500 9511 9501 9503 9601 9602 9590[0-3] 9620[0-4]",
    "9620[5-7] 9653 9659 9708[0] 9714[0] 9728[0-2] 9729[0-2] 9770[0-3] 9780 9799 9801 9802 9810",
    "9821 9822[0-1] 9850 9851 9852 9858 9870[0-3] 9880 9890[0-2] 9899",
};

// Axis machine data with the numbers of their descriptions (0: none). The
// safety list is read for axes with NC-based safety only.
struct MdName
{
    // The full name including the index, exactly as it is requested and as it becomes the key in
    // the record.
    const char* name;
    // Elements of one array share a number: $MA_SAFE_VELO_LIMIT[0] to [3] all have 36931. An entry
    // with 0 is read like the others, but addNumbers leaves it out.
    long number;
};

// The entries are not in key order. The axis readMD and findAttributes therefore sort by key for
// their map access and come back to this order for the rest.
const MdName s_axisSafetyList[] = {
    {"$MA_SAFE_STANDSTILL_TOL", 36930},        {"$MA_SAFE_POS_LIMIT_MINUS[0]", 36935},
    {"$MA_SAFE_POS_LIMIT_PLUS[0]", 36934},     {"$MA_SAFE_POS_LIMIT_MINUS[1]", 36935},
    {"$MA_SAFE_POS_LIMIT_PLUS[1]", 36934},     {"$MA_SAFE_VELO_LIMIT[0]", 36931},
    {"$MA_SAFE_VELO_LIMIT[1]", 36931},         {"$MA_SAFE_VELO_LIMIT[2]", 36931},
    {"$MA_SAFE_VELO_LIMIT[3]", 36931},         {"$MA_SAFE_BRAKETEST_POS_TOL", 36967},
    {"$MA_SAFE_BRAKETEST_TORQUE", 36966},      {"$MA_SAFE_SS_DISABLE_INPUT", 36971},
    {"$MA_SAFE_POS_SELECT_INPUT", 36973},      {"$MA_SAFE_EXT_STOP_INPUT[0]", 36977},
    {"$MA_SAFE_EXT_STOP_INPUT[1]", 36977},     {"$MA_SAFE_EXT_STOP_INPUT[2]", 36977},
    {"$MA_SAFE_EXT_STOP_INPUT[3]", 36977},     {"$MA_SAFE_CAM_POS_PLUS[0]", 36936},
    {"$MA_SAFE_CAM_POS_PLUS[1]", 36936},       {"$MA_SAFE_CAM_POS_PLUS[2]", 36936},
    {"$MA_SAFE_CAM_POS_PLUS[3]", 36936},       {"$MA_SAFE_CAM_POS_MINUS[0]", 36937},
    {"$MA_SAFE_CAM_POS_MINUS[1]", 36937},      {"$MA_SAFE_CAM_POS_MINUS[2]", 36937},
    {"$MA_SAFE_CAM_POS_MINUS[3]", 36937},      {"$MA_SAFE_PULSE_DISABLE_DELAY", 0},
    {"$MA_SAFE_STANDSTILL_VELO_TOL", 0},       {"$MA_SAFE_VELO_STOP_REACTION[0]", 36963},
    {"$MA_SAFE_VELO_STOP_REACTION[1]", 36963}, {"$MA_SAFE_VELO_STOP_REACTION[2]", 36963},
    {"$MA_SAFE_VELO_STOP_REACTION[3]", 36963}, {"$MA_SAFE_VELO_SELECT_INPUT[0]", 36972},
    {"$MA_SAFE_VELO_SELECT_INPUT[1]", 36972},  {"$MA_SAFE_VELO_STOP_MODE", 36961},
    {"$MA_SAFE_POS_STOP_MODE", 36962},         {"$MA_SAFE_ACT_CHECKSUM[0]", 36998},
    {"$MA_SAFE_ACT_CHECKSUM[1]", 36998},       {"$MA_SAFE_ACT_CHECKSUM[2]", 36998},
    {"$MA_SAFE_CONFIG_CHANGE_DATE[0]", 36993}, {"$MA_FIXED_STOP_MODE", 37000},
};

// Read for every axis. $MA_NUM_ENCS has to stay in the list, because readAxisData builds the
// encoder names from its value.
const MdName s_axisCommonList[] = {
    {"$MA_SPIND_ASSIGN_TO_MACHAX", 35000}, {"$MA_GANTRY_AXIS_TYPE", 37100},   {"$MA_ROT_IS_MODULO", 30310},
    {"$MA_MODULO_RANGE", 30330},           {"$MA_MODULO_RANGE_START", 30340}, {"$MA_NUM_ENCS", 30200},
    {"$MA_POS_LIMIT_MINUS", 36100},        {"$MA_POS_LIMIT_PLUS", 36110},     {"$MA_POS_LIMIT_MINUS2", 36120},
    {"$MA_POS_LIMIT_PLUS2", 36130},
};

// Only the first two encoders have description numbers.
const MdName s_axisEncoderNumbers[] = {
    {"$MA_ENC_IS_DIRECT[0]", 31040},
    {"$MA_ENC_IS_DIRECT[1]", 31040},
    {"$MA_ENC_TYPE[0]", 30240},
    {"$MA_ENC_TYPE[1]", 30240},
};

// Read on every control, with or without safe programmable logic.
const MdName s_generalList[] = {
    {"$MN_SYSCLOCK_CYCLE_TIME", 10050},
    {"$MN_VERSION_INFO[3]", 18040},
    {"$MN_POSCTRL_CYCLE_TIME", 10061},
    {"$MN_IPO_CYCLE_TIME", 10071},
};

// Read when the NC has safe programmable logic. The table's checksum key has
// no index, so the indexed names are looked up without a number.
const MdName s_generalSplList[] = {
    {"$MN_INFO_SAFETY_CYCLE_TIME", 10091}, {"$MN_SAFE_GLOB_ACT_CHECKSUM[0]", 0},
    {"$MN_SAFE_GLOB_ACT_CHECKSUM[1]", 0},  {"$MN_SAFE_GLOB_ACT_CHECKSUM[2]", 0},
    {"$MN_SAFE_GLOB_ACT_CHECKSUM[3]", 0},  {"$MN_SAFE_GLOB_CFG_CHANGE_DATE[0]", 0},
    {"$MN_PREVENT_SYNACT_LOCK[0]", 0},     {"$MN_PREVENT_SYNACT_LOCK[1]", 0},
};

// Takes the array by reference, so the length comes from the type and a table can grow without a
// count to maintain. The names keep the table's order.
template <size_t N> QStringList namesOf(const MdName (&table)[N])
{
    QStringList names;
    for (const MdName& entry : table)
        names.append(QString::fromLatin1(entry.name));
    return names;
}

// Adds to the map it is given, so several tables can be merged into one by successive calls; a
// name that comes again takes the later number.
template <size_t N> void addNumbers(const MdName (&table)[N], QMap<QString, long>& numbers)
{
    for (const MdName& entry : table)
        if (entry.number)
            numbers.insert(QString::fromLatin1(entry.name), entry.number);
}

// Added to the parameter-list batch of drive objects of views 2 and 3.
const char* const s_deviceExtraKeys = "10032 10033 10009";

// Turns a pattern into single names, in the order written. For "9328[0-11]" the bracket is at 4
// and the dash at 6, so the number is "9328", the first index "0" and the last "11", the two
// characters before the closing bracket: twelve names, 9328[0] to 9328[11].
QStringList expandNames(const char* pattern)
{
    QStringList names;
    const QStringList words = QString::fromLatin1(pattern).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const int iOpen = word.indexOf(QLatin1Char('['));
        const int iDash = word.indexOf(QLatin1Char('-'));
        // A word without both a bracket and a dash is a name already, such as "108" or "121[0]".
        if (iOpen < 0 || iDash < 0) {
            names.append(word);
            continue;
        }
        const QString szNumber = word.left(iOpen);
        const int iFirst = word.mid(iOpen + 1, iDash - iOpen - 1).toInt();
        // The word's length less the dash position less two leaves out the dash itself and the
        // closing bracket, so a range must end its word.
        const int iLast = word.mid(iDash + 1, word.size() - iDash - 2).toInt();
        for (int i = iFirst; i <= iLast; ++i)
            names.append(QStringLiteral("%1[%2]").arg(szNumber).arg(i));
    }
    return names;
}

// One list per pattern: the batch borders are kept, because each batch is sent as a request of its
// own.
template <size_t N> QVector<QStringList> expandBatches(const char* const (&patterns)[N])
{
    QVector<QStringList> batches;
    for (const char* pattern : patterns)
        batches.append(expandNames(pattern));
    return batches;
}

// Expanded on the first call and kept for the life of the program, so the reference stays valid
// and later modules cost no parsing.
const QVector<QStringList>& kx31Batches()
{
    static const QVector<QStringList> batches = expandBatches(s_kx31Batches);
    return batches;
}

// Kept like the KX31 batches; callers copy names out of it and must not expect a fresh list.
const QVector<QStringList>& driveBatches()
{
    static const QVector<QStringList> batches = expandBatches(s_driveBatches);
    return batches;
}

bool isIntegerType(const QVariant& value)
{
    // The type is compared as an int because QVariant::type() and the QMetaType constants are
    // different enumerations. Types outside these four, a text with digits included, count as no
    // integer and get no "enum" attribute.
    switch (static_cast<int>(value.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isDouble(const QVariant& value)
{
    return static_cast<int>(value.type()) == QMetaType::Double;
}

// A parameter counts as set when its value is valid and converts to true.
bool isSet(const QoPekVariantBasedMap& object, const QString& key)
{
    const QVariant value = object.getData(key);
    return value.isValid() && value.toBool();
}

// "9399[1]" is parameter 9399; 0 when the name is no number. Plain digits
// are read here: the locale-aware conversion costs more than the rest of a
// name's attributes.
long parameterNumberOf(const QString& name)
{
    // Without a bracket the whole name is the number; with one, the part before it.
    const int iEnd = name.indexOf(QLatin1Char('['));
    const int iLength = iEnd < 0 ? name.size() : iEnd;
    // Nine digits at most, since 999999999 still fits a 32-bit long and the loop below needs no
    // overflow check.
    if (iLength > 0 && iLength <= 9) {
        long lNumber = 0;
        const QChar* pChar = name.constData();
        int i = 0;
        for (; i < iLength && pChar[i] >= QLatin1Char('0') && pChar[i] <= QLatin1Char('9'); ++i)
            lNumber = lNumber * 10 + (pChar[i].unicode() - '0');
        // Reached the end, so every character was a digit: "9399[1]" stops at the bracket with
        // 9399. A name such as "12a" stops early and goes on to the conversion below.
        if (i == iLength)
            return lNumber;
    }
    // Takes what the fast path leaves: an empty name, ten or more digits, or other characters. For
    // iEnd of -1 leftRef gives the whole name.
    bool ok = false;
    const long lNumber = name.leftRef(iEnd).toLong(&ok, 10);
    return ok ? lNumber : 0;
}

// One use of the topology adapter: obtained, opened, closed and released on
// every way out.
class TopologyQuery
{
public:
    // The adapter can be missing or fail to open; either leaves m_bOpen false, so callers test
    // isOpen() before they ask.
    TopologyQuery()
    {
        QoDvxTopoAdapter::getObject(m_pAdapter, 0, nullptr);
        if (m_pAdapter)
            m_bOpen = m_pAdapter->initDvxTopo(0) == 0;
    }
    ~TopologyQuery()
    {
        // An adapter that was obtained is closed and released even if initDvxTopo reported an
        // error.
        if (m_pAdapter) {
            m_pAdapter->exitDvxTopo();
            QoDvxTopoAdapter::releaseObject(m_pAdapter);
        }
    }
    // A copy would close and release the same adapter a second time.
    TopologyQuery(const TopologyQuery&) = delete;
    TopologyQuery& operator=(const TopologyQuery&) = delete;

    bool isOpen() const { return m_bOpen; }
    // Precondition: isOpen() is true, as the adapter pointer is used unchecked. The language is
    // the fixed s_szTopologyLanguage, not the reader's own.
    long ask(QString& rszText, unsigned long ulHandle, long lComponent)
    {
        return m_pAdapter->getInfoOfObjHdlAndCompId(rszText, ulHandle, lComponent, s_szTopologyLanguage, 1);
    }

private:
    QoDvxTopoAdapter* m_pAdapter = nullptr;
    bool m_bOpen = false;
};

} // namespace

// Cuts the first character off each entry, so "p9516" becomes "9516", the form in which the read
// batches name a parameter. Keys found in known are skipped because they have been read already;
// target itself is not searched.
void appendUniqueParameterNumbers(QVector<QString>::const_iterator first, QVector<QString>::const_iterator last,
                                  const QStringList& known, QStringList& target)
{
    for (auto it = first; it != last; ++it) {
        const QString key = it->mid(1);
        if (!known.contains(key))
            target.append(key);
    }
}

// Holds everything the read methods share and owns the records. The getters of QoPekDataIO hand
// out the same pointers, which are valid only as long as this object lives, and for the general
// data, NCK and system information only until the next read replaces them.
class QoPekDataIOPriv
{
public:
    explicit QoPekDataIOPriv(QoPekDataIO* pQ) : q(pQ) {}
    ~QoPekDataIOPriv();

    // Silent once the read is canceled. The fraction is cut off, so 12.9 is reported as 12.
    void emitProgress(const QString& szText, double dPercent)
    {
        if (!m_bReadCanceled.load())
            Q_EMIT q->readProgressChanged(szText, static_cast<int>(dPercent));
    }
    bool readKX31(QoPekCU* pCU, const CCfgListDoObjCu& objects, unsigned long j, double& rdPercent,
                  double dObjectShare);
    QString readCuType(unsigned long ulHandle);
    QoPekIODrive* readDrive(const CCfgListDoObj& list, unsigned long i, CDcApi& api,
                            QoPekParameterListFileReader& parameterList, QStringList& additionalKeys,
                            double dBatchStep);
    void readDriveIdentity(QoPekIODrive* pDrive, const CCfgListDoObj& list, unsigned long i, CDcApi& api);
    QString readModuleType(QoPekIODrive* pDrive);

    QoPekDataIO* const q;
    QoMd* m_Md = nullptr;
    QVector<QoPekCU*> m_CUs;
    QVector<QoPekIODrive*> m_IODrives;
    QVector<QoPekIOAxis*> m_IOAxes;
    // This record and the next two are single: reading again deletes the old one first.
    QoPekGeneralMachineDataIO* m_pGeneralMD = nullptr;
    QoPekNCK_IO* m_pNCK = nullptr;
    QoPekSysInfoIO* m_pSysInfo = nullptr;
    QVector<unsigned long> m_electronicAxisNumbers;
    QVector<unsigned long> m_axisNumbers;
    // Stays 0 unless the constructor was told to load the axes and could read the list;
    // readAxisData then has nothing to go through.
    unsigned long m_ulNumAxes = 0;
    // Where the next object's progress starts. It is carried from one read method to the next and
    // holds whole points only.
    int m_iProgressBase = 0;
    TestSpecificParameterNames m_testSpecificNames;
    // Entries are "label: name", or the bare variable name for an axis's channel. Nothing here
    // clears the list, so it covers all reads of this reader.
    QStringList m_failedReads;
    QoMdText* m_MdText = nullptr;
    // Set by the first axis with NC-based safety, or by any axis in debug mode, and never reset
    // here. readSysInfo passes it on to the version lookup.
    bool m_bHasNcSafety = false;
    // Set by the caller's thread while the reader reads.
    std::atomic<bool> m_bReadCanceled{false};
    QString m_szLanguage;
    // The value maps of the last read's drives (by handle) and axes (by
    // number): a record that is complete takes over the nodes of its
    // predecessor's map, and its own, just made, go at once.
    QHash<unsigned long, QMap<QString, QVariant>> m_lastDriveValues;
    QHash<unsigned long, QMap<QString, QVariant>> m_lastAxisValues;
    static void reuseNodes(QHash<unsigned long, QMap<QString, QVariant>>& last, unsigned long ulKey,
                           QoPekVariantBasedMap& record);
    // Gives the free function qopekReuseValueNodes its way to the private data.
    static QoPekDataIOPriv* of(QoPekDataIO* pReader) { return pReader->d.get(); }
};

void QoPekDataIOPriv::reuseNodes(QHash<unsigned long, QMap<QString, QVariant>>& last, unsigned long ulKey,
                                 QoPekVariantBasedMap& record)
{
    // An object that was not there at the last read has no predecessor and keeps its own map.
    const auto it = last.find(ulKey);
    if (it == last.end())
        return;
    QMap<QString, QVariant>& values = QoPekValueMapAccess::data(record);
    // The comparison answers false for each pair, so no old value is taken as equal to the new
    // one.
    qopekSettleMap(*it, values, [](const QVariant&, const QVariant&) { return false; });
    // After the swap the record holds the old map's nodes, and its own map sits in the entry of
    // last, where the erase destroys it. Each predecessor thus serves one record only.
    values.swap(*it);
    last.erase(it);
}

// Has to be called before readDriveData and readAxisData to have an effect, as they look up the
// predecessor while they finish each record. Leftovers of an earlier call are replaced.
void qopekReuseValueNodes(QoPekDataIO* pReader, QHash<unsigned long, QMap<QString, QVariant>> drives,
                          QHash<unsigned long, QMap<QString, QVariant>> axes)
{
    if (!pReader)
        return;
    QoPekDataIOPriv::of(pReader)->m_lastDriveValues = std::move(drives);
    QoPekDataIOPriv::of(pReader)->m_lastAxisValues = std::move(axes);
}

QoPekDataIOPriv::~QoPekDataIOPriv()
{
    // The records go first, the library objects last.
    qDeleteAll(m_CUs);
    m_CUs.clear();
    qDeleteAll(m_IODrives);
    m_IODrives.clear();
    qDeleteAll(m_IOAxes);
    m_IOAxes.clear();
    delete m_pGeneralMD;
    m_pGeneralMD = nullptr;
    delete m_pNCK;
    m_pNCK = nullptr;
    delete m_pSysInfo;
    m_pSysInfo = nullptr;
    // Created by the library's createObject, so it goes back through deleteObject and not through
    // delete. The pointer is null when the creation failed.
    if (m_Md)
        QoMd::deleteObject(m_Md);
    if (m_MdText)
        QoMdText::deleteObject(m_MdText);
}

// ---------------------------------------------------------------- frame

QoPekDataIO::QoPekDataIO(TestSpecificParameterNames* pNames, const QString& szLanguage, bool bLoadAxis)
    : QObject(nullptr), d(new QoPekDataIOPriv(this))
{
    PEK_TRC1("->QoPekDataIO::QoPekDataIO, bLoadAxis=%d", bLoadAxis);
    d->m_szLanguage = szLanguage;
    if (pNames)
        d->m_testSpecificNames = *pNames;
    d->m_Md = QoMd::createObject("QoPekConfData");
    // Without this object nothing can be read: m_Md stays null, the read primitives return at
    // once, and neither the texts nor the axis list is loaded.
    if (!d->m_Md) {
        PEK_TRC0("E--QoPekDataIO::QoPekDataIO: QoMd::createObject failed");
        return;
    }
    d->m_MdText = QoMdText::createObject("QoPekConfData");
    // No return here: values can be read without the texts, only findAttributes then does nothing.
    if (!d->m_MdText)
        PEK_TRC0("E--QoPekDataIO::QoPekDataIO: QoMdText::createObject failed");
    if (bLoadAxis) {
        CCfgListAx axes(2, 0xffff, 0xffff);
        unsigned long ulCount = 0;
        if (axes.GetLength(&ulCount) == 0) {
            // The count and the numbers are taken here once; readAxisData works from them and does
            // not ask for this list again.
            d->m_ulNumAxes = ulCount;
            for (unsigned long i = 0; i < ulCount; ++i) {
                unsigned long ulNumber = 0;
                axes.GetAxNo(&ulNumber, i);
                d->m_axisNumbers.append(ulNumber);
            }
        } else {
            PEK_TRC0("E--QoPekDataIO::QoPekDataIO: the axis list cannot be read");
        }
    }
    PEK_TRC1("<-QoPekDataIO::QoPekDataIO, m_ulNumAxes=%lu", d->m_ulNumAxes);
}

QoPekDataIO::~QoPekDataIO()
{
    PEK_TRC1("->QoPekDataIO::~QoPekDataIO");
    PEK_TRC1("<-QoPekDataIO::~QoPekDataIO");
}

void QoPekDataIO::setReadCanceled(bool bCanceled)
{
    // May come from another thread than the reading one, hence the atomic. The reader notices it
    // at its next check, between objects or before a batch, and a call already running is finished
    // first.
    d->m_bReadCanceled.store(bCanceled);
}

bool QoPekDataIO::isReadCanceled() const
{
    return d->m_bReadCanceled.load();
}

void QoPekDataIO::setProgressBase(int iProgressBase)
{
    // Lets the caller place the next read in its overall progress. readAxisData and readGeneralMD
    // leave the base where it is, so the caller moves it after them.
    d->m_iProgressBase = iProgressBase;
}

int QoPekDataIO::getProgressBase() const
{
    return d->m_iProgressBase;
}

QString QoPekDataIO::getLanguage() const
{
    return d->m_szLanguage;
}

TestSpecificParameterNames QoPekDataIO::getTestSpecificParameterNames() const
{
    return d->m_testSpecificNames;
}

QVector<QoPekCU*> QoPekDataIO::getCUs() const
{
    // The vector is a copy, the units are not: they still belong to the reader. The same holds for
    // drives and axes.
    return d->m_CUs;
}

QVector<QoPekIODrive*> QoPekDataIO::getDrives() const
{
    return d->m_IODrives;
}

QVector<QoPekIOAxis*> QoPekDataIO::getAxes() const
{
    return d->m_IOAxes;
}

QoPekGeneralMachineDataIO* QoPekDataIO::getGeneralMD() const
{
    // Null until the first readGeneralMD, and a new object after each further one.
    return d->m_pGeneralMD;
}

QoPekNCK_IO* QoPekDataIO::getNCK() const
{
    return d->m_pNCK;
}

QoPekSysInfoIO* QoPekDataIO::getSysInfo() const
{
    return d->m_pSysInfo;
}

QVector<unsigned long> QoPekDataIO::getElectronicAxisNumbers() const
{
    return d->m_electronicAxisNumbers;
}

QVector<unsigned long> QoPekDataIO::getAxisNumbers() const
{
    return d->m_axisNumbers;
}

unsigned long QoPekDataIO::getNumAxes() const
{
    return d->m_ulNumAxes;
}

QStringList QoPekDataIO::getFailedReads() const
{
    return d->m_failedReads;
}

bool QoPekDataIO::hasNcSafety() const
{
    // Meaningful only after readAxisData, which sets the flag.
    return d->m_bHasNcSafety;
}

// ---------------------------------------------------------------- read primitives

void QoPekDataIO::readMD(long lHandle, const QStringList& names, QoPekVariantBasedMap* pTarget, const QString& szLabel,
                         long lDoType)
{
    // A canceled batch leaves the target as it is and is not entered among the failed reads.
    if (isReadCanceled() || !d->m_Md || !pTarget)
        return;
    QVector<QVariant> values;
    const long lError = d->m_Md->GetMdByHdl(lHandle, names, values);
    // An error is traced, not acted on: the reply may still hold valid values for some names, and
    // each one is judged by itself below.
    if (lError)
        PEK_TRC2("QoPekDataIO::readMD: GetMdByHdl(0x%lX) of %s: 0x%lX", static_cast<unsigned long>(lHandle),
                 PEK_CZ(szLabel), static_cast<unsigned long>(static_cast<uint32_t>(lError)));
    // Only drive records have a view; for control units and KX31 modules the cast gives null and
    // the "---" rule is off.
    const QoPekIODrive* pDrive = dynamic_cast<const QoPekIODrive*>(pTarget);
    const bool bNotApplicableView = pDrive && (pDrive->getDoView() == 50 || pDrive->getDoView() == 52);
    QoPekOrderedInsert<QVariant> target(QoPekValueMapAccess::data(*pTarget));
    // A reply longer than the request has no names for its surplus.
    const int iCount = qMin(values.size(), names.size());
    for (int i = 0; i < iCount; ++i) {
        const QString& name = names.at(i);
        const QVariant& value = values.at(i);
        // The order of the tests matters: an unreadable "9890[1]" becomes "0" even on a drive of
        // view 50, and only the other names become "---" there. What no rule covers goes to the
        // failed reads and gets no key in the record.
        if (value.isValid())
            target.insert(name, value);
        else if (name.startsWith(QLatin1String("9890")) || lDoType == static_cast<long>(s_ulHlaType))
            target.insert(name, QStringLiteral("0"));
        else if (bNotApplicableView)
            target.insert(name, s_szNotApplicable);
        else
            d->m_failedReads.append(szLabel + QStringLiteral(": ") + name);
    }
}

// The variant for axis and general data, addressed by access type and unit. It has no substitute
// texts: a value that is not valid is left out of the record and listed as failed.
void QoPekDataIO::readMD(QomdAccEnum accType, long lUnit, const QStringList& names, QoPekVariantBasedMap* pTarget,
                         const QString& szLabel)
{
    if (isReadCanceled() || !d->m_Md || !pTarget)
        return;
    QVector<QVariant> values;
    const long lError = d->m_Md->GetMd(accType, lUnit, names, values, 0);
    if (lError)
        PEK_TRC2("QoPekDataIO::readMD: GetMd(%ld, %ld) of %s: 0x%lX", static_cast<long>(accType), lUnit,
                 PEK_CZ(szLabel), static_cast<unsigned long>(static_cast<uint32_t>(lError)));
    // Inserted in key order (the axis lists are in table order), each next to
    // the one before; the failures are listed in the order asked.
    QoPekOrderedInsert<QVariant> target(QoPekValueMapAccess::data(*pTarget));
    const int iCount = qMin(values.size(), names.size());
    // The order is a list of positions in names, so a position beyond a shorter reply has to be
    // tested before values.at().
    for (const int i : qopekKeyOrderOf(names))
        if (i < iCount && values.at(i).isValid())
            target.insert(names.at(i), values.at(i));
    for (int i = 0; i < iCount; ++i)
        if (!values.at(i).isValid())
            d->m_failedReads.append(szLabel + QStringLiteral(": ") + names.at(i));
}

// Gives one text per reply, so after an error values can also be empty: test the result before
// indexing. Returns -1 when there is no library object.
long QoPekDataIO::readVar(const QStringList& names, QStringList& values)
{
    values.clear();
    if (!d->m_Md)
        return -1;
    QVector<QVariant> replies;
    const long lError = d->m_Md->GetVar(names, replies);
    for (const QVariant& value : qAsConst(replies)) {
        // After an error each reply counts as unreadable, whatever it holds.
        if (lError != 0)
            values.append(s_szNotReadable);
        else if (static_cast<int>(value.type()) == QMetaType::Bool)
            values.append(QString::number(value.toBool() ? 1 : 0));
        else
            values.append(value.toString());
    }
    return lError;
}

// True when each control unit answers parameter 3988 with exactly "800". A list without units
// gives true, a list that cannot be created false.
bool QoPekDataIO::allCusAreAccessable()
{
    if (!d->m_Md)
        return false;
    CCfgListDoObj units;
    if (units.Create(s_ulCuList) < 0)
        return false;
    bool bAccessible = true;
    const unsigned long ulCount = units.GetNumberOfItems();
    for (unsigned long i = 0; i < ulCount; ++i) {
        QString szState;
        const long lError = d->m_Md->GetMdByHdl(static_cast<long>(units.GetObjHdl(i)), QStringLiteral("3988"), szState);
        if (lError < 0 || szState != QLatin1String("800")) {
            PEK_TRC2("QoPekDataIO::allCusAreAccessable: %s not ready ('%s')", PEK_CZ(units.GetDoName(i)),
                     PEK_CZ(szState));
            // The loop goes on after the first unit that is not ready, so that the trace names
            // each of them.
            bAccessible = false;
        }
    }
    return bAccessible;
}

// ---------------------------------------------------------------- attributes

void QoPekDataIO::findAttributes(long lHandle, const QStringList& names, QoPekVariantBasedMap* pObject,
                                 const QString& szObjectName)
{
    if (!pObject || !d->m_MdText || !d->m_Md)
        return;
    // Taken from the record, so 108 has to be read before this call for its value to reach the
    // text library.
    const long lModification = pObject->getData(QStringLiteral("108")).toInt();
    // Here 0 means failure, unlike most calls in this code, where 0 is success.
    if (d->m_MdText->init(lHandle, d->m_szLanguage.toLatin1().constData(), lModification) == 0) {
        PEK_TRC1("E--QoPekDataIO::findAttributes: no texts for %s", PEK_CZ(szObjectName));
        return;
    }
    QomdAccEnum accType = QOMD_ACC_NONE;
    long lUnit = 0;
    // Without access type and unit there is no description to look up; the names then get their
    // "unit" attribute at most.
    const bool bAddress = d->m_Md->GetAccTypeAndUnitFromHandle(lHandle, accType, lUnit) == 0;
    QoPekOrderedFind<QVariant> values(QoPekValueMapAccess::data(*pObject));
    for (const QString& name : names) {
        const auto valueIt = values.find(name);
        // Attributes go only to keys that hold a value.
        QoPekKeyAttributes attributes(*pObject, name, valueIt != values.end());
        const long lNumber = parameterNumberOf(name);
        const long lUnitNr = d->m_MdText->GetUnitNr(lNumber);
        if (lUnitNr != s_lNoUnit)
            attributes.append(QStringLiteral("unit"), qopekNumberText(lUnitNr));
        if (!bAddress)
            continue;
        // A name without a value gives an invalid QVariant, which passes neither the integer nor
        // the double test below.
        const QVariant value = valueIt == values.end() ? QVariant() : *valueIt;
        // Only a value with a text of its own gets the key of its text list. Access type 3, unit 5
        // and parameter 9501 would give "3_5_9501".
        if (isIntegerType(value) && value.toInt() >= 0 && !d->m_MdText->GetTextEnum(lNumber, value.toInt()).isEmpty())
            attributes.append(QStringLiteral("enum"),
                              QStringLiteral("%1_%2_%3").arg(static_cast<long>(accType)).arg(lUnit).arg(lNumber));
        const QoacxStructDrvPdType* pDescription = d->m_Md->AcxGetDrivePdElemNr(accType, lNumber, lUnit);
        // The "unit" and "enum" attributes appended so far stay; only those from the description
        // are missing.
        if (!pDescription) {
            PEK_TRC3("D--QoPekDataIO::findAttributes: %s %s (%ld) has no description", PEK_CZ(szObjectName),
                     PEK_CZ(name), lNumber);
            continue;
        }
        const unsigned uDisplayType = pDescription->usDisplayType;
        attributes.append(QStringLiteral("displaytype"), qopekNumberText(uDisplayType));
        // Bits 8 to 10 of the format hold the number of places, 0 to 7: a format of 0x0300 gives
        // 3.
        if (isDouble(value) && uDisplayType == 1)
            attributes.append(QStringLiteral("decimalplaces"), qopekNumberText((pDescription->ulFormat >> 8) & 0x7u));
    }
}

// The variant for axis and general data. Description numbers come from the caller's map, because
// these names are texts such as "$MA_NUM_ENCS" with no number in them.
void QoPekDataIO::findAttributes(QOACX_AREA area, QOLIST_ENUM list, QomdAccEnum accType, long lUnit,
                                 const QStringList& names, const QMap<QString, long>& numbers,
                                 QoPekVariantBasedMap* pObject, const QString& szObjectName)
{
    if (!pObject || !d->m_MdText || !d->m_Md)
        return;
    if (d->m_MdText->init(area, list, lUnit, d->m_szLanguage.toLatin1().constData(), 0, true) == 0) {
        PEK_TRC1("E--QoPekDataIO::findAttributes: no texts for %s", PEK_CZ(szObjectName));
        return;
    }
    // The names come in table order: both maps are walked in key order first.
    const QMap<QString, QVariant>& valueMap = QoPekValueMapAccess::data(*pObject);
    // Iterators into the record's values and into numbers, one pair per name. Neither map may be
    // changed until the loop below is done.
    QVector<QPair<QMap<QString, QVariant>::const_iterator, QMap<QString, long>::const_iterator>> places(
        names.size());
    {
        QoPekOrderedFind<QVariant> values(valueMap);
        QoPekOrderedFind<long> numberOf(numbers);
        for (const int i : qopekKeyOrderOf(names))
            places[i] = qMakePair(values.find(names.at(i)), numberOf.find(names.at(i)));
    }
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const auto valueIt = places.at(i).first;
        QoPekKeyAttributes attributes(*pObject, name, valueIt != valueMap.constEnd());
        const auto numberIt = places.at(i).second;
        // A name missing from the map, such as the third encoder's, is looked up with 0.
        const long lNumber = numberIt == numbers.constEnd() ? 0 : *numberIt;
        const long lUnitNr = d->m_MdText->GetUnitNr(lNumber);
        if (lUnitNr != s_lNoUnit)
            attributes.append(QStringLiteral("unit"), qopekNumberText(lUnitNr));
        const QVariant value = valueIt == valueMap.constEnd() ? QVariant() : *valueIt;
        const QoacxStructTeaType* pDescription = d->m_Md->AcxGetTeaElemNr(accType, lNumber, lUnit);
        if (!pDescription) {
            PEK_TRC3("D--QoPekDataIO::findAttributes: %s %s (%ld) has no description", PEK_CZ(szObjectName),
                     PEK_CZ(name), lNumber);
            continue;
        }
        const unsigned uDisplayType = pDescription->ucDisplayType;
        attributes.append(QStringLiteral("displaytype"), qopekNumberText(uDisplayType));
        // The places are not taken from the description here, as they are for drives; the
        // attribute is a fixed "-1".
        if (isDouble(value) && uDisplayType == 1)
            attributes.append(QStringLiteral("decimalplaces"), QStringLiteral("-1"));
    }
}

// ---------------------------------------------------------------- control units

QString QoPekDataIOPriv::readCuType(unsigned long ulHandle)
{
    TopologyQuery topology;
    // Gives the same text as a failed query, so the unit's type always holds something to show.
    if (!topology.isOpen())
        return s_szNotReadable;
    QString szText;
    // Component 1 is asked for each unit; a drive takes its component from parameter 121[0]
    // instead.
    long lError = topology.ask(szText, ulHandle, 1);
    if (lError == s_lTopologyLanguageError)
        lError = topology.ask(szText, ulHandle, 1);
    if (lError != 0) {
        PEK_TRC1("E--QoPekDataIO::readCuData: no type of CU 0x%lX: 0x%lX", ulHandle,
                 static_cast<unsigned long>(static_cast<uint32_t>(lError)));
        return s_szNotReadable;
    }
    return szText;
}

// Reads one module in its six batches and hands it to the unit. rdPercent is the caller's running
// position and moves on by the whole share, so the next module starts where this one ended.
bool QoPekDataIOPriv::readKX31(QoPekCU* pCU, const CCfgListDoObjCu& objects, unsigned long j, double& rdPercent,
                               double dObjectShare)
{
    auto* pModule = new QoPekKX31;
    pModule->setName(objects.GetDoName(j));
    pModule->setTypeId(s_ulKX31Type);
    pModule->setCU(pCU);
    const long lHandle = static_cast<long>(objects.GetObjHdl(j));
    const QString szText = QStringLiteral("%1 (%2)").arg(pModule->getName(), pCU->getName());
    const QString szLabel = pCU->getName() + QLatin1Char('-') + pModule->getName();
    // With a base of 10 and a share of 5 each batch counts for 0.83, and the first three report
    // 10, 11 and 12.
    const double dModuleShare = dObjectShare / 6;
    emitProgress(szText, rdPercent);
    // Collects the names of all batches, so that the attributes are looked up in one pass over the
    // finished record.
    QStringList names;
    const QVector<QStringList>& batches = kx31Batches();
    for (int k = 0; k < batches.size(); ++k) {
        names += batches.at(k);
        q->readMD(lHandle, batches.at(k), pModule, szLabel, 0);
        emitProgress(szText, rdPercent + (k + 1) * dModuleShare);
    }
    rdPercent += dObjectShare;
    // From here on the module belongs to the unit and goes with it if the unit is dropped. A
    // cancel during the batches also ends here, with the rest of the values missing.
    pCU->addKX31(pModule);
    q->findAttributes(lHandle, names, pModule, pModule->getName());
    return true;
}

// Returns false when the unit list or the object list of one unit cannot be created; units
// completed before that stay in m_CUs. A cancel is no failure and returns true.
bool QoPekDataIO::readCuData()
{
    PEK_TRC1("->QoPekDataIO::readCuData");
    CCfgListDoObj units;
    const long lListError = units.Create(s_ulCuList);
    if (lListError != 0) {
        PEK_TRC0("E--QoPekDataIO::readCuData: the CU list cannot be created: 0x%lX",
                 static_cast<unsigned long>(static_cast<uint32_t>(lListError)));
        return false;
    }
    const unsigned long ulCount = units.GetNumberOfItems();
    for (unsigned long i = 0; i < ulCount; ++i) {
        if (isReadCanceled())
            break;
        // Owned here until it is complete: a unit given up on frees its modules.
        std::unique_ptr<QoPekCU> pCU(new QoPekCU);
        pCU->setHandle(units.GetObjHdl(i));
        pCU->setName(units.GetDoName(i));
        pCU->setTypeId(units.GetDoTypeId(i));
        CCfgListDoObjCu objects;
        const long lObjectsError = objects.Create(pCU->getHandle());
        if (lObjectsError != 0) {
            PEK_TRC0("E--QoPekDataIO::readCuData: no object list of %s: 0x%lX", PEK_CZ(pCU->getName()),
                     static_cast<unsigned long>(static_cast<uint32_t>(lObjectsError)));
            return false;
        }
        double dPercent = d->m_iProgressBase;
        // Whole-number division: three units get 3 points each, and more than ten get 0. It stands
        // inside the loop, so ulCount is at least 1.
        const double dCuShare = static_cast<double>(10u / static_cast<unsigned>(ulCount));
        const unsigned long ulObjects = objects.GetNumberOfItems();
        const double dObjectShare = ulObjects ? dCuShare / ulObjects : 0.0;
        Q_EMIT readProgressChanged(pCU->getName(), static_cast<int>(dPercent));
        for (unsigned long j = 0; j < ulObjects; ++j) {
            if (isReadCanceled())
                break;
            if (objects.GetDoTypeId(j) != s_ulKX31Type)
                continue;
            d->readKX31(pCU.get(), objects, j, dPercent, dObjectShare);
        }
        // A cancel during the modules leaves gaps, so the whole unit is dropped; the continue
        // leads to the check at the top, which ends the loop. A cancel after this point no longer
        // drops the unit.
        if (isReadCanceled()) {
            PEK_TRC1("QoPekDataIO::readCuData: %s dropped, the read is canceled", PEK_CZ(pCU->getName()));
            continue;
        }
        // The type comes from the topology, not from a parameter, and is stored under a key of its
        // own.
        pCU->setData(s_szCuTypeKey, d->readCuType(pCU->getHandle()));
        d->emitProgress(pCU->getName(), dPercent);
        static const QStringList s_cuNames = expandNames(s_cuBatch);
        // A copy, so the caller's test-specific names are not added to the static list.
        QStringList names = s_cuNames;
        names += d->m_testSpecificNames.m_szThirdList;
        readMD(static_cast<long>(pCU->getHandle()), names, pCU.get(), pCU->getName(), 0);
        findAttributes(static_cast<long>(pCU->getHandle()), names, pCU.get(), pCU->getName());
        d->m_iProgressBase = static_cast<int>(d->m_iProgressBase + dCuShare);
        // Only now does the reader own the unit; until here the unique_ptr frees it on each way
        // out.
        d->m_CUs.append(pCU.release());
    }
    PEK_TRC1("<-QoPekDataIO::readCuData, %d CUs", d->m_CUs.size());
    return true;
}

// ---------------------------------------------------------------- drives

long QoPekDataIO::mapDrvItemIfNecessary(long lHandle)
{
    // 0 also when there is nothing to do: no library object, or the prefix is mapped already.
    if (!d->m_Md || d->m_Md->isLinkPrefixMapped(lHandle))
        return 0;
    QomdAccEnum accType = QOMD_ACC_NONE;
    long lUnit = 0;
    long lResult = d->m_Md->GetAccTypeAndUnitFromHandle(lHandle, accType, lUnit);
    if (lResult == 0) {
        QString szFile;
        // The file name is used for the trace only; the caller gets the error code.
        lResult = d->m_Md->GetAcxFile(accType, lUnit, szFile, 0);
        PEK_TRC1("QoPekDataIO::mapDrvItemIfNecessary: 0x%lX uses '%s'", static_cast<unsigned long>(lHandle),
                 PEK_CZ(szFile));
    }
    return lResult;
}

// Fills in who the drive is, from the configuration library and not from parameters. It has to run
// before the first readMD of the drive, which depends on the handle, the identifier and the view
// set here.
void QoPekDataIOPriv::readDriveIdentity(QoPekIODrive* pDrive, const CCfgListDoObj& list, unsigned long i, CDcApi& api)
{
    const unsigned long ulHandle = list.GetObjHdl(i);
    // Reset for every drive: a failed query must not hand on the drive before's unit.
    unsigned long ulCuHandle = 0;
    api.CfgCuObjHdlObj(&ulCuHandle, ulHandle);
    pDrive->setCuHandle(ulCuHandle);
    CCfgDrvObj drive;
    // If this fails, axis number and type id keep the values a new record starts with.
    if (drive.Create(ulHandle) == 0) {
        pDrive->setAxisNumber(drive.GetAxNr());
        pDrive->setTypeId(static_cast<int>(drive.GetDoTypeId()));
    }
    QString szLabel;
    // The identifier is asked for only when the label could be read; otherwise both stay unset.
    if (api.CfgDrvLabel(szLabel, ulHandle) == 0) {
        pDrive->setLabel(szLabel);
        QString szIdentifier;
        api.CfgDoLabel(szIdentifier, ulHandle);
        pDrive->setIdentifier(szIdentifier);
    }
    int iFileNo = 0;
    unsigned long ulView = 0, ulVersion = 0, ulVariant = 0, ulReserved = 0;
    // The view steers the later reads: 50 and 52 turn unreadable values into "---", and 2 and 3
    // add the device parameter list.
    if (api.CfgDvxTxtFileNameTail(iFileNo, ulView, ulVersion, ulVariant, ulReserved, ulHandle) == 0)
        pDrive->setDoView(ulView);
    pDrive->setHandle(ulHandle);
    pDrive->setBusAddr(list.GetCuBusAddr(i));
    pDrive->setBusNo(list.GetCuBusNr(i));
    pDrive->setDoId(list.GetDoId(i));
    pDrive->setDoName(list.GetDoName(i));
}

// Needs the first drive batch in the record, as the component comes from 121[0]. An adapter that
// does not open gives an empty text, a failed query the not-readable text.
QString QoPekDataIOPriv::readModuleType(QoPekIODrive* pDrive)
{
    TopologyQuery topology;
    if (!topology.isOpen())
        return QString();
    // Goes through 32 bits unsigned to keep the bit pattern of large component numbers.
    const long lComponent =
        static_cast<long>(static_cast<uint32_t>(pDrive->getData(QStringLiteral("121[0]")).toULongLong()));
    QString szText;
    const long lError = topology.ask(szText, pDrive->getHandle(), lComponent);
    if (lError != 0) {
        PEK_TRC1("E--QoPekDataIO::readDriveData: no module type of %s: 0x%lX", PEK_CZ(pDrive->getDoName()),
                 static_cast<unsigned long>(static_cast<uint32_t>(lError)));
        return s_szNotReadable;
    }
    return szText;
}

// Reads one drive completely, or returns null when it has no safety functions. The caller owns the
// result. additionalKeys is shared between the calls, to be worked out once and not for every
// drive.
QoPekIODrive* QoPekDataIOPriv::readDrive(const CCfgListDoObj& list, unsigned long i, CDcApi& api,
                                         QoPekParameterListFileReader& parameterList, QStringList& additionalKeys,
                                         double dBatchStep)
{
    const unsigned long ulType = list.GetDoTypeId(i);
    // A drive that is turned down below is freed by this pointer.
    std::unique_ptr<QoPekIODrive> pDrive(new QoPekIODrive);
    pDrive->setDoType(ulType);
    readDriveIdentity(pDrive.get(), list, i, api);
    const long lHandle = static_cast<long>(pDrive->getHandle());
    const QString szLabel = pDrive->getIdentifier();
    const QString szText = pDrive->getLabel().isEmpty() ? pDrive->getDoName() : pDrive->getLabel();
    emitProgress(szText, m_iProgressBase);

    static const QStringList s_decisionNames = expandNames(s_driveDecisionBatch);
    q->readMD(lHandle, s_decisionNames, pDrive.get(), szLabel, 0);
    // 9601 marks drive-based safety. Either it or 9501 is enough to take the drive, but only 9601
    // leads to setSafetyDrive() at the end.
    const bool bDriveBased = isSet(*pDrive, QStringLiteral("9601"));
    const bool bAccepted =
        bDriveBased || isSet(*pDrive, QStringLiteral("9501")) || g_pekLogicBasics.isUseDebugEnabled();
    // Turned down after one small request, before the seven big batches. A cancel ahead of that
    // request ends here as well, outside debug mode, because neither parameter gets a value.
    if (!bAccepted) {
        PEK_TRC1("QoPekDataIO::readDriveData: %s has no safety functions", PEK_CZ(pDrive->getDoName()));
        return nullptr;
    }

    QStringList readKeys;
    const QVector<QStringList>& batches = driveBatches();
    for (int k = 0; k < batches.size(); ++k) {
        q->readMD(lHandle, batches.at(k), pDrive.get(), szLabel, 0);
        readKeys += batches.at(k);
        // With 12 drives each has 4 points and a step is 0.5, so the seven batches add 3.5; the
        // last eighth is left for the parameter lists and attributes.
        emitProgress(szText, m_iProgressBase + (k + 1) * dBatchStep);
    }

    QStringList listBatch;
    const QVector<QString> common = parameterList.getCommonParameterList();
    // Compared with the names already read, so that the list file adds only what the fixed batches
    // lack.
    appendUniqueParameterNumbers(common.cbegin(), common.cend(), readKeys, listBatch);
    if (pDrive->getDoView() == 2 || pDrive->getDoView() == 3) {
        static const QStringList s_extraNames = expandNames(s_deviceExtraKeys);
        listBatch += s_extraNames;
        const QVector<QString> device = parameterList.getDeviceParameterList();
        appendUniqueParameterNumbers(device.cbegin(), device.cend(), readKeys, listBatch);
    }
    q->readMD(lHandle, listBatch, pDrive.get(), szLabel, 0);
    readKeys += listBatch;

    // Filled by the first drive that gets here and reused for those after it. While it is empty it
    // is worked out again, which costs little and gives the same when there is nothing to add.
    if (additionalKeys.isEmpty()) {
        for (const QStringList* pNames : {&m_testSpecificNames.m_szFirstList, &m_testSpecificNames.m_szSecondList})
            for (const QString& name : *pNames)
                if (!readKeys.contains(name))
                    additionalKeys.append(name);
    }
    // The only call that passes the drive's type: on an object of type 70 an unreadable
    // test-specific parameter becomes "0" instead of a failed read.
    q->readMD(lHandle, additionalKeys, pDrive.get(), szLabel, static_cast<long>(ulType));
    readKeys += additionalKeys;

    // After all reads, because attributes go only to keys that hold a value by then.
    q->findAttributes(lHandle, readKeys, pDrive.get(), pDrive->getDoName());
    pDrive->setModuleType(readModuleType(pDrive.get()));
    if (bDriveBased)
        pDrive->setSafetyDrive();
    // The last step on the record: its value map is exchanged here, so everything that fills it
    // must be done.
    reuseNodes(m_lastDriveValues, pDrive->getHandle(), *pDrive);
    return pDrive.release();
}

// Goes through the drive list and keeps the drives readDrive accepts. False only when the list
// cannot be created.
bool QoPekDataIO::readDriveData()
{
    PEK_TRC1("->QoPekDataIO::readDriveData");
    CCfgListDoObj list;
    const long lListError = list.Create(s_ulDriveList);
    if (lListError != 0) {
        PEK_TRC0("E--QoPekDataIO::readDriveData: the drive list cannot be created: 0x%lX",
                 static_cast<unsigned long>(static_cast<uint32_t>(lListError)));
        return false;
    }
    const unsigned long ulCount = list.GetNumberOfItems();
    // Whole-number division of 50 points: 12 drives get 4 each, more than 50 get 0. The base
    // therefore moves by whole points.
    const double dIncrement = ulCount ? static_cast<double>(50u / static_cast<unsigned>(ulCount)) : 0.0;
    const double dBatchStep = dIncrement * 0.125;
    // The extra parentheses are needed: without them the line would declare a function and not an
    // object.
    QoPekParameterListFileReader parameterList((QString()));
    CDcApi api;
    // Lives across all drives, see readDrive.
    QStringList additionalKeys;
    if (ulCount > 0)
        mapDrvItemIfNecessary(static_cast<long>(list.GetObjHdl(0)));
    for (unsigned long i = 0; i < ulCount; ++i) {
        if (isReadCanceled())
            break;
        const unsigned long ulType = list.GetDoTypeId(i);
        if (ulType == s_ulServoType || ulType == s_ulHlaType) {
            if (QoPekIODrive* pDrive = d->readDrive(list, i, api, parameterList, additionalKeys, dBatchStep))
                d->m_IODrives.append(pDrive);
        }
        // Moves on for objects that were passed over or turned down too, so the progress ends at
        // the same point whatever the list holds.
        d->m_iProgressBase = static_cast<int>(d->m_iProgressBase + dIncrement);
    }
    PEK_TRC1("<-QoPekDataIO::readDriveData, %d drives", d->m_IODrives.size());
    return true;
}

// ---------------------------------------------------------------- axes

bool QoPekDataIO::readAxisData()
{
    PEK_TRC1("->QoPekDataIO::readAxisData, m_ulNumAxes=%lu", d->m_ulNumAxes);
    double dPercent = d->m_iProgressBase;
    // Real division here: three axes get 6.67 points each. The sum is kept in dPercent, and the
    // shared base does not move.
    const double dIncrement = d->m_ulNumAxes ? 20.0 / static_cast<double>(d->m_ulNumAxes) : 0.0;
    {
        CCfgListAx electronic(2, 0xffff, 0xfffc);
        unsigned long ulCount = 0;
        const long lError = electronic.GetLength(&ulCount);
        if (lError == 0) {
            for (unsigned long i = 0; i < ulCount; ++i) {
                unsigned long ulNumber = 0;
                if (electronic.GetAxNo(&ulNumber, i) == 0)
                    d->m_electronicAxisNumbers.append(ulNumber);
            }
        } else {
            PEK_TRC0("E--QoPekDataIO::readAxisData: electronic axes: 0x%lX",
                     static_cast<unsigned long>(static_cast<uint32_t>(lError)));
        }
    }
    // Covers the safety names even for axes that do not read them; the map is searched by name, so
    // surplus entries have no effect.
    QMap<QString, long> numbers;
    addNumbers(s_axisSafetyList, numbers);
    addNumbers(s_axisCommonList, numbers);
    addNumbers(s_axisEncoderNumbers, numbers);
    const QString szEnable = QStringLiteral("$MA_SAFE_FUNCTION_ENABLE");
    // Made once: every axis reads the same names.
    static const QStringList s_safetyNames = namesOf(s_axisSafetyList);
    static const QStringList s_commonNames = namesOf(s_axisCommonList);
    const bool bDebug = g_pekLogicBasics.isUseDebugEnabled();
    CDcApi api;
    // Bounded by the number of stored axis numbers as well, as both come from the constructor.
    for (unsigned long i = 0; i < d->m_ulNumAxes && i < static_cast<unsigned long>(d->m_axisNumbers.size()); ++i) {
        if (isReadCanceled())
            break;
        const unsigned long ulAxis = d->m_axisNumbers.at(static_cast<int>(i));
        QString szName, szLabel;
        const bool bName = api.CfgAxName(szName, 16, ulAxis) == 0;
        const long lLabelError = api.CfgAxLabel(szLabel, ulAxis);
        if (lLabelError != 0)
            PEK_TRC0("E--QoPekDataIO::readAxisData: label of axis %lu: 0x%lX", ulAxis,
                     static_cast<unsigned long>(static_cast<uint32_t>(lLabelError)));
        unsigned long ulType = 0;
        const long lTypeError = api.CfgAxType(&ulType, ulAxis);
        if (lTypeError != 0) {
            ulType = 0;
            PEK_TRC0("E--QoPekDataIO::readAxisData: type of axis %lu: 0x%lX", ulAxis,
                     static_cast<unsigned long>(static_cast<uint32_t>(lTypeError)));
        }
        std::unique_ptr<QoPekIOAxis> pAxis(new QoPekIOAxis);
        pAxis->setName(bName ? szName : s_szNotReadable);
        // Without a label the axis is shown by its name. This label also heads its entries among
        // the failed reads.
        pAxis->setLabel(lLabelError == 0 ? szLabel : szName);
        pAxis->setAxisType(static_cast<unsigned int>(ulType));
        const QString label = pAxis->getLabel();
        d->emitProgress(label, dPercent);

        bool bNcSafety = false;
        // Read on its own and first, because it decides whether the safety names are requested at
        // all.
        if (d->m_Md) {
            QVector<QVariant> values;
            const long lError = d->m_Md->GetMd(QOMD_ACC_AXIS, static_cast<long>(ulAxis), {szEnable}, values, 0);
            if (lError != 0)
                PEK_TRC0("E--QoPekDataIO::readAxisData: %s of axis %lu: 0x%lX", PEK_CZ(szEnable), ulAxis,
                         static_cast<unsigned long>(static_cast<uint32_t>(lError)));
            // An empty reply that reports success reads as 0.
            const QVariant enable = values.isEmpty() ? QVariant(0) : values.first();
            pAxis->setData(szEnable, enable);
            bNcSafety = enable.toBool();
        }
        QStringList names;
        // Debug mode treats each axis as one with NC-based safety: it gets the long list, the mark
        // below, and sets the flag for the whole machine.
        if (bNcSafety || bDebug) {
            d->m_bHasNcSafety = true;
            names = s_safetyNames;
        }
        names += s_commonNames;
        readMD(QOMD_ACC_AXIS, static_cast<long>(ulAxis), names, pAxis.get(), label);
        pAxis->setAxisNumber(ulAxis);

        const QString szChannelVar = QStringLiteral("/nck/MachineAxis/ChanNoAxisIsActive[%1]").arg(ulAxis);
        QString szChannel;
        const long lChannelError = d->m_Md ? d->m_Md->GetVar(szChannelVar, szChannel) : -1;
        if (lChannelError == 0) {
            bool ok = false;
            const unsigned long ulChannel = szChannel.trimmed().toULong(&ok);
            // A reply that is no number counts as channel 0, the same as a failed read.
            pAxis->setChannel(ok ? ulChannel : 0);
        } else {
            PEK_TRC0("E--QoPekDataIO::readAxisData: %s: 0x%lX", PEK_CZ(szChannelVar),
                     static_cast<unsigned long>(static_cast<uint32_t>(lChannelError)));
            d->m_failedReads.append(szChannelVar);
            pAxis->setChannel(0);
        }
        if (bNcSafety || bDebug)
            pAxis->setNcGlSafetyAxis();
        // Handed to m_IOAxes before the encoders are read; pRecord is only a second pointer to it
        // from here on.
        QoPekIOAxis* pRecord = pAxis.release();
        d->m_IOAxes.append(pRecord);

        bool ok = false;
        // Depends on the common list read above. A missing count gives an empty text, ok becomes
        // false and no encoder is asked for; a count of 2 gives four names.
        const int iEncoders = pRecord->getData(QStringLiteral("$MA_NUM_ENCS")).toString().toInt(&ok);
        QStringList encoders;
        for (int e = 0; ok && e < iEncoders; ++e)
            encoders << QStringLiteral("$MA_ENC_IS_DIRECT[%1]").arg(e) << QStringLiteral("$MA_ENC_TYPE[%1]").arg(e);
        readMD(QOMD_ACC_AXIS, static_cast<long>(ulAxis), encoders, pRecord, label);
        findAttributes(QOACX_AREA_AXIS, QOLIST_MD, QOMD_ACC_AXIS, static_cast<long>(ulAxis), names + encoders, numbers,
                       pRecord, pRecord->getName());
        // Last, once the encoder values and the attributes are in the record.
        QoPekDataIOPriv::reuseNodes(d->m_lastAxisValues, ulAxis, *pRecord);
        dPercent += dIncrement;
    }
    PEK_TRC1("<-QoPekDataIO::readAxisData, %d axes", d->m_IOAxes.size());
    return true;
}

// ---------------------------------------------------------------- general machine data, NC kernel

bool QoPekDataIO::readGeneralMD()
{
    PEK_TRC1("->QoPekDataIO::readGeneralMD");
    // Both tables go in whether or not the SPL names are read later.
    QMap<QString, long> numbers;
    addNumbers(s_generalList, numbers);
    addNumbers(s_generalSplList, numbers);
    numbers.insert(QStringLiteral("$MN_SAFE_GLOB_ACT_CHECKSUM"), 13318);
    // A pointer got earlier from getGeneralMD() is invalid from here on.
    delete d->m_pGeneralMD;
    d->m_pGeneralMD = new QoPekGeneralMachineDataIO;
    Q_EMIT readProgressChanged(QStringLiteral("PEK_PROGRESS_GENERAL_MD"), d->m_iProgressBase);
    // A single value: the first of the reply, invalid when the call fails or
    // an empty reply reports success.
    auto readSingle = [this](const QString& name) {
        QVector<QVariant> values;
        if (!d->m_Md || d->m_Md->GetMd(QOMD_ACC_GENERAL, 0, {name}, values, 0) != 0 || values.isEmpty())
            return QVariant();
        return values.first();
    };
    const QVariant splIo = readSingle(QStringLiteral("$ON_NUM_SPL_IO"));
    // An unreadable count is treated like 0: the control counts as one without safe programmable
    // logic, and the names that go with it are not requested, so they do not turn up as failed
    // reads.
    const bool bSpl = splIo.isValid() && splIo.toInt() != 0;
    d->m_pGeneralMD->setData(QStringLiteral("$ON_NUM_SPL_IO"), splIo);
    d->m_pGeneralMD->setData(QStringLiteral("$ON_SAFE_PLC_LOGIC"), readSingle(QStringLiteral("$ON_SAFE_PLC_LOGIC")));
    QStringList names = namesOf(s_generalList);
    if (bSpl)
        names += namesOf(s_generalSplList);
    readMD(QOMD_ACC_GENERAL, 0, names, d->m_pGeneralMD, QStringLiteral("generalMD"));
    findAttributes(QOACX_AREA_GENERAL, QOLIST_MD, QOMD_ACC_GENERAL, 0, names, numbers, d->m_pGeneralMD,
                   QStringLiteral("generalMD"));
    PEK_TRC1("<-QoPekDataIO::readGeneralMD, SPL=%d", bSpl);
    return true;
}

// Has to run before readSysInfo, which takes type and serial number from this record. It returns
// true in any case: an unreadable type is stored as 0.
bool QoPekDataIO::readNCK()
{
    PEK_TRC1("->QoPekDataIO::readNCK");
    CDcApi api;
    unsigned long ulType = 0;
    if (api.Btss_N_Y_nckType(&ulType) != 0)
        ulType = 0;
    delete d->m_pNCK;
    d->m_pNCK = new QoPekNCK_IO;
    d->m_pNCK->setType(ulType);
    if (d->m_Md) {
        QString szSerial;
        const long lError = d->m_Md->GetVar(QStringLiteral("/Nck/State/hwProductSerialNrL"), szSerial);
        if (lError != 0)
            PEK_TRC0("E--QoPekDataIO::readNCK: serial number: 0x%lX",
                     static_cast<unsigned long>(static_cast<uint32_t>(lError)));
        // Set even after an error; readSysInfo replaces an empty number by a stored name.
        d->m_pNCK->setSerialNumber(szSerial);
    }
    PEK_TRC1("<-QoPekDataIO::readNCK, type=%lu", ulType);
    return true;
}

// ---------------------------------------------------------------- system information

namespace {

struct SysInfoItem
{
    // The number under which the version store keeps the value; the code below treats 4 specially.
    int iBookmark;
    const char* key;
    // %1 takes two line breaks and %2 the value.
    const char* progress;
};

// The order counts: 2 must come before 4, because an empty value for 4 overwrites the entry made
// for 2.
const SysInfoItem s_sysInfoItems[] = {
    {0, "ControlSoftwareRelease", "SW version:%1%2"},
    {1, "ControlNCUType", "NC type:%1%2"},
    {2, "ControlPLCType", "PLC type:%1%2"},
    {3, "ControlNCKSoftwareRelease", "NCK version:%1%2"},
    {4, "ControlPLCSoftwareRelease", "PLC version:%1%2"},
    {5, "ControlGPSoftwareRelease", "GP version:%1%2"},
    {6, "CtrlDrvDevDREVIASoftwareRelease", "DREVIA version:%1%2"},
};

} // namespace

// Takes versions and types from the version store, after dropping stored data that belongs to
// another control or another configuration state. Without readNCK before it the identity is empty
// and the type 0. Returns false when the store is not available, leaving an empty record.
bool QoPekDataIO::readSysInfo()
{
    PEK_TRC1("->QoPekDataIO::readSysInfo");
    delete d->m_pSysInfo;
    d->m_pSysInfo = new QoPekSysInfoIO;
    unsigned long ulType = 0;
    QString szIdentity;
    if (d->m_pNCK) {
        ulType = d->m_pNCK->getType();
        szIdentity = d->m_pNCK->getSerialNumber();
        // Without a usable serial number the last NCU directory from the ini file identifies the
        // control, and failing that the fixed name "NCU".
        if (szIdentity.isEmpty() || szIdentity == s_szNotReadable) {
            szIdentity = QoPekIniFile::ReadQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir"));
            if (szIdentity.isEmpty())
                szIdentity = QStringLiteral("NCU");
        }
    }
    const bool bK5L = ulType == 16000;
    CDcApi api;
    unsigned long ulCounter = 0;
    // Empty when the counter cannot be read, which switches off the comparison of the counters
    // below.
    const QString szCounter =
        api.CfgChgCnt(&ulCounter, E_CFG_CHG_CNT_GLOBAL, 0) >= 0 ? QString::number(ulCounter) : QString();
    QoPekXmlVersion* pVersion = QoPekXmlVersion::getInstance(QStringLiteral("QoPekDataIO::readSysInfo"));
    Q_EMIT readProgressChanged(QStringLiteral("Evaluation of version.xml..."), d->m_iProgressBase);
    if (!pVersion)
        return false;
    d->m_pSysInfo->clearData();
    // The store keeps the identity under 10 and the change counter under 11, next to the values
    // themselves.
    const QString szStoredIdentity = pVersion->getValueFromVersionXML(10, false, false);
    // Another identity clears the store at once; with the same identity a changed counter does,
    // say 41 stored and 42 read. With no identity stored there is nothing to compare, and nothing
    // is cleared.
    if (!szStoredIdentity.isEmpty() && szStoredIdentity != szIdentity)
        pVersion->clearAllData();
    else if (!szStoredIdentity.isEmpty() && !szCounter.isEmpty() &&
             pVersion->getValueFromVersionXML(11, false, false) != szCounter)
        pVersion->clearAllData();
    // Written after the clearing, so that the next call compares with this control and this
    // counter.
    pVersion->setBookmarkValue(10, szIdentity);
    pVersion->setBookmarkValue(11, szCounter);
    const QString szNotApplicable = s_szNotApplicable;
    for (const SysInfoItem& item : s_sysInfoItems) {
        const QString szValue = pVersion->getValueFromVersionXML(item.iBookmark, d->m_bHasNcSafety, bK5L);
        const QString szKey = QString::fromLatin1(item.key);
        d->m_pSysInfo->setData(szKey, szValue.isEmpty() ? szNotApplicable : szValue);
        // Without a PLC version the PLC type, stored two rounds earlier, is set to "---" as well,
        // so that the two agree.
        if (item.iBookmark == 4 && szValue.isEmpty()) {
            d->m_pSysInfo->setData(QStringLiteral("ControlPLCType"), szNotApplicable);
            d->m_pSysInfo->setData(szKey, szNotApplicable);
        }
        // One point per entry, seven in all, added straight to the shared base.
        ++d->m_iProgressBase;
        Q_EMIT readProgressChanged(QString::fromLatin1(item.progress).arg(QStringLiteral("\n\n"), szValue),
                                   d->m_iProgressBase);
    }
    PEK_TRC1("<-QoPekDataIO::readSysInfo");
    return true;
}
