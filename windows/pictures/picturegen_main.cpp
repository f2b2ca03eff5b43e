// brontal-picturegen OUTPUT_FOLDER [NAME...]: writes every registered picture
// (or only the named ones) as OUTPUT_FOLDER/NAME.png, and each one with words
// in English as OUTPUT_FOLDER/en/NAME.png. --list prints the files' names
// (NAME, en/NAME). --icons FOLDER ID writes the desktop icon set (see WriteAppIcons).
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "windows/pictures/picturegen.h"

int main(int argc, char** argv) {
  // Must come before QGuiApplication, which picks its platform plugin when constructed. Offscreen
  // lets the tool run without a display; the final 0 keeps a value the caller has already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  // Already filled at this point: the registrars of the picture files ran before main.
  const auto& registry = brontal::pictures::Registry();
  using brontal::pictures::Words;
  if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& [name, painter] : registry) std::printf("%s\n", name.c_str());
    // A second pass, so the English names follow the complete list of plain ones.
    for (const auto& [name, painter] : registry)
      if (painter.worded) std::printf("en/%s\n", name.c_str());
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--icons") == 0) {
    if (brontal::pictures::WriteAppIcons(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]))) return 0;
    std::fprintf(stderr, "brontal-picturegen: cannot write the icons into %s\n", argv[2]);
    return 1;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: brontal-picturegen OUTPUT_FOLDER [NAME...] | --list | --icons FOLDER ID\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const QDir english(folder.filePath(QStringLiteral("en")));
  for (const QDir& each : {folder, english}) {
    if (!each.exists() && !QDir().mkpath(each.path())) {
      std::fprintf(stderr, "brontal-picturegen: cannot create %s\n", qPrintable(each.path()));
      return 1;
    }
  }
  // With no names given the range is empty, which the loop takes as a request for every picture.
  // Names are matched as registered, without en/ or .png, so btn_exit writes both of its
  // languages.
  std::set<std::string> wanted(argv + 2, argv + argc);
  int written = 0;
  for (const auto& [name, painter] : registry) {
    if (!wanted.empty() && !wanted.count(name)) continue;
    for (const Words words : brontal::pictures::kAllWords) {
      // A picture without words would come out the same twice, so it is drawn in the Russian pass
      // and skipped here.
      if (words == Words::English && !painter.worded) continue;
      const QDir& into = words == Words::English ? english : folder;
      const QString file = into.filePath(QString::fromStdString(name) + QStringLiteral(".png"));
      if (!painter.draw(words).save(file, "PNG")) {
        std::fprintf(stderr, "brontal-picturegen: cannot write %s\n", qPrintable(file));
        return 1;
      }
      // Counts files, so a worded picture adds two.
      ++written;
    }
  }
  std::printf("brontal-picturegen: %d pictures\n", written);
  return 0;
}
