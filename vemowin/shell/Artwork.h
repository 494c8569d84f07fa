// The program's own pictures, drawn at run time: the splash picture, the
// About picture and the toolbar images.
#pragma once

#include <QPixmap>

namespace vemo {

inline constexpr int kSplashWidth = 425, kSplashHeight = 283;
inline constexpr int kAboutPictureWidth = 281, kAboutPictureHeight = 282;
inline constexpr int kToolImageWidth = 16, kToolImageHeight = 15;

QPixmap SplashPicture();
QPixmap AboutPicture();
// The image of a toolbar button for a command id (16 x 15 pixels).
QPixmap ToolbarImage(int commandId);
// A toolbar image that shows one character of the toolbar's font.
QPixmap GlyphImage(const QString& glyph);

}  // namespace vemo
