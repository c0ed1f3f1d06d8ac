// Font families of the templates mapped to installed ones, and text measured at a fixed high
// resolution with hinting off, so layout does not depend on the screen it runs on.
#pragma once

#include "displaylist.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace korva::report {

// "Arial" is drawn with Liberation Sans (same metrics), "MS Sans Serif" with the default sans.
QString resolveFontFamily(const QString& family);

// The font of a style at a point size, unhinted.
QFont styleFont(const DrawStyle& style, double pointSize);

class TextMeasurer
{
public:
    double lineHeightMm(const DrawStyle& style) const;
    double widthMm(const DrawStyle& style, const QString& text) const;
    // Breaks text into lines no wider than widthMm, at blanks where it can; a word wider than
    // the line is cut. Explicit line breaks are kept.
    QStringList wrap(const DrawStyle& style, const QString& text, double widthMm) const;
};

} // namespace korva::report
