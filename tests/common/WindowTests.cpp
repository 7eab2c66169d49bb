#include "WindowTests.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <QtTest>

namespace TestEnv {

QStringList CutTexts(QWidget* window)
{
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        bool hasText = false;
        if (auto* label = qobject_cast<QLabel*>(widget))
            hasText = !label->text().isEmpty();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            hasText = !button->text().isEmpty();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            hasText = !group->title().isEmpty();
        else if (auto* box = qobject_cast<QComboBox*>(widget))
            hasText = !box->isEditable() && box->count() > 0;
        if (hasText && widget->width() < widget->sizeHint().width())
            cut << widget->objectName();
    }
    return cut;
}

void SaveShot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("TARVIK_SHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(window->grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

} // namespace TestEnv
