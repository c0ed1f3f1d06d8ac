// Glyphs drawn with QPainter on a 16 x 16 grid; the disabled state is the same drawing in grey.
#include "ui/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace korva::ui {

namespace {

void drawArrow(QPainter& p, bool right, bool bar)
{
    QPolygonF head;
    if (right)
        head << QPointF(5, 3) << QPointF(11, 8) << QPointF(5, 13);
    else
        head << QPointF(11, 3) << QPointF(5, 8) << QPointF(11, 13);
    p.drawPolygon(head);
    if (bar)
        p.drawRect(right ? QRectF(12, 3, 1.5, 10) : QRectF(2.5, 3, 1.5, 10));
}

void draw(QPainter& p, Glyph glyph, const QColor& ink, const QColor& fill)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(fill);
    switch (glyph) {
    case Glyph::Exit: // an open door with an arrow leaving it
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setBrush(ink);
        p.drawPolygon(QPolygonF() << QPointF(9, 5) << QPointF(14.5, 8) << QPointF(9, 11));
        break;
    case Glyph::Preview: // a magnifying glass
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.setPen(QPen(ink, 2.2));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        break;
    case Glyph::Print: // a printer with its sheet
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case Glyph::Export: // a sheet with an arrow out
        p.drawRect(QRectF(1.5, 1.5, 9, 13));
        p.setBrush(ink);
        p.drawPolygon(QPolygonF() << QPointF(9, 5) << QPointF(15, 8) << QPointF(9, 11));
        break;
    case Glyph::Send: // an envelope
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.drawPolyline(QPolygonF() << QPointF(1.5, 3.5) << QPointF(8, 9) << QPointF(14.5, 3.5));
        break;
    case Glyph::PrinterSetup: // a sheet with lines
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        for (int y = 4; y <= 12; y += 3)
            p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
        break;
    case Glyph::First:
    case Glyph::Prior:
    case Glyph::Next:
    case Glyph::Last:
        p.setBrush(ink);
        drawArrow(p, glyph == Glyph::Next || glyph == Glyph::Last,
                  glyph == Glyph::First || glyph == Glyph::Last);
        break;
    case Glyph::ZoomIn:
    case Glyph::ZoomOut:
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
        if (glyph == Glyph::ZoomIn)
            p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
        p.setPen(QPen(ink, 2.2));
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        break;
    }
}

QPixmap render(Glyph glyph, bool enabled)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    if (enabled)
        draw(p, glyph, QColor(0x00, 0x00, 0x80), QColor(0xff, 0xf4, 0xc0));
    else
        draw(p, glyph, QColor(0x80, 0x80, 0x80), QColor(0xe0, 0xe0, 0xe0));
    return pixmap;
}

} // namespace

QIcon glyphIcon(Glyph glyph)
{
    QIcon icon;
    icon.addPixmap(render(glyph, true), QIcon::Normal);
    icon.addPixmap(render(glyph, false), QIcon::Disabled);
    return icon;
}

} // namespace korva::ui
