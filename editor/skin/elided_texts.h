#pragma once
// Row texts cut to the room of their rows (QFontMetrics::elidedText, ending
// in "..."), kept from paint to paint: working a cut out shapes the whole
// text, and a tree's rows are painted again after every edit and scroll step.
// The fonts are the skin's, fixed for the process, so a text, its boldness
// and its room say what it comes out as.

#include <QHash>
#include <QString>

class QFontMetrics;

namespace plotwright::skin {

class ElidedTexts {
public:
    // `text` as `metrics` (of the bold or the normal item font) cuts it to `width`.
    QString Get(const QFontMetrics& metrics, bool bold, const QString& text, int width);

private:
    struct Key {
        QString text;
        bool bold = false;
        int width = 0;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHashMulti(seed, key.text, key.bold, key.width);
        }
    };
    // Bounded: a long session of scrolling through a large mission would
    // otherwise keep every text it ever showed.
    static constexpr qsizetype kMostKept = 8192;
    QHash<Key, QString> cut_;
};

} // namespace plotwright::skin
