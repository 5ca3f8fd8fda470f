// Draws Belvora's own pictures: the five window skins, the window icon and
// the mouse pointers. Everything is painted from code so the pictures can be
// regenerated and tuned instead of being edited by hand.
//
//   make_pictures <out-dir>                      write the pictures
//   make_pictures <out-dir> --preview <dir>      also write skinN_preview.png
//                                                with the main window's
//                                                controls roughed in on top
//
// The skin geometry below mirrors where the main window places its controls
// over the 710 x 500 picture; areas that carry transparent labels get a
// medium-tone band so that both the blue and the yellow label texts read.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr int kSkinWidth = 710;
constexpr int kSkinHeight = 500;
constexpr double kPi = std::numbers::pi;

// Both fonts are baked into the pictures; with a substitute the name and the
// subtitle come out wider and may run into the version display.
const QString kCjkFamily = QStringLiteral("WenQuanYi Micro Hei"); // fonts-wqy-microhei
const QString kNameFamily = QStringLiteral("URW Gothic");         // fonts-urw-base35

enum class Motif { Blossom, Meadow, Sky, Lagoon, Sunrise };

struct Skin {
    int number;
    QColor window;   // window and button colour
    QColor fileList; // file-list back colour
    QColor version;  // version label text colour
    Motif motif;
};

const Skin kSkins[] = {
    {1, QColor(228, 88, 178), QColor(255, 225, 255), QColor(255, 255, 200), Motif::Blossom},
    {2, QColor(135, 215, 45), QColor(255, 250, 180), QColor(0, 255, 255), Motif::Meadow},
    {3, QColor(50, 145, 220), QColor(150, 200, 255), QColor(255, 0, 255), Motif::Sky},
    {4, QColor(55, 200, 220), QColor(100, 230, 255), QColor(150, 80, 180), Motif::Lagoon},
    {5, QColor(220, 165, 60), QColor(255, 220, 180), QColor(0, 255, 0), Motif::Sunrise},
};

// ---------------------------------------------------------------- colour

double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance (sRGB), the measure text contrast depends on.
double luminance(const QColor& c) {
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

double contrast(const QColor& a, const QColor& b) {
    double la = luminance(a) + 0.05;
    double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

// The hue of `hue` at a chosen luminance. Saturation is scaled so that the
// light tints stay soft and the darker tones do not turn muddy.
QColor tone(const QColor& hue, double targetLuminance, double saturationScale = 1.0) {
    float h = 0, s = 0, l = 0, a = 0;
    hue.getHslF(&h, &s, &l, &a);
    const float sat = std::clamp(float(s * saturationScale), 0.0f, 1.0f);
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        if (luminance(QColor::fromHslF(h, sat, float(mid))) < targetLuminance)
            lo = mid;
        else
            hi = mid;
    }
    return QColor::fromHslF(h, sat, float((lo + hi) / 2));
}

QColor mix(const QColor& a, const QColor& b, double t) {
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()),
                  m(a.alpha(), b.alpha()));
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

QColor white(int alpha) {
    return QColor(255, 255, 255, alpha);
}
QColor black(int alpha) {
    return QColor(0, 0, 0, alpha);
}

// A hue-shifted variant, used for the second colour of gradients so they do
// not look flat.
QColor shiftHue(const QColor& c, int degrees) {
    float h = 0, s = 0, l = 0, a = 0;
    c.getHslF(&h, &s, &l, &a);
    float nh = std::fmod(h * 360.0f + degrees + 360.0f, 360.0f) / 360.0f;
    return QColor::fromHslF(nh, s, l, a);
}

// ---------------------------------------------------------------- shapes

// A soft drop shadow: stacked, growing rounded rectangles of low alpha.
void softShadow(QPainter& p, const QRectF& r, double radius, int spread, int alpha, QPointF offset = {0, 2}) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = spread; i >= 1; --i) {
        const double k = double(spread - i + 1) / spread;
        p.setBrush(black(int(alpha * k * k / spread * 2.2)));
        p.drawRoundedRect(r.translated(offset).adjusted(-i, -i, i, i), radius + i, radius + i);
    }
    p.restore();
}

// A rounded panel with a top highlight line and a faint darker lower edge,
// so it reads as a gentle raised surface rather than a flat box.
void panel(QPainter& p, const QRectF& r, double radius, const QColor& top, const QColor& bottom,
           int highlightAlpha = 110, int edgeAlpha = 40) {
    p.save();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(black(edgeAlpha), 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QLinearGradient hl(r.topLeft(), r.bottomLeft());
    hl.setColorAt(0, white(highlightAlpha));
    hl.setColorAt(0.5, white(highlightAlpha / 4));
    hl.setColorAt(1, white(0));
    p.setPen(QPen(QBrush(hl), 1));
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    p.restore();
}

QFont cjkFont(double pixelSize, int weight = QFont::Normal) {
    QFont f(kCjkFamily);
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// ---------------------------------------------------------------- symbols
// Each symbol is drawn centred on `c`, sized by `r` (roughly its radius), so
// the same drawing serves the banner signs and the pointer badges.

void drawPalette(QPainter& p, QPointF c, double r, const QColor& outline) {
    p.save();
    p.translate(c);
    p.rotate(-12);
    QPainterPath body;
    body.addEllipse(QPointF(0, 0), r, r * 0.82);
    QPainterPath thumb;
    thumb.addEllipse(QPointF(r * 0.40, r * 0.36), r * 0.22, r * 0.20);
    QPainterPath notch;
    notch.addEllipse(QPointF(r * 0.95, r * 0.55), r * 0.40, r * 0.34);
    body = body.subtracted(thumb).subtracted(notch);
    QLinearGradient g(QPointF(0, -r), QPointF(0, r));
    g.setColorAt(0, QColor(255, 244, 222));
    g.setColorAt(1, QColor(236, 206, 160));
    p.setPen(QPen(outline, std::max(1.0, r * 0.09)));
    p.setBrush(g);
    p.drawPath(body);
    const QColor dots[] = {QColor(235, 64, 80), QColor(250, 200, 40), QColor(60, 180, 90),
                           QColor(50, 120, 230)};
    const QPointF at[] = {
        {-r * 0.52, r * 0.10}, {-r * 0.30, -r * 0.42}, {r * 0.18, -r * 0.52}, {r * 0.58, -r * 0.20}};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(at[i], r * 0.19, r * 0.19);
    }
    p.restore();
}

void drawPadlock(QPainter& p, QPointF c, double r, const QColor& outline) {
    p.save();
    p.translate(c);
    const double w = r * 1.50, h = r * 1.15;
    const QRectF body(-w / 2, -r * 0.12, w, h);
    // Shackle first, so the body overlaps its feet.
    const double sw = r * 0.95;
    QPainterPath shackle;
    shackle.moveTo(-sw / 2, body.top() + 1);
    shackle.lineTo(-sw / 2, -r * 0.45);
    shackle.arcTo(QRectF(-sw / 2, -r * 0.95, sw, sw), 180, -180);
    shackle.lineTo(sw / 2, body.top() + 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outline, r * 0.40, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(shackle);
    p.setPen(QPen(QColor(214, 220, 230), r * 0.24, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(shackle);

    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(255, 214, 92));
    g.setColorAt(1, QColor(230, 160, 30));
    p.setPen(QPen(outline, std::max(1.0, r * 0.09)));
    p.setBrush(g);
    p.drawRoundedRect(body, r * 0.22, r * 0.22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 10));
    const QPointF hole(0, body.center().y() - r * 0.08);
    p.drawEllipse(hole, r * 0.16, r * 0.16);
    p.drawRect(QRectF(-r * 0.06, hole.y(), r * 0.12, r * 0.38));
    p.restore();
}

void drawGlobe(QPainter& p, QPointF c, double r, const QColor& outline) {
    p.save();
    p.translate(c);
    QRadialGradient g(QPointF(-r * 0.35, -r * 0.4), r * 1.6);
    g.setColorAt(0, QColor(120, 200, 255));
    g.setColorAt(1, QColor(25, 105, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), r, r);
    const double lw = std::max(0.9, r * 0.11);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white(230), lw));
    p.drawEllipse(QPointF(0, 0), r * 0.42, r * 0.97);
    p.drawLine(QPointF(0, -r), QPointF(0, r));
    p.drawLine(QPointF(-r, 0), QPointF(r, 0));
    // Latitude lines as chords, clipped to the disc.
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), r, r);
    p.setClipPath(disc);
    p.drawArc(QRectF(-r * 1.2, -r * 1.35, r * 2.4, r * 1.2), 200 * 16, 140 * 16);
    p.drawArc(QRectF(-r * 1.2, r * 0.15, r * 2.4, r * 1.2), 20 * 16, 140 * 16);
    p.setClipping(false);
    p.setPen(QPen(outline, std::max(1.0, r * 0.10)));
    p.drawEllipse(QPointF(0, 0), r, r);
    p.restore();
}

void drawPower(QPainter& p, QPointF c, double r, const QColor& outline) {
    p.save();
    p.translate(c);
    QRadialGradient g(QPointF(-r * 0.3, -r * 0.4), r * 1.6);
    g.setColorAt(0, QColor(120, 230, 120));
    g.setColorAt(1, QColor(30, 150, 60));
    p.setPen(QPen(outline, std::max(1.0, r * 0.10)));
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), r, r);
    const double lw = std::max(1.3, r * 0.2);
    p.setPen(QPen(Qt::white, lw, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const double a = r * 0.52;
    p.drawArc(QRectF(-a, -a, 2 * a, 2 * a), 120 * 16, 300 * 16);
    p.drawLine(QPointF(0, -r * 0.66), QPointF(0, -r * 0.05));
    p.restore();
}

// The bell used by the icon and beside the program name.
QPainterPath bellBody(QPointF c, double size) {
    // Drawn in a 0..100 box, centred on c; `size` is the box's width.
    const double k = size / 100.0;
    auto P = [&](double x, double y) { return QPointF(c.x() + (x - 50) * k, c.y() + (y - 50) * k); };
    QPainterPath path;
    path.moveTo(P(50, 10));
    path.cubicTo(P(33, 10), P(25, 23), P(24, 40));
    path.lineTo(P(23, 56));
    path.cubicTo(P(22, 68), P(16, 74), P(9, 80));
    path.lineTo(P(91, 80));
    path.cubicTo(P(84, 74), P(78, 68), P(77, 56));
    path.lineTo(P(76, 40));
    path.cubicTo(P(75, 23), P(67, 10), P(50, 10));
    path.closeSubpath();
    return path;
}

void drawBell(QPainter& p, QPointF c, double size, const QColor& light, const QColor& shade,
              const QColor& clapper, bool flat) {
    const double k = size / 100.0;
    auto P = [&](double x, double y) { return QPointF(c.x() + (x - 50) * k, c.y() + (y - 50) * k); };
    p.save();
    p.setPen(Qt::NoPen);
    // Top loop.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(shade, 5.5 * k));
    p.drawEllipse(P(50, 6.5), 5 * k, 5 * k);
    p.setPen(Qt::NoPen);
    // Clapper below the lip.
    p.setBrush(clapper);
    p.drawEllipse(P(50, 89), 8 * k, 8 * k);

    const QPainterPath body = bellBody(c, size);
    p.setBrush(light);
    p.drawPath(body);
    if (flat) {
        // Two-tone flat shading: the right third is a step darker.
        QPainterPath right;
        right.addRect(QRectF(P(62, 0), P(100, 100)));
        p.setBrush(shade);
        p.drawPath(body.intersected(right));
    } else {
        QLinearGradient g(P(10, 0), P(90, 0));
        g.setColorAt(0, withAlpha(shade, 0));
        g.setColorAt(0.55, withAlpha(shade, 0));
        g.setColorAt(1, shade);
        p.setBrush(g);
        p.drawPath(body);
    }
    // Lip.
    const QRectF lip(P(5, 77), P(95, 86));
    p.setBrush(light);
    p.drawRoundedRect(lip, 4.5 * k, 4.5 * k);
    QPainterPath lipRight;
    lipRight.addRoundedRect(lip, 4.5 * k, 4.5 * k);
    QPainterPath rightHalf;
    rightHalf.addRect(QRectF(P(62, 70), P(100, 90)));
    p.setBrush(shade);
    p.drawPath(lipRight.intersected(rightHalf));
    // A highlight stripe on the left shoulder.
    p.setBrush(white(flat ? 120 : 90));
    QPainterPath stripe;
    stripe.moveTo(P(34, 22));
    stripe.cubicTo(P(30, 30), P(29.5, 40), P(29, 52));
    stripe.lineTo(P(34, 52));
    stripe.cubicTo(P(34.5, 40), P(35.5, 31), P(39, 24));
    stripe.closeSubpath();
    p.drawPath(stripe);
    p.restore();
}

// ---------------------------------------------------------------- skins

// Sine-like band path across the full width, used by the wave motifs.
QPainterPath waveBand(double baseY, double amplitude, double wavelength, double phase, double bottom) {
    QPainterPath path;
    path.moveTo(0, bottom);
    for (int x = 0; x <= kSkinWidth; x += 5) {
        const double y = baseY + amplitude * std::sin((x / wavelength) * 2 * kPi + phase);
        path.lineTo(x, y);
    }
    path.lineTo(kSkinWidth, bottom);
    path.closeSubpath();
    return path;
}

void paintMotif(QPainter& p, const Skin& s, const QRectF& banner) {
    p.save();
    p.setClipRect(banner);
    p.setPen(Qt::NoPen);
    switch (s.motif) {
    case Motif::Blossom: {
        // Soft out-of-focus circles drifting across the banner, plus one
        // ribbon curve; kept faint so the signs and the name stay in front.
        struct Dot {
            double x, y, r;
            int a;
        };
        const Dot dots[] = {{70, 20, 38, 26},   {150, 75, 30, 20}, {178, 12, 18, 22},
                            {330, -10, 44, 16}, {470, 80, 36, 18}, {520, 8, 22, 20},
                            {610, 86, 26, 16},  {700, 10, 40, 22}, {400, 70, 14, 24}};
        for (const Dot& d : dots) {
            QRadialGradient g(QPointF(d.x, d.y), d.r);
            g.setColorAt(0, white(d.a + 10));
            g.setColorAt(0.75, white(d.a));
            g.setColorAt(1, white(0));
            p.setBrush(g);
            p.drawEllipse(QPointF(d.x, d.y), d.r, d.r);
        }
        QPainterPath ribbon;
        ribbon.moveTo(0, 66);
        ribbon.cubicTo(160, 30, 300, 100, 460, 58);
        ribbon.cubicTo(560, 32, 640, 58, 710, 40);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(white(40), 10, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(ribbon);
        p.setPen(QPen(white(70), 1.5));
        p.drawPath(ribbon.translated(0, 9));
        break;
    }
    case Motif::Meadow: {
        // Rolling hills along the lower edge of the banner.
        const QColor hillA = withAlpha(tone(s.window, 0.30, 0.9), 150);
        const QColor hillB = withAlpha(tone(s.window, 0.22, 1.0), 170);
        QPainterPath back;
        back.moveTo(0, 92);
        back.lineTo(0, 70);
        back.cubicTo(120, 46, 220, 78, 330, 70);
        back.cubicTo(450, 60, 560, 50, 710, 66);
        back.lineTo(710, 92);
        p.setBrush(hillA);
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(0, 92);
        front.lineTo(0, 80);
        front.cubicTo(150, 72, 260, 92, 420, 82);
        front.cubicTo(540, 74, 620, 84, 710, 78);
        front.lineTo(710, 92);
        p.setBrush(hillB);
        p.drawPath(front);
        // A couple of sprigs of leaves, each a pair of almond shapes.
        auto leaf = [&](QPointF at, double len, double angle, int alpha) {
            p.save();
            p.translate(at);
            p.rotate(angle);
            QPainterPath l;
            l.moveTo(0, 0);
            l.quadTo(len * 0.5, -len * 0.32, len, 0);
            l.quadTo(len * 0.5, len * 0.32, 0, 0);
            p.setBrush(white(alpha));
            p.drawPath(l);
            p.restore();
        };
        leaf({150, 30}, 26, -30, 40);
        leaf({150, 30}, 20, 40, 32);
        leaf({560, 16}, 22, 200, 34);
        leaf({540, 12}, 18, 150, 28);
        leaf({120, 58}, 16, -70, 30);
        // Light from the upper left, like a clear morning.
        QRadialGradient sun(QPointF(90, -20), 260);
        sun.setColorAt(0, withAlpha(QColor(255, 255, 210), 90));
        sun.setColorAt(1, withAlpha(QColor(255, 255, 210), 0));
        p.setBrush(sun);
        p.drawRect(banner);
        break;
    }
    case Motif::Sky: {
        // Faint diagonal light streaks and sound rings spreading out from
        // the bell beside the program name.
        for (int i = 0; i < 6; ++i) {
            QPainterPath streak;
            const double x = 40 + i * 120;
            streak.moveTo(x, 0);
            streak.lineTo(x + 50, 0);
            streak.lineTo(x - 40, 92);
            streak.lineTo(x - 90, 92);
            streak.closeSubpath();
            p.setBrush(white(i % 2 ? 10 : 16));
            p.drawPath(streak);
        }
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= 5; ++i) {
            p.setPen(QPen(white(std::max(8, 46 - i * 8)), 1.5));
            const double rr = 30 + i * 22;
            p.drawEllipse(QPointF(318, 40), rr, rr);
        }
        break;
    }
    case Motif::Lagoon: {
        // Layered water waves.
        p.setBrush(white(22));
        p.drawPath(waveBand(58, 7, 260, 0.3, 92));
        p.setBrush(white(26));
        p.drawPath(waveBand(70, 6, 190, 2.0, 92));
        p.setBrush(withAlpha(tone(s.window, 0.14, 1.0), 70));
        p.drawPath(waveBand(80, 4, 140, 4.0, 92));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(white(60), 1.2));
        QPainterPath crest;
        for (int x = 0; x <= kSkinWidth; x += 5) {
            const double y = 58 + 7 * std::sin((x / 260.0) * 2 * kPi + 0.3);
            if (x == 0)
                crest.moveTo(x, y);
            else
                crest.lineTo(x, y);
        }
        p.drawPath(crest);
        QRadialGradient glow(QPointF(420, 0), 300);
        glow.setColorAt(0, white(40));
        glow.setColorAt(1, white(0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRect(banner);
        break;
    }
    case Motif::Sunrise: {
        // A low sun behind the name with long, soft rays.
        const QPointF sun(430, 100);
        for (int i = 0; i < 14; ++i) {
            const double a0 = kPi + i * (kPi / 14.0);
            const double a1 = a0 + kPi / 30.0;
            QPainterPath ray;
            ray.moveTo(sun);
            ray.lineTo(sun + QPointF(std::cos(a0), std::sin(a0)) * 520);
            ray.lineTo(sun + QPointF(std::cos(a1), std::sin(a1)) * 520);
            ray.closeSubpath();
            p.setBrush(white(14));
            p.drawPath(ray);
        }
        QRadialGradient glow(sun, 150);
        glow.setColorAt(0, withAlpha(QColor(255, 245, 200), 130));
        glow.setColorAt(0.45, withAlpha(QColor(255, 230, 160), 50));
        glow.setColorAt(1, withAlpha(QColor(255, 230, 160), 0));
        p.setBrush(glow);
        p.drawRect(banner);
        // A thin far horizon.
        QPainterPath hill;
        hill.moveTo(0, 92);
        hill.lineTo(0, 80);
        hill.cubicTo(200, 70, 400, 90, 710, 76);
        hill.lineTo(710, 92);
        p.setBrush(withAlpha(tone(s.window, 0.16, 0.9), 90));
        p.drawPath(hill);
        break;
    }
    }
    p.restore();
}

// Large, very faint shapes in the lower part of the picture. Most of it is
// hidden behind controls; what peeks through at the edges should still look
// intentional.
void paintBackdrop(QPainter& p, const Skin& s) {
    p.save();
    p.setPen(Qt::NoPen);
    const QColor top = tone(s.window, 0.50, 0.70);
    const QColor bottom = tone(shiftHue(s.window, 8), 0.40, 0.75);
    QLinearGradient g(0, 90, 0, kSkinHeight);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.drawRect(0, 0, kSkinWidth, kSkinHeight);

    QRadialGradient glowA(QPointF(-60, 520), 420);
    glowA.setColorAt(0, white(50));
    glowA.setColorAt(1, white(0));
    p.setBrush(glowA);
    p.drawRect(0, 0, kSkinWidth, kSkinHeight);
    QRadialGradient glowB(QPointF(760, 180), 360);
    glowB.setColorAt(0, white(45));
    glowB.setColorAt(1, white(0));
    p.setBrush(glowB);
    p.drawRect(0, 0, kSkinWidth, kSkinHeight);

    // Two broad arcs sweeping through the lower half.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white(36), 18));
    p.drawEllipse(QPointF(360, 900), 620, 500);
    p.setPen(QPen(white(26), 6));
    p.drawEllipse(QPointF(300, 920), 640, 500);
    p.restore();
}

QRectF bannerRect() {
    return QRectF(0, 0, kSkinWidth, 92);
}

void paintBanner(QPainter& p, const Skin& s) {
    p.save();
    // Banner shape: full width, with a gently curved lower edge.
    QPainterPath shape;
    shape.moveTo(0, 0);
    shape.lineTo(kSkinWidth, 0);
    shape.lineTo(kSkinWidth, 86);
    shape.cubicTo(520, 94, 220, 84, 0, 90);
    shape.closeSubpath();

    // Shadow under the lower edge.
    for (int i = 6; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(black(7));
        p.drawPath(shape.translated(0, i * 0.7));
    }

    QLinearGradient g(0, 0, kSkinWidth, 92);
    g.setColorAt(0, tone(shiftHue(s.window, -6), 0.23, 1.05));
    g.setColorAt(0.55, tone(s.window, 0.17, 1.05));
    g.setColorAt(1, tone(shiftHue(s.window, 8), 0.13, 1.05));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);

    p.setClipPath(shape);
    paintMotif(p, s, bannerRect());
    // Gloss on the upper half.
    QLinearGradient gloss(0, 0, 0, 92);
    gloss.setColorAt(0, white(46));
    gloss.setColorAt(0.45, white(10));
    gloss.setColorAt(0.46, white(0));
    gloss.setColorAt(1, white(0));
    p.setBrush(gloss);
    p.drawRect(bannerRect());
    p.setClipping(false);

    // Bright rim along the lower edge.
    QPainterPath rim;
    rim.moveTo(0, 90);
    rim.cubicTo(220, 84, 520, 94, kSkinWidth, 86);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white(120), 1.4));
    p.drawPath(rim);
    p.restore();
}

// The round "button" look behind a hot area's sign.
void signBadge(QPainter& p, QPointF c, double r) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(black(34));
    p.drawEllipse(c + QPointF(0, 1.5), r + 1, r + 1);
    QRadialGradient g(c + QPointF(0, -r * 0.5), r * 1.5);
    g.setColorAt(0, white(90));
    g.setColorAt(1, white(28));
    p.setBrush(g);
    p.setPen(QPen(white(150), 1.2));
    p.drawEllipse(c, r, r);
    p.restore();
}

void paintBannerContent(QPainter& p, const Skin& s) {
    const QColor ink = tone(s.window, 0.04, 0.8);

    // Skin switch, far left.
    signBadge(p, {29, 44}, 21);
    drawPalette(p, {29, 45}, 13, ink);
    // Little brush across the palette.
    p.save();
    p.translate(38, 36);
    p.rotate(40);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 95, 50));
    p.drawRoundedRect(QRectF(-1.6, -2, 3.2, 16), 1.5, 1.5);
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(-1.9, -5, 3.8, 4));
    p.setBrush(QColor(235, 64, 80));
    QPainterPath tip;
    tip.moveTo(-1.9, -5);
    tip.quadTo(0, -12, 1.9, -5);
    p.drawPath(tip);
    p.restore();

    // Password lock, in the middle of its hot area.
    signBadge(p, {245, 44}, 21);
    drawPadlock(p, {245, 46}, 12, ink);

    // Program name with a small bell, tipped as if it were ringing.
    const QColor gold(255, 206, 84), goldShade(236, 160, 40);
    const QPointF bellAt(324, 41);
    p.save();
    p.translate(bellAt.x(), 20);
    p.rotate(-14);
    p.translate(-bellAt.x(), -20);
    p.setPen(Qt::NoPen);
    p.setBrush(black(45));
    p.drawPath(bellBody(bellAt + QPointF(1, 2), 40));
    drawBell(p, bellAt, 40, gold, goldShade, QColor(180, 110, 20), true);
    p.restore();
    // Sound rings on both sides.
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        const double r = 25 + i * 7;
        p.setPen(QPen(white(i == 0 ? 190 : 110), 2, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(bellAt.x() - r, 44 - r, 2 * r, 2 * r);
        p.drawArc(box, 128 * 16, 38 * 16);
        p.drawArc(box, 20 * 16, 34 * 16);
    }
    p.restore();

    QFont nameFont(kNameFamily);
    nameFont.setPixelSize(36);
    nameFont.setWeight(QFont::DemiBold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(nameFont);
    const QPointF nameAt(356, 53);
    p.setPen(black(70));
    p.drawText(nameAt + QPointF(1, 2), QStringLiteral("Belvora"));
    p.setPen(Qt::white);
    p.drawText(nameAt, QStringLiteral("Belvora"));

    QFont sub = cjkFont(12.5);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    p.setFont(sub);
    p.setPen(black(60));
    p.drawText(QPointF(359, 74), QStringLiteral("校园铃声与音乐播放"));
    p.setPen(white(225));
    p.drawText(QPointF(358, 73), QStringLiteral("校园铃声与音乐播放"));

    // Display window for the version label and the marquee: the left cell's
    // shade is picked for the version colour; the marquee cell is always dark
    // because it shows bright greens and cyans.
    const QRectF display(500, 33, 192, 28);
    softShadow(p, display, 7, 3, 40, {0, 1});
    const bool versionIsLight = luminance(s.version) > 0.2;
    const QColor cell = versionIsLight ? tone(s.window, 0.035, 0.8) : tone(s.window, 0.80, 0.5);
    const QColor ticker = tone(s.window, 0.012, 0.6);
    p.save();
    QPainterPath whole;
    whole.addRoundedRect(display, 7, 7);
    p.setClipPath(whole);
    p.setPen(Qt::NoPen);
    QLinearGradient cg(display.topLeft(), display.bottomLeft());
    cg.setColorAt(0, mix(cell, Qt::white, versionIsLight ? 0.06 : 0.25));
    cg.setColorAt(1, cell);
    p.setBrush(cg);
    p.drawRect(QRectF(display.left(), display.top(), 56, display.height()));
    QLinearGradient tg(display.topLeft(), display.bottomLeft());
    tg.setColorAt(0, mix(ticker, Qt::white, 0.07));
    tg.setColorAt(1, ticker);
    p.setBrush(tg);
    p.drawRect(QRectF(display.left() + 56, display.top(), display.width() - 56, display.height()));
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white(140), 1));
    p.drawRoundedRect(display.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p.setPen(QPen(black(90), 1));
    p.drawLine(QPointF(display.left() + 56.5, display.top() + 1),
               QPointF(display.left() + 56.5, display.bottom() - 1));
    p.restore();

    // Maker's link, low at the right edge.
    signBadge(p, {688, 75}, 12.5);
    drawGlobe(p, {688, 75}, 8.5, ink);
}

// True when the skin's hue is far from yellow. Yellow text then stands out
// by hue alone, so a label band may be a little lighter, which helps the
// blue texts; on green and amber skins yellow needs luminance contrast.
bool yellowStandsOut(const QColor& hue) {
    const double h = hue.hslHueF() * 360.0;
    const double distance = std::min(std::abs(h - 60.0), 360.0 - std::abs(h - 60.0));
    return distance > 75.0;
}

// A label band in the skin's hue at the given luminance. Around 0.30 pure
// blue and pure yellow text have about the same contrast against it.
void paintBand(QPainter& p, const QRectF& r, const QColor& hue, double lum, double saturation = 0.85,
               double radius = 8) {
    const QColor top = tone(hue, lum + 0.035, saturation);
    const QColor bottom = tone(shiftHue(hue, 6), lum - 0.03, saturation);
    softShadow(p, r, radius, 3, 30, {0, 1});
    panel(p, r, radius, top, bottom, 120, 50);
}

// Where the program takes the bars' background from: each bar's place in
// the window's units read as twips of the picture (x 448..566, y 384..433
// with the usual fonts), with some room for other font sizes.
QRectF barStripRect() {
    return QRectF(443, 379, 129, 56);
}

// The strip drawn: the rectangle above, widened into a tray under the
// transport buttons as far as the right column's edge.
QPainterPath barStripShape() {
    const QRectF strip = barStripRect();
    QPainterPath tray;
    tray.addRoundedRect(QRectF(strip.left(), strip.top(), 698 - strip.left(), 26), 7, 7);
    QPainterPath down;
    down.addRoundedRect(QRectF(strip.left(), strip.top(), 518 - strip.left(), strip.height()), 7, 7);
    QPainterPath shape = tray.united(down);
    // Under the tray the strip goes on behind the clock, which covers it.
    QPainterPath hidden;
    hidden.addRect(QRectF(505, strip.top() + 10, strip.right() - 505, strip.height() - 10));
    return shape.united(hidden).simplified();
}

QColor barStripColour(const Skin& s) {
    return tone(s.window, 0.29, 0.85);
}

void paintLowerPanels(QPainter& p, const Skin& s) {
    const QColor paper = tone(s.window, 0.74, 0.55);
    const QColor paperLow = tone(shiftHue(s.window, 6), 0.66, 0.6);

    const bool lighter = yellowStandsOut(s.window);

    // Weekday row (with the "music files" label and its two buttons): blue,
    // black and today's yellow.
    paintBand(p, QRectF(10, 96, 690, 28), s.window, lighter ? 0.33 : 0.27);

    // Timetable area: header box, column headers, grid and its scroll bar.
    const QRectF table(12, 124, 497, 279);
    softShadow(p, table, 9, 5, 45);
    panel(p, table, 9, paper, paperLow, 160, 40);

    // Right column: file list, the three bars and the transport buttons.
    const QRectF side(510, 124, 188, 279);
    softShadow(p, side, 9, 5, 45);
    panel(p, side, 9, paper, paperLow, 160, 40);
    // A hairline frame around the file list so the opaque list sits in a bed.
    p.save();
    p.setPen(QPen(black(35), 1));
    p.setBrush(white(70));
    p.drawRoundedRect(QRectF(514.5, 124.5 + 0.5, 178, 205), 5, 5);
    p.restore();

    // Status line: blue, or white for a warning. It ends before the bar
    // strip, which holds "后台运行".
    paintBand(p, QRectF(12, 405, 428, 24), s.window, 0.29);

    // The program paints the background of its three bars from this strip,
    // not from behind the bars: each bar copies a slice of it, so it is one
    // flat tone, that of the status line, on which the black lines, the
    // purple knobs and the green progress fill all read. Most of it hides
    // under the grid, the transport buttons and the clock; what shows is a
    // tray under the transport buttons that comes down to "后台运行".
    const QPainterPath strip = barStripShape();
    p.save();
    for (int i = 3; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(black(10));
        p.drawPath(strip.translated(0, i * 0.6));
    }
    p.setPen(QPen(black(35), 1));
    p.setBrush(barStripColour(s));
    p.drawPath(strip);
    p.restore();

    // Command buttons sit on a light tray so the window-coloured buttons
    // stand out.
    const QRectF tray(12, 433, 497, 38);
    softShadow(p, tray, 9, 4, 35);
    panel(p, tray, 9, tone(s.window, 0.70, 0.5), tone(s.window, 0.60, 0.55), 150, 35);

    // Bottom label row: set choice, backup/restore, loop play. Mostly the
    // pale blue RGB(100,100,250), which needs the lightest band yellow allows;
    // on green and amber a greyer band keeps yellow apart by colour as well.
    if (lighter)
        paintBand(p, QRectF(12, 473, 497, 23), s.window, 0.40);
    else
        paintBand(p, QRectF(12, 473, 497, 23), s.window, 0.34, 0.6);

    // Bed for the clock panel, which the program draws black with a white
    // border; the soft dark rim makes it look set into the window. The bar
    // strip overlaps its top left corner and stays in front.
    const QRectF clock(517, 408, 173, 84);
    QPainterPath outsideStrip;
    outsideStrip.addRect(QRectF(0, 0, kSkinWidth, kSkinHeight));
    p.save();
    p.setClipPath(outsideStrip.subtracted(strip));
    softShadow(p, clock, 6, 6, 70, {0, 1});
    p.setPen(QPen(white(90), 1));
    p.setBrush(tone(s.window, 0.05, 0.6));
    p.drawRoundedRect(clock.adjusted(-4, -4, 4, 4), 7, 7);
    p.restore();
}

QImage makeSkin(const Skin& s) {
    QImage img(kSkinWidth, kSkinHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paintBackdrop(p, s);
    paintBanner(p, s);
    paintBannerContent(p, s);
    paintLowerPanels(p, s);
    p.end();
    return img.convertToFormat(QImage::Format_RGB888);
}

// ---------------------------------------------------------------- preview
// Roughs in the main window's controls over a skin so its readability can be
// judged by eye. Not part of the shipped pictures.

void previewButton(QPainter& p, const QRectF& r, const QColor& c, const QString& text, int px) {
    p.save();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, mix(c, Qt::white, 0.25));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.setPen(QPen(mix(c, Qt::black, 0.45), 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(Qt::black);
    p.setFont(cjkFont(px));
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

void previewText(QPainter& p, QPointF topLeft, const QString& text, const QColor& c, int px,
                 bool bold = false) {
    p.save();
    p.setFont(cjkFont(px, bold ? QFont::Bold : QFont::Normal));
    p.setPen(c);
    QFontMetricsF fm(p.font());
    p.drawText(topLeft + QPointF(0, fm.ascent()), text);
    p.restore();
}

QImage makePreview(const QImage& skin, const Skin& s) {
    QImage img = skin.convertToFormat(QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QColor blue(0, 0, 255), magenta(255, 0, 255), periwinkle(100, 100, 250), royal(65, 65, 255),
        grey(180, 180, 200), yellow(255, 255, 0);

    // Banner texts.
    previewText(p, {507, 39}, QStringLiteral("V6.8.8"), s.version, 14);
    const QColor marquee[] = {QColor(0, 255, 0),     QColor(0, 255, 255), QColor(255, 255, 0),
                              QColor(255, 128, 255), QColor(0, 255, 128), QColor(128, 255, 255),
                              QColor(255, 200, 0),   QColor(0, 255, 0),   QColor(255, 255, 255)};
    const QString chars = QStringLiteral("欢迎使用校园铃声系");
    for (int i = 0; i < 9; ++i)
        previewText(p, {558.0 + i * 14, 40}, chars.mid(i, 1), marquee[i], 14);

    // Weekday row; today in yellow.
    const QStringList days = {QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                              QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                              QStringLiteral("星期日")};
    for (int i = 0; i < 7; ++i) {
        const QColor c = i == 2 ? yellow : (i >= 5 ? Qt::black : blue);
        previewText(p, {19.0 + i * 66, 101}, days[i], c, 14, i == 2);
    }
    previewText(p, {517, 104}, QStringLiteral("音乐文件"), blue, 14);
    previewButton(p, QRectF(583, 104, 52, 20), s.window, QStringLiteral("添加"), 12);
    previewButton(p, QRectF(637, 104, 52, 20), s.window, QStringLiteral("删除"), 12);

    // Header box and column headers.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRectF(19.5, 126.5, 465, 23));
    previewText(p, {26, 130}, QStringLiteral("第 1 页"), grey, 12);
    previewText(p, {180, 129}, QStringLiteral("星期三 作息时间表"), magenta, 15, true);
    previewText(p, {420, 130}, QStringLiteral("共 24 项"), grey, 12);
    const double cols[] = {19, 69, 159, 249, 404, 484};
    const QStringList heads = {QStringLiteral("序号"), QStringLiteral("开始"), QStringLiteral("结束"),
                               QStringLiteral("铃声 / 音乐"), QStringLiteral("音量")};
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(cols[i] + 0.5, 148.5, cols[i + 1] - cols[i], 22));
        previewText(p, {cols[i] + 6, 151}, heads[i], blue, 16);
    }
    // Grid of white boxes and the scroll bar.
    const double rowH = (397.0 - 171.0) / 10.0;
    for (int r = 0; r < 10; ++r) {
        for (int i = 0; i < 5; ++i) {
            QRectF box(cols[i] + 1, 171 + r * rowH + 1, cols[i + 1] - cols[i] - 1, rowH - 1);
            p.setPen(QPen(QColor(120, 120, 120), 1));
            p.setBrush(Qt::white);
            p.drawRect(box);
        }
        previewText(p, {cols[0] + 8, 171 + r * rowH + 3}, QString::number(r + 1), Qt::black, 13);
        previewText(p, {cols[1] + 8, 171 + r * rowH + 3},
                    QStringLiteral("08:%1").arg(r * 5, 2, 10, QLatin1Char('0')), Qt::black, 13);
    }
    p.setPen(QPen(QColor(140, 140, 140), 1));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRectF(484.5, 171.5, 16, 226));
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(QRectF(486.5, 190.5, 12, 60));

    // File list.
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(s.fileList);
    p.drawRect(QRectF(517.5, 127.5, 172, 199));
    for (int i = 0; i < 8; ++i)
        previewText(p, {522, 131.0 + i * 18}, QStringLiteral("%1 上课铃声.mp3").arg(i + 1), Qt::black, 13);

    // Bar labels and bars.
    const QStringList bars = {QStringLiteral("音量"), QStringLiteral("平衡"), QStringLiteral("进度")};
    for (int i = 0; i < 3; ++i) {
        previewText(p, {516, 332.0 + i * 15}, bars[i], blue, 13);
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRectF(546.5, 337.5 + i * 15, 142, 5));
        p.setBrush(s.window);
        p.drawRect(QRectF(546.5, 337.5 + i * 15, 40.0 + i * 30, 5));
    }
    // Transport buttons.
    const QStringList transport = {QStringLiteral("播放"), QStringLiteral("暂停"), QStringLiteral("停止"),
                                   QStringLiteral("下一首")};
    for (int i = 0; i < 4; ++i)
        previewButton(p, QRectF(517 + i * 43.25, 377, 42, 21), s.window, transport[i], 12);

    // Status line: normal blue, and the white warning variant on the right.
    previewText(p, {20, 408}, QStringLiteral("下一项：10:05 第三节下课铃"), blue, 14);
    previewText(p, {300, 408}, QStringLiteral("提示：音乐文件不存在"), Qt::white, 14);

    // Command buttons.
    const QStringList commands = {QStringLiteral("新建"), QStringLiteral("修改"), QStringLiteral("删除"),
                                  QStringLiteral("复制"), QStringLiteral("设置"), QStringLiteral("帮助"),
                                  QStringLiteral("退出")};
    const double bw = (480.0 - 6 * 4) / 7.0;
    for (int i = 0; i < 7; ++i)
        previewButton(p, QRectF(20 + i * (bw + 4), 440, bw, 24), s.window, commands[i], 13);

    // Bottom label row.
    previewText(p, {20, 475}, QStringLiteral("作息时间选用第"), royal, 14);
    const QStringList sets = {QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
                              QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"),
                              QStringLiteral("柒"), QStringLiteral("捌")};
    for (int i = 0; i < 8; ++i)
        previewText(p, {122.0 + i * 18, 475}, sets[i], i == 1 ? yellow : periwinkle, 14, i == 1);
    previewText(p, {268, 475}, QStringLiteral("套"), royal, 14);
    previewText(p, {310, 475}, QStringLiteral("备份"), periwinkle, 14);
    previewText(p, {350, 475}, QStringLiteral("恢复"), periwinkle, 14);
    previewText(p, {400, 475}, QStringLiteral("循环播放"), yellow, 14, true);
    previewText(p, {460, 475}, QStringLiteral("循环"), periwinkle, 14);

    // Clock panel.
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(517.5, 408.5, 172, 83));
    previewText(p, {545, 414}, QStringLiteral("2024-09-02 星期一"), Qt::white, 13);
    previewText(p, {548, 440}, QStringLiteral("10:04:56"), QColor(0, 255, 0), 30);

    p.end();
    return img;
}

// ---------------------------------------------------------------- icon

QImage makeIcon() {
    constexpr int n = 256;
    QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Round badge in flat colours with a darker rim at the bottom.
    const QPointF c(128, 128);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 88, 160));
    p.drawEllipse(c + QPointF(0, 3), 122, 122);
    p.setBrush(QColor(52, 132, 214));
    p.drawEllipse(c, 121, 121);
    QPainterPath disc;
    disc.addEllipse(c, 121, 121);

    // Long flat shadow cast by the bell towards the lower right, inside the
    // disc only: the shape swept along the diagonal.
    {
        p.save();
        p.setClipPath(disc);
        const QPainterPath body = bellBody({128, 122}, 132);
        QPainterPath swept = body;
        for (int i = 1; i <= 90; ++i)
            swept = swept.united(body.translated(i, i));
        p.setBrush(QColor(40, 112, 192));
        p.drawPath(swept);
        p.restore();
    }

    // Sound waves either side.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        const double r = 80 + i * 20;
        p.setPen(QPen(white(i == 0 ? 240 : 160), 9, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(c.x() - r, 112 - r, 2 * r, 2 * r);
        p.drawArc(box, 20 * 16, 32 * 16);
        p.drawArc(box, 128 * 16, 32 * 16);
    }

    drawBell(p, {128, 122}, 132, QColor(255, 204, 72), QColor(240, 168, 36), QColor(196, 120, 24), true);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// ---------------------------------------------------------------- pointers

// Moves every edge of a simple polygon inwards by `d` (mitred corners).
// Used for the arrow's outline, so the ink stays inside the outer shape and
// nothing spills above or left of the tip pixel.
QPolygonF inset(const QPolygonF& poly, double d) {
    const int n = int(poly.size());
    // Signed area tells the winding, which tells which side is "inside".
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += poly[i].x() * poly[(i + 1) % n].y() - poly[(i + 1) % n].x() * poly[i].y();
    const double side = area > 0 ? 1.0 : -1.0;
    auto offsetEdge = [&](int i) {
        const QPointF a = poly[i], b = poly[(i + 1) % n];
        QPointF dir = b - a;
        const double len = std::hypot(dir.x(), dir.y());
        dir /= len;
        const QPointF normal(-dir.y() * side, dir.x() * side);
        return std::pair{a + normal * d, dir};
    };
    QPolygonF out;
    for (int i = 0; i < n; ++i) {
        const auto [p0, d0] = offsetEdge((i + n - 1) % n);
        const auto [p1, d1] = offsetEdge(i);
        // Intersect p0 + t*d0 with p1 + u*d1.
        const double den = d0.x() * d1.y() - d0.y() * d1.x();
        const double t = ((p1.x() - p0.x()) * d1.y() - (p1.y() - p0.y()) * d1.x()) / den;
        out << p0 + d0 * t;
    }
    return out;
}

// The arrow: its tip is the top-left corner of pixel (1,1), the hotspot the
// program sets, so that pixel is the first one the arrow covers.
void drawArrow(QPainter& p) {
    const QPolygonF outer = {{1.0, 1.0},   {1.0, 21.0}, {5.8, 16.6}, {9.0, 23.8},
                             {12.6, 22.2}, {9.4, 15.2}, {15.8, 15.2}};
    const QPolygonF inner = inset(outer, 1.15);

    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(black(50));
    p.drawPolygon(outer.translated(1.0, 1.3));
    p.setBrush(QColor(24, 36, 72));
    p.drawPolygon(outer);
    // Antialiasing leaves the very tip half transparent; the hotspot pixel
    // should be solid so the user sees exactly where a click lands.
    p.fillRect(QRectF(1, 1, 1, 1), QColor(24, 36, 72));
    // Body: white with a faint cool tint towards the tail.
    QLinearGradient g(QPointF(1, 1), QPointF(10, 22));
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(220, 231, 250));
    p.setBrush(g);
    p.drawPolygon(inner);
    p.restore();
}

using BadgeFn = std::function<void(QPainter&)>;

QImage makePointer(const BadgeFn& badge) {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawArrow(p);
    if (badge)
        badge(p);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

const QColor kBadgeInk(24, 36, 72);
const QPointF kBadgeCentre(23.5, 23.5);

void badgeShadow(QPainter& p, double r) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(black(50));
    p.drawEllipse(kBadgeCentre + QPointF(0.8, 1.0), r + 0.6, r + 0.6);
    p.restore();
}

// ---------------------------------------------------------------- output

bool save(const QImage& img, const QString& path) {
    if (!img.save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << "wrote " << path << '\n';
    return true;
}

void reportContrast(const QImage& skin, const Skin& s) {
    // Samples the bands at points no control covers and prints the contrast
    // ratio of each text colour used there, so a tuning change that loses
    // readability shows up in the console.
    struct Spot {
        const char* name;
        QPoint at;
        std::vector<std::pair<const char*, QColor>> inks;
    };
    const std::pair<const char*, QColor> blue{"blue", QColor(0, 0, 255)},
        yellow{"yellow", QColor(255, 255, 0)}, pale{"pale", QColor(100, 100, 250)},
        royal{"royal", QColor(65, 65, 255)}, whiteInk{"white", QColor(255, 255, 255)},
        magenta{"magenta", QColor(255, 0, 255)}, line{"black", QColor(0, 0, 0)},
        progress{"green", QColor(0, 255, 0)}, knob{"knob", QColor(100, 50, 150)};
    const Spot spots[] = {
        {"weekday", {474, 110}, {blue, yellow}},           {"header", {16, 140}, {magenta, blue}},
        {"bar strip", {505, 420}, {line, progress, knob}}, {"status", {430, 416}, {blue, whiteInk}},
        {"bottom", {505, 484}, {royal, pale, yellow}},     {"version", {503, 47}, {{"label", s.version}}}};
    QTextStream out(stdout);
    out << "skin" << s.number << '\n';
    for (const Spot& sp : spots) {
        const QColor bg = skin.pixelColor(sp.at);
        out << "   " << sp.name << ':';
        for (const auto& [name, ink] : sp.inks)
            out << ' ' << name << ' ' << QString::number(contrast(bg, ink), 'f', 2);
        out << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: make_pictures <out-dir> [--preview <dir>]\n";
        return 2;
    }
    const QDir out(args.at(1));
    QString previewDir;
    const int pi = int(args.indexOf(QStringLiteral("--preview")));
    if (pi > 0 && pi + 1 < args.size())
        previewDir = args.at(pi + 1);
    if (!out.exists() && !QDir().mkpath(out.path())) {
        QTextStream(stderr) << "cannot create " << out.path() << '\n';
        return 1;
    }
    if (!previewDir.isEmpty())
        QDir().mkpath(previewDir);

    for (const QString& family : {kCjkFamily, kNameFamily}) {
        const QString got = QFontInfo(QFont(family)).family();
        if (!got.startsWith(family, Qt::CaseInsensitive))
            QTextStream(stderr) << "warning: font \"" << family << "\" not installed, using \"" << got
                                << "\"; the pictures will differ\n";
    }

    bool ok = true;
    for (const Skin& s : kSkins) {
        const QImage skin = makeSkin(s);
        ok &= save(skin, out.filePath(QStringLiteral("skin%1.png").arg(s.number)));
        reportContrast(skin, s);
        if (!previewDir.isEmpty())
            ok &= save(makePreview(skin, s),
                       QDir(previewDir).filePath(QStringLiteral("skin%1_preview.png").arg(s.number)));
    }

    ok &= save(makeIcon(), out.filePath(QStringLiteral("belvora.png")));

    ok &= save(makePointer({}), out.filePath(QStringLiteral("cursor_form.png")));
    ok &= save(makePointer([](QPainter& p) {
                   badgeShadow(p, 7.5);
                   drawGlobe(p, kBadgeCentre, 7.5, kBadgeInk);
               }),
               out.filePath(QStringLiteral("cursor_link.png")));
    ok &= save(makePointer([](QPainter& p) {
                   p.save();
                   p.setPen(Qt::NoPen);
                   p.setBrush(black(45));
                   p.drawEllipse(kBadgeCentre + QPointF(0.8, 1.2), 8, 6.8);
                   p.restore();
                   drawPalette(p, kBadgeCentre, 8.2, kBadgeInk);
               }),
               out.filePath(QStringLiteral("cursor_skin.png")));
    ok &= save(makePointer([](QPainter& p) { drawPadlock(p, kBadgeCentre + QPointF(0, 1), 6.6, kBadgeInk); }),
               out.filePath(QStringLiteral("cursor_lock.png")));
    ok &= save(makePointer([](QPainter& p) {
                   badgeShadow(p, 7.5);
                   drawPower(p, kBadgeCentre, 7.5, kBadgeInk);
               }),
               out.filePath(QStringLiteral("cursor_clock.png")));
    return ok ? 0 : 1;
}
