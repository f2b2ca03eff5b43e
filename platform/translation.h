#pragma once
// The interface language put to work. Russian is the source language: every
// text is written in Russian where it is marked (QT_TRANSLATE_NOOP with its
// layer's context) and shown through Translate, which gives it back unchanged
// under Russian and from the English catalogue (translations/brontal_en.ts,
// compiled into the program) under English.
#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/language.h"

namespace brontal {

// Sets InterfaceLanguage and what goes with it: the English catalogue loaded
// and installed in the application (when one exists; Translate reads it even
// before) or removed, and the locale override (locale_text.h) that the number
// and stamp forms read: English numbers with the decimal point, none under
// Russian (the user's locale, as always). Call it again once the application
// exists to install the catalogue there.
void UseInterfaceLanguage(Language language);

// A marked text (UTF-8) in the interface language; the source itself when the
// catalogue has none for it.
QString Translate(const char* context, const char* source);
std::string TranslateUtf8(const char* context, const char* source);
// A marked template in the interface language with %1, %2, ... replaced by
// `args` in one pass (bytes as given: an argument's own "%2" stays). %N
// without an argument is left as it stands.
std::string TranslateUtf8(const char* context, const char* source, std::initializer_list<std::string_view> args);
std::string FillTemplate(std::string_view text, std::initializer_list<std::string_view> args);

// Whether the catalogue holds a text, for the catalogue's own test.
bool HasTranslation(const char* context, const char* source);

// The contexts, one per layer (the catalogue groups its texts by them).
inline constexpr const char* kPlatformContext = "platform";
inline constexpr const char* kStoreContext = "store";
inline constexpr const char* kServiceContext = "service";
inline constexpr const char* kPresentationContext = "presentation";
inline constexpr const char* kWindowsContext = "windows";

}  // namespace brontal
