#pragma once
// A temporary HMI folder tree for one test: the file access, settings and
// file service stand-ins are rooted at it while the object lives.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class HmiTree
{
public:
    HmiTree();
    ~HmiTree();

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString productFolder() const; // <root>/orvanta/korvan/hmi
    QString path(const QString& relative) const;

    // Writes a file below the root, creating its folders; false on failure.
    bool writeFile(const QString& relative, const QByteArray& content) const;
    // The ini file "qopek" of an area ("user", "oem", "addon" or "orvanta" for the product tree).
    bool writeIni(const QString& area, const QByteArray& content) const;
    // Copies the built test-case plug-in into the product tree's appl folder.
    bool installTestCasesPlugin() const;
    // Copies shipped files of data/ ("appl/pek_testtypes.xml", ...) into the product tree.
    bool installShippedFiles(const QStringList& relative, QString* pError) const;
    // A shipped simulated machine ("machine.xml" the default one) with the
    // plug-in, the shipped files and the trace service's client password (in
    // the installation's ini too).
    bool setUpMachine(const QString& szMachine, const QStringList& shippedFiles, const QString& szPassword,
                      QString* pError) const;

private:
    QTemporaryDir m_dir;
};
