#include "tests/windows/text_fit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <algorithm>
#include <cstddef>
#include <sstream>

namespace brontal::test {
namespace {

std::string Name(const QWidget* control) {
  const QString name = control->objectName();
  return name.isEmpty() ? std::string(control->metaObject()->className()) : name.toStdString();
}

std::string Size(QSize size) { return std::to_string(size.width()) + " x " + std::to_string(size.height()); }

// Shown on the window: itself and every parent up to the window visible.
bool Shown(const QWidget* control, const QWidget* window) { return control->isVisibleTo(window); }

QRect OnWindow(const QWidget* control, const QWidget* window, const QRect& rect) {
  return QRect(control->mapTo(window, rect.topLeft()), rect.size());
}

// A control's place on the window, and the part of it its text covers (the
// whole control for the controls that are not labels).
struct Occupant {
  const QWidget* control;
  QRect ink;
  bool label;
  QRect drawn = ink;  // a picture's drawn part
};

// Two controls on one row: they share at least half the height of the lower one.
bool OneRow(const QRect& a, const QRect& b) {
  const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
  return shared * 2 >= std::min(a.height(), b.height());
}

bool IsPictureOnly(const QLabel* label) { return label->text().isEmpty() && !label->pixmap().isNull(); }

// The part of a picture that is drawn: an icon's transparent margin is no
// place a text would run into.
QRect OpaqueRect(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  QRect drawn;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(row[x]) >= 128) drawn |= QRect(x, y, 1, 1);
  }
  return drawn;
}

// The text's extent inside the label as QLabel lays it out: its size from the
// font's metrics, placed in the contents by the label's alignment.
QRect LabelInk(const QLabel* label, QSize textSize) {
  return QStyle::alignedRect(label->layoutDirection(),
                             QStyle::visualAlignment(label->layoutDirection(), label->alignment()), textSize,
                             label->contentsRect());
}

void CheckLabel(const QLabel* label, const QWidget* window, std::vector<TextFault>& faults,
                std::vector<Occupant>& occupants) {
  const QString text = label->text();
  const QRect contents = label->contentsRect();
  const QFontMetrics metrics(label->font());
  QSize needed;
  QRect ink;
  if (label->wordWrap()) {
    // Wrapped at the label's width (a word wider than that is clipped); the
    // text may cover the whole label.
    int widest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      widest = std::max(widest, metrics.horizontalAdvance(word));
    needed = QSize(widest, label->heightForWidth(label->width()) - (label->height() - contents.height()));
    ink = contents;
  } else {
    // Lines a font height tall, one line spacing apart (the size QLabel asks
    // for adds a pixel the glyphs do not use).
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    needed = QSize(metrics.size(0, text).width(), metrics.height() + (lines - 1) * metrics.lineSpacing());
    // The glyphs themselves, left and right, inside the line box the label
    // places: their bearings touch nothing.
    const QRect box = LabelInk(label, needed);
    int left = box.width();
    int right = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      if (line.trimmed().isEmpty()) continue;
      const QRect glyphs = metrics.tightBoundingRect(line);
      const int lineLeft = label->alignment() & Qt::AlignRight     ? box.width() - metrics.horizontalAdvance(line)
                           : label->alignment() & Qt::AlignHCenter ? (box.width() - metrics.horizontalAdvance(line)) / 2
                                                                   : 0;
      left = std::min(left, lineLeft + glyphs.left());
      right = std::max(right, lineLeft + glyphs.right() + 1);
    }
    ink = right > left ? QRect(box.left() + left, box.top(), right - left, box.height()) : box;
  }
  if (needed.width() > contents.width() || needed.height() > contents.height())
    faults.push_back({Name(label), text.toStdString(), "needs " + Size(needed) + ", has " + Size(contents.size())});
  ink = OnWindow(label, window, ink);
  if (!window->rect().contains(ink)) faults.push_back({Name(label), text.toStdString(), "runs out of the window"});
  occupants.push_back({label, ink, true});
}

void CheckDateList(const QComboBox* list, std::vector<TextFault>& faults) {
  QStyleOptionComboBox option;
  option.initFrom(list);
  option.editable = list->isEditable();
  option.frame = list->hasFrame();
  const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
  const QFontMetrics metrics(list->font());
  for (int i = 0; i < list->count(); ++i) {
    const QString text = list->itemText(i);
    const int width = metrics.horizontalAdvance(text);
    if (width > field.width())
      faults.push_back({Name(list), text.toStdString(),
                        "entry needs " + std::to_string(width) + ", the field has " + std::to_string(field.width())});
  }
}

void CheckEdit(const QLineEdit* edit, std::vector<TextFault>& faults) {
  const QFontMetrics metrics(edit->font());
  const QMargins margins = edit->textMargins();
  // QLineEdit keeps 2 pixels on either side of its text.
  const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
  for (const QString& text : {edit->text(), edit->placeholderText()}) {
    if (text.isEmpty()) continue;
    const int width = metrics.horizontalAdvance(text);
    if (width > room)
      faults.push_back(
          {Name(edit), text.toStdString(), "needs " + std::to_string(width) + ", has " + std::to_string(room)});
  }
}

void CheckButton(const QAbstractButton* button, std::vector<TextFault>& faults) {
  if (button->text().isEmpty()) return;
  const QSize hint = button->sizeHint();
  if (hint.width() > button->width() || hint.height() > button->height())
    faults.push_back(
        {Name(button), button->text().toStdString(), "needs " + Size(hint) + ", has " + Size(button->size())});
}

void CheckItemView(const QAbstractItemView* view, std::vector<TextFault>& faults) {
  if (const auto* list = qobject_cast<const QListWidget*>(view)) {
    const QFontMetrics metrics(list->font());
    // An item's text starts a few pixels in: the style's item margins.
    const int room = list->viewport()->width() - 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    for (int i = 0; i < list->count(); ++i) {
      const QString text = list->item(i)->text();
      const int width = metrics.horizontalAdvance(text);
      if (width > room)
        faults.push_back({Name(list), text.toStdString(),
                          "entry needs " + std::to_string(width) + ", the list has " + std::to_string(room)});
    }
  }
  if (const auto* table = qobject_cast<const QTableView*>(view)) {
    const QHeaderView* header = table->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
      // The title between the header's margins, and the sort arrow beside
      // the title of the column the table is sorted by.
      const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      int needed = QFontMetrics(header->font()).horizontalAdvance(title) + 2 * margin;
      if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
        needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
      if (needed > header->sectionSize(column))
        faults.push_back(
            {Name(table), title.toStdString(),
             "column needs " + std::to_string(needed) + ", has " + std::to_string(header->sectionSize(column))});
    }
    if (header->length() > table->viewport()->width())
      faults.push_back({Name(table), "",
                        "the columns need " + std::to_string(header->length()) + ", the table shows " +
                            std::to_string(table->viewport()->width())});
  }
}

}  // namespace

std::vector<TextFault> TextFaults(QWidget* window) {
  std::vector<TextFault> faults;
  std::vector<Occupant> occupants;
  std::vector<Occupant> pictures;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!Shown(control, window)) continue;
    if (const auto* label = qobject_cast<QLabel*>(control)) {
      if (IsPictureOnly(label)) {
        pictures.push_back({label, OnWindow(label, window, label->rect()), false});
        pictures.back().drawn = OnWindow(label, window, OpaqueRect(label->pixmap()));
      } else if (!label->text().isEmpty()) {
        CheckLabel(label, window, faults, occupants);
      }
    } else if (const auto* list = qobject_cast<QComboBox*>(control)) {
      CheckDateList(list, faults);
      occupants.push_back({list, OnWindow(list, window, list->rect()), false});
    } else if (const auto* edit = qobject_cast<QLineEdit*>(control)) {
      // The drop-down lists' own field is part of the list.
      if (qobject_cast<QComboBox*>(edit->parentWidget())) continue;
      CheckEdit(edit, faults);
      occupants.push_back({edit, OnWindow(edit, window, edit->rect()), false});
    } else if (const auto* button = qobject_cast<QAbstractButton*>(control)) {
      CheckButton(button, faults);
      occupants.push_back({button, OnWindow(button, window, button->rect()), false});
    } else if (const auto* view = qobject_cast<QAbstractItemView*>(control)) {
      if (qobject_cast<const QHeaderView*>(view)) continue;
      CheckItemView(view, faults);
      occupants.push_back({view, OnWindow(view, window, view->rect()), false});
    }
  }
  // A picture that holds the label whole is its background (the window's, a
  // band's); any other one is an icon or a tab beside it.
  for (const Occupant& picture : pictures) occupants.push_back(picture);
  for (std::size_t i = 0; i < occupants.size(); ++i) {
    for (std::size_t j = 0; j < occupants.size(); ++j) {
      const Occupant& text = occupants[i];
      const Occupant& other = occupants[j];
      // Each pair of texts once; a text against every other control.
      if (!text.label || i == j || (other.label && j < i)) continue;
      if (other.control->isAncestorOf(text.control) || text.control->isAncestorOf(other.control)) continue;
      if (!other.label && qobject_cast<const QLabel*>(other.control) &&
          other.ink.contains(OnWindow(text.control, window, text.control->rect())))
        continue;
      if (!OneRow(OnWindow(text.control, window, text.control->rect()),
                  OnWindow(other.control, window, other.control->rect())))
        continue;
      // Antialiased edges that touch by a pixel do not run over each other.
      const QRect overlap = text.ink.intersected(other.drawn);
      if (overlap.width() > 1 && overlap.height() > 0) {
        faults.push_back({Name(text.control), qobject_cast<const QLabel*>(text.control)->text().toStdString(),
                          "runs into " + Name(other.control) + " by " + std::to_string(overlap.width()) + " px"});
      }
    }
  }
  return faults;
}

std::vector<TextFault> CyrillicTexts(QWidget* window) {
  std::vector<TextFault> faults;
  auto check = [&faults](const QWidget* control, const QString& text) {
    for (const QChar ch : text) {
      if (ch.script() == QChar::Script_Cyrillic) {
        faults.push_back({Name(control), text.toStdString(), "not in English"});
        return;
      }
    }
  };
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!Shown(control, window)) continue;
    if (const auto* label = qobject_cast<QLabel*>(control)) {
      check(label, label->text());
    } else if (const auto* button = qobject_cast<QAbstractButton*>(control)) {
      check(button, button->text());
    } else if (const auto* list = qobject_cast<QComboBox*>(control)) {
      for (int i = 0; i < list->count(); ++i) check(list, list->itemText(i));
    } else if (const auto* edit = qobject_cast<QLineEdit*>(control)) {
      check(edit, edit->text());
      check(edit, edit->placeholderText());
    } else if (const auto* view = qobject_cast<QAbstractItemView*>(control)) {
      const QAbstractItemModel* model = view->model();
      if (!model || qobject_cast<const QHeaderView*>(view)) continue;
      for (int column = 0; column < model->columnCount(); ++column) {
        check(view, model->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < model->rowCount(); ++row) check(view, model->index(row, column).data().toString());
      }
    }
  }
  return faults;
}

std::string Describe(const std::vector<TextFault>& faults) {
  std::ostringstream out;
  for (const TextFault& fault : faults)
    out << "  " << fault.control << ": " << fault.why << " [" << fault.text << "]\n";
  return out.str();
}

}  // namespace brontal::test
