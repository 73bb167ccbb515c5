#pragma once

#include <QDialog>

class QLineEdit;

// 読みを登録: a written form and the reading it is to be spoken with, for the
// announcement folder's readings.csv.
class ReadingDialog final : public QDialog {
    Q_OBJECT

public:
    ReadingDialog(const QString& written, const QString& reading, QWidget* parent = nullptr);

    QString written() const;
    QString reading() const;

private:
    QLineEdit* m_written;
    QLineEdit* m_reading;
};
