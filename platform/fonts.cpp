/*
 * Picks the first installed family from a fixed preference list, matching names in any letter
 * case, and builds fonts in it whose point sizes become pixels at 96 dots per inch; with none
 * installed, the default family stays.
 */
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

QString songFontFamily() {
    // Computed once per process by the static's initializer, so a font installed while the program
    // runs is not seen.
    static const QString chosen = [] {
        const QStringList families = QFontDatabase::families();
        const char* const preferred[] = {"SimSun",
                                         "NSimSun",
                                         "宋体",
                                         "AR PL SungtiL GB",
                                         "AR PL UMing CN",
                                         "Noto Serif CJK SC",
                                         "Source Han Serif SC",
                                         "WenQuanYi Zen Hei",
                                         "WenQuanYi Micro Hei",
                                         "Noto Sans CJK SC",
                                         "Droid Sans Fallback"};
        for (const char* name : preferred) {
            const QString family = QString::fromUtf8(name);
            if (families.contains(family, Qt::CaseInsensitive)) {
                return family;
            }
        }
        // The empty family tells songFont to keep QFont's default.
        return QString();
    }();
    return chosen;
}

QFont songFont(double points, bool bold) {
    QFont font;
    const QString family = songFontFamily();
    if (!family.isEmpty()) {
        font.setFamily(family);
    }
    // Rounded to whole pixels: 12 points gives 12 × 96 / 72 = 16 pixels, 10.5 points gives 14.
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}
