#include "ui/AppImages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

// The resources live in a static library: without a reference from code the linker would drop
// them, and their registration with them.
static void InitAppImageResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

namespace {

const QString ResourceFolder = QStringLiteral(":/icons/");

// Renders the drawing at the size asked for, so the 16, 20 and 32 pixel images are all drawn
// from the vector shapes instead of being scaled from one bitmap. Does not rely on Qt's SVG icon
// plugin being installed beside the program.
class TSvgIconEngine : public QIconEngine {
public:
    explicit TSvgIconEngine(std::shared_ptr<QSvgRenderer> renderer)
        : FRenderer(std::move(renderer))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = scaledPixmap(rect.size(), mode, state, ratio);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize pixels = size * scale;
        if (pixels.isEmpty())
            return {};
        const QString key = QStringLiteral("%1x%2/%3")
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(int(mode));
        if (const auto it = FCache.constFind(key); it != FCache.constEnd())
            return *it;

        QPixmap pm(pixels);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            FRenderer->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        if (mode == QIcon::Disabled) {
            // The style knows how disabled images look on this desktop.
            if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option;
                pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &option);
            }
        }
        pm.setDevicePixelRatio(scale);
        FCache.insert(key, pm);
        return pm;
    }

    QIconEngine* clone() const override { return new TSvgIconEngine(FRenderer); }
    QString key() const override { return QStringLiteral("TSvgIconEngine"); }
    bool isNull() override { return !FRenderer->isValid(); }

private:
    std::shared_ptr<QSvgRenderer> FRenderer;
    QHash<QString, QPixmap> FCache;
};

} // namespace

QIcon AppImage(const QString& name)
{
    InitAppImageResources();
    // Names come from our own code, but keep them from reaching outside the folder.
    const bool plainName = !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\');
    const QString fileName = ResourceFolder + name + QStringLiteral(".svg");
    if (plainName && QFile::exists(fileName)) {
        auto renderer = std::make_shared<QSvgRenderer>(fileName);
        if (renderer->isValid()) {
            renderer->setAspectRatioMode(Qt::KeepAspectRatio);
            return QIcon(new TSvgIconEngine(std::move(renderer)));
        }
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return {};
}

QStringList AppImageNames()
{
    InitAppImageResources();
    QStringList names;
    const QStringList files =
        QDir(ResourceFolder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        names << file.chopped(4);
    return names;
}
