#pragma once

#include <QString>

namespace merkant {

// Formats a number with a display mask in the old report designer's notation:
// up to three sections "positive;negative;zero", in each '0' a forced digit,
// '#' an optional digit, '.' the decimal point, ',' anywhere in the number
// part turns on thousands grouping; any other text (or quoted text) is printed
// where it stands before or after the number. With one section a negative
// value gets a leading minus; with a negative section its own text does.
//
// The result uses Czech separators: a decimal comma and a no-break space
// (U+00A0) between thousands. Rounding is half away from zero on the decimal
// digits of the shortest text that reads back as `value`, so 2.675 prints as
// "2,68". A negative value that rounds to zero prints as zero, never "-0,00".
QString formatMask(double value, const QString &mask);

// The thousands separator formatMask writes.
inline constexpr QChar kThousandsSeparator = QChar(0x00A0);

} // namespace merkant
