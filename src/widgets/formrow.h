#pragma once

class QFormLayout;
class QLabel;
class QLayout;
class QString;
class QWidget;

// A form row whose field is a row of its own, such as an edit beside its
// 参照 button. QFormLayout gives a label its buddy only when the field is a
// widget: without one the label's underlined letter would lead nowhere and a
// screen reader would name the edit with nothing. `field` is the edit in
// `row` that the label names.
QLabel* addFieldRow(QFormLayout& form, const QString& label, QLayout* row, QWidget* field);
