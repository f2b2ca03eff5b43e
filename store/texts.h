#pragma once
// Every text the local store puts into an error the user sees (UTF-8), once,
// marked for the catalogue in the "store" context and shown through StoreText.
#include <QtGlobal>
#include <string>

#include "platform/translation.h"

namespace brontal::texts {

inline std::string StoreText(const char* text) { return TranslateUtf8(kStoreContext, text); }
inline std::string StoreText(const char* text, std::initializer_list<std::string_view> args) {
  return TranslateUtf8(kStoreContext, text, args);
}

// %1: the text that came in as an id.
inline constexpr const char* kNotAnId =
    QT_TRANSLATE_NOOP("store", "Идентификатор \"%1\" не состоит из десятичных цифр");
inline constexpr const char* kPartialRecord = QT_TRANSLATE_NOOP("store", "неполная запись в конце файла");
inline constexpr const char* kNotARegularFile = QT_TRANSLATE_NOOP("store", "на его месте не обычный файл");

}  // namespace brontal::texts
