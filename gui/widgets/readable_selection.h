// The selection of a table drawn so that its text reads well: the style's highlight can be so
// light that thin text on it (an address) is hard to read.
#pragma once

#include <QColor>

class QWidget;

namespace vazoz {

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, from
// 1 (alike) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The text of normal size reads well from this ratio on.
inline constexpr double kReadableContrast = 4.5;

// Darkens (or, under dark text, lightens) the highlight of `view`'s palette, in every colour
// group, until the highlighted text reaches kReadableContrast on it.
void MakeSelectionReadable(QWidget& view);

}  // namespace vazoz
