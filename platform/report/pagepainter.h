// Replays one page of a display list onto any QPainter: screen, printer or PDF writer, at any
// resolution. Fonts are set in points scaled to the target, so text keeps its size and place.
#pragma once

#include "displaylist.h"

#include <QRectF>

class QPainter;

namespace korva::report {

// Paints the page into target (device coordinates of the painter, without a transform), the
// whole page scaled to it. The page background is not painted.
void paintPage(QPainter& painter, const DisplayList& pages, int page, const QRectF& target);

} // namespace korva::report
