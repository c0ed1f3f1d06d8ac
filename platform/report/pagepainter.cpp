// Page replay. Coordinates are converted by hand instead of through a painter transform so that
// fonts are chosen for the target's real resolution rather than scaled as outlines.
#include "pagepainter.h"

#include "fonts.h"
#include "reportitem.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace korva::report {

namespace {

Qt::PenStyle qtPenStyle(uint8_t style)
{
    switch (PenStyle(style)) {
    case PenStyle::Dash:
        return Qt::DashLine;
    case PenStyle::Dot:
        return Qt::DotLine;
    case PenStyle::DashDot:
        return Qt::DashDotLine;
    case PenStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

Qt::Alignment qtAlign(uint8_t align)
{
    switch (HAlign(align)) {
    case HAlign::Center:
        return Qt::AlignHCenter;
    case HAlign::Right:
        return Qt::AlignRight;
    case HAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

struct Mapper
{
    double scale; // device units per micrometre
    QPointF origin;

    QPointF point(int32_t x, int32_t y) const { return origin + QPointF(x * scale, y * scale); }
    QRectF rect(const DisplayOp& op) const
    {
        return QRectF(point(op.x, op.y), QSizeF(op.w * scale, op.h * scale));
    }
    double points(double pt) const { return pt * 25400.0 / 72.0 * scale; }
};

} // namespace

void paintPage(QPainter& painter, const DisplayList& pages, int page, const QRectF& target)
{
    if (page < 0 || page >= pages.pageCount() || pages.pageSize().isEmpty())
        return;
    const Mapper map{target.width() / pages.pageSize().width(), target.topLeft()};
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;

    // Fonts of the styles at this scale, built once per page.
    std::vector<QFont> fonts;
    std::vector<bool> built;
    const auto fontOf = [&](uint16_t index) -> const QFont& {
        if (index >= fonts.size()) {
            fonts.resize(size_t(index) + 1);
            built.resize(size_t(index) + 1, false);
        }
        if (!built[index]) {
            const DrawStyle& style = pages.style(index);
            // The style's size in device pixels, expressed in the device's own points.
            const double pixels = map.points(style.pointSize);
            fonts[index] = styleFont(style, pixels * 72.0 / dpi);
            built[index] = true;
        }
        return fonts[index];
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const DisplayOp* op = pages.opsBegin(page); op != pages.opsEnd(page); ++op) {
        const DrawStyle& style = pages.style(op->style);
        switch (op->kind) {
        case OpKind::Text:
            painter.setFont(fontOf(op->style));
            painter.setPen(style.color);
            painter.drawText(
                map.rect(*op),
                int(qtAlign(style.align) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine),
                pages.text(*op));
            break;
        case OpKind::Rect: {
            QPen pen(style.color, map.points(style.penWidthPt), qtPenStyle(style.penStyle));
            painter.setPen(style.outlined ? pen : QPen(Qt::NoPen));
            painter.setBrush(style.filled ? QBrush(style.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(map.rect(*op));
            break;
        }
        case OpKind::Line: {
            painter.setPen(QPen(style.color, map.points(style.penWidthPt),
                                qtPenStyle(style.penStyle), Qt::FlatCap));
            painter.drawLine(map.point(op->x, op->y), map.point(op->x + op->w, op->y + op->h));
            break;
        }
        case OpKind::Image:
            painter.drawImage(map.rect(*op), pages.image(*op));
            break;
        case OpKind::CheckBox: {
            const QRectF box = map.rect(*op);
            const double side = std::min(box.width(), box.height());
            const QRectF square(box.topLeft(), QSizeF(side, side));
            painter.setPen(QPen(style.color, map.points(style.penWidthPt)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(square);
            if (op->flags & 1) {
                QPainterPath tick;
                tick.moveTo(square.left() + side * 0.2, square.top() + side * 0.5);
                tick.lineTo(square.left() + side * 0.42, square.top() + side * 0.75);
                tick.lineTo(square.left() + side * 0.8, square.top() + side * 0.25);
                painter.setPen(QPen(style.color, map.points(style.penWidthPt) * 2));
                painter.drawPath(tick);
            }
            break;
        }
        }
    }
    painter.restore();
}

} // namespace korva::report
