// One printed element of a band: label, data field, memo, running sum, image, shape, line,
// check box or system variable. A plain record the templates fill in and the layout reads;
// events may change it between bands (visibility, caption, colour).
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

namespace korva::report {

enum class ItemKind
{
    Label,
    DataField,
    Memo,
    RunningSum,
    Image,
    Shape,
    Line,
    CheckBox,
    SystemVariable
};
enum class HAlign
{
    Left,
    Center,
    Right
};
enum class PenStyle
{
    Solid,
    Dash,
    Dot,
    DashDot
};
enum class SystemVariable
{
    PageNumber,
    PrintDateTime,
    PageNumberOfTotal
};

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
};

struct ReportItem
{
    QString name;
    ItemKind kind = ItemKind::Label;
    QRectF box; // millimetres from the top left corner of the band
    bool visible = true;

    // Text items.
    FontSpec font;
    HAlign align = HAlign::Left;
    QString text;                  // label caption, memo text when no field is set
    QString field;                 // data field, memo, running sum or check box source
    QString displayFormat;         // numbers and dates; system variables take it for the date-time
    bool suppressRepeated = false; // blank when equal to the value above it on the same page
    bool stretch = false;          // memo: grows downwards over as many lines as it needs

    // Running sum: the group whose start resets it; empty means never.
    QString resetGroup;

    // Shape, line and check box.
    QColor fillColor = Qt::white;
    bool filled = false;
    QColor penColor = Qt::black;
    bool outlined = true;
    double penWidthPt = 0.75;
    PenStyle penStyle = PenStyle::Solid;
    bool checked = false;

    // Image: stretched to the box without keeping its aspect ratio unless asked.
    QImage image;
    bool keepAspect = false;

    SystemVariable variable = SystemVariable::PageNumber;
};

} // namespace korva::report
