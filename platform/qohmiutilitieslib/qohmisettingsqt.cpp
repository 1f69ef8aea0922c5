/*
 * Reads and writes ini entries across the layered cfg folders, parsing the files afresh on each
 * call, so the next read sees an edit made by hand. A key is split into file and group, the file
 * part becomes one path per area, and the first area that holds the entry supplies the value.
 * Writing works on the text lines of the user file instead of the parsed groups, so comments,
 * blank lines and foreign groups survive. Writers are serialised by a mutex; readers take no lock
 * and see either the old or the new file, because it is replaced as a whole.
 */
#include "qohmisettingsqt.h"

#include "qohmifileaccessqt.h"

#include <qosimcontrol.h>
#include <qotrc.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Held from reading the user file until its replacement, so that two writers in this process
// cannot drop each other's entry.
QMutex s_writeMutex;

// The map sorts its keys, so the order of first appearance is kept apart in keys, which lists each
// key of values once.
struct IniGroup
{
    QString name;
    QStringList keys;
    QMap<QString, QString> values;
};

void traceBadLine(const QString& file, int line)
{
    static const volatile unsigned initialBits = 0x7FFFFFFF;
    static const volatile unsigned initialFlags = 0;
    static QoTrcCachedInfo_ cache = {&initialBits, &initialFlags};
    if (QoTrc::accurateIf(0x10000000u, 0x1u, &cache, &QoTrc::qoTrcObj))
        QoTrc::qoTrcObj()->setLineFile(__LINE__, __FILE__, 0x10000001u, false)(
            "QoHmiSettingsQt: %s:%d: line skipped, neither [group] nor key=value",
            QoTrc::QString2cz(file).constData(), line);
}

// A group header "[name]", possibly followed by a comment ("[debug] ; text").
bool groupHeader(const QString& trimmed, QString* name)
{
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    // The first "]" ends the name: "[ a ] ; text" gives "a", while "[a]b" is no header. The name
    // is set only on success.
    const int close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    const QString rest = trimmed.mid(close + 1).trimmed();
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(';')) && !rest.startsWith(QLatin1Char('#')))
        return false;
    *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

// Parses one ini file; a missing file gives no groups.
QList<IniGroup> parseIni(const QString& path)
{
    QList<IniGroup> groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    const QList<QByteArray> lines = file.readAll().split('\n');
    IniGroup* current = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        // With its length: a NUL byte does not end the line.
        QString line = QString::fromUtf8(lines.at(i).constData(), lines.at(i).size());
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        QString name;
        if (groupHeader(trimmed, &name)) {
            // A repeated header continues the earlier group, so names in the list stay unique and
            // findGroup can stop at its first match. The pointer refers into the list and is set
            // again after each append, which may move the elements.
            current = nullptr;
            for (IniGroup& group : groups)
                if (group.name == name)
                    current = &group;
            if (!current) {
                groups.append(IniGroup{name, {}, {}});
                current = &groups.last();
            }
            continue;
        }
        // The split uses the untrimmed line, so the value keeps its blanks: "a = 1" gives the key
        // "a" and the value " 1". A line with "=" in front has no key, and an entry above the
        // first header has no group; both are traced and skipped.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = eq > 0 ? line.left(eq).trimmed() : QString();
        if (key.isEmpty() || !current) {
            traceBadLine(path, i + 1);
            continue;
        }
        // For a repeated key the last value counts but the first position stays: a=1, b=2, a=3
        // gives the keys a, b and the value 3 for a.
        if (!current->values.contains(key))
            current->keys.append(key);
        current->values.insert(key, line.mid(eq + 1));
    }
    return groups;
}

bool splitKey(const QString& key, QString& fileBase, QString& group)
{
    const int slash = key.indexOf(QLatin1Char('/'));
    // Only the first slash divides: "drive/a/b" means file "drive" and group "a/b". A key without
    // a slash, or with nothing before it, is refused.
    if (slash <= 0)
        return false;
    fileBase = key.left(slash);
    group = key.mid(slash + 1);
    // The file part names a file in the cfg folders, never a path.
    return !fileBase.contains(QLatin1Char('\\')) && !fileBase.contains(QLatin1String(".."));
}

QStringList iniPaths(const QString& fileBase)
{
    QStringList paths;
    for (const QString& folder : QoHmiFileAccessQt::areaFolders(QStringLiteral("cfg")))
        paths.append(folder + QLatin1Char('/') + fileBase + QStringLiteral(".ini"));
    return paths;
}

// The result points into the caller's list, which has to outlive it unchanged.
const IniGroup* findGroup(const QList<IniGroup>& groups, const QString& name)
{
    for (const IniGroup& group : groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

bool failInjected(const char* call, long* code)
{
    // Logged before the fault is asked for, so a call that is made to fail shows up in the log
    // too.
    QoSim::control().logCall(QString::fromLatin1(call));
    return QoSim::control().takeFault(QString::fromLatin1(call), code);
}

} // namespace

QString QoHmiSettingsQt::userIniPath(const QString& fileBase)
{
    return iniPaths(fileBase).first();
}

namespace {

long readEntry(const QString& key, const QString& entry, QVariant& value, bool bInstallationOnly)
{
    // Cleared first, so a missing entry leaves an invalid value together with the result 0; only a
    // malformed key is an error here.
    value = QVariant();
    QString fileBase, groupName;
    if (!splitKey(key, fileBase, groupName))
        return QoSim::SIM_ERR_NOT_FOUND;
    QStringList paths = iniPaths(fileBase);
    if (bInstallationOnly)
        paths.removeFirst(); // the user area comes first
    for (const QString& path : qAsConst(paths)) {
        const QList<IniGroup> groups = parseIni(path);
        const IniGroup* group = findGroup(groups, groupName);
        // Presence decides, not content: an empty "a=" in the user file gives a valid empty text
        // and hides the value of the areas below.
        if (group && group->values.contains(entry)) {
            value = group->values.value(entry);
            break;
        }
    }
    return 0;
}

} // namespace

long QoHmiSettingsQt::readConfigEntry(const QString& key, const QString& entry, QVariant& value)
{
    long code = 0;
    // An injected fault returns before the output is touched, so the caller's old value remains.
    // The list readers below behave alike.
    if (failInjected("QoHmiSettingsQt::readConfigEntry", &code))
        return code;
    return readEntry(key, entry, value, false);
}

long QoHmiSettingsQt::readInstallationEntry(const QString& key, const QString& entry, QVariant& value)
{
    long code = 0;
    if (failInjected("QoHmiSettingsQt::readInstallationEntry", &code))
        return code;
    return readEntry(key, entry, value, true);
}

long QoHmiSettingsQt::listEntries(const QString& key, QStringList& entries, int)
{
    long code = 0;
    if (failInjected("QoHmiSettingsQt::listEntries", &code))
        return code;
    entries.clear();
    QString fileBase, groupName;
    if (!splitKey(key, fileBase, groupName))
        return QoSim::SIM_ERR_NOT_FOUND;
    bool found = false;
    for (const QString& path : iniPaths(fileBase)) {
        const QList<IniGroup> groups = parseIni(path);
        if (const IniGroup* group = findGroup(groups, groupName)) {
            // A group without entries still counts as found and gives 0 with an empty list. The
            // names of all areas are merged: user with b and oem with a, b gives b, a.
            found = true;
            for (const QString& name : group->keys)
                if (!entries.contains(name))
                    entries.append(name);
        }
    }
    return found ? 0 : QoSim::SIM_ERR_NOT_FOUND;
}

long QoHmiSettingsQt::readConfigEntries(const QString& key, const QStringList& entries, QList<QVariant>& values)
{
    long code = 0;
    if (failInjected("QoHmiSettingsQt::readConfigEntries", &code))
        return code;
    values.clear();
    QString fileBase, groupName;
    if (!splitKey(key, fileBase, groupName))
        return QoSim::SIM_ERR_NOT_FOUND;
    // Each file is parsed once for the whole request instead of once per name, so all values come
    // from the same reading of the files.
    QList<QList<IniGroup>> layers;
    for (const QString& path : iniPaths(fileBase))
        layers.append(parseIni(path));
    for (const QString& name : entries) {
        QVariant value;
        for (const QList<IniGroup>& groups : qAsConst(layers)) {
            const IniGroup* group = findGroup(groups, groupName);
            if (group && group->values.contains(name)) {
                value = group->values.value(name);
                break;
            }
        }
        // Appended even when no area has the name, which keeps values.at(i) paired with
        // entries.at(i).
        values.append(value);
    }
    return 0;
}

long QoHmiSettingsQt::defineDefaultFormat(const QString& format)
{
    QoSim::control().logCall(QStringLiteral("QoHmiSettingsQt::defineDefaultFormat"), format);
    return format.compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0 ? 0 : QoSim::SIM_ERR_GENERAL;
}

long QoHmiSettingsQt::writeEntry(const QString& key, const QString& entry, const QVariant& value)
{
    long code = 0;
    if (failInjected("QoHmiSettingsQt::writeEntry", &code))
        return code;
    QString fileBase, groupName;
    const QString text = value.toString();
    // The line must read back as it was given: an "=" in the name would move the split, and a line
    // break in the value would start another line.
    if (!splitKey(key, fileBase, groupName) || entry.trimmed().isEmpty() || entry.contains(QLatin1Char('='))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return QoSim::SIM_ERR_GENERAL;

    QMutexLocker lock(&s_writeMutex);
    const QString path = userIniPath(fileBase);
    QStringList lines;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        // With its length: a NUL byte does not end the file, whose rest would be lost.
        const QByteArray data = in.readAll();
        lines = QString::fromUtf8(data.constData(), data.size()).split(QLatin1Char('\n'));
        // A final newline leaves an empty last piece. It is removed because saving adds the
        // newline again; otherwise the file would grow by a blank line with each write.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        in.close();
    }
    // Reads take the last line of the entry in any copy of the group, so the
    // write goes there; a new entry goes after the last line of the group's
    // last copy.
    int groupLine = -1, entryLine = -1, lastInGroup = -1;
    bool bInGroup = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        QString name;
        if (groupHeader(trimmed, &name)) {
            bInGroup = name == groupName;
            if (bInGroup) {
                groupLine = i;
                lastInGroup = i;
            }
            continue;
        }
        if (!bInGroup || trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // Blank and comment lines do not count, so a new entry joins the others instead of landing
        // below trailing gaps. With "[a]", "x=1", "" and "[b]" this is 1, and a new entry of group
        // a goes in at index 2, before the blank line.
        lastInGroup = i;
        const int eq = lines.at(i).indexOf(QLatin1Char('='));
        if (eq > 0 && lines.at(i).left(eq).trimmed() == entry)
            entryLine = i;
    }
    const QString newLine = entry + QLatin1Char('=') + text;
    if (entryLine >= 0) {
        // The whole line is replaced, including blanks around the "=" and a comment behind the old
        // value.
        lines[entryLine] = newLine;
    } else if (groupLine >= 0) {
        lines.insert(lastInGroup + 1, newLine);
    } else {
        lines.append(QLatin1Char('[') + groupName + QLatin1Char(']'));
        lines.append(newLine);
    }
    // The user area may not exist before the first write, and QSaveFile does not create folders.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QoSim::SIM_ERR_IO;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QoSim::SIM_ERR_IO;
    // The result of the write needs no check here: commit fails after a write error and then
    // leaves the previous file in place.
    out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return out.commit() ? 0 : QoSim::SIM_ERR_IO;
}
