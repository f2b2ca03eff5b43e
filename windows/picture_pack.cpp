/*
 * Turns an image into one flat byte array and back. PackPicture writes a 16-byte header and then
 * the rows, four bytes a pixel; UnpackPicture checks the header and the total size before it
 * copies a pixel, and answers anything else with a null image. The offsets 4, 8 and 12 it reads
 * follow the order of the appends, so both change together.
 */
#include "windows/picture_pack.h"

#include <cstdint>
#include <cstring>

namespace brontal {
namespace {

constexpr char kMagic[4] = {'B', 'P', 'X', '1'};
constexpr qsizetype kHeaderSize = 16;
// 16384: the largest picture takes 16384 * 4 * 16384 = 2^30 bytes of rows, so the size sums cannot
// overflow.
constexpr int kLargestSide = 1 << 14;

std::uint32_t ReadNumber(const char* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void AppendNumber(QByteArray& bytes, std::uint32_t value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

QByteArray PackPicture(const QImage& image) {
  // The empty array is shorter than a header, so it unpacks to a null image again.
  if (image.isNull()) return {};
  const QImage pixels =
      image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  const qsizetype rowBytes = static_cast<qsizetype>(pixels.width()) * 4;
  QByteArray bytes;
  bytes.reserve(kHeaderSize + rowBytes * pixels.height());
  bytes.append(kMagic, sizeof kMagic);
  AppendNumber(bytes, static_cast<std::uint32_t>(pixels.width()));
  AppendNumber(bytes, static_cast<std::uint32_t>(pixels.height()));
  AppendNumber(bytes, static_cast<std::uint32_t>(pixels.format()));
  for (int y = 0; y < pixels.height(); ++y)
    bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
  return bytes;
}

QImage UnpackPicture(const QByteArray& bytes) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0) return {};
  const std::uint32_t width = ReadNumber(bytes.constData() + 4);
  const std::uint32_t height = ReadNumber(bytes.constData() + 8);
  const std::uint32_t format = ReadNumber(bytes.constData() + 12);
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return {};
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return {};
  const qsizetype rowBytes = static_cast<qsizetype>(width) * 4;
  // The size must match exactly: a 3 x 2 picture is 16 + 12 * 2 = 40 bytes, and 39 or 41 are
  // refused.
  if (bytes.size() != kHeaderSize + rowBytes * static_cast<qsizetype>(height)) return {};
  // A copy, not an image over the bytes: the resource data has no promised
  // alignment, and the image then outlives nothing.
  QImage image(static_cast<int>(width), static_cast<int>(height), static_cast<QImage::Format>(format));
  const char* row = bytes.constData() + kHeaderSize;
  for (int y = 0; y < image.height(); ++y, row += rowBytes) std::memcpy(image.scanLine(y), row, rowBytes);
  return image;
}

}  // namespace brontal
