#include "gui/widgets/readable_selection.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vazoz {
namespace {

double Linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
           0.0722 * Linear(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

void MakeSelectionReadable(QWidget& view) {
    QPalette palette = view.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        const bool lightText = Luminance(text) > 0.5;
        QColor highlight = palette.color(group, QPalette::Highlight);
        // Each step moves the highlight a tenth away from the text; black and white end it.
        for (int step = 0; step < 40 && ContrastRatio(text, highlight) < kReadableContrast;
             ++step) {
            highlight = lightText ? highlight.darker(110) : highlight.lighter(110);
        }
        palette.setColor(group, QPalette::Highlight, highlight);
    }
    view.setPalette(palette);
}

}  // namespace vazoz
