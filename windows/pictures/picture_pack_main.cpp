// brontal-picturepack OUTPUT_FOLDER PNG...: writes each PNG's pixels as
// OUTPUT_FOLDER/NAME.bpx for the program's resources (see picture_pack.h).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstdio>

#include "windows/picture_pack.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: brontal-picturepack OUTPUT_FOLDER PNG...\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "brontal-picturepack: cannot create %s\n", argv[1]);
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const QString source = QString::fromLocal8Bit(argv[i]);
    // An empty result counts as an unreadable source and ends the run with status 1; files already
    // written for earlier arguments stay in the folder.
    const QByteArray packed = brontal::PackPicture(QImage(source, "PNG"));
    if (packed.isEmpty()) {
      std::fprintf(stderr, "brontal-picturepack: cannot read %s\n", argv[i]);
      return 1;
    }
    // The source's folder is dropped and just its last suffix replaced, so en/btn_exit.png and
    // btn_exit.png both become btn_exit.bpx. Pack the two languages into separate folders.
    QFile target(folder.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".bpx")));
    // QFile buffers its writes, so a full disk may show up no earlier than flush().
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(packed) != packed.size() ||
        !target.flush()) {
      std::fprintf(stderr, "brontal-picturepack: cannot write %s\n", qPrintable(target.fileName()));
      return 1;
    }
  }
  return 0;
}
