// Short constructors for template items, so a template reads as a table of its items:
// name, content, box (left, top, width, height in millimetres), font, alignment, format.
#pragma once

#include "reportitem.h"

namespace korva::report {

inline FontSpec arial(double pointSize, bool bold = false, bool italic = false,
                      QColor color = Qt::black)
{
    return FontSpec{QStringLiteral("Arial"), pointSize, bold, italic, color};
}

inline ReportItem makeLabel(const QString& name, const QString& text, QRectF box, FontSpec font,
                            HAlign align = HAlign::Left)
{
    ReportItem item;
    item.name = name;
    item.kind = ItemKind::Label;
    item.text = text;
    item.box = box;
    item.font = std::move(font);
    item.align = align;
    return item;
}

inline ReportItem makeField(const QString& name, const QString& field, QRectF box, FontSpec font,
                            HAlign align = HAlign::Left, const QString& format = {})
{
    ReportItem item = makeLabel(name, {}, box, std::move(font), align);
    item.kind = ItemKind::DataField;
    item.field = field;
    item.displayFormat = format;
    return item;
}

// A memo that grows downwards over as many lines as its text needs, breaking at words.
inline ReportItem makeMemo(const QString& name, const QString& field, QRectF box, FontSpec font)
{
    ReportItem item = makeField(name, field, box, std::move(font));
    item.kind = ItemKind::Memo;
    item.stretch = true;
    return item;
}

// The sum of a field over the rows so far, reset when resetGroup starts (never when empty).
inline ReportItem makeRunningSum(const QString& name, const QString& field,
                                 const QString& resetGroup, QRectF box, FontSpec font, HAlign align,
                                 const QString& format)
{
    ReportItem item = makeField(name, field, box, std::move(font), align, format);
    item.kind = ItemKind::RunningSum;
    item.resetGroup = resetGroup;
    return item;
}

inline ReportItem makeLine(const QString& name, QRectF box, double weightPt = 0.75,
                           PenStyle style = PenStyle::Solid, QColor color = Qt::black)
{
    ReportItem item;
    item.name = name;
    item.kind = ItemKind::Line;
    item.box = box;
    item.penWidthPt = weightPt;
    item.penStyle = style;
    item.penColor = color;
    return item;
}

inline ReportItem makeShape(const QString& name, QRectF box, QColor fill, bool outlined,
                            QColor outline = Qt::black, double outlineWidthPt = 0.75)
{
    ReportItem item;
    item.name = name;
    item.kind = ItemKind::Shape;
    item.box = box;
    item.fillColor = fill;
    item.filled = true;
    item.outlined = outlined;
    item.penColor = outline;
    item.penWidthPt = outlineWidthPt;
    return item;
}

inline ReportItem makeImage(const QString& name, QRectF box)
{
    ReportItem item;
    item.name = name;
    item.kind = ItemKind::Image;
    item.box = box;
    return item;
}

inline ReportItem makeCheckBox(const QString& name, QRectF box, QColor color = Qt::black)
{
    ReportItem item;
    item.name = name;
    item.kind = ItemKind::CheckBox;
    item.box = box;
    item.penColor = color;
    return item;
}

inline ReportItem makeSystemVariable(const QString& name, SystemVariable variable, QRectF box,
                                     FontSpec font, HAlign align = HAlign::Left,
                                     const QString& format = {})
{
    ReportItem item = makeLabel(name, {}, box, std::move(font), align);
    item.kind = ItemKind::SystemVariable;
    item.variable = variable;
    item.displayFormat = format;
    return item;
}

} // namespace korva::report
