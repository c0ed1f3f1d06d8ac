// The report template: page, bands and nested groups. Each report of the system builds one of
// these (data, not code paths), hands it to a Report and may hook before-print events.
// Events may change items (visibility, caption, colour, field) and band visibility; they must not
// add or remove items or groups while the report is being laid out.
#pragma once

#include "reportitem.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

namespace korva::report {

class PrintContext;

using PrintEvent = std::function<void(PrintContext&)>;

enum class BandKind
{
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter
};

struct Band
{
    explicit Band(BandKind bandKind = BandKind::Detail, double bandHeight = 0.0)
        : kind(bandKind), height(bandHeight)
    {
    }

    BandKind kind;
    double height;        // millimetres
    bool canGrow = false; // the detail band grows with its stretching memos
    bool visible = true;
    std::vector<ReportItem> items;
    PrintEvent beforePrint;

    ReportItem& add(ReportItem item)
    {
        items.push_back(std::move(item));
        return items.back();
    }
};

struct Group
{
    QString name;
    QString breakField;   // a new group starts when this field changes
    QString outlineField; // the field whose value names the outline node; the break field if empty
    bool keepTogether = false;
    Band header{BandKind::GroupHeader};
    Band footer{BandKind::GroupFooter};
};

struct PageSetup
{
    QSizeF size{210.0, 297.0}; // millimetres, portrait as given
    bool landscape = false;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};

    QSizeF orientedSize() const { return landscape ? size.transposed() : size; }
};

struct ReportTemplate
{
    QString name;
    QString title;  // PDF metadata
    QString author; // PDF metadata
    PageSetup page;
    Band pageHeader{BandKind::PageHeader};
    std::vector<Group> groups; // outer first
    Band detail{BandKind::Detail};
    Band summary{BandKind::Summary};
    Band pageFooter{BandKind::PageFooter};

    // The item of that name in any band, or null.
    ReportItem* findItem(const QString& itemName);
    int groupIndex(const QString& groupName) const; // -1 when there is none
};

} // namespace korva::report
