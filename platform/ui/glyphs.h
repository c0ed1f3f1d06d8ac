// The toolbar glyphs, drawn in code: small, plain pictures so the buttons need no image files.
// Each icon has a normal and a disabled (greyed) pixmap.
#pragma once

#include <QIcon>

namespace korva::ui {

enum class Glyph { Exit, Preview, Print, Export, Send, PrinterSetup, First, Prior, Next, Last,
                   ZoomIn, ZoomOut };

QIcon glyphIcon(Glyph glyph);

} // namespace korva::ui
