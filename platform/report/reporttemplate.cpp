// Look-ups over a report template by name, for events and templates that refer to items.
#include "reporttemplate.h"

namespace korva::report {

namespace {
ReportItem* findIn(Band& band, const QString& name)
{
    for (ReportItem& item : band.items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}
} // namespace

ReportItem* ReportTemplate::findItem(const QString& itemName)
{
    for (Band* band : {&pageHeader, &detail, &summary, &pageFooter})
        if (ReportItem* item = findIn(*band, itemName))
            return item;
    for (Group& group : groups) {
        if (ReportItem* item = findIn(group.header, itemName))
            return item;
        if (ReportItem* item = findIn(group.footer, itemName))
            return item;
    }
    return nullptr;
}

int ReportTemplate::groupIndex(const QString& groupName) const
{
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name.compare(groupName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace korva::report
