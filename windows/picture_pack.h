#pragma once
// The window pictures as the program carries them: each committed PNG is
// unpacked at build time into its pixels, so that showing a window decodes
// nothing (PNG decoding was the largest cost of the main menu's start beyond
// a bare Qt window). A packed picture is "BPX1", then its width, height and
// QImage format as 32-bit numbers of the building machine, then its rows.
#include <QByteArray>
#include <QImage>

namespace brontal {

// RGB32 when every pixel is opaque, else ARGB32_Premultiplied: the formats a
// pixmap holds, so showing one converts nothing.
QByteArray PackPicture(const QImage& image);
// A null image when the bytes are not a whole packed picture.
QImage UnpackPicture(const QByteArray& bytes);

}  // namespace brontal
