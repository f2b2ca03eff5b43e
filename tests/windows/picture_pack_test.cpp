// The window pictures the program carries: packed at build time from the
// committed PNGs, they must show exactly what those PNGs hold.
#include "windows/picture_pack.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <cstring>

#include "tests/support/temp_work_dir.h"
#include "windows/control_builder.h"

namespace brontal {
namespace {

// Checks the picture pack from both ends: pictures loaded by name are compared with the PNG files
// of a source folder, and images made in the test go through PackPicture and back through
// UnpackPicture. One good pack is then damaged in several ways, and each damaged copy must unpack
// to a null image.
class PicturePackTest : public test::WorkDirTest {};

TEST_F(PicturePackTest, EveryCommittedPictureLoadsPixelForPixel) {
  const QDir folder(QStringLiteral(BRONTAL_PICTURES_DIR));
  const QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  // A wrong or empty folder would leave the loop nothing to compare, and the test would pass
  // without checking a picture.
  ASSERT_GT(files.size(), 40);
  for (const QString& file : files) {
    const QString name = file.chopped(4);
    // As the program showed them when it decoded the PNGs.
    const QImage expected = QPixmap::fromImage(QImage(folder.filePath(file), "PNG")).toImage();
    const QImage loaded = LoadPicture(name).toImage();
    ASSERT_FALSE(loaded.isNull()) << name.toStdString();
    EXPECT_EQ(loaded.format(), expected.format()) << name.toStdString();
    EXPECT_EQ(loaded, expected) << name.toStdString();
  }
  EXPECT_TRUE(LoadPicture(QStringLiteral("no_such_picture")).isNull());
}

TEST_F(PicturePackTest, UnpackGivesBackTheImageAndRefusesWhatIsNotAWholePicture) {
  QImage translucent(3, 2, QImage::Format_ARGB32);
  translucent.fill(QColor(10, 200, 30, 128));
  translucent.setPixelColor(2, 1, QColor(255, 0, 0, 0));
  // Five pixels of three bytes make 15, and QImage pads each row to 16, so this image has row
  // padding that is not picture data.
  QImage opaque(5, 1, QImage::Format_RGB888);
  opaque.fill(QColor(1, 2, 3));
  for (const QImage& image : {translucent, opaque}) {
    const QImage back = UnpackPicture(PackPicture(image));
    EXPECT_EQ(back.format(), image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    EXPECT_EQ(back, image.convertToFormat(back.format()));
  }

  const QByteArray good = PackPicture(translucent);
  // Each call damages a fresh copy of the good pack, so a case differs from it in one number only.
  // At four bytes a pixel, the huge height below means 0x40000000 rows of 12 bytes, 0x300000000 in
  // all, whose low 32 bits are zero.
  auto withNumber = [&](int offset, std::uint32_t value) {
    QByteArray bytes = good;
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
  };
  const struct {
    const char* what;
    QByteArray bytes;
  } bad[] = {
      {"empty", QByteArray()},
      {"header only", good.left(16)},
      {"one byte short", good.chopped(1)},
      {"one byte over", good + QByteArray(1, '\0')},
      {"another magic", QByteArray("PNG1") + good.mid(4)},
      {"zero width", withNumber(4, 0)},
      {"a width the rows do not hold", withNumber(4, 4)},
      {"a huge height", withNumber(8, 0x40000000u)},
      {"an unknown format", withNumber(12, QImage::Format_Mono)},
  };
  for (const auto& [what, bytes] : bad) EXPECT_TRUE(UnpackPicture(bytes).isNull()) << what;
  EXPECT_TRUE(PackPicture(QImage()).isEmpty());
}

}  // namespace
}  // namespace brontal
