// Font resolution and measurement. Metrics come from a 1200 dpi image device so the numbers are
// the same under any screen and match what the PDF device draws.
#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

namespace korva::report {

namespace {

constexpr double kMeasureDpi = 1200.0;

const QImage& measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = int(kMeasureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

double pxToMm(double px)
{
    return px * 25.4 / kMeasureDpi;
}

} // namespace

QString resolveFontFamily(const QString& family)
{
    static QHash<QString, QString> cache;
    const auto found = cache.constFind(family);
    if (found != cache.constEnd())
        return *found;
    QString resolved = family;
    const QString key = family.toLower();
    if (key == u"arial")
        resolved = QStringLiteral("Liberation Sans");
    else if (key == u"ms sans serif" || key.isEmpty())
        resolved = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    cache.insert(family, resolved);
    return resolved;
}

QFont styleFont(const DrawStyle& style, double pointSize)
{
    QFont font(style.fontFamily);
    font.setPointSizeF(pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

double TextMeasurer::lineHeightMm(const DrawStyle& style) const
{
    const QFontMetricsF metrics(styleFont(style, style.pointSize), &measureDevice());
    return pxToMm(metrics.height());
}

double TextMeasurer::widthMm(const DrawStyle& style, const QString& text) const
{
    const QFontMetricsF metrics(styleFont(style, style.pointSize), &measureDevice());
    return pxToMm(metrics.horizontalAdvance(text));
}

QStringList TextMeasurer::wrap(const DrawStyle& style, const QString& text, double widthMm) const
{
    const QFontMetricsF metrics(styleFont(style, style.pointSize), &measureDevice());
    const double limit = widthMm * kMeasureDpi / 25.4;
    QStringList lines;
    const QStringList paragraphs =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString& paragraph : paragraphs) {
        QString line;
        const QStringList words = paragraph.split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            lines << QString();
            continue;
        }
        for (QString word : words) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (metrics.horizontalAdvance(candidate) <= limit) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // A word longer than the line is cut where it stops fitting.
            while (metrics.horizontalAdvance(word) > limit && word.size() > 1) {
                qsizetype fit = 1;
                while (fit < word.size() && metrics.horizontalAdvance(word.left(fit + 1)) <= limit)
                    ++fit;
                lines << word.left(fit);
                word = word.mid(fit);
            }
            line = word;
        }
        lines << line;
    }
    return lines;
}

} // namespace korva::report
