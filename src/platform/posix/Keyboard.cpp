// The keyboard language on Linux and other freedesktop.org systems: the system locale's
// language as a Windows primary-language number, the numbers the code page and keyboard
// tables use.
#include "platform/Platform.h"

#include <QLocale>

namespace Platform {

int WindowsPrimaryLanguage(QLocale::Language language)
{
    switch (language) {
    case QLocale::Arabic: return 0x01;
    case QLocale::Bulgarian: return 0x02;
    case QLocale::Catalan: return 0x03;
    case QLocale::Chinese: return 0x04;
    case QLocale::Czech: return 0x05;
    case QLocale::Danish: return 0x06;
    case QLocale::German: return 0x07;
    case QLocale::Greek: return 0x08;
    case QLocale::English: return 0x09;
    case QLocale::Spanish: return 0x0a;
    case QLocale::Finnish: return 0x0b;
    case QLocale::French: return 0x0c;
    case QLocale::Hebrew: return 0x0d;
    case QLocale::Hungarian: return 0x0e;
    case QLocale::Icelandic: return 0x0f;
    case QLocale::Italian: return 0x10;
    case QLocale::Japanese: return 0x11;
    case QLocale::Korean: return 0x12;
    case QLocale::Dutch: return 0x13;
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk: return 0x14;
    case QLocale::Polish: return 0x15;
    case QLocale::Portuguese: return 0x16;
    case QLocale::Romansh: return 0x17;
    case QLocale::Romanian: return 0x18;
    case QLocale::Russian: return 0x19;
    case QLocale::Croatian:
    case QLocale::Serbian:
    case QLocale::Bosnian: return 0x1a;
    case QLocale::Slovak: return 0x1b;
    case QLocale::Albanian: return 0x1c;
    case QLocale::Swedish: return 0x1d;
    case QLocale::Thai: return 0x1e;
    case QLocale::Turkish: return 0x1f;
    case QLocale::Urdu: return 0x20;
    case QLocale::Indonesian: return 0x21;
    case QLocale::Ukrainian: return 0x22;
    case QLocale::Belarusian: return 0x23;
    case QLocale::Slovenian: return 0x24;
    case QLocale::Estonian: return 0x25;
    case QLocale::Latvian: return 0x26;
    case QLocale::Lithuanian: return 0x27;
    case QLocale::Tajik: return 0x28;
    case QLocale::Persian: return 0x29;
    case QLocale::Vietnamese: return 0x2a;
    case QLocale::Armenian: return 0x2b;
    case QLocale::Azerbaijani: return 0x2c;
    case QLocale::Basque: return 0x2d;
    case QLocale::Macedonian: return 0x2f;
    case QLocale::Tswana: return 0x32;
    case QLocale::Xhosa: return 0x34;
    case QLocale::Zulu: return 0x35;
    case QLocale::Afrikaans: return 0x36;
    case QLocale::Georgian: return 0x37;
    case QLocale::Faroese: return 0x38;
    case QLocale::Hindi: return 0x39;
    case QLocale::Maltese: return 0x3a;
    case QLocale::Irish: return 0x3c;
    case QLocale::Malay: return 0x3e;
    case QLocale::Kazakh: return 0x3f;
    case QLocale::Kyrgyz: return 0x40;
    case QLocale::Swahili: return 0x41;
    case QLocale::Turkmen: return 0x42;
    case QLocale::Uzbek: return 0x43;
    case QLocale::Tatar: return 0x44;
    case QLocale::Bangla: return 0x45;
    case QLocale::Punjabi: return 0x46;
    case QLocale::Gujarati: return 0x47;
    case QLocale::Odia: return 0x48;
    case QLocale::Tamil: return 0x49;
    case QLocale::Telugu: return 0x4a;
    case QLocale::Kannada: return 0x4b;
    case QLocale::Malayalam: return 0x4c;
    case QLocale::Assamese: return 0x4d;
    case QLocale::Marathi: return 0x4e;
    case QLocale::Sanskrit: return 0x4f;
    case QLocale::Mongolian: return 0x50;
    case QLocale::Tibetan: return 0x51;
    case QLocale::Welsh: return 0x52;
    case QLocale::Khmer: return 0x53;
    case QLocale::Lao: return 0x54;
    case QLocale::Galician: return 0x56;
    case QLocale::Konkani: return 0x57;
    case QLocale::Sindhi: return 0x59;
    case QLocale::Syriac: return 0x5a;
    case QLocale::Sinhala: return 0x5b;
    case QLocale::Amharic: return 0x5e;
    case QLocale::Nepali: return 0x61;
    case QLocale::WesternFrisian: return 0x62;
    case QLocale::Pashto: return 0x63;
    case QLocale::Filipino: return 0x64;
    case QLocale::Divehi: return 0x65;
    case QLocale::Hausa: return 0x68;
    case QLocale::Yoruba: return 0x6a;
    case QLocale::Quechua: return 0x6b;
    case QLocale::Bashkir: return 0x6d;
    case QLocale::Luxembourgish: return 0x6e;
    case QLocale::Kalaallisut: return 0x6f;
    case QLocale::Igbo: return 0x70;
    case QLocale::Breton: return 0x7e;
    case QLocale::Maori: return 0x81;
    case QLocale::Occitan: return 0x82;
    case QLocale::Corsican: return 0x83;
    case QLocale::Sakha: return 0x85;
    case QLocale::Kinyarwanda: return 0x87;
    case QLocale::Wolof: return 0x88;
    default: return 0;
    }
}

int KeyboardPrimaryLanguage()
{
    return WindowsPrimaryLanguage(QLocale::system().language());
}

} // namespace Platform
