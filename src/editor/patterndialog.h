/*
 * Declares a dialog of three line edits, a check box and two spin boxes, whose pattern() hands
 * back an AnnouncementPattern without changing the dialog.
 */
#pragma once

#include <routefolder/announcementpattern.h>

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// 放送文を作成: the patterns the announcements are made from.
class PatternDialog final : public QDialog {
    Q_OBJECT

public:
    explicit PatternDialog(QWidget* parent = nullptr);

    AnnouncementPattern pattern() const;

private:
    QLineEdit* m_first;
    QLineEdit* m_middle;
    QLineEdit* m_last;
    QCheckBox* m_step;
    QSpinBox* m_firstSound;
    QSpinBox* m_otherSound;
};
