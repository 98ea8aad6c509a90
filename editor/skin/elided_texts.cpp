/*
 * Looks a cut text up by its key and measures just on a miss.
 */
#include "editor/skin/elided_texts.h"

#include <QFontMetrics>

namespace plotwright::skin {

QString ElidedTexts::Get(const QFontMetrics& metrics, bool bold, const QString& text, int width) {
    Key key{text, bold, width};
    if (const auto found = cut_.constFind(key); found != cut_.constEnd())
        return *found;
    // A full table is emptied in one go, and later calls fill it again.
    if (cut_.size() >= kMostKept)
        cut_.clear();
    QString cut = metrics.elidedText(text, Qt::ElideRight, width);
    cut_.insert(std::move(key), cut);
    return cut;
}

} // namespace plotwright::skin
