/*
 * Maps a language to the DOS code page that a new catalogue starts with. DetectCodePage passes in
 * the keyboard language that the platform layer reports, so the default follows the keyboard.
 */
#include "catalogue/CodePageDefaults.h"

#include "platform/Platform.h"

qint32 CodePageForLanguage(QLocale::Language language)
{
    // Languages that share a page share one return, and any language not listed falls to 437.
    switch (language) {
    case QLocale::Bulgarian:
    case QLocale::Russian:
        return 866;
    case QLocale::Czech:
    case QLocale::Hungarian:
    case QLocale::Polish:
    case QLocale::Croatian:
    case QLocale::Serbian:
    case QLocale::Bosnian:
    case QLocale::Slovak:
        return 852;
    case QLocale::German:
    case QLocale::Spanish:
    case QLocale::Finnish:
    case QLocale::French:
    case QLocale::Italian:
    case QLocale::Dutch:
        return 858;
    case QLocale::Greek:
        return 869;
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
        return 865;
    case QLocale::Swedish:
        return 850;
    default:
        return 437;
    }
}

qint32 DetectCodePage()
{
    return CodePageForLanguage(Platform::KeyboardLanguage());
}
