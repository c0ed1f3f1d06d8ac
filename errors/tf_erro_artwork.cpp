// The error dialog's artwork, painted once per dialog with antialiasing on a transparent ground.
#include "tf_erro_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

} // namespace

QPixmap DesenhaFundoErro(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF card = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(kNavy, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 6, 6);

    // The band on the left, fading from pale blue into the white card.
    QLinearGradient band(card.left(), 0, card.left() + 140, 0);
    band.setColorAt(0, QColor(0xC8, 0xD4, 0xF0));
    band.setColorAt(1, QColor(0xC8, 0xD4, 0xF0, 0));
    QPainterPath clip;
    clip.addRoundedRect(card.adjusted(1, 1, -1, -1), 5, 5);
    p.setClipPath(clip);
    p.fillRect(QRectF(card.left(), card.top(), 140, card.height()), band);
    p.setClipping(false);

    // A thin rule above the button row.
    p.setPen(QPen(QColor(0xA0, 0xA8, 0xC8), 1));
    p.drawLine(QPointF(150, size.height() - 45.5),
               QPointF(size.width() - 12, size.height() - 45.5));
    return pixmap;
}

QPixmap DesenhaIconeErro(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal d = qMin(size.width(), size.height()) - 4;
    const QRectF disc((size.width() - d) / 2, (size.height() - d) / 2, d, d);
    QRadialGradient fill(disc.center() - QPointF(d / 6, d / 6), d * 0.7);
    fill.setColorAt(0, QColor(0xF0, 0x50, 0x40));
    fill.setColorAt(1, QColor(0xA0, 0x10, 0x10));
    p.setPen(QPen(QColor(0x70, 0x00, 0x00), 1.5));
    p.setBrush(fill);
    p.drawEllipse(disc);

    // The exclamation mark: a tapering bar and a dot.
    const QPointF c = disc.center();
    QPainterPath bar;
    bar.moveTo(c.x() - d * 0.08, c.y() - d * 0.30);
    bar.lineTo(c.x() + d * 0.08, c.y() - d * 0.30);
    bar.lineTo(c.x() + d * 0.04, c.y() + d * 0.12);
    bar.lineTo(c.x() - d * 0.04, c.y() + d * 0.12);
    bar.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(bar);
    p.drawEllipse(QPointF(c.x(), c.y() + d * 0.25), d * 0.065, d * 0.065);
    return pixmap;
}
