#pragma once

#include <QLineEdit>

namespace merkant {

// The code field of the document headers and overviews (supplier code,
// seller code): it takes digits only, up to `maxDigits` of them, so a code
// typed here is always a positive whole number or nothing. What a screen does
// with the code (looking up the name, clearing an unknown code on leaving)
// stays with the screen, which listens to textEdited and editingFinished.
class CodeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CodeEdit(QWidget *parent = nullptr, int maxDigits = 9);

    // The code typed, 0 when the field is empty.
    int code() const;
    // Shows `code`; 0 clears the field.
    void setCode(int code);
};

} // namespace merkant
