#pragma once
// The DOS code page a new catalogue starts with: the one that DOS used for the user's keyboard
// language.
#include <QLocale>

// The default DOS code page for the user's keyboard language.
qint32 DetectCodePage();
// The DOS code page for a language; 437 (US) for a language without a page of its own.
qint32 CodePageForLanguage(QLocale::Language language);
