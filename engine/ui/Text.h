#pragma once
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class TextAlignment {
    TopLeft, Top, TopRight,
    Left, Center, Right,
    BottomLeft, Bottom, BottomRight,
};

enum class FontStyle { Normal, Bold };

// A text label in its rectangle (DejaVu Sans, normal or bold). Lines break at '\n' and, with wrapping on,
// between words that would run past the rectangle's width; text may overflow the rectangle unless it is
// set to shrink until it fits (bestFit).
// Labels are not raycast targets unless asked: they never eat presses meant for what is under them.
class Text final : public Graphic {
public:
    Text();

    std::string text;
    float fontSize = 36.0f; // canvas units: the height of the font's em
    FontStyle fontStyle = FontStyle::Normal;
    TextAlignment alignment = TextAlignment::Center;
    bool enableWordWrapping = true;
    float lineSpacing = 1.0f; // multiple of the font's line height
    Color outlineColor = Color::black();
    float outlineWidth = 0.0f; // canvas units; 0 draws no outline
    // Drawn smaller, down to minFontSize, when the text at fontSize would not fit its rectangle.
    bool bestFit = false;
    float minFontSize = 12.0f;

    void SetText(std::string value) { text = std::move(value); }

    // The width of the longest line and the height of all lines, unwrapped, in canvas units.
    float preferredWidth() const;
    float preferredHeight() const;
    // The size the text is drawn at in a rectangle of that size: fontSize, or with bestFit the largest
    // size down to minFontSize at which its lines fit. With the UI's textScale above 1 it is the largest
    // size from fontSize × textScale down at which the lines fit, never below fontSize unless bestFit.
    float FittedFontSize(Vector2 rectSize) const;
    // The box the drawn lines take in that rectangle (the label's own space), at the fitted size.
    Rect TextBounds(const Rect& rect) const;

    void Build(UiMeshBuilder& out, const Rect& rect, float pixelsPerUnit) override;

private:
    // The pixel scale of the last build: text drawn at the same scale as before is at rest.
    float builtPixelsPerUnit = -1.0f;
    // The last fit worked out, kept while nothing it depends on changes.
    struct FitMemo {
        std::string text;
        float fontSize = -1.0f, minFontSize = 0.0f, lineSpacing = 0.0f;
        Vector2 rectSize{};
        FontStyle style = FontStyle::Normal;
        bool wrap = false;
        float grow = 1.0f;
        bool best = false;
        float fitted = 0.0f;
    };
    mutable FitMemo fitMemo;
};

} // namespace engine
