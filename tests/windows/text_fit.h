#pragma once
// What the text fit test measures on a window: every text it shows, with the
// font its control draws with (QFontMetrics over the bundled Carlito and the
// window font), against the control it stands in and the controls beside it.
#include <QWidget>
#include <string>
#include <vector>

namespace brontal::test {

// One text that does not fit: the control's name, the text and what is wrong.
struct TextFault {
  std::string control;
  std::string text;
  std::string why;
};

// Every shown text of the window that does not fit:
// - a label's lines (plain text, broken where the text breaks them, or
//   wrapped when the label wraps) wider or taller than the label;
// - a label's text running into another shown control of the window (the
//   text's own extent, placed by its alignment, against the neighbour's text
//   or, for a list, field or icon, its whole geometry);
// - a text outside the window;
// - an entry of a drop-down list wider than the list's field, a field's text
//   wider than the field, a button or box narrower than its text needs, an
//   entry of a list wider than the list, a table that needs a horizontal
//   scroll bar for its columns.
std::vector<TextFault> TextFaults(QWidget* window);

// Every shown text of the window (labels, buttons, drop-down and list entries,
// table headings and cells, field texts) that holds a Cyrillic letter: under
// the English interface a Russian text left untranslated.
std::vector<TextFault> CyrillicTexts(QWidget* window);

// "control: why [text]" lines, one per fault, for a test's failure message.
std::string Describe(const std::vector<TextFault>& faults);

}  // namespace brontal::test
