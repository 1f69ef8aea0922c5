/*
 * Writes section objects to an XML file and fills them from one, through the flat element list
 * each section hands out. Element 0 names the group, element 1 the enclosing element, and the rest
 * are its leaves. Writing refreshes a section before taking its list; reading sets values by name
 * and then lets the section apply them.
 */
#include "sectionfile.h"

#include "qopekxmlfilebase.h"
#include "qopekxmlutils.h"

bool writeSectionFile(const QString& fileName, const QVector<QoPekXmlFileBase*>& sections,
                      const SectionFileOptions& options)
{
    QoPekXmlUtils utils;
    if (!utils.openFile(fileName, true))
        return false;
    utils.writeLine(g_szPekXmlDeclaration);
    utils.writeText(g_szPekXmlGeneratorComment2);
    utils.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, options.szRootName, 0, QString(), false);
    for (QoPekXmlFileBase* pSection : sections) {
        pSection->updateXmlFromData();
        QVector<QoPekXmlTplElement*> elements;
        pSection->getXmlElements(elements);
        // Without an enclosing element there is nothing to write; exactly two elements give an
        // enclosing element with no leaves.
        if (elements.size() < 2)
            continue;
        if (options.bGroupElement)
            utils.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, elements.at(0)->m_szName, 0, QString(), false);
        const QoPekXmlTplElement* pEnclosing = elements.at(1);
        utils.writeElementWithAttributes(QoPekXmlUtils::PEK_XML_START_TAG, pEnclosing->m_szName,
                                         pEnclosing->m_attributes, QString(), false);
        for (int i = 2; i < elements.size(); ++i) {
            const QoPekXmlTplElement* pLeaf = elements.at(i);
            // Only the value switches to the default; name and attributes still come from the
            // element itself.
            const QString value =
                options.bDefaultValues ? pSection->getXmlDefaultValue(pLeaf->m_szName) : pLeaf->m_szValue;
            utils.writeElementWithAttributes(QoPekXmlUtils::PEK_XML_LEAF, pLeaf->m_szName, pLeaf->m_attributes, value,
                                             false);
        }
        utils.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, pEnclosing->m_szName, 0, QString(), false);
        if (options.bGroupElement)
            utils.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, elements.at(0)->m_szName, 0, QString(), false);
    }
    utils.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, options.szRootName, 0, QString(), false);
    return utils.closeFile();
}

QVector<long> readSectionFile(const QString& fileName, const QVector<QoPekXmlFileBase*>& sections, QString* pErrorText)
{
    QoPekXmlUtils utils;
    QVector<QoPekXmlTplElement*> records;
    QString errorText;
    // This returns before any section is touched. An empty section list gives an empty vector as
    // well, so the error text tells the two apart.
    if (!utils.readXmlFile(fileName, records, errorText)) {
        if (pErrorText)
            *pErrorText = errorText;
        return {};
    }
    QVector<long> results;
    for (QoPekXmlFileBase* pSection : sections) {
        QVector<QoPekXmlTplElement*> elements;
        pSection->getXmlElements(elements);
        const QString enclosing = elements.size() > 1 ? elements.at(1)->m_szName : QString();
        for (int i = 0; i < records.size(); ++i) {
            if (records.at(i)->m_szName != enclosing)
                continue;
            // The records are a flat list with depths. For an enclosing element at level 2,
            // records at level 3 are taken, those at level 4 are skipped, and the next one at
            // level 2 or less ends the search.
            const int level = records.at(i)->m_iLevel;
            for (int j = i + 1; j < records.size(); ++j) {
                const QoPekXmlTplElement* pRecord = records.at(j);
                if (pRecord->m_iLevel <= level)
                    break;
                if (pRecord->m_iLevel != level + 1)
                    continue;
                pSection->setXmlValue(pRecord->m_szName, pRecord->m_szValue);
                for (const QoPekXmlAttribute& attribute : pRecord->m_attributes) {
                    if (attribute.m_szName != QLatin1String("type") && attribute.m_szName != QLatin1String("textid"))
                        pSection->setXmlAttribute(pRecord->m_szName, attribute.m_szName, attribute.m_szValue);
                }
            }
            // Only the first record with the enclosing name counts; later ones of the same name
            // are not looked at.
            break;
        }
        // Runs even when no record matched, so the results keep one entry per section, in the
        // order of the sections.
        results.append(pSection->updateDataFromXml());
    }
    return results;
}
