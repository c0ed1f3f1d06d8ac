// The error dialog's two pictures, drawn in code so the dialog needs no image files: the
// background of the whole client area and the icon beside the message.
#pragma once

#include <QPixmap>
#include <QSize>

// A white card with a navy frame, a soft band down the left and a rule above the button row.
QPixmap DesenhaFundoErro(const QSize& size);
// A red warning disc with a white exclamation mark, on a transparent ground.
QPixmap DesenhaIconeErro(const QSize& size);
