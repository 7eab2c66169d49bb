#pragma once
// A group whose caption is a check box: the group's controls are usable only while it is
// checked.
#include <QGroupBox>
#include <QString>

#include <functional>

// Built on Qt's checkable group: its caption check box sits in the frame, toggles with a
// click, Space or its access key, and enables or disables the group's controls (also the
// ones added later). A control the owner disabled itself stays disabled when the group is
// checked. The group's tool tip is shown over the caption check box as well.
class TCheckGroupBox : public QGroupBox {
    Q_OBJECT
public:
    // Runs after a click on the caption check box has changed the state of the controls.
    using TNotifyEvent = std::function<void()>;

    explicit TCheckGroupBox(QWidget* parent = nullptr);
    explicit TCheckGroupBox(const QString& caption, QWidget* parent = nullptr);

    // The check box's text ("&" marks the access key).
    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

    const TNotifyEvent& OnCheckClick() const { return FOnCheckClick; }
    void SetOnCheckClick(TNotifyEvent handler) { FOnCheckClick = std::move(handler); }

private:
    void CheckBoxClick();

    TNotifyEvent FOnCheckClick;
};
